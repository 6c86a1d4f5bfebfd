/*
 * Loads shared libraries at run time and checks which symbols they hand out, how a failed load
 * leaves the object, and how folders and files are looked up. SDL2 serves as the real library,
 * since the test program is linked to it and its function addresses are at hand for comparison.
 * sdlLibraryPath finds its file by way of folderOf and findFile, so the tests that use that path
 * rest on those two lookups as well.
 */
#include "platform/Process.h"
#include "platform/SharedLibrary.h"

#include "tests/support/TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using platform::SharedLibrary;
using tandrel::test::TempDir;

namespace {

// Sits in the test program itself, so the folder of its address must be the folder of the
// executable.
const int kAnchor = 0;

// The file of the SDL2 library the test program is linked to.
std::string sdlLibraryPath() {
    // The address of a function inside the loaded library leads to the folder the library was
    // loaded from.
    const std::string folder = SharedLibrary::folderOf(reinterpret_cast<const void*>(&SDL_Init));
    if (folder.empty()) return std::string();
    const std::string file = SharedLibrary::findFile(folder, "libSDL2-2.0.so.0");
    return file.empty() ? std::string() : folder + "/" + file;
}

} // namespace

TEST(SharedLibraryTest, GivesOnlyTheLibrarysOwnSymbols) {
    const std::string path = sdlLibraryPath();
    ASSERT_FALSE(path.empty());
    SharedLibrary library;
    ASSERT_TRUE(library.open(path));
    EXPECT_TRUE(library.isOpen());
    // The process already holds this library, so opening the same file yields the same copy and
    // both addresses agree.
    EXPECT_EQ(library.symbol("SDL_Init"), reinterpret_cast<void*>(&SDL_Init));
    // Found through the library's dependencies (the C library), so not its own.
    EXPECT_EQ(library.symbol("malloc"), nullptr);
    EXPECT_EQ(library.symbol("no_such_symbol_here"), nullptr);
    EXPECT_EQ(library.symbol(nullptr), nullptr);
    library.close();
    EXPECT_FALSE(library.isOpen());
    EXPECT_EQ(library.symbol("SDL_Init"), nullptr);
}

TEST(SharedLibraryTest, WhatDoesNotLoadLeavesItClosed) {
    TempDir tmp;
    std::ofstream(tmp / "fake.so") << "not a library";
    SharedLibrary library;
    // An empty path, a missing file, a file that is no library and a folder each have to fail
    // without leaving the object open.
    for (const std::string& path : {std::string(), (tmp / "missing.so").string(), (tmp / "fake.so").string(),
                                    tmp.path().string()}) {
        EXPECT_FALSE(library.open(path)) << path;
        EXPECT_FALSE(library.isOpen()) << path;
    }
}

TEST(SharedLibraryTest, FolderOfAnAddressAndFilesFoundIgnoringCase) {
    EXPECT_EQ(std::filesystem::path(SharedLibrary::folderOf(&kAnchor)),
              std::filesystem::path(platform::Process::executableFolder()));
    EXPECT_EQ(SharedLibrary::folderOf(nullptr), "");

    TempDir tmp;
    std::ofstream(tmp / "MyMod.so") << "x";
    std::filesystem::create_directory(tmp / "folder.so");
    const std::string folder = tmp.path().string();
    EXPECT_EQ(SharedLibrary::findFile(folder, "MyMod.so"), "MyMod.so");
    EXPECT_EQ(SharedLibrary::findFile(folder, "mymod.SO"), "MyMod.so");
    EXPECT_EQ(SharedLibrary::findFile(folder, "other.so"), "");
    EXPECT_EQ(SharedLibrary::findFile(folder, "FOLDER.so"), "") << "a folder is no library";
    EXPECT_EQ(SharedLibrary::findFile(folder, ""), "");
    EXPECT_EQ(SharedLibrary::findFile((tmp / "none").string(), "MyMod.so"), "");
}

// A library of the system is loaded by its soname alone, as the dynamic linker finds a program's own libraries;
// what does not load, and a function it lacks, are told in one line that names the library.
TEST(SharedLibraryTest, SystemLibrariesLoadBySonameAndTellWhatFails) {
    SharedLibrary library;
    ASSERT_TRUE(library.openSystem("libSDL2-2.0.so.0")) << library.error();
    EXPECT_EQ(library.error(), "");
    int (*init)(Uint32) = nullptr;
    ASSERT_TRUE(library.bind(init, "SDL_Init"));
    EXPECT_EQ(init, &SDL_Init);
    void* (*allocate)(size_t) = nullptr;
    EXPECT_FALSE(library.bind(allocate, "malloc")) << "the C library's, not SDL's";
    EXPECT_EQ(allocate, nullptr);
    EXPECT_EQ(library.error(), "libSDL2-2.0.so.0 has no malloc");

    const std::string path = sdlLibraryPath();
    ASSERT_FALSE(path.empty());
    struct Case {
        std::string soname;
        const char* told;  // what the error holds
    };
    // The first name is well formed but matches no library, so the error must repeat it; the empty
    // one and the two with a slash are not sonames, and the error must contain that word.
    for (const Case& c : {Case{"libtandrel-none.so.7", "libtandrel-none.so.7"}, Case{"", "soname"},
                          Case{path, "soname"}, Case{"../lib/libSDL2-2.0.so.0", "soname"}}) {
        // On the first pass the SDL2 library from above is still open, so a failed openSystem also
        // has to let go of what was loaded before.
        EXPECT_FALSE(library.openSystem(c.soname)) << c.soname;
        EXPECT_FALSE(library.isOpen()) << c.soname;
        EXPECT_NE(library.error().find(c.told), std::string::npos) << c.soname << ": " << library.error();
        EXPECT_EQ(library.error().find('\n'), std::string::npos) << library.error();
        EXPECT_FALSE(library.bind(init, "SDL_Init"));
    }
}
