/*
 * Keeps one atomic sink pointer; show loads it once, so test and call agree.
 */
#include "core/CReport.h"

std::atomic<CReportSink*> CReport::s_sink{nullptr};

CReportSink* CReport::setSink(CReportSink* sink) { return s_sink.exchange(sink); }

void CReport::show(const CXString& text, bool raiseFlag) {
    if (CReportSink* sink = s_sink.load()) sink->report(text, raiseFlag);
}
