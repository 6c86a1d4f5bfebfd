/*
 * Turns Windows names into Linux paths by matching each component against cached folder listings,
 * ignoring case. resolveName picks the starting folder and splits the name; walk then descends
 * recursively through the names that candidatesLocked offers, which in turn gets its listings from
 * listingLocked. Components without a match are appended as spelled, so a file still to be made
 * gets a path too. m_mutex guards the cache and must be held for walk and the methods ending in
 * Locked. The note methods keep cached listings in step with entries made, removed or renamed.
 */
#include "platform/PathResolver.h"

#include "platform/Cp1250.h"
#include "platform/NameCase.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Folders kept in the cache before it is emptied and filled again.
constexpr std::size_t kMaxCachedFolders = 8192;
// Alternatives tried for one name when folders differ only by case.
constexpr int kMaxAlternatives = 256;
// An unchanged folder time proves nothing changed only when the folder was
// read well after that time (a change in the same clock tick keeps it).
constexpr time_t kTimeTrustSeconds = 2;

bool isSeparator(char c) { return c == '\\' || c == '/'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string join(const std::string& dir, std::string_view name) {
    std::string out = dir;
    if (out.empty() || out.back() != '/') out += '/';
    out += name;
    return out;
}

std::string parentOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string currentFolder() {
    std::string buffer(4096, '\0');
    // ERANGE means that the path did not fit, so the buffer doubles and the call is repeated;
    // another error, or a buffer already above 1 MiB, gives an empty string.
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE || buffer.size() > (1u << 20)) return {};
        buffer.resize(buffer.size() * 2);
    }
    buffer.resize(buffer.find('\0'));
    return buffer;
}

// Drops the last component of an absolute path, never above the floor.
void popComponent(std::string& path, std::size_t floorLength) {
    if (path.size() <= floorLength) return;
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return;
    // A slash at position 0 is the root itself and has to stay. With a floor of 6, "/mnt/c/x"
    // shrinks to "/mnt/c" and further calls leave it there.
    std::size_t cut = slash == 0 ? 1 : slash;
    if (cut < floorLength) cut = floorLength;
    path.resize(cut);
}

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

} // namespace

// The state of one resolution: the components still to match, the folders
// already read afresh during it, and the deepest match found so far.
struct PathResolver::Walk {
    std::vector<std::string> parts; // Windows-1250
    bool fresh = false;
    // A folder is put in here when it is read or checked, which limits repeated reads of it within
    // one resolution.
    std::unordered_set<std::string> reread;
    std::size_t bestDepth = 0;
    std::string bestPath;
    // Shared by the whole recursion, so folders that differ only by case cannot multiply the
    // search without end.
    int budget = kMaxAlternatives;
};

void PathResolver::Listing::add(const std::string& name) {
    // A name already listed stops here, which keeps duplicates out of the buckets.
    if (!names.insert(name).second) return;
    const std::string cp1250 = Cp1250::fromUtf8(name);
    // A name the code page cannot spell is out of reach of the engine's names.
    if (Cp1250::toUtf8(cp1250) != name) return;
    // "Save.dat" and "SAVE.DAT" share one bucket. Keeping it sorted makes the order of tries
    // independent of the order in which the folder is read.
    auto& bucket = byFoldedName[NameCase::fold(cp1250)];
    bucket.insert(std::upper_bound(bucket.begin(), bucket.end(), name), name);
}

void PathResolver::Listing::remove(const std::string& name) {
    if (names.erase(name) == 0) return;
    const std::string cp1250 = Cp1250::fromUtf8(name);
    auto it = byFoldedName.find(NameCase::fold(cp1250));
    if (it == byFoldedName.end()) return;
    auto& bucket = it->second;
    // The comparison uses the exact UTF-8 name, so entries that differ from it only by case stay
    // in the bucket.
    bucket.erase(std::remove(bucket.begin(), bucket.end(), name), bucket.end());
    if (bucket.empty()) byFoldedName.erase(it);
}

PathResolver::PathResolver(Drives drives) : m_drives(std::move(drives)) {}

