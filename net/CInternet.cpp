/*
 * Fetches files one after another on a worker thread and tells the listeners from that thread. GET
 * checks the path, queues the request and starts a thread when none is busy. downloadThread takes
 * requests out under m_mutex and hands them to transfer, where a FileSink writes the body to a
 * part file and counts it through onDownload; the result decides whether that file is committed or
 * dropped. stopDownload empties the queue and clears the go-on flag, and join waits for the thread
 * to end.
 */
#include "net/CInternet.h"

#include "core/CFile.h"
#include "core/CSafeName.h"
#include "net/CDownloadListener.h"
#include "net/CWebSettings.h"
#include "platform/EngineFiles.h"
#include "platform/FileSystem.h"
#include "platform/HttpGet.h"
#include "platform/PartFile.h"
#include "platform/PathResolver.h"

#include <algorithm>

namespace {

// The current folder with "\" + TEMP_FOLDER.
CXString tempFolder() {
    CXString folder = CFile::getCurrentDirectory();
    if (!folder.IsString()) return CXString();
    // A current folder that is a drive root already ends in the separator: "C:\" gives "C:\temp",
    // "C:\game" gives "C:\game\temp".
    if (folder.lastChar() != '\\') folder += "\\";
    folder += CInternet::TEMP_FOLDER;
    return folder;
}

// Makes the folders on the way from the temp folder to the file (the temp folder included).
bool makeFolders(const CXString& folder, const CXString& target) {
    if (!platform::FileSystem::isDirectory(folder.view()) && !platform::FileSystem::makeDirectory(folder.view()))
        return false;
    return platform::FileSystem::makeFoldersBelow(folder.view(), target.view());
}

// Collects a body into a part file and counts it.
class FileSink : public platform::HttpGet::Sink {
public:
    FileSink(CInternet& owner, std::atomic<int>& total, platform::PartFile* file)
        : m_owner(owner), m_total(total), m_file(file) {}
    bool onStart(int64_t length) override {
        m_total = length > 0 ? static_cast<int>(length) : 0;
        return true;
    }
    bool onData(const char* data, std::size_t size) override {
        // The write comes first, so bytes the part file refused are not counted.
        if (m_file != nullptr && !m_file->write(data, size)) return false;
        m_owner.onDownload(static_cast<long>(size));
        return true;
    }

private:
    CInternet& m_owner;
    std::atomic<int>& m_total;
    platform::PartFile* m_file;  // null: the body is counted, not kept
};

} // namespace

CXString CInternet::notFoundMessage(const CXString& path) {
    CXString text("Plik ");
    text += path;
    text += " nie zostal znaleziony na serwerze.";
    return text;
}

CInternet::CInternet() { init(CWebSettings::getDefaultServer()); }

CInternet::CInternet(const CXString& server) { init(server); }

void CInternet::init(const CXString& server) {
    m_http = std::make_unique<platform::HttpGet>();
    // An empty address leaves the object unconnected without a try. The result is not tested again
    // later, so GET on an unconnected object does nothing for as long as it lives.
    m_connected = server.IsString() && platform::HttpGet::canConnect(server.str(), CONNECT_TIMEOUT_MS);
}

CInternet::~CInternet() {
    // The stop must come first: join() alone would wait for the running transfer and the whole
    // queue.
    stopDownload();
    join();
}

bool CInternet::tempTarget(const CXString& path, CXString* target) {
    const std::string_view name = path.view();
    // An embedded NUL is refused because code reading the name as a C string would stop there and
    // see a different name from the one checked.
    if (!CSafeName::isFileBelow(name) || name.find('\0') != std::string_view::npos) return false;
    const CXString folder = tempFolder();
    if (!folder.IsString()) return false;
    CXString full = folder;
    full += "\\";
    full += path;
    if (!platform::FileSystem::isInside(folder.view(), full.view(), platform::FileSystem::Links::Refused)) return false;
    if (target != nullptr) *target = full;
    return true;
}

void CInternet::GET(const CXString& server, const CXString& path) {
    if (!m_connected) return;
    Request request{server + path, path, CXString()};
    // An empty path skips the checks and leaves the target empty, which transfer() takes as the
    // sign to keep nothing.
    if (path.IsString() &&
        (!tempTarget(path, &request.target) || platform::EngineFiles::isProtected(request.target.view())))
        return;

    std::thread finished;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_busy) {
            // The request that starts the thread waits in the queue until the thread takes it: it is no
            // queued request.
            const std::size_t waiting = m_queue.size() - (m_starting ? 1 : 0);
            // While the starting request is still queued, 16 entries count as 15 waiting and one
            // more fits; once the thread has taken it, 16 entries are the limit.
            if (static_cast<int>(waiting) < MAX_QUEUED) m_queue.push_back(std::move(request));
            return;
        }
        // m_busy is false, so an earlier thread has left its loop. Its object is moved out and
        // joined below, since assigning to a std::thread that is still joinable terminates the
        // program.
        finished = std::move(m_thread);
        m_queue.push_back(std::move(request));
        m_busy = true;
        m_starting = true;
    }
    if (finished.joinable()) finished.join();
    // The new thread needs this mutex for its first step, so it cannot clear m_busy, and join()
    // cannot take m_thread, before the assignment is done.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_thread = std::thread(&CInternet::downloadThread, this);
}

