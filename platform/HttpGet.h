#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

namespace platform {

// One blocking HTTP GET at a time on the caller's thread, through libcurl:
// "http" and "https" only, at most 5 redirects and none from https to http,
// TLS peers always verified (against the system's authorities, or a CA file
// set for tests), proxies taken from the environment, the request marked
// no-cache. A transfer that moves under 1 byte a second for the low-speed
// time (60 s) ends as a read error. Bodies of a 2xx response go to the sink
// as they arrive; any other status, or a request that brings no response,
// is a failed request. wakeup() may be called from any thread while run()
// waits, so a stop request is seen at once.
class HttpGet {
public:
    /// Receives the body of a successful response.
    class Sink {
    public:
        virtual ~Sink() = default;
        /// The response's announced length (-1 when it has none), before its first byte; false aborts.
        virtual bool onStart(int64_t length) = 0;
        /// A piece of the body; false aborts the transfer.
        virtual bool onData(const char* data, std::size_t size) = 0;
    };

    /// How a transfer ended.
    enum class Result {
        Done,         // the whole body arrived
        Failed,       // no response, a refused address or redirect, or a status other than 2xx
        ReadError,    // the body broke off, did not match its length, stalled or exceeded the limit
        Stopped,      // the keep-going flag went false
        SinkRefused,  // the sink aborted
    };

    /// The largest body taken (2 GiB - 1); a longer one is a read error.
    static constexpr int64_t MAX_BODY = 0x7fffffff;

    /// Ready for transfers.
    HttpGet();
    /// Frees the transfer handles (no transfer may be running).
    ~HttpGet();
    HttpGet(const HttpGet&) = delete;
    HttpGet& operator=(const HttpGet&) = delete;

    /// Fetches the URL with the user agent into the sink; ends early with Stopped as soon as keepGoing is
    /// false (checked between pieces and whenever wakeup() is called).
    Result run(const std::string& url, const std::string& userAgent, Sink& sink, const std::atomic<bool>& keepGoing);
    /// Makes a waiting run() look at its keep-going flag now (any thread).
    void wakeup();

    /// Whether a connection to the address's host can be made (TCP, and TLS for https) within the time;
    /// false for an empty address or one that is not http or https.
    static bool canConnect(const std::string& url, int timeoutMs);

    /// For tests: the CA file that verifies TLS peers ("" = the system's authorities).
    static void setCaFileForTesting(const std::string& path);
    /// For tests: the seconds under 1 byte a second after which a transfer ends (60 unless set; 0 restores).
    static void setLowSpeedSecondsForTesting(int seconds);

private:
    void* m_multi;
    void* m_easy;
    // The CA file set for tests (empty: the system's), read under its lock.
    static std::string caFile();

    static std::mutex s_settingsMutex;         // guards s_caFile
    static std::string s_caFile;              // the CA file for tests (empty: the system's)
    static std::atomic<int> s_lowSpeedSeconds; // the stall limit for tests (0: the normal one)
};

} // namespace platform
