/*
 * Downloads a URL by driving a curl multi handle in a loop on the caller's thread and passing the
 * body to a sink. run() sets up the easy handle, then alternates between moving data and waiting;
 * curl calls onWrite from inside that loop for each piece. The Transfer on run()'s stack links the
 * two: the callback records there why it aborted, and run() turns those flags, curl's code and the
 * status into one Result. The handles are reused from run to run, so one object serves one
 * transfer at a time.
 */
#include "platform/HttpGet.h"

#include <curl/curl.h>

#include <mutex>

namespace platform {

namespace {

constexpr long kDefaultLowSpeedSeconds = 60;
constexpr long kMaxRedirects = 5;

// Threads that arrive together wait here until the single initialisation is done, so no handle is
// created before it.
void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool startsWithNoCase(const std::string& text, const char* prefix) {
    std::size_t i = 0;
    for (; prefix[i] != '\0'; ++i) {
        if (i >= text.size()) return false;
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// The settings every request shares: protocols, redirects, TLS, time limits.
void applyCommon(CURL* easy, const std::string& url, const std::string& caFile) {
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    // Keeps curl from using signals for its timeouts, which would be unsafe with several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_DEFAULT_PROTOCOL, "http");
    // A secure request never falls back to plain http on the way.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, startsWithNoCase(url, "https:") ? "https" : "http,https");
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, caFile.c_str());
}

bool isSuccessStatus(long status) { return status >= 200 && status <= 299; }

// The state of one transfer, seen by the write callback.
struct Transfer {
    CURL* easy = nullptr;
    HttpGet::Sink* sink = nullptr;
    const std::atomic<bool>* keepGoing = nullptr;
    bool started = false;
    bool badStatus = false;
    bool refused = false;
    bool tooLarge = false;
    bool stopped = false;
    int64_t length = -1;
    int64_t received = 0;

    // The response's status and length, told to the sink once; false when the body is not wanted.
    bool start() {
        // Set before the checks, so a response is announced at most once even when it is turned
        // down.
        started = true;
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        if (!isSuccessStatus(status)) {
            badStatus = true;
            return false;
        }
        curl_off_t announced = -1;
        if (curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) != CURLE_OK) announced = -1;
        length = announced;
        if (length > HttpGet::MAX_BODY) {
            tooLarge = true;
            return false;
        }
        if (!sink->onStart(length)) {
            refused = true;
            return false;
        }
        return true;
    }
};

// Returning 0 for a non-empty piece makes curl end the transfer with a write error; the flag set
// just before tells run() the real reason.
size_t onWrite(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (!transfer->keepGoing->load()) {
        transfer->stopped = true;
        return 0;
    }
    if (!transfer->started && !transfer->start()) return 0;
    // Compared with the room left, so the sum cannot overflow: with 2147483600 bytes received, 47
    // more fit and a piece of 48 is refused before the sink sees it.
    if (static_cast<int64_t>(bytes) > HttpGet::MAX_BODY - transfer->received) {
        transfer->tooLarge = true;
        return 0;
    }
    transfer->received += static_cast<int64_t>(bytes);
    if (!transfer->sink->onData(data, bytes)) {
        transfer->refused = true;
        return 0;
    }
    return bytes;
}

} // namespace

std::mutex HttpGet::s_settingsMutex;
std::string HttpGet::s_caFile;
std::atomic<int> HttpGet::s_lowSpeedSeconds{0};

HttpGet::HttpGet() {
    globalInit();
    m_multi = curl_multi_init();
    m_easy = curl_easy_init();
}

HttpGet::~HttpGet() {
    curl_easy_cleanup(static_cast<CURL*>(m_easy));
    curl_multi_cleanup(static_cast<CURLM*>(m_multi));
}

// A wakeup sent while no poll is waiting is not lost: the next poll returns at once.
void HttpGet::wakeup() {
    if (m_multi != nullptr) curl_multi_wakeup(static_cast<CURLM*>(m_multi));
}

HttpGet::Result HttpGet::run(const std::string& url, const std::string& userAgent, Sink& sink,
                             const std::atomic<bool>& keepGoing) {
    auto* multi = static_cast<CURLM*>(m_multi);
    auto* easy = static_cast<CURL*>(m_easy);
    if (multi == nullptr || easy == nullptr) return Result::Failed;

    // Clears the options of the previous run but keeps live connections for reuse.
    curl_easy_reset(easy);
    applyCommon(easy, url, caFile());
    Transfer transfer;
    transfer.easy = easy;
    transfer.sink = &sink;
    transfer.keepGoing = &keepGoing;
    // curl keeps only a pointer to this list, so it is freed after the handle has left the multi
    // handle.
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Cache-Control: no-cache");
    headers = curl_slist_append(headers, "Pragma: no-cache");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, userAgent.c_str());
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 128L * 1024);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onWrite);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    const int lowSpeed = s_lowSpeedSeconds.load();
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, lowSpeed > 0 ? static_cast<long>(lowSpeed) : kDefaultLowSpeedSeconds);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, kDefaultLowSpeedSeconds);

    CURLcode code = CURLE_OK;
    bool finished = false;
    if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
        curl_slist_free_all(headers);
        return Result::Failed;
    }
    int running = 1;
    while (!finished) {
        if (!keepGoing.load()) {
            transfer.stopped = true;
            break;
        }
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
                code = message->data.result;
                finished = true;
            }
        }
        if (finished || running == 0) {
            finished = true;
            break;
        }
        // Sleeps until a socket is ready, wakeup() is called or a second has passed, so a cleared
        // flag is noticed within about a second even without a wakeup.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    curl_multi_remove_handle(multi, easy);
    curl_slist_free_all(headers);

    // The flags are judged before curl's code, because an abort by the callback also shows up
    // there as an error.
    if (transfer.stopped) return Result::Stopped;
    if (transfer.badStatus) return Result::Failed;
    if (transfer.refused) return Result::SinkRefused;
    if (transfer.tooLarge) return Result::ReadError;
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    // A 2xx status means the body had begun or was due, so the error is one of reading; no
    // response (status 0) or a redirect left unfollowed (such as 302) is a failed request.
    if (code != CURLE_OK || !finished) return isSuccessStatus(status) ? Result::ReadError : Result::Failed;
    // An empty body: the response is told now.
    if (!transfer.started) {
        if (!transfer.start()) return transfer.badStatus ? Result::Failed : transfer.tooLarge ? Result::ReadError
                                                                                             : Result::SinkRefused;
    }
    // With 1000 bytes announced and 600 received this is a read error; an unknown length (-1) is
    // not checked.
    if (transfer.length >= 0 && transfer.received != transfer.length) return Result::ReadError;
    return Result::Done;
}

// Uses a handle of its own, so it does not disturb a transfer in progress, and sends no request
// once connected.
bool HttpGet::canConnect(const std::string& url, int timeoutMs) {
    if (url.empty()) return false;
    globalInit();
    CURL* easy = curl_easy_init();
    if (easy == nullptr) return false;
    applyCommon(easy, url, caFile());
    curl_easy_setopt(easy, CURLOPT_CONNECT_ONLY, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeoutMs));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMs));
    const bool connected = curl_easy_perform(easy) == CURLE_OK;
    curl_easy_cleanup(easy);
    return connected;
}

void HttpGet::setCaFileForTesting(const std::string& path) {
    std::lock_guard<std::mutex> lock(s_settingsMutex);
    s_caFile = path;
}

// Returns a copy made under the lock, so a later change cannot touch the string a caller is using.
std::string HttpGet::caFile() {
    std::lock_guard<std::mutex> lock(s_settingsMutex);
    return s_caFile;
}

// Read once as a run sets its options, so a change counts from the next run.
void HttpGet::setLowSpeedSecondsForTesting(int seconds) { s_lowSpeedSeconds = seconds; }

} // namespace platform
