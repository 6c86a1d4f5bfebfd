/*
 * Tests a small registry kept in an INI file: strings and 32-bit numbers stored under
 * backslash-separated keys. The fixture gives each test a store in a fresh folder, and the tests
 * set, read, list and delete through it. Key and value names ignore case, and a key exists as soon
 * as something is stored below it. The last test checks how the default folder follows the
 * environment.
 */
#include "platform/RegistryStore.h"

#include "tests/support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

using platform::RegistryStore;
using tandrel::test::TempDir;

namespace {

const char* const kGameKey = "Software\\Orvenstead\\TandrelWeb\\Quest";

class RegistryStoreTest : public ::testing::Test {
protected:
    TempDir tmp;
    // This folder does not exist yet; the first successful write has to create it.
    RegistryStore store{(tmp / "config/tandrel").string()};
};

} // namespace

TEST_F(RegistryStoreTest, StoresStringsAndDwordsUnderKeys) {
    EXPECT_EQ(store.getString(kGameKey, "Path"), std::nullopt);
    // Blanks at both ends, quotes and backslashes are what an INI file easily loses, so the value
    // must come back exactly as given.
    ASSERT_TRUE(store.setString(kGameKey, "Path", "  C:\\Games\\\"Quest\"  "));
    ASSERT_TRUE(store.setDword(kGameKey, "Installed", 0xDEADBEEF));
    ASSERT_TRUE(store.setString(kGameKey, "Empty", ""));
    EXPECT_TRUE(std::filesystem::exists(tmp / "config/tandrel/registry.ini"));

    EXPECT_EQ(store.getString("software\\ORVENSTEAD\\tandrelweb\\quest\\", "PATH"), "  C:\\Games\\\"Quest\"  ");
    // Backslashes at the start, at the end or doubled make no difference to which key is meant.
    EXPECT_EQ(store.getDword("\\Software\\Orvenstead\\\\TandrelWeb\\Quest", "installed"), 0xDEADBEEFu);
    EXPECT_EQ(store.getString(kGameKey, "Empty"), "");
    // A value of the other type is not there for that type.
    EXPECT_EQ(store.getDword(kGameKey, "Path"), std::nullopt);
    EXPECT_EQ(store.getString(kGameKey, "Installed"), std::nullopt);

    // A name holds one value of one type, so this number takes the place of the string.
    ASSERT_TRUE(store.setDword(kGameKey, "Path", 1));
    EXPECT_EQ(store.getDword(kGameKey, "Path"), 1u);
    // Another store on the same folder sees the same values.
    EXPECT_EQ(RegistryStore((tmp / "config/tandrel").string()).getDword(kGameKey, "Installed"), 0xDEADBEEFu);
}

TEST_F(RegistryStoreTest, DeletesValuesAndKeysWithTheirSubKeys) {
    ASSERT_TRUE(store.setString(kGameKey, "Path", "x"));
    ASSERT_TRUE(store.setString(std::string(kGameKey) + "\\Saves\\Slot1", "Name", "a"));
    // This key begins with the same text as the game's key but is its neighbour. Deleting by a
    // plain prefix would remove it too; a sub-key starts only after a backslash.
    ASSERT_TRUE(store.setString(std::string(kGameKey) + "2", "Path", "other game"));

    EXPECT_TRUE(store.deleteValue(kGameKey, "PATH"));
    EXPECT_FALSE(store.deleteValue(kGameKey, "Path"));
    EXPECT_TRUE(store.keyExists(kGameKey));

    EXPECT_TRUE(store.deleteKey("SOFTWARE\\Orvenstead\\TandrelWeb\\QUEST"));
    EXPECT_FALSE(store.keyExists(kGameKey));
    EXPECT_FALSE(store.keyExists(std::string(kGameKey) + "\\Saves"));
    EXPECT_EQ(store.getString(std::string(kGameKey) + "2", "Path"), "other game");
    EXPECT_FALSE(store.deleteKey(kGameKey));
    EXPECT_FALSE(store.deleteKey(""));
}

TEST_F(RegistryStoreTest, ListsDirectSubKeysSorted) {
    ASSERT_TRUE(store.setDword("Software\\Orvenstead\\TandrelWeb\\zeta", "v", 1));
    ASSERT_TRUE(store.setDword("Software\\Orvenstead\\TandrelWeb\\Alpha\\Deep\\Deeper", "v", 1));
    // Alpha already exists through the deeper key above. It is listed once, in its first spelling.
    ASSERT_TRUE(store.setDword("software\\orvenstead\\tandrelweb\\ALPHA", "w", 1));
    ASSERT_TRUE(store.setDword("Software\\Other", "v", 1));
    EXPECT_EQ(store.subKeys("SOFTWARE\\ORVENSTEAD\\TANDRELWEB"), (std::vector<std::string>{"Alpha", "zeta"}));
    EXPECT_EQ(store.subKeys("Software"), (std::vector<std::string>{"Orvenstead", "Other"}));
    EXPECT_EQ(store.subKeys(""), (std::vector<std::string>{"Software"}));
    EXPECT_TRUE(store.subKeys("Software\\Nothing").empty());
    // Nothing was stored in Deep itself; it exists because Deeper lies below it.
    EXPECT_TRUE(store.keyExists("Software\\Orvenstead\\TandrelWeb\\Alpha\\Deep"));
}

TEST_F(RegistryStoreTest, RefusesNamesTheFileCannotHold) {
    EXPECT_FALSE(store.setString("Software\\Bad]Key", "v", "x"));
    EXPECT_FALSE(store.setString(kGameKey, "a=b", "x"));
    EXPECT_FALSE(store.setString(kGameKey, "v", "line\r\nbreak"));
    EXPECT_FALSE(store.setString("", "v", "x"));
    // The refused writes must not leave even an empty key behind.
    EXPECT_FALSE(store.keyExists(kGameKey));
}

TEST(RegistryStoreLocationTest, FollowsXdgConfigHome) {
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    // The text is copied because setenv may change or free what getenv pointed to. The pointer
    // then serves only to tell "not set" from "set but empty".
    const std::string previous = saved ? saved : "";
    setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
    EXPECT_EQ(RegistryStore::defaultFolder(), "/somewhere/config/tandrel");
    setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    // A relative path is ignored and the usual place is taken instead. Only the last 16
    // characters, the length of "/.config/tandrel", are compared, as the part before them depends
    // on the user.
    EXPECT_EQ(RegistryStore::defaultFolder().substr(RegistryStore::defaultFolder().size() - 16), "/.config/tandrel");
    if (saved)
        setenv("XDG_CONFIG_HOME", previous.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}
