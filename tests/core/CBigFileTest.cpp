/*
 * Packs small folder trees into archives through CBigFile::Create, opens them again, and checks
 * lookup, reading, refusal of damaged tables and lifetime across threads. TableBytes spells out
 * the archive's table byte by byte, for comparing with the writer's output and for making bad
 * archives, while PackedTree supplies a ready "data.bf" to the other tests. An archive has one
 * file with one position, moved by Seek, whereas a CBigFileMember reads on a position of its own.
 * CFile::openBigFile switches the static file services from the disk to the archive for the whole
 * process, so a test that opens one that way has to close it again.
 */
#include "core/CBigFile.h"
#include "core/CBigFileMember.h"
#include "core/CFile.h"
#include "core/CFindData.h"
#include "platform/PathResolver.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using tandrel::test::CurrentFolderGuard;
using tandrel::test::TempDir;

// Turns a host path into the Windows form that the engine's directory calls return, so that the
// two can be compared.
CXString windowsName(const fs::path& path) {
    return CXString(platform::PathResolver::instance().toWindows(path.string()));
}

// Reads from the file's current position, so a caller seeks first. The result shrinks to what was
// really read: asking for 100 bytes of an 11-byte member gives 11, and a negative count gives an
// empty string.
std::string readMember(CFile& file, int size) {
    std::string out(static_cast<std::size_t>(size), '\0');
    const int n = file.Read(out.data(), size);
    out.resize(static_cast<std::size_t>(std::max(n, 0)));
    return out;
}

// Table bytes by hand, in the binary archive's encoding.
class TableBytes {
public:
    // A string is its length in four bytes and then its characters, with no terminator: "src"
    // takes 7 bytes.
    TableBytes& text(const std::string& s) {
        number(static_cast<int32_t>(s.size()));
        m_bytes += s;
        return *this;
    }
    TableBytes& number(int32_t value) {
        // Lowest byte first, whatever the host's byte order: 78 becomes 4E 00 00 00. The cast to
        // unsigned makes the shift of a negative value, such as the -1 file count used below, a
        // plain shift of its bits.
        for (int i = 0; i < 4; ++i) m_bytes += static_cast<char>(static_cast<uint32_t>(value) >> (8 * i));
        return *this;
    }
    TableBytes& wide(int64_t value) {
        for (int i = 0; i < 8; ++i) m_bytes += static_cast<char>(static_cast<uint64_t>(value) >> (8 * i));
        return *this;
    }
    // The root record up to (not including) the root folder.
    TableBytes& root(int32_t total, int32_t files, int32_t folders) {
        // The total counts data bytes alone, not the table. With a one-letter title the record is
        // 5 + 5 + 4 + 16 + 8 = 38 bytes.
        return text("T").text("\\").number(total).wide(0).wide(0).number(files).number(folders);
    }
    TableBytes& folder(const std::string& name, int32_t files, int32_t folders) {
        // The counts tell a reader how many entries belong to this folder, as nothing marks a
        // folder's end. Its subfolders follow first, each with all its own content, and then its
        // files.
        return text(name).number(files).number(folders);
    }
    TableBytes& file(const std::string& name, int32_t offset, int32_t size) {
        // The offset counts from the start of the archive, not from the end of the table, so it
        // depends on the length of every name in the table.
        return text(name).number(offset).wide(0).number(size);
    }
    TableBytes& data(const std::string& bytes) {
        m_bytes += bytes;
        return *this;
    }
    std::size_t size() const { return m_bytes.size(); }
    const std::string& bytes() const { return m_bytes; }

private:
    // Grows only at its end, so the order of the calls is the layout of the file.
    std::string m_bytes;
};

