#pragma once
#include <atomic>

class CXString;

// Where the engine's log texts go. The core library cannot see the window
// that keeps the log file, so the window registers itself here as the sink;
// with no sink (the web edition) texts are dropped.
class CLogSink {
public:
    virtual ~CLogSink() = default;
    /// Receives one log text and the flag its writer passed.
    virtual void toLog(const CXString& text, bool flag) = 0;
    /// Whether texts given now are kept anywhere (a sink may be in place with its logging off).
    virtual bool listens() const { return true; }
};

class CLog {
public:
    /// Puts a sink in place (null drops every text); returns the previous one.
    static CLogSink* setSink(CLogSink* sink);
    /// Whether a sink is in place (writers may skip building texts when there is none).
    static bool hasSink() { return s_sink.load(std::memory_order_relaxed) != nullptr; }
    /// Whether a sink is in place and listens (writers of costly texts may skip building them otherwise).
    static bool isListening() {
        const CLogSink* sink = s_sink.load(std::memory_order_relaxed);
        return sink != nullptr && sink->listens();
    }
    /// Hands the text to the sink, if there is one.
    static void write(const CXString& text, bool flag);

private:
    // The registered sink, or null.
    static std::atomic<CLogSink*> s_sink;
};
