/*
 * Swaps the one debugger sink, handing the old one back undestroyed.
 */
#include "script/CMC_RefreshSink.h"

CMC_RefreshSink* CMC_RefreshSink::s_sink = nullptr;

CMC_RefreshSink* CMC_RefreshSink::setSink(CMC_RefreshSink* sink) {
    CMC_RefreshSink* previous = s_sink;
    s_sink = sink;
    return previous;
}