// A game tree packed into "data.bf" under the folder.
struct PackedTree {
    // The tree has to be on disk before Create runs. The folder guard ends with the constructor,
    // so each test sets its own before it opens "data.bf" by its bare name.
    explicit PackedTree(const TempDir& dir) {
        dir.write("src/Dane/Scenes/A.CNV", "scene a");
        dir.write("src/Dane/Scenes/b.ann", std::string(3000, 'b'));
        dir.write("src/Dane/app.def", "application");
        // Large enough to need many small reads: in pieces of 97 bytes it takes 722, which gives
        // the threaded tests time to overlap.
        dir.write("src/Wavs/Music/x.wav", std::string(70000, 'x'));
        dir.write("src/readme.txt", "read me");
        // A folder without files still gets an entry in the table, which is why Wavs is the third
        // folder of the root in the search test.
        dir.makeFolder("src/Empty");
        CurrentFolderGuard here(dir.path());
        CBigFile writer;
        created = writer.Create("src", "Game", "data.bf");
    }
    // Stays false unless Create reports success; tests assert it before they rely on the archive.
    bool created = false;
};

TEST(CBigFileTest, TheWriterLaysOutTableAndData) {
    TempDir dir;
    dir.write("src/a.txt", "hi");
    CurrentFolderGuard here(dir.path());
    CBigFile writer(true, CXString());
    // The report goes to standard output while Create runs, so the capture has to start before the
    // call.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(writer.Create("src", "T", "out.bf"));
    const std::string printed = testing::internal::GetCapturedStdout();

    // The table is 78 bytes: root record 36 + title 1 + root path 1, root folder 12 + 3, file 20 + 5.
    TableBytes expected;
    // The packed folder "src" is the root and is not counted among the folders, hence 1 file and 0
    // folders. The data begins right after the table, so the first offset equals the table's size,
    // 78.
    expected.root(2, 1, 0).folder("src", 1, 0).file("a.txt", 78, 2).data("hi");
    EXPECT_EQ(dir.read("out.bf"), expected.bytes());
    EXPECT_NE(printed.find("Big file name: T.\nNumber of folders: 0.\nNumber of files: 1.\nTotal size: 2 bytes.\n"
                           "TOC size: 78 bytes.\nTOC saved.\n"),
              std::string::npos);
    EXPECT_NE(printed.find("File 1 of 1 saved."), std::string::npos);
}

TEST(CBigFileTest, AnEmptyFolderMakesATableAlone) {
    TempDir dir;
    dir.makeFolder("src");
    CurrentFolderGuard here(dir.path());
    CBigFile writer;
    ASSERT_TRUE(writer.Create("src", "T", "out.bf"));
    TableBytes expected;
    // 38 bytes of root record and 15 of root folder, 53 in all, with no data after them. The
    // archive still has to open.
    expected.root(0, 0, 0).folder("src", 0, 0);
    EXPECT_EQ(dir.read("out.bf"), expected.bytes());

    CBigFile archive("out.bf", false, CXString());
    ASSERT_EQ(archive.LastError(), 0);
    CFindData entry;
    EXPECT_EQ(archive.FindFirst("*.*", &entry), -1);
    // The root folder's own name is not part of a member's path, and a folder does not count as a
    // file.
    EXPECT_FALSE(archive.FileExists("src"));
}

