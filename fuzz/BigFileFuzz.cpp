// Big-file archives as the engine opens them: arbitrary bytes are read as an
// archive's table of contents; when it is accepted, a few lookups run and the
// members they find are read through the archive's file and through members
// of their own. Every member found must lie inside the file, and no read may
// leave its member. The archive file lives in a folder made once, on
// memory-backed storage, and is rewritten in place for every input.
#include "core/CBigFile.h"
#include "core/CBigFileMember.h"
#include "core/CFile.h"
#include "core/CFindData.h"
#include "fuzz/ScratchFolder.h"
#include "platform/PathResolver.h"

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The archive file, rewritten in place for every input.
struct ArchiveFile {
    fuzz::ScratchFolder scratch{"BigFileFuzz"};
    CXString name;
    int descriptor = -1;

    ArchiveFile() {
        const std::filesystem::path file = scratch.path() / "data.bf";
        descriptor = open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        if (descriptor < 0) std::abort();
        name = CXString(platform::PathResolver::instance().toWindows(file.string()));
    }
    ~ArchiveFile() { close(descriptor); }

    // The file holds exactly these bytes.
    void write(const uint8_t* data, size_t size) const {
        if (ftruncate(descriptor, static_cast<off_t>(size)) != 0) std::abort();
        if (size > 0 && pwrite(descriptor, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
    }
};

// Reads a member found by name both ways and checks it stays in bounds.
void readMember(CBigFile& archive, const CXString& name, int64_t fileLength) {
    const int size = archive.GetSize(name);
    const int offset = archive.Seek(name);
    if (offset < 0) return;
    if (size < 0 || offset + static_cast<int64_t>(size) > fileLength) std::abort();
    std::vector<char> buffer(static_cast<std::size_t>(size) + 16);
    if (archive.GetFile()->Read(buffer.data(), size) > size) std::abort();

    std::unique_ptr<CBigFileMember> member(archive.OpenMember(name));
    if (!member) return;
    int total = 0;
    for (int n; (n = member->Read(buffer.data(), 16)) > 0;) total += n;
    if (total != size || member->Tell() != size) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ArchiveFile file;
    file.write(data, size);

    CBigFile archive(file.name, false, CXString());
    if (archive.LastError() != 0) {
        if (archive.GetFile() != nullptr) std::abort();
        return 0;
    }
    archive.GetCurrentDirectoryA();
    CFindData entry;
    const char* patterns[] = {"*.*", "*.wav", "d*"};
    for (const char* pattern : patterns) {
        if (archive.FindFirst(pattern, &entry) < 0) continue;
        const CXString found(entry.name);
        readMember(archive, found, static_cast<int64_t>(size));
        readMember(archive, "\\" + found, static_cast<int64_t>(size));
        readMember(archive, found + "\\" + found, static_cast<int64_t>(size));
    }
    const char* names[] = {"readme.txt", "Dane\\Scenes\\A.CNV", "\\DATA\\B.TXT", "data\\sub\\a.ann", "a\\b\\c"};
    for (const char* name : names) readMember(archive, name, static_cast<int64_t>(size));
    return 0;
}