PathResolver& PathResolver::instance() {
    static PathResolver resolver(Drives::system());
    return resolver;
}

std::string PathResolver::resolve(std::string_view windowsName) { return resolveName(windowsName, false); }

std::string PathResolver::resolveFresh(std::string_view windowsName) { return resolveName(windowsName, true); }

std::string PathResolver::resolveName(std::string_view name, bool fresh) {
    // A zero byte would cut the path short in the system calls, so such a name is refused like an
    // empty one.
    if (name.empty() || name.find('\0') != std::string_view::npos) return {};

    // Where the name starts: a drive's root, the current drive's root or the current folder.
    std::string base;
    // Length of the root that ".." may not climb above.
    std::size_t floorLength = 1;
    std::size_t pos = 0;
    // A drive letter starts at the drive's root with or without a separator after it, so "C:x" and
    // "C:\x" give the same path.
    if (name.size() >= 2 && isLetter(name[0]) && name[1] == ':') {
        const Drive* drive = m_drives.find(name[0]);
        if (!drive) return {};
        base = drive->mountPath;
        floorLength = base.size();
        pos = 2;
    } else {
        const std::string cwd = currentFolder();
        if (cwd.empty()) return {};
        const Drive* drive = m_drives.driveOf(cwd);
        const std::string root = drive ? drive->mountPath : std::string("/");
        floorLength = root.size();
        // A leading separator means the root of the drive holding the current folder, or "/" when
        // no drive holds it.
        base = isSeparator(name[0]) ? root : cwd;
    }

    // Split into components; "." and ".." are resolved by name, not on disk.
    Walk walk;
    walk.fresh = fresh;
    std::size_t levelsUp = 0;
    while (pos < name.size()) {
        while (pos < name.size() && isSeparator(name[pos])) ++pos;
        std::size_t end = pos;
        while (end < name.size() && !isSeparator(name[end])) ++end;
        if (end == pos) break;
        const std::string_view part = name.substr(pos, end - pos);
        if (part == "..") {
            // A ".." with no component left to cancel climbs from the base instead: from
            // /home/u/g, "a\..\..\b" cancels a, goes up one level and leaves b, giving /home/u/b
            // if the root allows it.
            if (walk.parts.empty())
                ++levelsUp;
            else
                walk.parts.pop_back();
        } else if (part != ".") {
            walk.parts.emplace_back(part);
        }
        pos = end;
    }
    for (std::size_t i = 0; i < levelsUp; ++i) popComponent(base, floorLength);

    // Splitting the name needs no shared state; from here on the cache is read and changed, so the
    // lock is held to the end.
    std::lock_guard<std::mutex> lock(m_mutex);
    walk.bestPath = base;
    this->walk(walk, base, 0);
    std::string path = walk.bestPath;
    // The deepest match keeps its spelling on disk, and the rest follows as the caller spelled it.
    for (std::size_t i = walk.bestDepth; i < walk.parts.size(); ++i) path = join(path, Cp1250::toUtf8(walk.parts[i]));
    return path;
}

// Tries to match the components from index on below dir. Complete means that all were matched,
// Gone that dir could not be read as a folder, and Partial that dir was read but no way through it
// led to the end.
PathResolver::Reach PathResolver::walk(Walk& state, const std::string& dir, std::size_t index) {
    // Only a strictly deeper match replaces the best one, so among equally deep matches the first
    // found wins.
    if (index > state.bestDepth) {
        state.bestDepth = index;
        state.bestPath = dir;
    }
    if (index == state.parts.size()) return Reach::Complete;
    bool listed = false;
    std::vector<std::string> names = candidatesLocked(state, dir, index, listed);
    if (!listed) return Reach::Gone;
    for (int pass = 0; pass < 2; ++pass) {
        bool anyThere = false;  // a name that led to a folder still there
        for (std::size_t i = 0; i < names.size(); ++i) {
            // The first candidate is free and only the others use the budget, so a name without
            // case variants is followed to any depth.
            if (i > 0 && state.budget-- <= 0) break;
            const Reach reach = walk(state, join(dir, names[i]), index + 1);
            if (reach == Reach::Complete) return Reach::Complete;
            anyThere = anyThere || reach == Reach::Partial;
        }
        // A fresh look reads a folder on the way again only when the names it gave lead to folders that
        // are gone (and it changed since it was read).
        if (pass > 0 || anyThere || names.empty() || !state.fresh || !state.reread.insert(dir).second) break;
        // The recursive calls may have erased this listing or emptied the cache, so it is looked
        // up again rather than kept as a pointer.
        Listing* listing = m_listings.count(dir) != 0 ? &m_listings.at(dir) : nullptr;
        if (listing != nullptr && !mayHaveChanged(*listing, dir)) break;
        bool loaded = false;
        listing = listingLocked(dir, true, loaded);
        if (!listing) return Reach::Gone;
        names = candidatesLocked(state, dir, index, listed);
    }
    return Reach::Partial;
}

