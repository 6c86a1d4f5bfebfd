#include "shell/CMouseListenerEntry.h"

int CMouseListenerEntry::compare(CXObject* other) {
    auto* entry = dynamic_cast<CMouseListenerEntry*>(other);
    if (entry == nullptr) return 0;
    // Only the sign matters to the sorted list; a plain difference of two far-apart priorities would wrap.
    if (m_priority == entry->m_priority) return 0;
    return m_priority > entry->m_priority ? 1 : -1;
}
