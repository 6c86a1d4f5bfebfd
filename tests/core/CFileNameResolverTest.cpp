/*
 * Checks how a Windows file name is split into drive, folders, file name and extension, and how a
 * CFileResolver keeps its name and its loaded and release marks. The splitting runs from a table
 * of names with their expected parts. The resource test also sends a log line through a temporary
 * sink.
 */
#include "core/CFileNameResolver.h"
#include "core/CFileResolver.h"
#include "core/CLog.h"
#include "core/CXArray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CFileNameResolverTest, NamesTakenApart) {
    struct Case {
        const char* name;
        char drive;
        std::vector<std::string> folders;
        const char* fileName;
        const char* pureName;
        const char* extension;
    };
    // The pure name ends at the first dot and the extension at the second, so intro.seq.bak gives
    // intro and seq. A last part followed by a backslash is a folder, and the file name is then
    // empty.
    const Case cases[] = {
        {"", 0, {}, "", "", ""},
        {"a.wav", 0, {}, "a.wav", "a", "wav"},
        {"C:\\a", 'C', {}, "a", "a", ""},
        {"Dane\\x\\y\\z.ann", 0, {"Dane", "x", "y"}, "z.ann", "z", "ann"},
        {"C:\\Data\\Scenes\\intro.seq.bak", 'C', {"Data", "Scenes"}, "intro.seq.bak", "intro", "seq"},
        {"Dane\\Scenes\\", 0, {"Dane", "Scenes"}, "", "", ""},
        {"a\\\\b.x", 0, {"a"}, "b.x", "b", "x"},  // empty parts do not count
        {"C:\\", 'C', {}, "", "", ""},
        {"d:", 'd', {}, "", "", ""},
    };
    for (const Case& c : cases) {
        CFileNameResolver resolver(c.name);
        EXPECT_EQ(resolver.getDrive(), c.drive) << c.name;
        std::vector<std::string> folders;
        CXArray* array = resolver.getDirectories();
        for (int i = 0; i < array->getSize(); ++i) folders.push_back(array->stringAt(i)->str());
        EXPECT_EQ(folders, c.folders) << c.name;
        EXPECT_EQ(resolver.getFileName(), c.fileName) << c.name;
        EXPECT_EQ(resolver.getPureFileName(), c.pureName) << c.name;
        EXPECT_EQ(resolver.getExtension(), c.extension) << c.name;
        EXPECT_EQ(resolver.getPath(), "") << c.name;
    }
}

// A resource as the derived classes make one.
class Resource : public CFileResolver {
public:
    void loadIt() { load(); }
    void releaseIt() { release(); }
    void say(const char* text) { log(text, true); }
};

class Sink : public CLogSink {
public:
    // The flag is kept as a trailing exclamation mark, so one comparison covers both text and
    // flag.
    void toLog(const CXString& text, bool flag) override { received = text.str() + (flag ? "!" : ""); }
    std::string received;
};

TEST(CFileResolverTest, NameAndMarks) {
    Resource resource;
    EXPECT_EQ(resource.getFileName(), "");
    EXPECT_FALSE(resource.isLoaded());
    EXPECT_FALSE(resource.releaseAfterUse());
    resource.setFilename("Dane\\a.img");
    resource.loadIt();
    resource.toRelease(true);
    EXPECT_EQ(resource.getFileName(), "Dane\\a.img");
    EXPECT_TRUE(resource.isLoaded());
    EXPECT_TRUE(resource.releaseAfterUse());
    resource.releaseIt();
    EXPECT_FALSE(resource.isLoaded());

    Sink sink;
    CLogSink* previous = CLog::setSink(&sink);
    resource.say("loaded");
    // The sink is a local object, so CLog must let go of it before the test returns.
    CLog::setSink(previous);
    EXPECT_EQ(sink.received, "loaded!");
}

} // namespace