// Returns the entries of dir that match one component, the exact spelling first. listed is false
// when dir cannot be read, which walk must tell apart from a folder without a match.
std::vector<std::string> PathResolver::candidatesLocked(Walk& state, const std::string& dir, std::size_t index,
                                                        bool& listed) {
    const std::string& name = state.parts[index];
    listed = false;
    bool loaded = false;
    Listing* listing = listingLocked(dir, false, loaded);
    if (!listing) return {};
    // A listing read just now needs no second read in this resolution.
    if (loaded) {
        state.reread.insert(dir);
    } else if (state.fresh && index + 1 == state.parts.size() && state.reread.insert(dir).second &&
               mayHaveChanged(*listing, dir)) {
        // A fresh look trusts no cached listing of the folder holding the last component that changed
        // since it was read (folders on the way: see walk).
        listing = listingLocked(dir, true, loaded);
        if (!listing) return {};
    }
    listed = true;

    auto collect = [&name](const Listing& from) {
        std::vector<std::string> found;
        const std::string exact = Cp1250::toUtf8(name);
        if (from.names.count(exact)) found.push_back(exact);
        auto it = from.byFoldedName.find(NameCase::fold(name));
        if (it != from.byFoldedName.end())
            for (const std::string& other : it->second)
                if (other != exact) found.push_back(other);
        return found;
    };
    std::vector<std::string> found = collect(*listing);
    // A missing name may have been created since the listing was cached, so even a resolution that
    // is not fresh reads a possibly changed folder once more before giving up.
    if (found.empty() && state.reread.insert(dir).second && mayHaveChanged(*listing, dir)) {
        listing = listingLocked(dir, true, loaded);
        if (!listing) {
            listed = false;
            return {};
        }
        found = collect(*listing);
    }
    return found;
}

// Returns the cached listing, or reads the folder when there is none or reload is set; loaded
// tells which happened. The pointer must not be kept across another call, which may replace, erase
// or clear listings.
PathResolver::Listing* PathResolver::listingLocked(const std::string& dir, bool reload, bool& loaded) {
    auto it = m_listings.find(dir);
    loaded = false;
    if (it != m_listings.end() && !reload) return &it->second;
    loaded = true;

    Listing fresh;
    ++m_folderReads;
    // The clock is read before the folder, so a change made during the reading cannot seem safely
    // older than it.
    clock_gettime(CLOCK_REALTIME, &fresh.readAt);
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        // A folder that can no longer be opened must not go on answering from its old listing.
        if (it != m_listings.end()) m_listings.erase(it);
        return nullptr;
    }
    struct stat info {};
    // The times are taken before the entries, so a later change shows up as a difference from
    // them.
    if (fstat(fd, &info) == 0) {
        fresh.device = info.st_dev;
        fresh.inode = info.st_ino;
        fresh.modified = info.st_mtim;
        fresh.changed = info.st_ctim;
    }
    DIR* stream = fdopendir(fd);
    if (!stream) {
        // On success the stream owns the descriptor and closedir closes it; on failure it is still
        // ours to close.
        close(fd);
        if (it != m_listings.end()) m_listings.erase(it);
        return nullptr;
    }
    while (const dirent* entry = readdir(stream)) {
        const std::string_view entryName(entry->d_name);
        if (entryName == "." || entryName == "..") continue;
        fresh.add(std::string(entryName));
    }
    closedir(stream);

    if (it != m_listings.end()) {
        it->second = std::move(fresh);
        return &it->second;
    }
    // Only a folder new to the cache can trigger this, since a reload has replaced its entry
    // above.
    if (m_listings.size() >= kMaxCachedFolders) m_listings.clear();
    return &m_listings.emplace(dir, std::move(fresh)).first->second;
}

