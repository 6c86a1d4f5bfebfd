/*
 * Checks where per-user folders are looked for: an environment variable first, then a setting or a
 * fallback below the home folder. ScopedEnv changes the real environment of the process for one
 * scope, so each test can stage a user's setup and the next one finds the old values again. The
 * registry store and the desktop entries are asked too, since their folders have to follow the
 * same home.
 */
#include "platform/UserFolders.h"

#include "platform/DesktopEntry.h"
#include "platform/RegistryStore.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <pwd.h>
#include <string>
#include <unistd.h>

using platform::DesktopEntry;
using platform::RegistryStore;
using platform::UserFolders;

namespace {

// Sets (or, with nullopt, unsets) an environment variable for the test's length.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : m_name(name) {
        // Copied at once, because setenv or unsetenv may invalidate the pointer from getenv. No
        // saved value means the variable was unset, which differs from being empty when it is
        // restored.
        if (const char* old = std::getenv(name)) m_saved = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_saved)
            setenv(m_name, m_saved->c_str(), 1);
        else
            unsetenv(m_name);
    }
    // A copy would restore the variable a second time, possibly after another value was set on
    // purpose.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* m_name;
    std::optional<std::string> m_saved;
};

// What the password database says (the test's own reading, to compare with).
std::string databaseHome() {
    const passwd* entry = getpwuid(getuid());
    // A missing entry or a relative folder counts as no home, shown as an empty string.
    return entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/' ? entry->pw_dir : "";
}

} // namespace

TEST(UserFoldersTest, HomeIsAbsoluteHomeVariableElseThePasswordDatabase) {
    const std::string database = databaseHome();
    struct Case {
        std::optional<std::string> variable;
        std::string expected;
    };
    const Case cases[] = {
        {"/some/where", "/some/where"},
        {std::nullopt, database},  // unset
        {"", database},            // empty
        {"relative/home", database},
    };
    for (const Case& c : cases) {
        // Lives for one pass of the loop, so the variable is restored before the next case sets
        // its own value.
        ScopedEnv home("HOME", c.variable);
        EXPECT_EQ(UserFolders::home(), c.expected) << (c.variable ? *c.variable : "(unset)");
    }
}

TEST(UserFoldersTest, EveryPerUserFolderFollowsTheSameHomeWhenHomeIsUnset) {
    const std::string database = databaseHome();
    ASSERT_FALSE(database.empty()) << "this machine's user has no home in the password database";
    ScopedEnv home("HOME", std::nullopt);
    ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
    // A relative value must be treated like an unset one, which is why the desktop entries are
    // expected under the home folder.
    ScopedEnv data("XDG_DATA_HOME", "not/absolute");
    EXPECT_EQ(UserFolders::home(), database);
    EXPECT_EQ(RegistryStore::defaultFolder(), database + "/.config/tandrel");
    EXPECT_EQ(DesktopEntry::folder(), database + "/.local/share/applications");
}

TEST(UserFoldersTest, BaseFolderTakesOnlyAnAbsoluteVariable) {
    ScopedEnv home("HOME", "/h");
    ScopedEnv data("XDG_DATA_HOME", "/d/share");
    EXPECT_EQ(UserFolders::base("XDG_DATA_HOME", ".local/share"), "/d/share");
    EXPECT_EQ(DesktopEntry::folder(), "/d/share/applications");
    // Nested over the guard above for the same variable. Destruction runs in reverse, so
    // "/d/share" comes back first and then the value from before the test.
    ScopedEnv relative("XDG_DATA_HOME", "d/share");
    EXPECT_EQ(UserFolders::base("XDG_DATA_HOME", ".local/share"), "/h/.local/share");
}

// Without a known folder the store keeps nothing rather than writing beside the root or the current folder.
TEST(UserFoldersTest, StoreWithoutAFolderHoldsNothingAndRefusesWrites) {
    // The braces matter: with parentheses this line would declare a function instead of a store.
    RegistryStore store{std::string()};
    EXPECT_TRUE(store.filePath().empty());
    EXPECT_FALSE(store.setString("Software\\Test", "v", "x"));
    EXPECT_FALSE(store.setDword("Software\\Test", "n", 1));
    EXPECT_FALSE(store.getString("Software\\Test", "v").has_value());
    EXPECT_FALSE(store.keyExists("Software\\Test"));
}

// The documents folder: the variable, else the user-dirs.dirs line, else home; only an existing folder counts.
TEST(UserFoldersTest, DocumentsFolderFollowsTheUserDirsSetting) {
    tandrel::test::TempDir dir;
    const std::string home = dir.makeFolder("home").string();
    const std::string papers = dir.makeFolder("home/Papers").string();
    const std::string other = dir.makeFolder("other").string();
    struct Case {
        std::optional<std::string> variable;
        std::optional<std::string> line;  // the user-dirs.dirs file's line, none when nullopt
        std::string expected;
    };
    // In order: the variable beats the file, $HOME is expanded, and an absolute path is taken as
    // it is. A missing folder, a relative path, another key, no file at all and a variable naming
    // a missing folder each end at home.
    const Case cases[] = {
        {other, "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"", other},
        {std::nullopt, "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"", papers},
        {std::nullopt, "XDG_DOCUMENTS_DIR=\"" + other + "\"", other},
        {std::nullopt, "XDG_DOCUMENTS_DIR=\"$HOME/Missing\"", home},
        {std::nullopt, "XDG_DOCUMENTS_DIR=\"relative\"", home},
        {std::nullopt, "XDG_MUSIC_DIR=\"$HOME/Papers\"", home},
        {std::nullopt, std::nullopt, home},
        {dir.path().string() + "/nowhere", std::nullopt, home},
    };
    ScopedEnv homeVariable("HOME", home);
    // Points the lookup at the temporary folder, so the settings of the user who runs the tests
    // play no part.
    ScopedEnv config("XDG_CONFIG_HOME", (dir / "config").string());
    for (const Case& c : cases) {
        // Clears the file of the previous case, since the cases without a line expect none;
        // removing a file that is not there is no error.
        std::filesystem::remove(dir / "config/user-dirs.dirs");
        if (c.line) dir.write("config/user-dirs.dirs", "# written by a test\n" + *c.line + "\n");
        ScopedEnv variable("XDG_DOCUMENTS_DIR", c.variable);
        EXPECT_EQ(UserFolders::documents(), c.expected) << (c.line ? *c.line : "(no file)");
    }
}
