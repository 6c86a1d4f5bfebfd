/*
 * Packs folders into archives with CSelfExtract, unpacks them again, and checks both the return
 * values and the files left on disk. An archive comes either from the class itself, through
 * AddDirectory and then CreateArchive, or from ArchiveBytes, which lays out the same format by
 * hand and can state counts and lengths that are untrue. Reading takes two steps: ReadTOC fills
 * the entry table, then ExtractOne or ExtractFiles unpacks from it. Each test works in its own
 * TempDir, and tests that use relative names also move the current folder there.
 */
#include "core/CSelfExtract.h"
#include "platform/PathResolver.h"
#include "tests/support/EngineLayout.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using tandrel::test::CurrentFolderGuard;
using tandrel::test::TempDir;

CXString windowsName(const fs::path& path) {
    return CXString(platform::PathResolver::instance().toWindows(path.string()));
}

// Every regular file below a folder, by its path relative to it, with its contents.
std::map<std::string, std::string> filesBelow(const TempDir& dir, const fs::path& folder) {
    // The keys are relative to dir, not to folder, so they can be passed straight to dir.read; a
    // file below dir / "game" gets a key that starts with "game/".
    std::map<std::string, std::string> out;
    for (const auto& item : fs::recursive_directory_iterator(folder)) {
        // is_regular_file follows links, so without the separate is_symlink test a link to a file
        // would be listed as if it were a file of its own.
        if (item.is_symlink() || !item.is_regular_file()) continue;
        const std::string relative = fs::relative(item.path(), dir.path()).string();
        out[relative] = dir.read(relative);
    }
    return out;
}

// Reads four bytes, lowest first, starting from the top one and shifting the value up each time:
// 04 00 00 00 gives 4. The cast to unsigned char keeps bytes from 0x80 up from being sign-extended
// over the rest. The caller must make sure that at + 3 is inside the string.
uint32_t u32At(const std::string& bytes, std::size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// Builds archive bytes by hand, entry by entry, lengths as given.
class ArchiveBytes {
public:
    // The header is the five magic bytes and a four-byte count, nine bytes in all. The count is
    // never compared with the entries added later, so a test can announce more or fewer than it
    // supplies.
    explicit ArchiveBytes(uint32_t count) : m_bytes("SFX01") { put(count); }

    // An entry with every field given.
    ArchiveBytes& raw(unsigned char type, uint32_t unpacked, const std::string& data, const std::string& name) {
        // An entry is type, unpacked length, stored length, data, name length, name: 13 bytes
        // besides the data and the name. Only the unpacked length is taken on trust from the
        // caller; the two others are measured here.
        m_bytes += static_cast<char>(type);
        put(unpacked);
        put(static_cast<uint32_t>(data.size()));
        m_bytes += data;
        put(static_cast<uint32_t>(name.size()));
        m_bytes += name;
        return *this;
    }
    // A well-formed zlib entry.
    ArchiveBytes& packed(const std::string& name, const std::string& contents) {
        return raw(1, static_cast<uint32_t>(contents.size()), deflate(contents), name);
    }
    ArchiveBytes& append(const std::string& bytes) {
        m_bytes += bytes;
        return *this;
    }
    const std::string& bytes() const { return m_bytes; }

    static std::string deflate(const std::string& contents) {
        // compressBound gives the worst-case size for the buffer, and compress2 then replaces n
        // with the length really used, to which the string is cut. Level 9 matters because the
        // empty-file test compares whole archives, and the zlib header carries bits that depend on
        // the level.
        uLongf n = compressBound(static_cast<uLong>(contents.size()));
        std::string out(n, '\0');
        compress2(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(contents.data()),
                  static_cast<uLong>(contents.size()), 9);
        out.resize(n);
        return out;
    }

private:
    // Low byte first whatever the host's byte order, the counterpart of u32At: 4 becomes 04 00 00
    // 00.
    void put(uint32_t value) {
        for (int i = 0; i < 4; ++i) m_bytes += static_cast<char>(value >> (8 * i));
    }
    std::string m_bytes;
};

// The standard fixes the output of mt19937 for a given seed, so each run packs the same bytes.
// Random bytes hardly compress, which covers stored data about as long as the original.
std::string randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string out(n, '\0');
    for (char& c : out) c = static_cast<char>(rng());
    return out;
}

