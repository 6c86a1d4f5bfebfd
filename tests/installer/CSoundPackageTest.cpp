/*
 * Reads sound packages held in memory and checks where each record lies and how the reading ends.
 * A package has no index: each record's lengths lead to the next one, so next must be called in
 * order, and the first bad record ends the reading with Damaged instead of End. The records before
 * it are still delivered.
 */
#include "installer/CByteSource.h"
#include "installer/CSoundPackage.h"
#include "InstallerFixtures.h"

#include <gtest/gtest.h>

using installer_test::putLe;
using installer_test::record;

namespace {

// The records a package yields, then how reading ended.
std::pair<std::vector<std::string>, CSoundPackage::Next> readAll(const std::string& bytes) {
    CMemoryByteSource source(bytes);
    CSoundPackage package(source);
    std::vector<std::string> names;
    CSoundPackage::Record r;
    CSoundPackage::Next next;
    while ((next = package.next(r)) == CSoundPackage::Next::Record) names.push_back(r.name);
    return {names, next};
}

// Writes only the 12 bytes before a record's name: codec, data length d and name length n. A case
// can so claim lengths that its bytes do not back up.
std::string head(uint32_t codec, uint32_t d, uint32_t n) {
    std::string out;
    putLe(out, codec, 4);
    putLe(out, d, 4);
    putLe(out, n, 4);
    return out;
}

} // namespace

TEST(CSoundPackageTest, RecordsAreReadBackToBackUpToTheEnd) {
    const std::string bytes = record(0, "Hello.OGG", "abc") + record(1, "bye.spx", "") + record(7, "x.bin", "12345");
    CMemoryByteSource source(bytes);
    CSoundPackage package(source);
    CSoundPackage::Record r;
    ASSERT_EQ(package.next(r), CSoundPackage::Next::Record);
    EXPECT_EQ(r.codec, 0u);
    EXPECT_EQ(r.name, "Hello.OGG");
    // The data follows the 12-byte head and the 9-byte name, so it starts at 21.
    EXPECT_EQ(r.dataOffset, 12u + 9u);
    EXPECT_EQ(r.dataLength, 3u);
    EXPECT_EQ(bytes.substr(r.dataOffset, r.dataLength), "abc");
    ASSERT_EQ(package.next(r), CSoundPackage::Next::Record);
    EXPECT_EQ(r.name, "bye.spx");
    ASSERT_EQ(package.next(r), CSoundPackage::Next::Record);
    // An unknown codec is no damage here; the number is handed on for the caller to judge.
    EXPECT_EQ(r.codec, 7u);
    EXPECT_EQ(package.next(r), CSoundPackage::Next::End);
    // The records take 24, 19 and 22 bytes, so the position ends at 65.
    EXPECT_EQ(package.position(), bytes.size());
}

TEST(CSoundPackageTest, DamagedRecordsStopTheReading) {
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t goodRecords;
    } cases[] = {
        {"empty package", "", 0},
        {"name of 260 bytes", head(0, 0, 260) + std::string(260, 'a'), 0},
        {"data past the end", record(0, "a.ogg", "x") + head(0, 100, 5) + "b.ogg" + "short", 1},
        {"data length near 2^32", head(0, 0xFFFFFFFFu, 5) + "b.ogg", 0},
        {"name length near 2^32", head(0, 1, 0xFFFFFFF0u) + "b", 0},
        {"a parent-folder member", record(0, "..\\x.ogg", "x"), 0},
        {"a member in a folder", record(0, "sub\\x.ogg", "x"), 0},
        {"an absolute member", record(0, "/etc/x", "x"), 0},
        {"a drive member", record(0, "C:x.ogg", "x"), 0},
        {"an empty name", record(0, "", "x"), 0},
        {"a truncated head", record(0, "a.ogg", "x") + std::string(7, '\0'), 1},
    };
    // The length near 2^32 guards against wrapping: 17 + 0xFFFFFFFF is 16 in 32 bits, which would
    // seem to lie inside the 17-byte package.
    for (const Case& c : cases) {
        const auto [names, end] = readAll(c.bytes);
        EXPECT_EQ(names.size(), c.goodRecords) << c.what;
        EXPECT_EQ(end, c.bytes.empty() ? CSoundPackage::Next::End : CSoundPackage::Next::Damaged) << c.what;
    }
}

TEST(CSoundPackageTest, ANameOf259BytesIsAccepted) {
    // This is the longest name allowed; the table above has 260 refused.
    const std::string bytes = record(2, std::string(259, 'n'), "d");
    const auto [names, end] = readAll(bytes);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(end, CSoundPackage::Next::End);
}
