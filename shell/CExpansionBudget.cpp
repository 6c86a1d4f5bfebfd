/*
 * Tracks who holds expanded copies in a list ordered by last use, with a map from each holder to
 * its list node and a running byte total. The three change together in keep and forget, and trim
 * evicts from the back of the list.
 */
#include "shell/CExpansionBudget.h"

#include <algorithm>

CExpansionBudget::CExpansionBudget(int64_t limit) : m_limit(std::max<int64_t>(limit, 0)) {}

CExpansionBudget::~CExpansionBudget() {
    // Each holder is forgotten before it is told, so a holder that forgets itself again finds nothing.
    while (!m_order.empty()) {
        Holder* holder = m_order.back().holder;
        forget(holder);
        holder->dropKept();
    }
}

void CExpansionBudget::keep(Holder* holder, int64_t bytes) {
    if (holder == nullptr) return;
    bytes = std::max<int64_t>(bytes, 0);
    auto found = m_index.find(holder);
    if (found != m_index.end()) {
        m_keptBytes += bytes - found->second->bytes;
        found->second->bytes = bytes;
        // Splicing moves the node without invalidating its iterator, so the map entry stays right.
        m_order.splice(m_order.begin(), m_order, found->second);
    } else {
        m_order.push_front(Kept{holder, bytes});
        m_index.emplace(holder, m_order.begin());
        m_keptBytes += bytes;
        ++m_made;
    }
    trim();
}

void CExpansionBudget::forget(Holder* holder) {
    auto found = m_index.find(holder);
    if (found == m_index.end()) return;
    m_keptBytes -= found->second->bytes;
    m_order.erase(found->second);
    m_index.erase(found);
}

bool CExpansionBudget::isKept(const Holder* holder) const { return m_index.count(holder) != 0; }

void CExpansionBudget::setLimit(int64_t limit) {
    m_limit = std::max<int64_t>(limit, 0);
    trim();
}

void CExpansionBudget::trim() {
    // With limit 100 and copies of 60 (newest), 50 and 30 bytes, 140 drops to 110, then to 60; a
    // single copy above the limit stays.
    while (m_keptBytes > m_limit && m_order.size() > 1) {
        Holder* oldest = m_order.back().holder;
        forget(oldest);
        oldest->dropKept();
    }
}
