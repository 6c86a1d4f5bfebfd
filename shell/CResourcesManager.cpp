#include "shell/CResourcesManager.h"

#include "core/CFileResolver.h"
#include "shell/CResourceHider.h"

#include <algorithm>

CResourceHider* CResourcesManager::s_hider = nullptr;

void CResourcesManager::setHider(CResourceHider* hider) { s_hider = hider; }

CResourceHider* CResourcesManager::getHider() { return s_hider; }

CResourcesManager::CResourcesManager(CWindow* window) : m_window(window) {
    m_entries.reserve(101);
    m_children.reserve(101);
}

CResourcesManager::~CResourcesManager() {
    flush();
    if (m_parent != nullptr) m_parent->detach(this);
}

void CResourcesManager::add(CFileResolver* resource) { insertAt(resource, getSize()); }

void CResourcesManager::insertAt(CFileResolver* resource, int position) {
    if (resource == nullptr) return;
    // The manager owns the resource from now on, so it is registered wherever the position points.
    if (position < 0 || position > getSize()) position = getSize();
    m_entries.insert(m_entries.begin() + position, new Entry{resource->getFileName(), resource, 1, 0});
}

CFileResolver* CResourcesManager::get(const CXString& fileName) { return find(fileName, false); }

CFileResolver* CResourcesManager::find(const CXString& fileName, bool lent) {
    for (Entry* entry : m_entries) {
        if (entry->name.equalsIgnoreCase(fileName)) {
            ++entry->uses;
            if (lent) ++entry->lent;
            return entry->resource;
        }
    }
    for (CResourcesManager* child : m_children) {
        if (CFileResolver* resource = child->find(fileName, true)) return resource;
    }
    return nullptr;
}

bool CResourcesManager::remove(CFileResolver* resource) {
    if (resource == nullptr) return false;
    const int index = indexOf(resource);
    if (index >= 0) return dropUse(static_cast<std::size_t>(index), false);
    // A use this manager's get found in a child comes back here: the child takes it.
    bool deleted = false;
    for (CResourcesManager* child : m_children) {
        if (child->giveBackLent(resource, deleted)) return deleted;
    }
    return false;
}

bool CResourcesManager::giveBackLent(CFileResolver* resource, bool& deleted) {
    const int index = indexOf(resource);
    if (index >= 0) {
        if (m_entries[static_cast<std::size_t>(index)]->lent <= 0) return false;
        deleted = dropUse(static_cast<std::size_t>(index), true);
        return true;
    }
    for (CResourcesManager* child : m_children) {
        if (child->giveBackLent(resource, deleted)) return true;
    }
    return false;
}

bool CResourcesManager::dropUse(std::size_t index, bool lent) {
    Entry* entry = m_entries[index];
    --entry->uses;
    if (lent) --entry->lent;
    entry->lent = std::min(entry->lent, entry->uses);
    if (entry->uses > 0) return false;
    // Out of the list first: deleting the resource may call back into the manager.
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
    destroy(entry->resource);
    delete entry;
    return true;
}

void CResourcesManager::destroy(CFileResolver* resource) {
    if (s_hider != nullptr) s_hider->hideResource(m_window, resource);
    delete resource;
}

bool CResourcesManager::contains(CFileResolver* resource) const { return resource != nullptr && indexOf(resource) >= 0; }

int CResourcesManager::getUseCount(CFileResolver* resource) const {
    const int index = indexOf(resource);
    return index >= 0 ? m_entries[static_cast<std::size_t>(index)]->uses : 0;
}

int CResourcesManager::indexOf(CFileResolver* resource) const {
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i]->resource == resource) return static_cast<int>(i);
    }
    return -1;
}

void CResourcesManager::add(CResourcesManager* child) {
    if (child == nullptr) return;
    // A manager that is this one or above it would make lookups go round for ever.
    for (CResourcesManager* above = this; above != nullptr; above = above->m_parent) {
        if (above == child) return;
    }
    if (child->m_parent != nullptr) child->m_parent->detach(child);
    m_children.push_back(child);
    child->m_parent = this;
}

void CResourcesManager::remove(CResourcesManager* child) {
    if (child != nullptr && child->m_parent == this) detach(child);
}

void CResourcesManager::detach(CResourcesManager* child) {
    child->handUpLent();
    m_children.erase(std::find(m_children.begin(), m_children.end(), child));
    child->m_parent = nullptr;
}

void CResourcesManager::handUpLent() {
    if (m_parent == nullptr) return;
    for (std::size_t i = 0; i < m_entries.size();) {
        Entry* entry = m_entries[i];
        if (entry->lent <= 0) {
            ++i;
            continue;
        }
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
        // Its holders are the parent's now. Above a parent that has one of its own they may be further up
        // still, so the uses stay counted as lent there and travel on when that parent lets go in turn.
        entry->uses = entry->lent;
        if (m_parent->m_parent == nullptr) entry->lent = 0;
        m_parent->m_entries.push_back(entry);
    }
}

void CResourcesManager::flush() {
    // The children first: what they lent through this manager comes here, and is deleted with the rest.
    const std::vector<CResourcesManager*> children = m_children;
    for (CResourcesManager* child : children) child->flush();
    for (CResourcesManager* child : m_children) {
        child->m_parent = nullptr;
    }
    m_children.clear();
    handUpLent();
    // Resources deleted now may give back or register others; the loop ends with the list empty.
    while (!m_entries.empty()) {
        std::vector<Entry*> entries;
        entries.swap(m_entries);
        for (Entry* entry : entries) {
            delete entry->resource;
            delete entry;
        }
    }
}