TEST(CBigFileTest, MembersAreFoundInAnyLetterCase) {
    TempDir dir;
    ASSERT_TRUE(PackedTree(dir).created);
    CurrentFolderGuard here(dir.path());
    CBigFile archive("data.bf", false, CXString());
    ASSERT_EQ(archive.LastError(), 0);
    ASSERT_NE(archive.GetFile(), nullptr);
    // Reading the table at opening leaves the shared position at the start.
    EXPECT_EQ(archive.Tell(), 0);

    struct Case {
        const char* path;
        const char* contents;  // null: not found
    };
    // Has to outlive the cases, which keep a bare pointer to its characters.
    const std::string big(70000, 'x');
    // Paths start at the packed root, with or without a leading backslash, and the letter case
    // does not matter. A tail of a path, such as "Scenes\\A.CNV", is not enough, and neither is a
    // folder's name.
    const Case cases[] = {
        {"Dane\\Scenes\\A.CNV", "scene a"},
        {"\\dane\\scenes\\a.cnv", "scene a"},
        {"DANE\\SCENES\\a.Cnv", "scene a"},
        {"wavs\\music\\X.WAV", big.c_str()},
        {"README.txt", "read me"},
        {"\\readme.txt", "read me"},
        {"Dane\\app.def", "application"},
        {"Dane\\Scenes\\app.def", "application"},  // the folder above the last one is looked in too
        {"Dane\\Scenes\\missing.cnv", nullptr},
        {"Scenes\\A.CNV", nullptr},
        {"A.CNV", nullptr},
        {"Dane\\Nope\\A.CNV", nullptr},
        {"Dane", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const bool found = c.contents != nullptr;
        EXPECT_EQ(archive.FileExists(c.path), found);
        // Taken just before Seek, to show that a failed Seek leaves the position where it was.
        const int before = archive.Tell();
        const int offset = archive.Seek(c.path);
        if (!found) {
            EXPECT_EQ(offset, -1);
            // The size of a missing member is 0, not -1, so it is Seek or FileExists that tells
            // whether a member is there.
            EXPECT_EQ(archive.GetSize(c.path), 0);
            EXPECT_EQ(archive.Tell(), before);
            continue;
        }
        const int size = archive.GetSize(c.path);
        EXPECT_EQ(size, static_cast<int>(std::string(c.contents).size()));
        // GetSize does not disturb the position that Seek has set, so the order of seeking, asking
        // the size and reading works.
        EXPECT_EQ(archive.Tell(), offset);
        EXPECT_EQ(readMember(*archive.GetFile(), size), c.contents);
    }
}

TEST(CBigFileTest, TheDirectorySearchFindsFilesBeforeFolders) {
    TempDir dir;
    ASSERT_TRUE(PackedTree(dir).created);
    CurrentFolderGuard here(dir.path());
    CBigFile archive("data.bf", false, CXString());
    ASSERT_EQ(archive.LastError(), 0);
    struct Case {
        const char* pattern;
        // Files are numbered first and folders after them: with one file, Dane is 1 + 0 = 1 and
        // Wavs is 1 + 2 = 3. -1 means no match.
        int index;
        const char* name;
    };
    // The root holds one file (readme.txt) and the folders Dane, Empty, Wavs.
    const Case cases[] = {
        {"*.*", 0, "readme.txt"}, {"*.txt", 0, "readme.txt"}, {"dane", 1, "dane"},
        {"w*", 3, "wavs"},        {"*.TXT", -1, ""},          {"*.cnv", -1, ""},
    };
    // Names come back in lower case, though Dane and Wavs were packed with capitals. The pattern
    // is not folded the same way: "*.txt" finds readme.txt and "*.TXT" finds nothing.
    for (const Case& c : cases) {
        CFindData entry;
        // Marker values that would show if the search wrote more than the name.
        entry.attrib = CFindData::SUBDIR;
        entry.size = 1234;
        EXPECT_EQ(archive.FindFirst(c.pattern, &entry), c.index) << c.pattern;
        if (c.index < 0) continue;
        EXPECT_STREQ(entry.name, c.name);
        EXPECT_EQ(entry.attrib, CFindData::SUBDIR);  // only the name is written
        EXPECT_EQ(entry.size, 1234u);
        // A search gives a single entry, even for "*.*".
        EXPECT_EQ(archive.FindNext(c.index, &entry), -1);
    }
}

TEST(CBigFileTest, TheFileServicesAnswerFromTheOpenArchive) {
    TempDir dir;
    ASSERT_TRUE(PackedTree(dir).created);
    dir.write("disk-only.txt", "x");
    CurrentFolderGuard here(dir.path());
    // Asked before the archive opens, because from then on the answer is the archive's root.
    const CXString diskFolder = CFile::getCurrentDirectory();

    CFile::openBigFile("data.bf");
    ASSERT_NE(CFile::getBigFileIfc(), nullptr);
    ASSERT_NE(CFile::getBigFileHandle(), nullptr);
    EXPECT_TRUE(CFile::fileExists("dane\\scenes\\a.cnv"));
    EXPECT_TRUE(CFile::fileExists("\\Wavs\\Music\\X.wav"));
    // An open archive answers alone, with no fallback to the disk, where this file does exist.
    EXPECT_FALSE(CFile::fileExists("disk-only.txt"));
    EXPECT_EQ(CFile::getCurrentDirectory(), "\\");
    // Filled beforehand, so that the empty result proves a write. This overload gives an empty
    // string where the other one gives "\\".
    char buffer[16] = "junk";
    CFile::getCurrentDirectory(sizeof buffer, buffer);
    EXPECT_STREQ(buffer, "");
    // True for a folder that the tree does not hold, so the answer says nothing about existence
    // while an archive is open.
    EXPECT_TRUE(CFile::dirExists("No\\Such\\Folder"));
    // Reports success without changing anything.
    EXPECT_EQ(CFile::chDir("Dane"), 0);
    EXPECT_EQ(CFile::getCurrentDirectory(), "\\");  // the archive's folder does not move
    EXPECT_EQ(CFile::getCurrentDirectory().str(), "\\");

    CFindData entry;
    const int handle = CFile::findFirst("*.*", &entry);
    // The handle is the index of the entry found, so 0 is a hit; only a negative value means
    // failure.
    EXPECT_EQ(handle, 0);
    EXPECT_STREQ(entry.name, "readme.txt");
    EXPECT_EQ(CFile::findNext(handle, &entry), -1);

    // This is the very file that the archive's Seek moves, as the matching positions show; moving
    // one moves the other.
    CFile* shared = CFile::getBigFileHandle();
    const int offset = CFile::getBigFileIfc()->Seek("Dane\\app.def");
    ASSERT_GT(offset, 0);
    EXPECT_EQ(CFile::fTell(shared), offset);
    EXPECT_EQ(CFile::fSeek(shared, 0, 0), 0);
    EXPECT_EQ(CFile::fTell(shared), 0);

    CFile::closeBigFile();
    EXPECT_EQ(CFile::getBigFileIfc(), nullptr);
    EXPECT_TRUE(CFile::fileExists("disk-only.txt"));
    EXPECT_EQ(CFile::getCurrentDirectory(), diskFolder);
}

TEST(CBigFileTest, ATruncatedOrLyingTableIsRefused) {
    TempDir dir;
    CurrentFolderGuard here(dir.path());
    // A sound table: folder "d" holding "a" (2 bytes), the root holding "b" (3 bytes).
    constexpr int32_t kAtTableEnd = INT32_MIN;
    // Builds one table with chosen faults and otherwise correct values. The sentinel stands for
    // the right offset, which is known only once the table's length is, and leaves -5 usable as a
    // truly negative offset.
    auto valid = [](int32_t rootFiles, int32_t subFolders, int32_t offsetA, int32_t sizeA, const std::string& nameB) {
        TableBytes t;
        t.root(5, 2, 1).folder("src", rootFiles, subFolders).folder("d", 1, 0);
        // Root record 38, "src" 15, "d" 13, "a" 21 and the last file 20 plus its name: 108 for
        // "b". So "a" lies at 108, "b" at 110, and the file ends at 113.
        const int32_t table = 38 + 15 + 13 + 21 + 20 + static_cast<int32_t>(nameB.size());
        t.file("a", offsetA == kAtTableEnd ? table : offsetA, sizeA).file(nameB, table + 2, 3).data("aabbb");
        return t.bytes();
    };
    const std::string good = valid(1, 1, kAtTableEnd, 2, "b");
    dir.write("good.bf", good);
    CBigFile sound("good.bf", false, CXString());
    ASSERT_EQ(sound.LastError(), 0);
    EXPECT_EQ(sound.GetSize("d\\a"), 2);
    EXPECT_EQ(sound.GetSize("b"), 3);

    // Each case breaks one rule. A size of 7 at offset 108 ends at 115, past the 113 bytes there
    // are. The last case overwrites bytes 87 to 90, the length before "b", with a huge positive
    // number.
    std::vector<std::pair<std::string, std::string>> cases = {
        {"file count beyond the table", valid(1000000, 1, kAtTableEnd, 2, "b")},
        {"negative file count", valid(-1, 1, kAtTableEnd, 2, "b")},
        {"folder count beyond the table", valid(1, 0x7fffffff, kAtTableEnd, 2, "b")},
        {"member beyond the end", valid(1, 1, kAtTableEnd, 7, "b")},
        {"member far beyond the end", valid(1, 1, 0x7ffffff0, 0x7ffffff0, "b")},
        {"negative offset", valid(1, 1, -5, 2, "b")},
        {"negative size", valid(1, 1, kAtTableEnd, -2, "b")},
        {"name longer than the file", good.substr(0, 87) + std::string("\xff\xff\xff\x0f", 4) + good.substr(91)},
    };
    // Even the longest cut, 112 bytes, is refused: its table is whole, but "b" ends at 113. A
    // member has to fit the file at opening, not only when it is read.
    for (std::size_t cut = 0; cut < good.size(); ++cut) cases.emplace_back("cut at " + std::to_string(cut), good.substr(0, cut));
    for (const auto& [why, bytes] : cases) {
        dir.write("bad.bf", bytes);
        CBigFile archive("bad.bf", false, CXString());
        EXPECT_EQ(archive.LastError(), CFile::OPEN_FAILED) << why;
        EXPECT_EQ(archive.GetFile(), nullptr) << why;
        EXPECT_FALSE(archive.FileExists("b")) << why;
        // The services refuse the same file and keep no half-opened archive.
        CFile::openBigFile("bad.bf");
        EXPECT_EQ(CFile::getBigFileIfc(), nullptr) << why;
    }
    CBigFile missing("none.bf", false, CXString());
    EXPECT_EQ(missing.LastError(), CFile::OPEN_FAILED);
}

TEST(CBigFileTest, FoldersNestOnlySoDeep) {
    TempDir dir;
    CurrentFolderGuard here(dir.path());
    // The root folder counts as level 0, so exactly MAX_DEPTH folders below it are accepted and
    // one more is refused.
    for (int depth : {CBigFile::MAX_DEPTH, CBigFile::MAX_DEPTH + 1}) {
        TableBytes t;
        t.root(0, 0, depth).folder("src", 0, depth > 0 ? 1 : 0);
        // Each folder holds just the next one, and the last holds none, so the table itself is
        // well formed and depth is the only ground for refusal.
        for (int level = 1; level <= depth; ++level) t.folder("f", 0, level < depth ? 1 : 0);
        dir.write("deep.bf", t.bytes());
        CBigFile archive("deep.bf", false, CXString());
        EXPECT_EQ(archive.LastError(), depth <= CBigFile::MAX_DEPTH ? 0 : CFile::OPEN_FAILED) << depth;
    }
}

TEST(CBigFileTest, MembersReadOnTheirOwnPositionsFromManyThreads) {
    TempDir dir;
    ASSERT_TRUE(PackedTree(dir).created);
    CurrentFolderGuard here(dir.path());
    // On the heap, so that it can be destroyed while its members live on.
    auto archive = std::make_unique<CBigFile>("data.bf", false, CXString());
    ASSERT_EQ(archive->LastError(), 0);
    const char* names[] = {"Dane\\Scenes\\A.CNV", "Dane\\Scenes\\b.ann", "Dane\\app.def", "Wavs\\Music\\x.wav",
                           "readme.txt"};
    const char* disk[] = {"src/Dane/Scenes/A.CNV", "src/Dane/Scenes/b.ann", "src/Dane/app.def",
                          "src/Wavs/Music/x.wav", "src/readme.txt"};

    std::vector<std::unique_ptr<CBigFileMember>> members;
    for (const char* name : names) {
        members.emplace_back(archive->OpenMember(name));
        ASSERT_NE(members.back(), nullptr) << name;
    }
    EXPECT_EQ(archive->OpenMember("missing.txt"), nullptr);
    archive.reset();  // members outlive their archive

    // Sized before the threads start: each thread writes its own element, so no lock is needed and
    // nothing is reallocated under them.
    std::vector<std::string> read(members.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < members.size(); ++i) {
        // The index is captured by value, since the loop changes it while the threads run.
        threads.emplace_back([&, i] {
            // Small reads, so that the threads' reads interleave.
            char chunk[97];
            for (int n; (n = members[i]->Read(chunk, sizeof chunk)) > 0;) read[i].append(chunk, static_cast<std::size_t>(n));
        });
    }
    for (std::thread& t : threads) t.join();
    for (std::size_t i = 0; i < members.size(); ++i) {
        EXPECT_EQ(read[i], dir.read(disk[i])) << names[i];
        // The last read, which returned nothing, leaves the member at its end.
        EXPECT_TRUE(members[i]->eof());
    }
}

// Reads a member to its end in small pieces, so that threads' reads interleave.
std::string readToEnd(CFile& member) {
    std::string out;
    char chunk[97];
    for (int n; (n = member.Read(chunk, sizeof chunk)) > 0;) out.append(chunk, static_cast<std::size_t>(n));
    return out;
}

TEST(CBigFileTest, ArchiveClosedUnderHeldUsesLivesUntilTheLastUseEnds) {
    TempDir dir;
    ASSERT_TRUE(PackedTree(dir).created);
    CurrentFolderGuard here(dir.path());
    const char* names[] = {"Dane\\Scenes\\b.ann", "Wavs\\Music\\x.wav", "Dane\\app.def", "readme.txt"};
    const char* disk[] = {"src/Dane/Scenes/b.ann", "src/Wavs/Music/x.wav", "src/Dane/app.def", "src/readme.txt"};
    constexpr std::size_t kThreads = std::size(names);
    CFile::openBigFile("data.bf");
    ASSERT_NE(CFile::getBigFileIfc(), nullptr);

    // The two latches fix the order: every thread takes its use, then the archive is closed, then
    // the threads go on with the use they hold.
    std::latch opened(kThreads);
    std::latch closed(1);
    // Ints rather than bools: a vector of bool packs its elements into shared words, and threads
    // writing neighbours would race.
    std::vector<int> answered(kThreads, 0);
    std::vector<std::string> before(kThreads), after(kThreads);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            // Declared outside the block, so that both members outlive the use and are read after
            // it has ended.
            std::unique_ptr<CBigFileMember> early;
            std::unique_ptr<CBigFileMember> late;
            {
                const CFile::BigFileUse use;
                if (use.archive() != nullptr) early.reset(use.archive()->OpenMember(names[i]));
                // Counted down even when the use holds no archive; otherwise the main thread would
                // wait for ever.
                opened.count_down();
                closed.wait();
                // The archive is closed for the engine, yet this use still holds it whole.
                if (use.archive() != nullptr) {
                    answered[i] = use.archive()->FileExists(names[i]) && use.archive()->GetSize(names[i]) > 0;
                    late.reset(use.archive()->OpenMember(names[i]));
                }
            }  // the last use to end deletes the archive
            if (early) before[i] = readToEnd(*early);
            if (late) after[i] = readToEnd(*late);
        });
    }
    opened.wait();
    CFile::closeBigFile();
    EXPECT_EQ(CFile::getBigFileIfc(), nullptr);
    EXPECT_EQ(CFile::getBigFileHandle(), nullptr);
    // The tree lies on disk under "src", so this path exists in the archive only, and false proves
    // that the disk was asked.
    EXPECT_FALSE(CFile::fileExists(names[0]));  // the services ask the disk again at once
    // Released only after the checks above, so these see the closed state while the uses are
    // certainly still held.
    closed.count_down();
    for (std::thread& t : threads) t.join();
    for (std::size_t i = 0; i < kThreads; ++i) {
        EXPECT_TRUE(answered[i]) << names[i];
        EXPECT_EQ(before[i], dir.read(disk[i])) << names[i];
        EXPECT_EQ(after[i], dir.read(disk[i])) << names[i];
    }
}

