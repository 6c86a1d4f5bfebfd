/*
 * Checks the wording of the damaged-file message and that report prints it to stderr once per file
 * name, ignoring case. The names already told are static state that outlives a test, so the second
 * test calls reset before its first report and again at its end.
 */
#include "core/CDamagedFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CDamagedFileTest, TheMessageNamesTheKindAndTheFile) {
    EXPECT_EQ(CDamagedFile::message(CXString("Wavs\\hello.wav"), "sound"),
              "tandrel: the sound \"Wavs\\hello.wav\" is damaged or of an unknown form; the game goes on without it");
    // Windows-1250 names are shown in UTF-8.
    EXPECT_EQ(CDamagedFile::message(CXString("\xB9.img"), "picture"),
              "tandrel: the picture \"\xC4\x85.img\" is damaged or of an unknown form; the game goes on without it");
}

TEST(CDamagedFileTest, EachFileIsToldOnceWhateverTheCaseOfItsName) {
    CDamagedFile::reset();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(CDamagedFile::report(CXString("a\\walk.ann"), "animation"));
    EXPECT_FALSE(CDamagedFile::report(CXString("A\\WALK.ANN"), "animation"));
    EXPECT_TRUE(CDamagedFile::report(CXString("a\\room.img"), "picture"));
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(told, CDamagedFile::message(CXString("a\\walk.ann"), "animation") + "\n" +
                        CDamagedFile::message(CXString("a\\room.img"), "picture") + "\n");
    CDamagedFile::reset();
    // After a reset the same name counts as new.
    EXPECT_TRUE(CDamagedFile::report(CXString("a\\walk.ann"), "animation"));
    CDamagedFile::reset();
}

} // namespace
