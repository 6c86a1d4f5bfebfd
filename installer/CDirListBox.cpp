/*
 * Models a folder picker as one flat list, with the path parts of the shown folder first and its
 * sub-folders after them. Fill() rebuilds m_items and clears the selection, and ChangeDirectory()
 * wraps it with retry and fallback. m_selected is an index into m_items, so it means nothing after
 * a refill until it is set again. The path getters join entries from the front and rely on the
 * parts standing first.
 */
#include "installer/CDirListBox.h"

#include "platform/Cp1250.h"
#include "platform/NameCase.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool canList(const std::string& folder) {
    std::error_code error;
    fs::directory_iterator it(folder, error);
    return !error;
}

// Names equal but for case fall back to a byte comparison, which gives "Games" and "games" a fixed
// order.
bool lessIgnoringCase(const std::string& a, const std::string& b) {
    const int c = platform::NameCase::compare(platform::Cp1250::fromUtf8(a), platform::Cp1250::fromUtf8(b));
    return c != 0 ? c < 0 : a < b;
}

} // namespace

// Cuts path down to its deepest listable folder and returns the number of parts added. With "gone"
// missing, "/home/anna/gone/" adds "/", "home/" and "anna/", leaves "/home/anna/" and returns 3.
// The path must end in '/', since a last piece without one is ignored.
int CDirListBox::addPathParts(std::string& path) {
    std::string prefix, accepted;
    int count = 0;
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos) break;
        const std::string part = path.substr(start, slash + 1 - start);
        start = slash + 1;
        if (part == "/" && count > 0) continue;  // doubled separators
        prefix += part;
        if (!canList(prefix)) break;
        m_items.push_back({part, true, count});
        accepted = prefix;
        ++count;
    }
    path = accepted;
    return count;
}

bool CDirListBox::Fill(const std::string& path) {
    m_current = path;
    m_items.clear();
    m_selected = -1;
    std::string copy = path.empty() ? std::string("/") : path;
    if (copy.front() != '/') copy = "/" + copy;
    if (copy.back() != '/') copy += '/';
    const int parts = addPathParts(copy);
    if (parts == 0) return false;
    std::vector<std::string> folders;
    std::error_code error;
    for (fs::directory_iterator it(copy, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code statError;
        // is_directory() follows symbolic links, so a link to a folder is listed and a dangling
        // one is not.
        if (name.empty() || name.front() == '.' || !it->is_directory(statError)) continue;
        folders.push_back(name);
    }
    if (error) return false;
    std::sort(folders.begin(), folders.end(), lessIgnoringCase);
    for (std::string& name : folders) m_items.push_back({std::move(name), false, parts});
    return true;
}

void CDirListBox::ChangeDirectory(const std::string& path) {
    // Copied first because Fill() overwrites m_current even when it fails.
    const std::string previous = m_current;
    std::string next = path;
    while (!Fill(next)) {
        if (m_retry && m_retry(next)) continue;
        // The previous folder failed too and no retry was wanted, so there is nothing left to fall
        // back to.
        if (next == previous) break;
        next = previous;
    }
}

std::string CDirListBox::GetPath() const {
    std::string path;
    for (const Item& item : m_items) {
        if (!item.isPathPart) break;
        path += item.name;
    }
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

std::string CDirListBox::GetSelectedPath() const {
    if (m_selected < 0) return std::string();
    std::string path;
    for (int i = 0; i <= m_selected; ++i) {
        const Item& item = m_items[static_cast<std::size_t>(i)];
        if (!item.isPathPart) {
            // Other sub-folders may stand between the last part and the selected one, so the loop
            // stops at the first and takes the selected name directly.
            path += m_items[static_cast<std::size_t>(m_selected)].name;
            break;
        }
        path += item.name;
    }
    if (path.back() != '/') path += '/';
    return path;
}

void CDirListBox::activate() {
    if (m_selected < 0) return;
    // Copied before the refill replaces the entries. The added '/' lets a sub-folder "games" match
    // the path part "games/" it becomes.
    std::string key = m_items[static_cast<std::size_t>(m_selected)].name;
    if (key.back() != '/') key += '/';
    ChangeDirectory(GetSelectedPath());
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (platform::NameCase::equal(platform::Cp1250::fromUtf8(m_items[i].name), platform::Cp1250::fromUtf8(key))) {
            m_selected = static_cast<int>(i);
            return;
        }
    }
}

CDirListBox::KeyResult CDirListBox::onKey(Key key) {
    const int count = static_cast<int>(m_items.size());
    switch (key) {
    case Key::Enter: activate(); return KeyResult::Done;
    case Key::Escape: return KeyResult::Cancel;
    case Key::Tab: return KeyResult::NextControl;
    case Key::ShiftTab: return KeyResult::PreviousControl;
    case Key::Up:
        if (count > 0) select(m_selected < 0 ? 0 : std::max(0, m_selected - 1));
        return KeyResult::Done;
    case Key::Down:
        if (count > 0) select(m_selected < 0 ? 0 : std::min(count - 1, m_selected + 1));
        return KeyResult::Done;
    }
    return KeyResult::Done;
}
