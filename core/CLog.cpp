/*
 * Hands texts to the sink, loading the atomic pointer once so the sink tested is the one called.
 */
#include "core/CLog.h"

std::atomic<CLogSink*> CLog::s_sink{nullptr};

CLogSink* CLog::setSink(CLogSink* sink) { return s_sink.exchange(sink); }

void CLog::write(const CXString& text, bool flag) {
    if (CLogSink* sink = s_sink.load()) sink->toLog(text, flag);
}
