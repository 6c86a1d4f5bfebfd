// The copy page's model, ticked without drawing.
#include "installer/CCopyDlg.h"
#include "installer/CInstallIni.h"
#include "installer/CSourceDisc.h"
#include "BatchRun.h"
#include "InstallerFixtures.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using namespace installer_test;
using tandrel::test::TempDir;
namespace fs = std::filesystem;

namespace {

const char* const TEXTS = "[EN]\nIDS_KOPIUJE_TERAZ_PLIK=Copying\nIDS_E_WRITEOFILE=Cannot write\n";

} // namespace

TEST(CCopyDlgTest, AnEmptyListEndsWithOkAtTheFirstTick) {
    TempDir dir;
    // TEXTS has no [std] section, so the page starts with an empty list. Its progress must still
    // come out as 1.0, with no entries or bytes to divide by.
    CInstallIni ini(TEXTS);
    CSourceDisc disc(dir.makeFolder("disc").string());
    CCopyDlg page(ini, disc, dir.makeFolder("target").string(), "EN");
    page.init();
    EXPECT_EQ(page.tick(), CCopyDlg::Result::Ok);
    EXPECT_EQ(page.GetLastErrorText(), "");
    EXPECT_EQ(page.progress(), 1.0);
}

TEST(CCopyDlgTest, ProgressCountsEntriesAndBytesAndNeverGoesBack) {
    TempDir dir;
    // This is two and a half chunks, so the copy needs more than one tick and ends on a part
    // chunk.
    writeFile(dir / "disc" / "big.bin", std::string(5 * CCopyDlg::CHUNK / 2, 'b'));
    writeFile(dir / "disc" / "small.bin", "s");
    // Codec 2 is one the page does not unpack. The three records still have to count towards
    // progress, although none of them produces a file.
    writeFile(dir / "disc" / "p.snd", record(2, "a.bin", "1") + record(2, "b.bin", "2") + record(2, "c.bin", "3"));
    CInstallIni ini(std::string(TEXTS) + "[std]\nfiles=3\n0=big.bin\n1=p.snd\n2=small.bin\n");
    CSourceDisc disc((dir / "disc").string());
    CCopyDlg page(ini, disc, dir.makeFolder("target").string(), "EN");
    page.init();
    double last = page.progress();
    EXPECT_EQ(last, 0.0);
    int ticks = 0;
    CCopyDlg::Result result;
    while ((result = page.tick()) == CCopyDlg::Result::Running) {
        EXPECT_GE(page.progress(), last);
        last = page.progress();
        // The limit turns a page that never finishes into a failed test instead of a hang. The
        // counter takes in Running ticks only, not the last one that returns Ok.
        ASSERT_LT(++ticks, 100);
    }
    EXPECT_EQ(result, CCopyDlg::Result::Ok);
    EXPECT_EQ(page.progress(), 1.0);
    EXPECT_GE(ticks, 3 + 3 + 3);  // the big file takes several ticks, each package record one
    EXPECT_EQ(fs::file_size(dir / "target" / "big.bin"), 5 * CCopyDlg::CHUNK / 2);
    EXPECT_FALSE(fs::exists(dir / "target" / "a.bin"));  // another codec leaves nothing
}

TEST(CCopyDlgTest, AbortDuringUnpackingReportsThePackageAndLeavesNoPartialFile) {
    if (!haveTool("oggenc")) GTEST_SKIP() << "vorbis-tools are needed";
    TempDir dir;
    // Four seconds of stereo sound keep the conversion busy for longer than the five ticks below,
    // so the abort lands in the middle of a member.
    const std::string ogg = encodeVorbis(dir.path(), "long", wavSignal(2, 44100, 44100 * 4, 0.5));
    ASSERT_FALSE(ogg.empty());
    writeFile(dir / "disc" / "Voice" / "Talk.SND", record(0, "long.ogg", ogg));
    CInstallIni ini(std::string(TEXTS) + "[std]\nfiles=1\n0=Voice\\Talk.SND\n");
    CSourceDisc disc((dir / "disc").string());
    CCopyDlg page(ini, disc, dir.makeFolder("target").string(), "EN");
    page.init();
    for (int i = 0; i < 5; ++i) ASSERT_EQ(page.tick(), CCopyDlg::Result::Running);
    // The status line names the file being written, long.wav, and not the record's own name,
    // long.ogg.
    EXPECT_EQ(page.statusLine(), "Copying long.wav");
    page.abort();
    EXPECT_EQ(page.result(), CCopyDlg::Result::Cancel);
    EXPECT_TRUE(page.wasAborted());
    // The error names the list entry exactly as the ini spells it, not the record inside the
    // package.
    EXPECT_EQ(page.GetLastErrorText(), "Cannot write Voice\\Talk.SND");
    // The folder made for the output stays, in lower case although the ini says Voice, but the
    // half-written long.wav must be gone.
    EXPECT_EQ(snapshot(dir / "target"), (std::map<std::string, std::string>{{"voice/", ""}}));
}

TEST(CCopyDlgTest, ABadSpeexMemberFailsAloneWithAWarning) {
    if (!haveTool("speexenc")) GTEST_SKIP() << "speex is needed";
    TempDir dir;
    const std::string spx = encodeSpeex(dir.path(), "ok", wavSignal(1, 16000, 4000, 0.4), false);
    ASSERT_FALSE(spx.empty());
    // Only good.SPX can succeed, which also shows that the extension's case does not matter. The
    // noext record holds the same valid sound, so its name alone makes it fail.
    writeFile(dir / "disc" / "s.snd", record(1, "bad.spx", "OggS but not really") + record(1, "good.SPX", spx) +
                                          record(1, "noext", spx) + record(0, "bad.ogg", "junk"));
    CInstallIni ini(std::string(TEXTS) + "[std]\nfiles=1\n0=s.snd\n");
    CSourceDisc disc((dir / "disc").string());
    CCopyDlg page(ini, disc, dir.makeFolder("target").string(), "EN");
    page.init();
    CCopyDlg::Result result;
    while ((result = page.tick()) == CCopyDlg::Result::Running) {
    }
    EXPECT_EQ(result, CCopyDlg::Result::Ok);
    const auto left = snapshot(dir / "target");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.begin()->first, "good.wav");
    ASSERT_EQ(page.warnings().size(), 3u);
    // Finding the prefix at position 0 means "starts with". The warnings follow record order, and
    // the reason after the name is left open.
    EXPECT_EQ(page.warnings()[0].rfind("bad.spx: ", 0), 0u);
    EXPECT_EQ(page.warnings()[1].rfind("noext: ", 0), 0u);
    EXPECT_EQ(page.warnings()[2].rfind("bad.ogg: ", 0), 0u);
}
