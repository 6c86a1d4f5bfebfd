/*
 * Exercises CFile on real files in a temporary folder. A test typically makes a TempDir, writes
 * files into it, makes it the current folder through CurrentFolderGuard and then opens them by
 * Windows-style relative names, so name lookup is tested along with reading and writing. The
 * current folder, the open searches and the archive pointer are reached through static members and
 * so shared between tests, which is why the search test compares handle counts with one taken at
 * its start. Where both are used, the guard is declared after the TempDir and is therefore
 * destroyed before it.
 */
#include "core/CBigFile.h"
#include "core/CFile.h"
#include "core/CFindData.h"
#include "core/CFindHandles.h"
#include "platform/PathResolver.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using tandrel::test::CurrentFolderGuard;
using tandrel::test::TempDir;

// Gives the expected values the same Windows form that CFile reports, so comparisons do not depend
// on where the host puts its temporary folder.
CXString windowsName(const std::filesystem::path& path) {
    return CXString(platform::PathResolver::instance().toWindows(path.string()));
}

// Reads in pieces of up to 256 bytes until Read gives 0 or less, so it also ends on a file that
// did not open. Appending by count keeps zero bytes and needs no terminator.
std::string readAll(CFile& file) {
    std::string out;
    char buffer[256];
    for (int n; (n = file.Read(buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
    return out;
}

// The cases show the bits adding up: 0x16 is 0x10 (binary) + 0x04 (the "+") + 0x02 (write), and
// 0x19 is 0x10 + 0x08 (text) + 0x01 (read). Text mode translates line ends both ways, while binary
// mode leaves the bytes alone.
TEST(CFileTest, ModeBitsChooseTheStdioMode) {
    TempDir dir;
    CurrentFolderGuard here(dir.path());
    struct Case {
        int mode;
        const char* before;  // null: no file yet
        const char* write;   // written after opening (null: read instead)
        const char* expected;  // the file afterwards, or what was read
    };
    const Case cases[] = {
        {0x16, "old contents", "new", "new"},       // w+b truncates
        {0x12, nullptr, "a\nb", "a\nb"},             // wb keeps bytes
        {0x0e, nullptr, "a\nb", "a\r\nb"},           // w+t writes CR LF
        {0x00, nullptr, "x", "x"},                   // neither read nor write bit: still writes
        {0x09, "a\r\nb", nullptr, "a\nb"},           // rt drops the CR
        {0x01, "a\r\nb", nullptr, "a\nb"},           // r is text
        {0x11, "a\r\nb", nullptr, "a\r\nb"},         // rb keeps it
        {0x19, "a\r\nb", nullptr, "a\nb"},           // text wins over binary
    };
    int n = 0;
    for (const Case& c : cases) {
        // A new name for each case keeps one case's output from becoming the next one's input.
        const std::string name = "f" + std::to_string(n++) + ".txt";
        if (c.before) dir.write(name, c.before);
        CFile file(nullptr, CXString(name), c.mode);
        ASSERT_EQ(file.LastError(), 0) << c.mode;
        // The mode is reported as it was passed, even for 0x00, which is opened for writing all
        // the same.
        EXPECT_EQ(file.getMode(), c.mode);
        if (c.write) {
            file.putLine(c.write);
            // Closing comes before the check because stdio may still hold the written text in its
            // buffer. The expected texts also show that putLine adds no line end of its own.
            file.Close();
            EXPECT_EQ(dir.read(name), c.expected) << c.mode;
        } else {
            EXPECT_EQ(readAll(file), c.expected) << c.mode;
        }
    }
}

// A CFile whose open failed can still be called: each method gives a neutral or failing result
// instead of using the missing stdio handle. Seek reports failure, whereas Tell gives 0, which
// looks the same as the start of a file, so callers have to check LastError.
TEST(CFileTest, AFileThatDoesNotOpen) {
    TempDir dir;
    CurrentFolderGuard here(dir.path());
    CFile file(nullptr, "missing.bin", 0x11);
    // The 'k' marks the buffer, so that a GetLine which stored even an empty string would be
    // noticed.
    char buffer[4] = {'k', 0, 0, 0};
    EXPECT_EQ(file.LastError(), CFile::OPEN_FAILED);
    EXPECT_EQ(file.GetHandle(), nullptr);
    EXPECT_EQ(file.Length(), -1);
    EXPECT_EQ(file.Tell(), 0);
    EXPECT_NE(file.Seek(0, 0), 0);
    EXPECT_EQ(file.Read(buffer, 4), 0);
    EXPECT_EQ(file.Write(buffer, 4), 0);
    EXPECT_EQ(file.getLine(), "");
    file.GetLine(buffer, 4);
    EXPECT_EQ(buffer[0], 'k');  // nothing to read into it
    // Close returns the stored open error here, not 0, and is allowed without an open file.
    EXPECT_EQ(file.Close(), CFile::OPEN_FAILED);
    // The end is not reported for a file that never opened, so a loop that waits only for eof
    // would not finish; it has to stop on an empty read as well.
    EXPECT_FALSE(file.eof());
}

// One object is opened twice. The second Open has to reset the stored error, or LastError would go
// on reporting the missing file although the handle is good.
TEST(CFileTest, ASuccessfulOpenClearsAnEarlierFailure) {
    TempDir dir;
    CurrentFolderGuard here(dir.path());
    dir.write("there.bin", "x");
    CFile file;
    EXPECT_EQ(file.Open(nullptr, "missing.bin", 0x11), CFile::OPEN_FAILED);
    EXPECT_EQ(file.Open(nullptr, "there.bin", 0x11), 0);
    EXPECT_EQ(file.LastError(), 0);
    EXPECT_NE(file.GetHandle(), nullptr);
}

TEST(CFileTest, NamesAreFoundIgnoringCaseFromTheCurrentFolder) {
    TempDir dir;
    // The folders and the file are written in mixed case and opened below in another case, which
    // only works on a case-sensitive disk if each part of the path is matched ignoring case.
    dir.write("game/Dane/Scenes/A.CNV", "scene");
    CurrentFolderGuard here(dir / "game");
    CFile file(nullptr, "dane\\SCENES\\a.cnv", 0x11);
    ASSERT_EQ(file.LastError(), 0);
    EXPECT_EQ(readAll(file), "scene");
    // The name kept is the full one, before any candidate was tried.
    EXPECT_EQ(file.getFileName(), windowsName(dir / "game") + "\\dane\\SCENES\\a.cnv");

    // A name with a drive is taken as it is.
    const CXString full = windowsName(dir / "game/Dane/Scenes/A.CNV");
    CFile byDrive(nullptr, full, 0x11);
    EXPECT_EQ(byDrive.LastError(), 0);
    EXPECT_EQ(byDrive.getFileName(), full);
}

// The file is built around the line buffer: LINE_BUFFER - 1 letters fill one piece exactly,
// leaving the line end for the next call. A caller that needs whole lines must join pieces until
// one ends in a line feed.
TEST(CFileTest, LinesLengthsAndPositions) {
    TempDir dir;
    CurrentFolderGuard here(dir.path());
    const std::string longLine(CFile::LINE_BUFFER - 1, 'a');
    dir.write("lines.txt", longLine + "\nshort\r\nlast");
    CFile file(nullptr, "lines.txt", 0x11);
    // The 12 is the text after the long line: "\n" is 1, "short\r\n" is 7 and "last" is 4.
    EXPECT_EQ(file.Length(), static_cast<int>(longLine.size()) + 12);
    EXPECT_EQ(file.Tell(), 0);  // Length keeps the position
    EXPECT_EQ(file.getLine().str(), longLine);  // a full piece
    EXPECT_EQ(file.getLine(), "\n");           // then the rest of the line
    EXPECT_EQ(file.getLine(), "short\r\n");    // binary mode keeps the CR
    EXPECT_FALSE(file.eof());
    EXPECT_EQ(file.getLine(), "last");
    // The last line has no line end, so reading it runs into the end of the file and sets eof at
    // once. After "short\r\n" it was still false because the read had stopped at the line feed.
    EXPECT_TRUE(file.eof());
    EXPECT_EQ(file.getLine(), "");

    // Origin 2 counts from the end, and CFile's Seek returns 0 for success, not the new position.
    EXPECT_EQ(file.Seek(-4, 2), 0);
    EXPECT_EQ(file.Tell(), file.Length() - 4);
    char buffer[4];
    // The long line takes LINE_BUFFER - 1 bytes and its line feed one more, so this offset is the
    // "s" of "short".
    file.Seek(CFile::LINE_BUFFER, 0);
    file.GetLine(buffer, 4);  // at most size - 1 characters
    EXPECT_STREQ(buffer, "sho");
    EXPECT_EQ(file.Read(buffer, 0), 0);
}

TEST(CFileTest, FoldersAndExistence) {
    TempDir dir;
    dir.write("Game/Data/x.bin", "x");
    CurrentFolderGuard here(dir.path());
    EXPECT_EQ(CFile::getCurrentDirectory(), windowsName(dir.path()) + "\\");
    EXPECT_TRUE(CFile::dirExists("game\\DATA"));
    EXPECT_FALSE(CFile::dirExists("game\\data\\x.bin"));
    EXPECT_FALSE(CFile::dirExists("nothing"));
    EXPECT_TRUE(CFile::fileExists("GAME\\data\\X.BIN"));
    EXPECT_FALSE(CFile::fileExists("game\\data"));
    EXPECT_FALSE(CFile::fileExists("game\\missing.bin"));

    // A failed change leaves the current folder as it was: the relative name on the next line
    // still resolves from the temporary folder.
    EXPECT_EQ(CFile::chDir("nothing"), -1);
    EXPECT_EQ(CFile::chDir("game\\data"), 0);
    // The folder is reported in its spelling on the disk, not in the one passed to chDir.
    EXPECT_EQ(CFile::getCurrentDirectory(), windowsName(dir / "Game/Data") + "\\");

    const std::string current = windowsName(dir / "Game/Data").str();
    char buffer[8];
    // The text is cut to fit: of 8 bytes, 7 hold characters and the last holds the terminator. The
    // second call gets one byte more than the length and so receives the whole name.
    CFile::getCurrentDirectory(sizeof buffer, buffer);
    EXPECT_EQ(std::string(buffer), current.substr(0, 7));
    std::vector<char> room(current.size() + 1);
    CFile::getCurrentDirectory(static_cast<int>(room.size()), room.data());
    EXPECT_EQ(std::string(room.data()), current);  // no "\" added in this form
}

// The part of the path from a known folder name onwards is put behind the root, so
// "E:\\Dane\\Scenes\\a.ann" loses "E:\\" and gains the current folder. Where a path holds none of
// these names, it comes back unchanged.
TEST(CFileTest, MappingOntoTheRootAndCdFolders) {
    struct Case {
        const char* path;
        const char* expected;
    };
    // Without an engine window both roots are the current folder.
    TempDir dir;
    CurrentFolderGuard here(dir.path());
    const std::string root = windowsName(dir.path()).str() + "\\";
    const Case cases[] = {
        {"E:\\Dane\\Scenes\\a.ann", "Dane\\Scenes\\a.ann"},
        {"C:\\x\\wavs\\b.wav", "WAVS\\B.WAV"},       // WAVS in any case, the rest upper-cased
        {"C:\\x\\COMMON\\c.cnv", "COMMON\\c.cnv"},
        {"C:\\x\\Dane\\COMMON\\y", "Dane\\COMMON\\y"},  // the data folder comes first
        {"C:\\x\\dane\\common\\y", nullptr},        // Dane and COMMON only in exact case
        {"C:\\x\\y.txt", nullptr},
    };
    for (const Case& c : cases) {
        // A null expectation stands for the unchanged path.
        const std::string expected = c.expected ? root + c.expected : c.path;
        EXPECT_EQ(CFile::getLocalPath(c.path).str(), expected) << c.path;
        EXPECT_EQ(CFile::getCDPath(c.path).str(), expected) << c.path;
    }
}

// The test is on the first character alone, in either case, with no look at the colon. A relative
// name is therefore judged by its first letter too, and an empty one counts as no fixed disk.
TEST(CFileTest, FixedDisksByTheFirstLetter) {
    // "C:" is the root folder, a fixed disk; CDs come after it and any other letter names nothing.
    EXPECT_TRUE(CFile::isHdd("C:\\Games\\x"));
    EXPECT_TRUE(CFile::isHdd("c:"));
    EXPECT_TRUE(CFile::isHdd("common\\x"));  // only the first character counts
    EXPECT_FALSE(CFile::isHdd("Q:\\Dane"));
    EXPECT_FALSE(CFile::isHdd("Wavs\\x"));
    EXPECT_FALSE(CFile::isHdd(""));
}

TEST(CFileTest, DirectorySearchesAndTheirHandles) {
    TempDir dir;
    dir.write("b.txt", "bb");
    dir.write("A.txt", "a");
    dir.makeFolder("Sub");
    CurrentFolderGuard here(dir.path());
    const int openBefore = CFindHandles::openCount();

    CFindData entry;
    std::vector<std::string> names;
    const int handle = CFile::findFirst("*.*", &entry);
    ASSERT_NE(handle, -1);
    EXPECT_NE(handle, 0);
    // findFirst has already filled the entry, so the loop stores it before asking for the next
    // one. findNext returns 0 while there is another entry.
    for (int more = 0; more == 0; more = CFile::findNext(handle, &entry)) names.push_back(entry.name);
    // Files and folders come sorted together ignoring case: in plain byte order "Sub" would stand
    // before "b.txt".
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", "A.txt", "b.txt", "Sub"}));
    EXPECT_EQ(CFindHandles::openCount(), openBefore);  // closed at its end
    EXPECT_EQ(CFile::findNext(handle, &entry), -1);

    CFindData folders;
    // The attribute is a filter on the way in and a result on the way out, so it is set again
    // before the next search. With SUBDIR, "*.txt" finds nothing although two files match the
    // pattern.
    folders.attrib = CFindData::SUBDIR;
    const int folderHandle = CFile::findFirst("*.txt", &folders);
    EXPECT_EQ(folderHandle, -1);
    folders.attrib = CFindData::SUBDIR;
    const int subHandle = CFile::findFirst("s*", &folders);
    ASSERT_NE(subHandle, -1);
    EXPECT_STREQ(folders.name, "Sub");
    EXPECT_EQ(folders.attrib & CFindData::SUBDIR, CFindData::SUBDIR);

    CFindData file;
    const int fileHandle = CFile::findFirst("B.TXT", &file);
    ASSERT_NE(fileHandle, -1);
    EXPECT_NE(fileHandle, subHandle);
    EXPECT_EQ(file.size, 2u);
    EXPECT_EQ(file.attrib & CFindData::SUBDIR, 0u);
    // Only the two searches that found something count; the failed "*.txt" search left no handle
    // behind.
    EXPECT_EQ(CFindHandles::openCount(), openBefore + 2);
    CFile::findClose(subHandle);
    CFile::findClose(fileHandle);
    CFile::findClose(12345678);  // unknown: ignored
    EXPECT_EQ(CFindHandles::openCount(), openBefore);
    EXPECT_EQ(CFile::findFirst("*.none", &file), -1);
}

// The file exists but is no archive, so opening it leaves the archive pointers null and fSeek and
// fTell work on the CFile they are given. Closing without an open archive is allowed.
TEST(CFileTest, WithoutAnArchiveTheServicesUseTheDisk) {
    TempDir dir;
    dir.write("data.bf", "not an archive yet");
    CurrentFolderGuard here(dir.path());
    CFile::openBigFile("data.bf");
    EXPECT_EQ(CFile::getBigFileIfc(), nullptr);
    EXPECT_EQ(CFile::getBigFileHandle(), nullptr);

    CFile file(nullptr, "data.bf", 0x11);
    EXPECT_EQ(CFile::fSeek(&file, 4, 0), 0);
    EXPECT_EQ(CFile::fTell(&file), 4);
    EXPECT_NE(CFile::fSeek(nullptr, 0, 0), 0);
    EXPECT_EQ(CFile::fTell(nullptr), 0);
    CFile::closeBigFile();
    EXPECT_EQ(CFile::pBigFile, nullptr);
}

} // namespace
