#include "core/CFile.h"
#include "core/CFileSearchHost.h"
#include "platform/PathResolver.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

class CWindow;

namespace {

using tandrel::test::CurrentFolderGuard;
using tandrel::test::TempDir;

CXString windowsName(const std::filesystem::path& path) {
    return CXString(platform::PathResolver::instance().toWindows(path.string()));
}

// A window part with its own root and CD folders, "$" for the CD path, and a
// language whose localised variant of a name is the name + "~L" when that exists.
class TestHost : public CFileSearchHost {
public:
    TestHost(CXString root, CXString cd) : m_root(std::move(root)), m_cd(std::move(cd)) {
        m_previous = CFile::setSearchHost(this);
    }
    ~TestHost() override { CFile::setSearchHost(m_previous); }
    CXString rootPath() override { return m_root; }
    CXString cdPath() override { return m_cd; }
    CXString resolveFileName(CWindow*, const CXString& name) override {
        return name.GetAt(0) == '$' ? m_cd + name.Right(1) : name;
    }
    bool hasLanguage(CWindow* window) override { return window != nullptr && language; }
    CXString localFileName(CWindow* window, const CXString& name) override {
        const CXString local = name + "~L";
        return hasLanguage(window) && CFile::fileExists(local) ? local : name;
    }
    bool language = true;

private:
    CXString m_root, m_cd;
    CFileSearchHost* m_previous;
};

// The core never looks into a window: any address stands for one.
char windowStandIn;
CWindow* const aWindow = reinterpret_cast<CWindow*>(&windowStandIn);

// The search orders, candidate by candidate: each row lists the copies that
// exist; the winner is the first of them in the order of its case.
TEST(CFileSearchOrderTest, CandidatesAreTriedInTheEnginesOrder) {
    enum Kind { OPEN, GET_PATH };
    struct Case {
        Kind kind;
        bool language;
        const char* name;                 // as the engine gives it
        std::vector<std::string> exist;   // copies present, labelled by folder and "~L"
        const char* winner;               // "" for none
    };
    // Labels: "work" is F from the current folder, "root" its copy under the root
    // folder, "cd" its copy under the CD path; "~L" the localised variant.
    const Case cases[] = {
        // On a fixed disk with a language: L(F), F, L(cd(F)), cd(F); the root is not used.
        {OPEN, true, "Dane\\x.bin", {"work~L", "work", "cd~L", "cd", "root"}, "work~L"},
        {OPEN, true, "Dane\\x.bin", {"work", "cd~L", "cd", "root"}, "work"},
        {OPEN, true, "Dane\\x.bin", {"cd~L", "cd", "root~L", "root"}, "cd~L"},
        {OPEN, true, "Dane\\x.bin", {"cd", "root~L", "root"}, "cd"},
        {OPEN, true, "Dane\\x.bin", {"root~L", "root"}, ""},
        // Without a language: getLocalPath(F), then F.
        {OPEN, false, "Dane\\x.bin", {"work~L", "work", "root"}, "root"},
        {OPEN, false, "Dane\\x.bin", {"work~L", "work", "cd"}, "work"},
        // "$" names the CD path: F lies there, and the copy under the root comes first.
        {OPEN, false, "$Dane\\x.bin", {"cd", "root"}, "root"},
        {OPEN, true, "$Dane\\x.bin", {"cd", "root"}, "cd"},
        // getPath: L(getLocalPath(F)), L(F), getLocalPath(F), F.
        {GET_PATH, true, "Dane\\x.bin", {"work~L", "root~L", "work", "root"}, "root~L"},
        {GET_PATH, true, "Dane\\x.bin", {"work~L", "work", "root"}, "root"},  // L(X) is X when X has no variant
        {GET_PATH, true, "Dane\\x.bin", {"work~L", "work", "cd"}, "work~L"},
        {GET_PATH, true, "Dane\\x.bin", {"work", "root"}, "root"},
        {GET_PATH, true, "Dane\\x.bin", {"work", "cd"}, "work"},
        {GET_PATH, false, "Dane\\x.bin", {"work~L", "cd"}, ""},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::map<std::string, std::string> folders = {{"work", "work"}, {"root", "root"}, {"cd", "cd"}};
        for (const auto& [label, folder] : folders) dir.makeFolder(folder + "/Dane");
        for (const std::string& copy : c.exist) {
            const std::string folder = copy.substr(0, copy.find('~'));
            const bool local = copy.find('~') != std::string::npos;
            dir.write(folder + "/Dane/x.bin" + (local ? "~L" : ""), copy);
        }
        TestHost host(windowsName(dir / "root") + "\\", windowsName(dir / "cd") + "\\");
        CurrentFolderGuard here(dir / "work");
        std::string winner;
        if (c.kind == OPEN) {
            CFile file(c.language ? aWindow : nullptr, c.name, 0x11);
            char buffer[16] = {};
            if (file.LastError() == 0) winner.assign(buffer, static_cast<std::size_t>(file.Read(buffer, sizeof buffer)));
        } else {
            host.language = c.language;
            const CXString path = CFile::getPath(aWindow, c.name);
            if (path.IsString()) {
                CFile file(nullptr, path, 0x11);
                char buffer[16] = {};
                winner.assign(buffer, static_cast<std::size_t>(file.Read(buffer, sizeof buffer)));
            }
        }
        EXPECT_EQ(winner, c.winner) << (c.kind == OPEN ? "Open " : "getPath ") << c.name << " language "
                                    << c.language << " first present " << (c.exist.empty() ? "" : c.exist[0]);
    }
}

TEST(CFileSearchOrderTest, NamesOnOtherDrivesTryTheRootFolderFirst) {
    // "Q:" is no fixed disk (no drive at all here): the copies under the root folder come first.
    TempDir dir;
    dir.write("root/Dane/x.bin", "root");
    dir.write("root/Dane/x.bin~L", "root~L");
    TestHost host(windowsName(dir / "root") + "\\", windowsName(dir / "cd") + "\\");
    CFile withLanguage(aWindow, "Q:\\Game\\Dane\\x.bin", 0x11);
    char buffer[16] = {};
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(withLanguage.Read(buffer, sizeof buffer))), "root~L");
    CFile without(nullptr, "Q:\\Game\\Dane\\x.bin", 0x11);
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(without.Read(buffer, sizeof buffer))), "root");
    EXPECT_EQ(without.getFileName(), "Q:\\Game\\Dane\\x.bin");
}

TEST(CFileSearchOrderTest, TheHostIsInstalledAndTakenOut) {
    CFileSearchHost& fallback = CFile::searchHost();
    {
        TestHost host("R:\\", "S:\\");
        EXPECT_EQ(&CFile::searchHost(), &host);
        EXPECT_EQ(CFile::getLocalPath("C:\\x\\Dane\\a"), "R:\\Dane\\a");
        EXPECT_EQ(CFile::getCDPath("C:\\x\\Dane\\a"), "S:\\Dane\\a");
    }
    EXPECT_EQ(&CFile::searchHost(), &fallback);
}

} // namespace