TEST(CSelfExtractTest, ATreeWrittenByTheWriterExtractsByteIdentical) {
    TempDir dir;
    CurrentFolderGuard here(dir.path());
    dir.write("game/data/sub/a.ann", std::string(5000, 'a') + "tail");
    dir.write("game/data/noise.bin", randomBytes(70000, 7));
    dir.write("game/empty.txt", "");
    // The letters after \xbc are written as escapes too, because a plain "a" or "b" is a
    // hexadecimal digit and would be taken into the escape before it.
    dir.write("game/\xc5\xbc\x61\x62\x61.txt", "polish name");  // "żaba.txt" on disk
    // An empty folder yields no entry, so the count below stays at the four files.
    dir.makeFolder("game/nothing-inside");

    CSelfExtract writer;
    writer.AddDirectory("game");
    EXPECT_EQ(writer.GetCount(), 4);
    ASSERT_TRUE(writer.CreateArchive("", "game.sfx"));

    const std::string archive = dir.read("game.sfx");
    // Nine bytes are the magic and the count; with fewer, u32At(archive, 5) would read past the
    // end.
    ASSERT_GE(archive.size(), 9u);
    EXPECT_EQ(archive.substr(0, 5), "SFX01");
    EXPECT_EQ(u32At(archive, 5), 4u);

    // The destination is tried with and without a closing backslash, and both must give the same
    // tree. Each round takes a new reader, since a second ReadTOC on the same one would append the
    // entries again.
    for (const char* destination : {"out", "out2\\"}) {
        CSelfExtract reader("game.sfx");
        ASSERT_TRUE(reader.ReadTOC());
        ASSERT_EQ(reader.GetCount(), 4);
        reader.ExtractFiles(destination);
    }
    const auto original = filesBelow(dir, dir / "game");
    ASSERT_EQ(original.size(), 4u);
    // The names begin with "game/" because the archive keeps the name of the added folder, so that
    // folder reappears below each destination.
    for (const auto& [name, contents] : original) {
        EXPECT_EQ(dir.read("out/" + name), contents) << name;
        EXPECT_EQ(dir.read("out2/" + name), contents) << name;
    }
    // The loop above would not notice surplus files, so the number is checked as well.
    EXPECT_EQ(filesBelow(dir, dir / "out").size(), 4u);
}

TEST(CSelfExtractTest, AnEmptyFileIsStoredAsZlibsEmptyStream) {
    TempDir dir;
    CurrentFolderGuard here(dir.path());
    dir.write("src/empty.txt", "");
    CSelfExtract writer;
    // The closing backslash must not be doubled in the stored name, which is expected to be
    // src\empty.txt.
    writer.AddDirectory("src\\");
    ASSERT_TRUE(writer.CreateArchive("ignored", "a.sfx"));
    // The unpacked length is 0 but the data is not empty: zlib's stream for no input still has its
    // header, an end block and a checksum. The archive must match byte for byte, and it does so
    // although "ignored" was passed as the first argument.
    const std::string expected = ArchiveBytes(1).raw(1, 0, ArchiveBytes::deflate(""), "src\\empty.txt").bytes();
    EXPECT_EQ(dir.read("a.sfx"), expected);

    CSelfExtract reader("a.sfx");
    ASSERT_TRUE(reader.ReadTOC());
    EXPECT_TRUE(reader.ExtractOne(0, "out"));
    EXPECT_TRUE(fs::is_regular_file(dir / "out/src/empty.txt"));
    EXPECT_EQ(fs::file_size(dir / "out/src/empty.txt"), 0u);
}

TEST(CSelfExtractTest, TheCountWrittenIsThatOfTheEntriesWritten) {
    TempDir dir;
    CurrentFolderGuard here(dir.path());
    dir.write("src/a.txt", "first");
    dir.write("src/b.txt", "gone before the archive is made");
    dir.write("src/c.txt", "third");
    CSelfExtract writer;
    writer.AddDirectory("src");
    ASSERT_EQ(writer.GetCount(), 3);
    // The file disappears after AddDirectory has listed it, so CreateArchive has to skip it. If
    // the header still said 3, ReadTOC would look for a third entry beyond the end and refuse the
    // archive.
    fs::remove(dir / "src/b.txt");
    ASSERT_TRUE(writer.CreateArchive("", "a.sfx"));
    EXPECT_EQ(u32At(dir.read("a.sfx"), 5), 2u);

    CSelfExtract reader("a.sfx");
    ASSERT_TRUE(reader.ReadTOC());
    EXPECT_EQ(reader.GetCount(), 2);
    reader.ExtractFiles("out");
    EXPECT_EQ(dir.read("out/src/a.txt"), "first");
    EXPECT_EQ(dir.read("out/src/c.txt"), "third");
}

