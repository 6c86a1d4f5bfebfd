#include "shell/CScreenItem.h"

#include <algorithm>

CScreenItem::~CScreenItem() {
    // A watcher told may stop watching other items, never this one again: take the list first.
    std::vector<CScreenItemWatcher*> watchers;
    watchers.swap(m_watchers);
    for (CScreenItemWatcher* watcher : watchers) watcher->onScreenItemGone(this);
}

void CScreenItem::addWatcher(CScreenItemWatcher* watcher) {
    if (watcher == nullptr) return;
    if (std::find(m_watchers.begin(), m_watchers.end(), watcher) == m_watchers.end()) m_watchers.push_back(watcher);
}

void CScreenItem::removeWatcher(CScreenItemWatcher* watcher) {
    m_watchers.erase(std::remove(m_watchers.begin(), m_watchers.end(), watcher), m_watchers.end());
}