TEST(CBigFileTest, TheArchiveOpensAndClosesWhileOtherThreadsReadMembers) {
    TempDir dir;
    ASSERT_TRUE(PackedTree(dir).created);
    CurrentFolderGuard here(dir.path());
    const char* names[] = {"Dane\\Scenes\\b.ann", "Wavs\\Music\\x.wav", "Dane\\app.def"};
    std::vector<std::string> expected;
    for (const char* name : {"src/Dane/Scenes/b.ann", "src/Wavs/Music/x.wav", "src/Dane/app.def"})
        expected.push_back(dir.read(name));
    constexpr int kThreads = 4;
    constexpr int kRounds = 40;

    // Set once all rounds are over. The threads loop until then, so it has to be set before they
    // are joined.
    std::atomic<bool> stop{false};
    std::atomic<int> membersOpened{0};
    std::atomic<int> wrongReads{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Starts at the thread's number, so the threads begin on different members and then go
            // round all three.
            for (int k = t; !stop.load(); ++k) {
                const std::size_t which = static_cast<std::size_t>(k) % std::size(names);
                // The engine's services, answered by the archive or the disk, whichever is there now.
                CFile::fileExists(names[which]);
                CFindData entry;
                CFile::findFirst("*.none", &entry);  // walks the archive's folder; matches nothing, keeps no search
                CFile::getCurrentDirectory();
                std::unique_ptr<CBigFileMember> member;
                {
                    const CFile::BigFileUse use;
                    // The use need only last while the member is opened; after that the member no
                    // longer depends on it.
                    if (use.archive() != nullptr) member.reset(use.archive()->OpenMember(names[which]));
                }
                // Between two rounds no archive is open, so the thread just tries again.
                if (!member) continue;
                ++membersOpened;
                // Read whole, whether or not the archive has closed meanwhile.
                if (readToEnd(*member) != expected[which]) ++wrongReads;
            }
        });
    }
    // One limit for the whole run. Both loops check it, so if no member can be opened the test
    // fails on the count below and does not hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int round = 0; round < kRounds && std::chrono::steady_clock::now() < deadline; ++round) {
        CFile::openBigFile("data.bf");
        EXPECT_NE(CFile::getBigFileIfc(), nullptr);
        // Closed only once some thread has a member of this opening in hand.
        const int seen = membersOpened.load();
        while (membersOpened.load() == seen && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        CFile::closeBigFile();
    }
    stop = true;
    for (std::thread& t : threads) t.join();
    // Each round waits for the count to rise by at least one, so 40 full rounds give at least 40.
    EXPECT_GE(membersOpened.load(), kRounds);
    EXPECT_EQ(wrongReads.load(), 0);
    EXPECT_EQ(CFile::getBigFileIfc(), nullptr);
}