TEST(CSelfExtractTest, AnEmptyDestinationIsTheCurrentFolder) {
    TempDir dir;
    dir.makeFolder("work");
    // The folder name includes that of the temporary folder, so that the check at the file system
    // root below is not upset by something unrelated of the same name.
    const std::string folder = "tandrel-sfx-" + dir.path().filename().string();
    dir.write("a.sfx", ArchiveBytes(1).packed(folder + "\\x.txt", "here").bytes());
    CurrentFolderGuard here(dir / "work");
    // The archive is named by its full path because the current folder is already "work", one
    // level below it.
    CSelfExtract reader(windowsName(dir / "a.sfx"));
    ASSERT_TRUE(reader.ReadTOC());
    EXPECT_TRUE(reader.ExtractOne(0, ""));
    EXPECT_EQ(dir.read("work/" + folder + "/x.txt"), "here");
    EXPECT_FALSE(fs::exists(fs::path("/") / folder));  // not the root of the file system
}

TEST(CSelfExtractTest, NamesThatLeaveTheDestinationAreRefused) {
    TempDir dir;
    // The inner folder exists beforehand, so a name such as inner\..\..\evil.txt would really
    // resolve on disk if it were not refused.
    dir.makeFolder("dest/inner");
    const std::string hostile[] = {
        "..\\evil.txt", "inner\\..\\..\\evil.txt", "inner/../../evil.txt", "..",
        "\\evil.txt", "/evil.txt", "C:\\evil.txt", "C:evil.txt", "inner\\C:\\evil.txt",
        "inner\\", "", ".", "inner\\.",
    };
    // Thirteen bad names and the two good ones around them make 15 entries.
    ArchiveBytes bytes(static_cast<uint32_t>(std::size(hostile)) + 2);
    bytes.packed("first.txt", "ok 1");
    for (const std::string& name : hostile) bytes.packed(name, "evil");
    bytes.packed("inner\\last.txt", "ok 2");
    dir.write("a.sfx", bytes.bytes());

    CSelfExtract reader(windowsName(dir / "a.sfx"));
    // The table is accepted with these names in it; they are refused only when an entry is
    // extracted.
    ASSERT_TRUE(reader.ReadTOC());
    const CXString destination = windowsName(dir / "dest");
    // The bad names start at index 1, as first.txt holds index 0.
    for (int i = 0; i < static_cast<int>(std::size(hostile)); ++i)
        EXPECT_FALSE(reader.ExtractOne(i + 1, destination)) << hostile[i];
    reader.ExtractFiles(destination);  // the good ones still go

    // The whole temporary folder is compared, not just dest, so that a file that climbed out
    // beside it would show up too.
    const std::map<std::string, std::string> expected = {
        {"a.sfx", bytes.bytes()}, {"dest/first.txt", "ok 1"}, {"dest/inner/last.txt", "ok 2"}};
    EXPECT_EQ(filesBelow(dir, dir.path()), expected);
    // The valid indices run from 0 to GetCount() - 1, here 14; -1 and 15 have to return false.
    EXPECT_FALSE(reader.ExtractOne(-1, destination));
    EXPECT_FALSE(reader.ExtractOne(reader.GetCount(), destination));
}

TEST(CSelfExtractTest, NothingIsWrittenThroughASymbolicLink) {
    TempDir dir;
    dir.makeFolder("dest");
    dir.makeFolder("outside");
    dir.write("outside/target.txt", "keep me");
    fs::create_directory_symlink(dir / "outside", dir / "dest/link");
    fs::create_symlink(dir / "outside/target.txt", dir / "dest/file.txt");
    // The upper-case spellings must be refused as well, although a case-sensitive file system has
    // no link under those names. The entries cover a link as the parent folder, a link further up
    // the path and a link as the file itself.
    const std::string hostile[] = {"link\\x.txt", "LINK\\x.txt", "link\\sub\\y.txt", "file.txt", "FILE.TXT"};
    ArchiveBytes bytes(static_cast<uint32_t>(std::size(hostile)) + 1);
    for (const std::string& name : hostile) bytes.packed(name, "evil");
    bytes.packed("real\\z.txt", "fine");
    dir.write("a.sfx", bytes.bytes());

    CSelfExtract reader(windowsName(dir / "a.sfx"));
    ASSERT_TRUE(reader.ReadTOC());
    const CXString destination = windowsName(dir / "dest");
    for (int i = 0; i < static_cast<int>(std::size(hostile)); ++i)
        EXPECT_FALSE(reader.ExtractOne(i, destination)) << hostile[i];
    EXPECT_TRUE(reader.ExtractOne(static_cast<int>(std::size(hostile)), destination));

    const std::map<std::string, std::string> outside = {{"outside/target.txt", "keep me"}};
    EXPECT_EQ(filesBelow(dir, dir / "outside"), outside);
    EXPECT_EQ(dir.read("dest/real/z.txt"), "fine");
    // The link must also stay a link: replacing it with a regular file would spare the target but
    // still change what was in the destination.
    EXPECT_TRUE(fs::is_symlink(dir / "dest/file.txt"));
}