bool PathResolver::mayHaveChanged(const Listing& listing, const std::string& dir) const {
    struct stat info {};
    // A folder that cannot be examined counts as changed, so the caller reads it again and finds
    // out whether it is gone.
    if (stat(dir.c_str(), &info) != 0) return true;
    if (info.st_dev != listing.device || info.st_ino != listing.inode) return true;
    if (!sameTime(info.st_mtim, listing.modified) || !sameTime(info.st_ctim, listing.changed)) return true;
    // A folder modified at second 100 and read at 101 stays in doubt, as the difference of 1 is
    // below 2; once read at 102 or later it is trusted.
    return listing.readAt.tv_sec - listing.modified.tv_sec < kTimeTrustSeconds;
}

std::string PathResolver::toWindows(std::string_view linuxPath) const {
    const Drive* drive = m_drives.driveOf(linuxPath);
    if (!drive) return {};
    // With C mounted at /mnt/c, "/mnt/c/Games/" leaves "/Games/" and ends as "C:\Games", while the
    // mount folder itself gives "C:\".
    std::string rest(linuxPath.substr(drive->mountPath == "/" ? 1 : drive->mountPath.size()));
    while (!rest.empty() && rest.front() == '/') rest.erase(rest.begin());
    while (!rest.empty() && rest.back() == '/') rest.pop_back();
    std::replace(rest.begin(), rest.end(), '/', '\\');
    return std::string(1, drive->letter) + ":\\" + Cp1250::fromUtf8(rest);
}

bool PathResolver::readDirectory(const std::string& linuxDir, std::vector<std::string>& names) {
    std::lock_guard<std::mutex> lock(m_mutex);
    bool loaded = false;
    // The reload makes the answer come from the disk and renews the cache for later resolutions.
    // On failure names is left as it was.
    const Listing* listing = listingLocked(linuxDir, true, loaded);
    if (!listing) return false;
    names.assign(listing->names.begin(), listing->names.end());
    return true;
}

void PathResolver::noteCreated(const std::string& linuxPath) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Listings cached at or below this path may describe a folder that stood there before, so they
    // go first. The parent's listing is only amended when it is cached.
    forgetTreeLocked(linuxPath);
    auto parent = m_listings.find(parentOf(linuxPath));
    if (parent != m_listings.end()) parent->second.add(linuxPath.substr(linuxPath.rfind('/') + 1));
}

void PathResolver::noteRemoved(const std::string& linuxPath) {
    std::lock_guard<std::mutex> lock(m_mutex);
    forgetTreeLocked(linuxPath);
    auto parent = m_listings.find(parentOf(linuxPath));
    if (parent != m_listings.end()) parent->second.remove(linuxPath.substr(linuxPath.rfind('/') + 1));
}

void PathResolver::noteRenamed(const std::string& from, const std::string& to) {
    // Both calls lock m_mutex themselves, and it is not recursive, so it must not be held here.
    // Listings below a renamed folder are dropped, not moved.
    noteRemoved(from);
    noteCreated(to);
}

void PathResolver::clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_listings.clear();
}

void PathResolver::forgetTreeLocked(const std::string& linuxPath) {
    // The added slash keeps siblings apart: forgetting "/a/b" drops "/a/b/c" but leaves "/a/bc".
    const std::string prefix = linuxPath + '/';
    for (auto it = m_listings.begin(); it != m_listings.end();) {
        if (it->first == linuxPath || it->first.compare(0, prefix.size(), prefix) == 0)
            it = m_listings.erase(it);
        else
            ++it;
    }
}

} // namespace platform
