#pragma once
#include <atomic>

class CXString;

// Where the engine's script-error reports go: the lower layers tell what
// went wrong through CReport, and the development edition registers a sink
// at start-up that shows each report in a box and writes it to its log.
// With no sink (the web edition) the reports are neither made nor shown:
// a reporting site asks isOn() before it builds its text.
class CReportSink {
public:
    virtual ~CReportSink() = default;
    /// Shows one report; raiseFlag also raises the message-box flag when no box is shown.
    virtual void report(const CXString& text, bool raiseFlag) = 0;
};

class CReport {
public:
    /// Puts a sink in place (null: no reports); returns the previous one.
    static CReportSink* setSink(CReportSink* sink);
    /// Whether a sink takes reports (false in the web edition).
    static bool isOn() { return s_sink.load() != nullptr; }
    /// Hands the report to the sink, if there is one.
    static void show(const CXString& text, bool raiseFlag = false);

private:
    // The registered sink, or null.
    static std::atomic<CReportSink*> s_sink;
};