void CInternet::downloadThread() {
    for (;;) {
        Request request;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // The empty queue is seen and m_busy cleared under one lock, so a GET either gets its
            // request in before this test or finds m_busy false and starts a new thread; no
            // request is left behind.
            if (m_queue.empty()) {
                m_busy = false;
                m_idle.notify_all();
                return;
            }
            request = std::move(m_queue.front());
            m_queue.pop_front();
            m_starting = false;
            // A fresh start under the lock: a stop asked from now on reaches this transfer.
            m_bytesDone = 0;
            m_bytesTotal = 0;
            m_downloading = true;
            m_filename = request.path;
        }
        // The transfer runs without the lock, so GET, getFilename and stopDownload do not wait for
        // it.
        transfer(request);
    }
}

void CInternet::transfer(const Request& request) {
    if (!request.target.IsString()) {
        // No path: the request is made, nothing is kept and nobody is told.
        FileSink sink(*this, m_bytesTotal, nullptr);
        m_http->run(request.url.str(), USER_AGENT, sink, m_downloading);
        return;
    }
    const CXString folder = tempFolder();
    platform::PartFile file;
    // The request may have waited in the queue since GET checked its target, so the checks are
    // repeated, with the folders now in place. The first failure ends the chain, and the part file
    // is opened last.
    const bool opened =
        !platform::EngineFiles::isProtected(request.target.view()) && makeFolders(folder, request.target) &&
        platform::FileSystem::isInside(folder.view(), request.target.view(), platform::FileSystem::Links::Refused) &&
        !platform::FileSystem::isDirectory(request.target.view()) &&
        file.open(platform::PathResolver::instance().resolve(request.target.view()));
    if (!opened) {
        // This one failure reaches the listeners as two messages, in this order.
        onError(CXString(CANNOT_CREATE));
        onError(CXString(READ_ERROR));
        return;
    }
    FileSink sink(*this, m_bytesTotal, &file);
    // A body that arrived whole still counts as a read error when commit() fails. For the other
    // results the part file is dropped before the listeners are told.
    switch (m_http->run(request.url.str(), USER_AGENT, sink, m_downloading)) {
        case platform::HttpGet::Result::Done:
            if (file.commit()) {
                onDownloadFinish();
            } else {
                onError(CXString(READ_ERROR));
            }
            return;
        case platform::HttpGet::Result::Failed: file.drop(); onError(notFoundMessage(request.path)); return;
        case platform::HttpGet::Result::Stopped: file.drop(); onError(CXString(INTERRUPTED)); return;
        case platform::HttpGet::Result::ReadError:
        case platform::HttpGet::Result::SinkRefused: file.drop(); onError(CXString(READ_ERROR)); return;
    }
}

// The mutex does not cover m_listeners, and the download thread walks the list in onError and
// onDownloadFinish; hence no changes during a transfer.
void CInternet::registerListener(CDownloadListener* listener) {
    if (listener != nullptr) m_listeners.push_back(listener);
}

void CInternet::removeListener(CDownloadListener* listener) {
    auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (it != m_listeners.end()) m_listeners.erase(it);
}

void CInternet::onDownload(long count) { m_bytesDone += static_cast<int>(count); }

CXString CInternet::getFilename() const {
    // The download thread assigns m_filename under the same lock, so the copy is taken while it
    // cannot change.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_filename;
}

void CInternet::stopDownload() {
    {
        // downloadThread takes a request and sets m_downloading under this lock too, so a request
        // is either cleared here before it starts or has its flag cleared while it runs.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.clear();
        m_starting = false;
        m_downloading = false;
    }
    m_http->wakeup();
}

void CInternet::onError(const CXString& message) {
    // The flag is set before the calls, here and in onDownloadFinish, so a listener that asks
    // isSuccess() gets this transfer's outcome.
    m_succeeded = false;
    for (CDownloadListener* listener : m_listeners) listener->onError(message);
}

void CInternet::onDownloadFinish() {
    m_succeeded = true;
    for (CDownloadListener* listener : m_listeners) listener->onDownloadFinish();
}

void CInternet::join() {
    std::thread thread;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // m_busy is already true while GET is still creating the thread, so waiting on it covers
        // that gap too. Must not be called from a listener: on the download thread m_busy stays
        // true and the wait would not end.
        m_idle.wait(lock, [this] { return !m_busy; });
        // Moving the thread out leaves m_thread empty, so a second join() has nothing to wait for
        // and returns.
        thread = std::move(m_thread);
    }
    if (thread.joinable()) thread.join();
}