TEST(CSelfExtractTest, NothingLandsAmongTheEngineFilesWhateverTheDestination) {
    // The web edition's layout: the archive is unpacked into the program's folder, where the games live.
    TempDir dir;
    tandrel::test::EngineLayout layout(dir.path());
    const std::string hostile[] = {"modules\\evil.so", "MODULES\\moda.so", "Modules\\sub\\x.so", "tandrel",
                                   "libTandrelWEB.so", "copy.exe", "libevil.so"};
    ArchiveBytes bytes(static_cast<uint32_t>(std::size(hostile)) + 1);
    for (const std::string& name : hostile) bytes.packed(name, "evil");
    bytes.packed("GAME\\Dane\\a.txt", "fine");
    dir.write("temp/a.sfx", bytes.bytes());
    // The engine's files are recorded before any extraction, to be compared after all the refused
    // ones.
    const auto engine = layout.files();

    CSelfExtract reader(windowsName(dir / "temp/a.sfx"));
    ASSERT_TRUE(reader.ReadTOC());
    const CXString destination = windowsName(dir.path());
    for (int i = 0; i < static_cast<int>(std::size(hostile)); ++i)
        EXPECT_FALSE(reader.ExtractOne(i, destination)) << hostile[i];
    // The modules folder itself as the destination.
    EXPECT_FALSE(reader.ExtractOne(static_cast<int>(std::size(hostile)), windowsName(layout.modules())));
    EXPECT_EQ(layout.files(), engine);
    EXPECT_FALSE(fs::exists(layout.modules() / "sub"));
    // The GAME entry is harmless by name and is refused only because the destination is the
    // modules folder. The same entry succeeds below when it is unpacked into the program's folder.
    EXPECT_FALSE(fs::exists(layout.modules() / "GAME"));
    // A game's files go where they belong.
    EXPECT_TRUE(reader.ExtractOne(static_cast<int>(std::size(hostile)), destination));
    EXPECT_EQ(dir.read("GAME/Dane/a.txt"), "fine");
}

TEST(CSelfExtractTest, ADamagedEntryFailsAloneAndLeavesNothing) {
    TempDir dir;
    dir.write("dest/keep.txt", "old contents");
    const std::string good = ArchiveBytes::deflate("twelve bytes");
    std::string flipped = good;
    // The first two bytes are the zlib header, so changing byte 4 damages the compressed data and
    // leaves the header valid.
    flipped[4] = static_cast<char>(flipped[4] ^ 0x55);
    struct Case {
        const char* why;
        unsigned char type;
        uint32_t unpacked;
        std::string data;
    };
    // The text is 12 bytes long, so declared lengths of 11 and 13 miss by one on either side.
    // Deflate expands at most about 1032 to 1, so some 20 compressed bytes can never yield 100000.
    const Case bad[] = {
        {"not a zlib stream", 1, 12, "this is not deflate"},
        {"a changed byte", 1, 12, flipped},
        {"cut short", 1, 12, good.substr(0, good.size() - 3)},
        {"longer than declared", 1, 11, good},
        {"shorter than declared", 1, 13, good},
        {"beyond deflate's reach", 1, 100000, good},
        {"stored, longer than its bytes", 0, 13, "twelve bytes"},
    };
    // Seven cases, two entries each, and the two good ones make 16.
    ArchiveBytes bytes(static_cast<uint32_t>(std::size(bad)) * 2 + 2);
    for (const Case& c : bad) {
        // Each case is tried in a folder that does not exist yet and over a file that does. A
        // failure must take the new folder away again and leave the old contents alone.
        bytes.raw(c.type, c.unpacked, c.data, std::string("sub\\") + c.why + ".txt");
        bytes.raw(c.type, c.unpacked, c.data, "keep.txt");
    }
    // Type 0 data is copied without unpacking, and the unpacked length decides how much of it: 5
    // of these 15 bytes give "store". The opposite case, a length of 13 for 12 bytes, is refused
    // above.
    bytes.raw(0, 5, "stored as it is", "stored.txt");  // the first five bytes are the file
    bytes.packed("sub2\\fine.txt", "twelve bytes");
    dir.write("a.sfx", bytes.bytes());

    CSelfExtract reader(windowsName(dir / "a.sfx"));
    // ReadTOC succeeds because the lengths fit the file; damage inside the data shows only on
    // extraction.
    ASSERT_TRUE(reader.ReadTOC());
    const CXString destination = windowsName(dir / "dest");
    // Entries come in pairs, so i / 2 leads back to the case: entries 4 and 5 belong to bad[2].
    for (int i = 0; i < static_cast<int>(std::size(bad)) * 2; ++i)
        EXPECT_FALSE(reader.ExtractOne(i, destination)) << bad[i / 2].why;
    reader.ExtractFiles(destination);

    const std::map<std::string, std::string> expected = {
        {"dest/keep.txt", "old contents"}, {"dest/stored.txt", "store"}, {"dest/sub2/fine.txt", "twelve bytes"}};
    EXPECT_EQ(filesBelow(dir, dir / "dest"), expected);
    EXPECT_FALSE(fs::exists(dir / "dest/sub"));  // the folder made for a failed entry goes again
}