TEST(CBigFileTest, AMemberIsAWindowOntoItsBytes) {
    TempDir dir;
    ASSERT_TRUE(PackedTree(dir).created);
    CurrentFolderGuard here(dir.path());
    CBigFile archive("data.bf", false, CXString());
    // Moves the archive's position away from the start, so that the last check can tell whether
    // the member's reads and seeks touched it.
    const int shared = archive.Seek("readme.txt");
    ASSERT_GT(shared, 0);
    std::unique_ptr<CBigFileMember> member(archive.OpenMember("dane\\app.def"));
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->Length(), 11);
    EXPECT_EQ(member->Tell(), 0);
    EXPECT_EQ(readMember(*member, 100), "application");
    EXPECT_TRUE(member->eof());
    // At the end there is nothing to copy, so the null buffer is not used.
    EXPECT_EQ(member->Read(nullptr, 5), 0);
    // Offsets count from the member's own bounds: 4 back from its end at 11 gives 7. Seeking also
    // clears the end state.
    EXPECT_EQ(member->Seek(-4, 2), 0);
    EXPECT_FALSE(member->eof());
    EXPECT_EQ(member->Tell(), 7);
    EXPECT_EQ(readMember(*member, 4), "tion");
    // 11 - 20 lies before the member's start, so the seek fails and the position stays at 11.
    EXPECT_EQ(member->Seek(-20, 1), -1);
    EXPECT_EQ(member->Tell(), 11);
    EXPECT_EQ(member->Seek(3, 0), 0);
    EXPECT_EQ(member->getLine(), "lication");  // not into the next member
    // A member is read-only: nothing is written, and it cannot be opened onto another file either.
    EXPECT_EQ(member->Write("x", 1), 0);
    EXPECT_EQ(member->Open(nullptr, "data.bf", 0x11), CFile::OPEN_FAILED);
    EXPECT_EQ(archive.Tell(), shared);  // the archive's own position stays
}

