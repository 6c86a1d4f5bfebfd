/*
 * Keeps the list of entries that tie graphics objects to one filter, and owns them. Linking looks
 * for an existing entry, creates one if needed and adds it; unlinking goes through removeEntry to
 * destroyEntry, which takes the entry out of the list and deletes it.
 */
#include "objects/graphic/CFilter.h"

#include "objects/graphic/CFilterEntry.h"
#include "objects/graphic/CFilterParams.h"

#include <algorithm>

CFilter::CFilter(CWindow* window) : m_window(window) { m_entries.reserve(101); }

CFilter::~CFilter() { destroyAllEntries(); }

// The loop ends only because destroyEntry takes the entry out of the list.
void CFilter::destroyAllEntries() {
    while (!m_entries.empty()) destroyEntry(m_entries.back());
}

void CFilter::unlinkAll() {
    // Removing entries changes m_entries, so the loop walks a copy. The search compares pointers
    // without following them, which is what makes already deleted entries harmless here.
    const std::vector<CFilterEntry*> copy = m_entries;
    for (CFilterEntry* entry : copy) {
        // An entry that an earlier removal took away already is not in the list any more.
        if (std::find(m_entries.begin(), m_entries.end(), entry) != m_entries.end()) removeEntry(entry);
    }
}

void CFilter::link(CGraphicsObject* object, const CXString& scriptName, int scriptType) {
    if (object == nullptr) return;
    // Clearing comes before the search, so linking the same object again in this mode also removes
    // its old entry first.
    if (m_params != nullptr && m_params->isOneAtATime()) unlinkAll();
    if (findEntry(object) != nullptr) return;
    addEntry(getEntry(object, scriptName, scriptType));
}

void CFilter::unlink(CGraphicsObject* object) {
    if (CFilterEntry* entry = findEntry(object)) removeEntry(entry);
}

void CFilter::removeEntry(CFilterEntry* entry) { destroyEntry(entry); }

bool CFilter::destroyEntry(CFilterEntry* entry) {
    if (entry == nullptr) return false;
    auto found = std::find(m_entries.begin(), m_entries.end(), entry);
    if (found == m_entries.end()) return false;
    // Erased before the delete, so the list never holds a dangling pointer, even while the entry's
    // destructor runs.
    m_entries.erase(found);
    delete entry;
    return true;
}

void CFilter::forgetEntry(CFilterEntry* entry) { destroyEntry(entry); }

CFilterEntry* CFilter::getEntry(CGraphicsObject* object, const CXString& scriptName, int scriptType) {
    // A newly created entry is not in the list yet; the caller has to add it, as link does.
    if (CFilterEntry* entry = findEntry(object)) return entry;
    return createEntry(object, scriptName, scriptType);
}

CFilterEntry* CFilter::findEntry(CGraphicsObject* object) {
    if (object == nullptr) return nullptr;
    for (CFilterEntry* entry : m_entries) {
        if (entry->getObject() == object) return entry;
    }
    return nullptr;
}

void CFilter::setProperty(const CXString& name, const CXString& value) {
    if (m_params != nullptr) m_params->setProperty(name, value);
}

CFilterEntry* CFilter::entryAt(int index) const {
    if (index < 0 || index >= static_cast<int>(m_entries.size())) return nullptr;
    return m_entries[static_cast<size_t>(index)];
}

void CFilter::setParams(std::unique_ptr<CFilterParams> params) { m_params = std::move(params); }

void CFilter::appendEntry(CFilterEntry* entry) {
    if (entry != nullptr) m_entries.push_back(entry);
}