TEST(CSelfExtractTest, ATableThatDoesNotFitTheFileIsRefusedWhole) {
    TempDir dir;
    const std::string valid = ArchiveBytes(2).packed("a.txt", "alpha").packed("b\\c.txt", "gamma").bytes();
    // Overwrites bytes 5 to 8, the count behind the magic, and leaves the two entries as they are.
    // With a count of 3 the reader would need a third entry where the file has already ended.
    auto withCount = [&](uint32_t count) {
        std::string out = valid;
        for (int i = 0; i < 4; ++i) out[5 + i] = static_cast<char>(count >> (8 * i));
        return out;
    };
    std::vector<std::pair<std::string, std::string>> cases = {
        {"wrong magic", "SFX02" + valid.substr(5)},
        {"count too large", withCount(3)},
        {"count huge", withCount(0xFFFFFFFFu)},
        {"stored length beyond the file", ArchiveBytes(1).raw(1, 5, "abc", "a").bytes().substr(0, 14) + "\xff\xff\xff\x7f"},
        {"name length beyond the file", ArchiveBytes(1).raw(0, 1, "x", "").bytes().substr(0, 19) + "\x00\x00\x10\x00"},
    };
    // Takes each proper prefix, from the empty file to one byte short of the whole.
    for (std::size_t cut = 0; cut < valid.size(); ++cut)
        cases.emplace_back("cut at " + std::to_string(cut), valid.substr(0, cut));

    for (const auto& [why, bytes] : cases) {
        dir.write("bad.sfx", bytes);
        CSelfExtract reader(windowsName(dir / "bad.sfx"));
        EXPECT_FALSE(reader.ReadTOC()) << why;
        // A cut in the second entry comes after the first was complete, and that one must not stay
        // in the table either.
        EXPECT_EQ(reader.GetCount(), 0) << why;
    }
    CSelfExtract missing(windowsName(dir / "none.sfx"));
    EXPECT_FALSE(missing.ReadTOC());

    dir.write("good.sfx", valid);
    CSelfExtract reader(windowsName(dir / "good.sfx"));
    ASSERT_TRUE(reader.ReadTOC());
    ASSERT_TRUE(reader.ReadTOC());  // a second reading appends the entries again
    EXPECT_EQ(reader.GetCount(), 4);
    reader.Flush();
    EXPECT_EQ(reader.GetCount(), 0);
    EXPECT_FALSE(reader.ReadTOC());  // the name went too
}

TEST(CSelfExtractTest, AnArchiveWithoutEntriesExtractsNothing) {
    TempDir dir;
    // Nine bytes of header with a count of 0 are a complete archive, so ReadTOC returns true; the
    // result says that the table was read, not that it has entries.
    dir.write("a.sfx", ArchiveBytes(0).bytes());
    dir.makeFolder("dest");
    CSelfExtract reader(windowsName(dir / "a.sfx"));
    ASSERT_TRUE(reader.ReadTOC());
    EXPECT_EQ(reader.GetCount(), 0);
    reader.ExtractFiles(windowsName(dir / "dest"));
    EXPECT_TRUE(fs::is_empty(dir / "dest"));
}

} // namespace
