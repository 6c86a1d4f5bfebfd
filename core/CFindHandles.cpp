/*
 * Turns directory searches into integer handles. A search is entered in one shared table once it
 * has a first match, is stepped by its handle, and leaves the table at its end or when closed. One
 * lock guards the table across threads.
 */
#include "core/CFindHandles.h"

#include <climits>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

struct Table {
    std::mutex lock;
    std::unordered_map<int, std::unique_ptr<platform::DirectorySearch>> searches;
    int last = 0;

    // The next free handle number after the last one given, never 0 or -1.
    int freeHandle() {
        // The caller must hold the lock. Numbers start at 1, go back to 1 after INT_MAX and skip
        // those still in use.
        do {
            last = last == INT_MAX ? 1 : last + 1;
        } while (searches.count(last) != 0);
        return last;
    }
};

Table& table() {
    static Table instance;
    return instance;
}

} // namespace

int CFindHandles::open(std::string_view pattern, bool foldersOnly, platform::DirectoryEntry& first) {
    auto search = std::make_unique<platform::DirectorySearch>(pattern);
    platform::DirectoryEntry entry;
    bool found = search->next(entry);
    while (found && foldersOnly && !entry.isDirectory) found = search->next(entry);
    // With no match, no handle is taken and first stays untouched.
    if (!found) return -1;
    first = std::move(entry);
    Table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    const int handle = t.freeHandle();
    t.searches.emplace(handle, std::move(search));
    return handle;
}

bool CFindHandles::next(int handle, platform::DirectoryEntry& entry) {
    Table& t = table();
    // Held during the step too, so a close on another thread cannot delete the search in use.
    std::lock_guard<std::mutex> guard(t.lock);
    const auto found = t.searches.find(handle);
    if (found == t.searches.end()) return false;
    if (found->second->next(entry)) return true;
    t.searches.erase(found);
    return false;
}

void CFindHandles::close(int handle) {
    Table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    t.searches.erase(handle);
}

int CFindHandles::openCount() {
    Table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    return static_cast<int>(t.searches.size());
}