TEST(CBigFileTest, AFileShorterThanListedIsFilledWithZeros) {
    // Files in /sys report a size of a page and hold a few bytes.
    const fs::path source = "/sys/kernel/address_bits";
    std::error_code error;
    // Such a file exists only on some systems. A reported size of more than 16 bytes is needed for
    // it to hold less than it claims.
    if (!fs::is_regular_file(source, error) || fs::file_size(source, error) <= 16) GTEST_SKIP() << "no such file";
    TempDir dir;
    dir.write("src/z.txt", "after");
    fs::create_symlink(source, dir / "src/a.bin");
    CurrentFolderGuard here(dir.path());
    CBigFile writer;
    // Create reports the short file as a failure, yet it completes the archive, which opens below.
    EXPECT_FALSE(writer.Create("src", "T", "out.bf"));

    CBigFile archive("out.bf", false, CXString());
    ASSERT_EQ(archive.LastError(), 0);
    const int size = archive.GetSize("a.bin");
    ASSERT_GT(size, 16);
    ASSERT_GE(archive.Seek("a.bin"), 0);
    const std::string bytes = readMember(*archive.GetFile(), size);
    const std::string real = dir.read("src/a.bin");
    ASSERT_LT(real.size(), bytes.size());
    // The member keeps the size listed for it, with zeros after the real bytes, because the
    // table's offsets were worked out from that size.
    EXPECT_EQ(bytes, real + std::string(bytes.size() - real.size(), '\0'));
    // The short file does not shift its neighbour, which is still found at its listed offset.
    ASSERT_GE(archive.Seek("z.txt"), 0);
    EXPECT_EQ(readMember(*archive.GetFile(), 5), "after");
}

TEST(CBigFileTest, AnArchiveThatCannotBeWrittenGivesFalse) {
    TempDir dir;
    dir.write("src/a.txt", "a");
    CurrentFolderGuard here(dir.path());
    CBigFile writer;
    EXPECT_FALSE(writer.Create("src", "T", "no-such-folder\\out.bf"));
    // A failed Create leaves no file open in the writer.
    EXPECT_EQ(writer.GetFile(), nullptr);
    // With no archive open, the writer reports the disk's current folder, not the "\\" of an open
    // archive.
    EXPECT_EQ(writer.GetCurrentDirectoryA(), CXString(windowsName(dir.path())));
}

} // namespace
