/*
 * Connects the ini text model to a file on disk. Each getter loads and parses the file through
 * read() and asks the resulting document. write and writeValues check their arguments first and
 * then pass a small change function to edit, which reads, changes and replaces the file under one
 * lock shared by all IniFile objects.
 */
#include "platform/IniFile.h"

#include "platform/AtomicFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::mutex IniFile::s_editLock;

namespace {

// Missing is kept apart from Failed because edit may create a missing file but must not replace
// one it could not read.
enum class ReadResult { Read, Missing, Failed };

// The whole file; a folder or other non-file at the path counts as a failure.
ReadResult readText(const std::string& path, std::string& text) {
    text.clear();
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    struct stat info {};
    // Opening a folder for reading succeeds on Linux, so the file type has to be checked on the
    // open descriptor.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return ReadResult::Failed;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // A signal can interrupt a read before any data arrives; that is no failure, so it is
        // tried again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            close(fd);
            return ReadResult::Failed;
        }
        if (got == 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    close(fd);
    return ReadResult::Read;
}

} // namespace

IniFile::IniFile(std::string path) : m_path(std::move(path)) {}

IniDocument IniFile::read() const {
    std::string text;
    if (readText(m_path, text) != ReadResult::Read) return IniDocument();
    return IniDocument(text);
}

std::optional<std::string> IniFile::get(std::string_view section, std::string_view key) const {
    return read().get(section, key);
}

std::vector<std::string> IniFile::sectionNames() const { return read().sectionNames(); }

std::vector<std::string> IniFile::keyNames(std::string_view section) const { return read().keyNames(section); }

bool IniFile::write(std::string_view section, std::optional<std::string_view> key,
                    std::optional<std::string_view> value) {
    if (!IniDocument::canWriteSection(section)) return false;
    if (key && !IniDocument::canWriteKey(*key)) return false;
    // A value given without a key is ignored, so it is not checked either.
    if (key && value && !IniDocument::canWriteValue(*value)) return false;
    return edit([&](IniDocument& document) {
        if (!key) return document.removeSection(section);
        if (!value) return document.removeKey(section, *key);
        return document.set(section, *key, *value);
    });
}

bool IniFile::writeValues(std::string_view section,
                          std::span<const std::pair<std::string_view, std::string_view>> values) {
    if (!IniDocument::canWriteSection(section)) return false;
    // Everything is checked before edit starts, since set would refuse a bad pair only after
    // earlier pairs had been applied.
    for (const auto& [key, value] : values)
        if (!IniDocument::canWriteKey(key) || !IniDocument::canWriteValue(value)) return false;
    return edit([&](IniDocument& document) {
        bool changed = false;
        // set stands left of the || so that it runs for each pair; the other way round, the first
        // success would skip the rest.
        for (const auto& [key, value] : values) changed = document.set(section, key, value) || changed;
        return changed;
    });
}

// The lock covers reading as well as replacing, so another edit in this process cannot slip in
// between. The change function must not call edit, write or writeValues on any IniFile, because
// the mutex is not recursive.
bool IniFile::edit(const std::function<bool(IniDocument&)>& change) {
    std::lock_guard<std::mutex> lock(s_editLock);
    std::string text;
    const ReadResult result = readText(m_path, text);
    // Rewriting a file we could not read would lose what it holds.
    if (result == ReadResult::Failed) return false;
    IniDocument document(text);
    // No change counts as success: deleting a key that does not exist returns true and leaves the
    // file alone.
    if (!change(document)) return true;
    return AtomicFile::replace(m_path, document.text());
}

} // namespace platform
