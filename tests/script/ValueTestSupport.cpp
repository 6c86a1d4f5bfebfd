/*
 * Turns values into byte strings and back, so that tests can compare them with literal tables.
 * Archives are written to a real temporary file but read from memory, which lets a test supply any
 * bytes.
 */
#include "tests/script/ValueTestSupport.h"

#include "core/CFile.h"
#include "core/CFile_Stream.h"
#include "core/CXArchive.h"
#include "platform/PathResolver.h"
#include "script/CMC_Variable.h"
#include "tests/support/TempDir.h"

namespace tandrel::test {

std::string bytes(std::initializer_list<int> values) {
    std::string out;
    // The cast keeps the low byte, so 0xFE can be listed as a plain int.
    for (int v : values) out += static_cast<char>(v);
    return out;
}

std::string archived(const std::function<void(CXArchive&)>& write) {
    TempDir dir;
    {
        // The inner block destroys archive and file before the file is read back below.
        CFile file(nullptr, CXString(platform::PathResolver::instance().toWindows((dir / "out.bin").string())), 0x16);
        EXPECT_EQ(file.LastError(), 0);
        CXArchive archive(&file, true);
        write(archive);
        EXPECT_FALSE(archive.failed());
    }
    return dir.read("out.bin");
}

bool fromArchive(const std::string& data, const std::function<void(CXArchive&)>& read) {
    // The stream works on this writable copy, which outlives the archive.
    std::string copy = data;
    CFile_Stream file(copy.data(), static_cast<int>(copy.size()));
    CXArchive archive(&file, false);
    read(archive);
    return archive.failed();
}

std::string netForm(CMC_Variable* value) {
    std::vector<uint8_t> buffer(static_cast<std::size_t>(value->getBufferLen()));
    int written = value->netstore(buffer.data(), static_cast<int>(buffer.size()));
    EXPECT_EQ(written, value->getBufferLen());
    return std::string(buffer.begin(), buffer.end());
}

std::string text(CMC_Variable* value) { return value->toString().str(); }

} // namespace tandrel::test
