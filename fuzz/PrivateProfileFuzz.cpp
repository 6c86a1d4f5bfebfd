// Feeds arbitrary bytes to the private-profile readers as an ini file on
// disk, then checks that an edit of the parsed text reads back as written.
#include "platform/IniDocument.h"
#include "platform/PathResolver.h"
#include "platform/PrivateProfile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// One temporary folder for the whole run, removed when the program ends.
struct FuzzFolder {
    FuzzFolder() {
        char pattern[] = "/tmp/tandrel-fuzz-XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        linuxFile = std::string(pattern) + "/input.ini";
        windowsFile = platform::PathResolver::instance().toWindows(pattern) + "\\INPUT.INI";
        folder = pattern;
    }
    ~FuzzFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string folder, linuxFile, windowsFile;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzFolder where;
    const std::string text(reinterpret_cast<const char*>(data), size);
    FILE* out = std::fopen(where.linuxFile.c_str(), "wb");
    if (!out) std::abort();
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);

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
