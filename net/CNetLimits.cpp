/*
 * Keeps one process-wide CNetLimits, built with its defaults on first use.
 */
#include "net/CNetLimits.h"

CNetLimits& CNetLimits::current() {
    static CNetLimits limits;
    return limits;
}
