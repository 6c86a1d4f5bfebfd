// Feeds arbitrary bytes to the private-profile readers as an ini file on
// disk, then checks that an edit of the parsed text reads back as written.
// The file lives in a folder made once, on memory-backed storage, and is
// rewritten in place for every input.
#include "fuzz/ScratchFolder.h"
#include "platform/IniDocument.h"
#include "platform/PathResolver.h"
#include "platform/PrivateProfile.h"

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The ini file, under its Linux and its Windows name.
struct IniFile {
    fuzz::ScratchFolder scratch{"PrivateProfileFuzz"};
    std::string windowsFile;
    int descriptor = -1;

    IniFile() {
        const std::string linuxFile = (scratch.path() / "input.ini").string();
        descriptor = open(linuxFile.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        if (descriptor < 0) std::abort();
        windowsFile = platform::PathResolver::instance().toWindows(scratch.path().string()) + "\\INPUT.INI";
    }
    ~IniFile() { close(descriptor); }

    // The file holds exactly these bytes.
    void write(const std::string& text) const {
        if (ftruncate(descriptor, static_cast<off_t>(text.size())) != 0) std::abort();
        if (!text.empty() && pwrite(descriptor, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()))
            std::abort();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static IniFile where;
    const std::string text(reinterpret_cast<const char*>(data), size);
    where.write(text);

    // Every call reads the file afresh: a few sections and keys are enough.
    using platform::PrivateProfile;
    const std::vector<std::string> sections = PrivateProfile::sectionNames(where.windowsFile);
    for (std::size_t s = 0; s < sections.size() && s < 4; ++s) {
        const std::vector<std::string> keys = PrivateProfile::keyNames(sections[s], where.windowsFile);
        for (std::size_t k = 0; k < keys.size() && k < 4; ++k) {
            PrivateProfile::getString(sections[s], keys[k], "default", where.windowsFile);
            PrivateProfile::getInt(sections[s], keys[k], 0, where.windowsFile);
        }
    }

    platform::IniDocument document(text);
    if (document.set("Fuzz Section", "Fuzz Key", " value ")) {
        const platform::IniDocument reread(document.text());
        if (reread.get("fuzz section", "fuzz key") != "value") std::abort();
    }
    return 0;
}
