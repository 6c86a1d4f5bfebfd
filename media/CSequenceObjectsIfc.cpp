/*
 * Keeps the registered scene-object lookup, which is null until one is set.
 */
#include "media/CSequenceObjectsIfc.h"

CSequenceObjectsIfc* CSequenceObjectsIfc::s_lookup = nullptr;

CSequenceObjectsIfc* CSequenceObjectsIfc::get() { return s_lookup; }

void CSequenceObjectsIfc::set(CSequenceObjectsIfc* lookup) { s_lookup = lookup; }
