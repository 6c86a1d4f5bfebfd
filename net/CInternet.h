#pragma once
#include "core/CXString.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CDownloadListener;

namespace platform {
class HttpGet;
}

// Downloads files over HTTP into the "temp" folder on a thread of its own
// and tells its listeners, on that thread, how each transfer ended. The
// connection is tested once, at construction (a connect-only try of up to
// 5 s); an unconnected object starts nothing. GET fixes the target on the
// caller's thread: the path must name a file below "temp" of the current
// folder (no "..", root, drive or link on the way; '\' or '/') and off the
// engine's own files (platform::EngineFiles::isProtected, checked again
// before the file is made), else nothing is fetched. A GET during a
// transfer waits in a queue of at most 16 (later ones are dropped); the
// thread is joined before the next one starts and on destruction, which
// stops the transfer first.
//
// Each transfer starts with its counters at 0 and its stop flag clear. The
// body reaches the target through a temporary file that is renamed over it
// only when the whole body arrived, so a failed or stopped transfer leaves
// no file. A status other than 2xx, or no response, is reported as the file
// missing on the server; a body that breaks off, does not match its length,
// stalls (under 1 byte a second for 60 s) or passes 2 GiB - 1 as a read
// error. An empty path makes the request but stores nothing and tells no one.
class CInternet {
public:
    /// The user agent of every request.
    static constexpr const char* USER_AGENT = "Tandrel-agent-1";
    /// The folder (below the current one) that receives downloaded files.
    static constexpr const char* TEMP_FOLDER = "temp";
    /// How many GETs may wait behind a running transfer.
    static constexpr int MAX_QUEUED = 16;
    /// How long the connection test at construction may take.
    static constexpr int CONNECT_TIMEOUT_MS = 5000;

    /// Reported when the server has no such file (or answered no request).
    static CXString notFoundMessage(const CXString& path);
    /// Reported when the local file cannot be created.
    static constexpr const char* CANNOT_CREATE = "Nie moge utworzyc pliku.";
    /// Reported when the body could not be read whole.
    static constexpr const char* READ_ERROR = "Blad podczas wczytywania danych.";
    /// Reported when the transfer was stopped.
    static constexpr const char* INTERRUPTED = "Wczytywanie pliku zostalo przerwane.";

    /// Tests the connection with the default server address (CWebSettings::getDefaultServer).
    CInternet();
    /// Tests the connection with the given server address (the address is not kept).
    explicit CInternet(const CXString& server);
    /// Stops the transfer, drops waiting GETs and joins the thread.
    ~CInternet();
    CInternet(const CInternet&) = delete;
    CInternet& operator=(const CInternet&) = delete;

    /// Starts (or queues) the download of server + path into "temp\" + path; nothing when unconnected or
    /// when the path is refused.
    void GET(const CXString& server, const CXString& path);
    /// Appends a listener (not owned; a listener registered twice is told twice). Not during a transfer.
    void registerListener(CDownloadListener* listener);
    /// Removes the listener's first occurrence. Not during a transfer.
    void removeListener(CDownloadListener* listener);
    /// Whether the connection test at construction succeeded.
    bool isConnected() const { return m_connected; }
    /// Adds the count to the bytes received.
    void onDownload(long count);
    /// The path of the current (or last) transfer.
    CXString getFilename() const;
    /// Asks the current transfer to stop and drops the waiting GETs.
    void stopDownload();
    /// Whether the current transfer may go on (false after stopDownload until the next transfer starts).
    bool doDownload() const { return m_downloading.load(); }
    /// Clears the success flag and tells every listener the message, in registration order.
    void onError(const CXString& message);
    /// Sets the success flag and tells every listener, in registration order.
    void onDownloadFinish();
    /// Waits until the download thread has ended (queued GETs included).
    void join();

    /// Bytes of the current transfer received so far.
    int getDataBytes() const { return m_bytesDone.load(); }
    /// The current transfer's announced length; 0 while unknown.
    int getTotalSize() const { return m_bytesTotal.load(); }
    /// Whether the last transfer that ended finished normally.
    bool isSuccess() const { return m_succeeded.load(); }

    /// Whether the path names a file below "temp" of the current folder (the rules above); true with the
    /// absolute target in target.
    static bool tempTarget(const CXString& path, CXString* target);

private:
    struct Request {
        CXString url;
        CXString path;
        CXString target;  // absolute; empty: nothing is stored
    };

    void init(const CXString& server);
    // The thread's routine: transfers until the queue is empty.
    void downloadThread();
    // One transfer.
    void transfer(const Request& request);

    std::unique_ptr<platform::HttpGet> m_http;
    bool m_connected = false;
    std::atomic<int> m_bytesDone{0};
    std::atomic<int> m_bytesTotal{0};
    std::atomic<bool> m_downloading{true};
    std::atomic<bool> m_succeeded{false};
    std::vector<CDownloadListener*> m_listeners;

    mutable std::mutex m_mutex;  // guards the queue, the busy flag, the file name and the thread object
    std::condition_variable m_idle;  // signalled when the thread has nothing left to do
    std::deque<Request> m_queue;
    bool m_busy = false;
    bool m_starting = false;  // the request that started the thread still waits in the queue
    CXString m_filename;
    std::thread m_thread;
};
