// FFmpeg, cairo and CUPS are loaded when first used, by the sonames the build
// was made against: each family loads whole or not at all, tells why in one
// line, and once loaded is mapped into the process and stays the same.
#include "platform/CairoLibrary.h"
#include "platform/CupsLibrary.h"
#include "platform/FfmpegLibrary.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

using platform::CairoLibrary;
using platform::CupsLibrary;
using platform::FfmpegLibrary;

namespace {

// Whether a file whose name starts with the stem is mapped into this process.
bool mapped(const std::string& stem) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        const auto slash = line.rfind('/');
        if (slash != std::string::npos && line.compare(slash + 1, stem.size(), stem) == 0) return true;
    }
    return false;
}

} // namespace

TEST(LoadedLibrariesTest, EachFamilyLoadsOnceAndIsThenMapped) {
    const FfmpegLibrary* ffmpeg = FfmpegLibrary::get();
    ASSERT_NE(ffmpeg, nullptr);
    EXPECT_EQ(FfmpegLibrary::get(), ffmpeg);
    EXPECT_NE(ffmpeg->avcodec_find_decoder(AV_CODEC_ID_MPEG1VIDEO), nullptr);
    for (const char* stem : {"libavformat.so", "libavcodec.so", "libswscale.so", "libswresample.so", "libavutil.so"})
        EXPECT_TRUE(mapped(stem)) << stem;

    const CairoLibrary* cairo = CairoLibrary::get();
    ASSERT_NE(cairo, nullptr);
    EXPECT_EQ(CairoLibrary::get(), cairo);
    EXPECT_EQ(cairo->cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, 3), 12);
    EXPECT_TRUE(mapped("libcairo.so"));

    const CupsLibrary* cups = CupsLibrary::get();
    ASSERT_NE(cups, nullptr);
    EXPECT_EQ(CupsLibrary::get(), cups);
    EXPECT_TRUE(mapped("libcups.so"));
}

// A library that is missing, or one that lacks a function of the family, fails the whole load with one line
// naming it.
TEST(LoadedLibrariesTest, AMissingLibraryOrFunctionFailsTheLoadInOneLine) {
    std::string failure;
    FfmpegLibrary ffmpeg;
    ASSERT_TRUE(FfmpegLibrary::load(FfmpegLibrary::builtSonames(), ffmpeg, failure)) << failure;
    EXPECT_NE(ffmpeg.av_read_frame, nullptr);
    EXPECT_NE(ffmpeg.swr_convert, nullptr);

    struct Case {
        FfmpegLibrary::Library library;  // which soname is replaced
        const char* soname;              // by this one
        std::string told;                // what the failure holds
    };
    const FfmpegLibrary::Sonames built = FfmpegLibrary::builtSonames();
    for (const Case& c : {Case{FfmpegLibrary::AVCODEC, "libavcodec.so.1", "libavcodec.so.1"},
                          Case{FfmpegLibrary::SWRESAMPLE, nullptr, "soname"},
                          // libavformat needs libavutil, so libavutil's functions are reachable from it, but are
                          // not its own.
                          Case{FfmpegLibrary::AVUTIL, built[FfmpegLibrary::AVFORMAT],
                               std::string(built[FfmpegLibrary::AVFORMAT]) + " has no av_malloc"}}) {
        FfmpegLibrary::Sonames sonames = built;
        sonames[c.library] = c.soname;
        FfmpegLibrary into;
        failure.clear();
        EXPECT_FALSE(FfmpegLibrary::load(sonames, into, failure)) << c.told;
        EXPECT_NE(failure.find(c.told), std::string::npos) << failure;
        EXPECT_EQ(failure.find('\n'), std::string::npos) << failure;
    }

    CairoLibrary cairo;
    failure.clear();
    EXPECT_FALSE(CairoLibrary::load("libcairo.so.1", cairo, failure));
    EXPECT_NE(failure.find("libcairo.so.1"), std::string::npos) << failure;
    failure.clear();
    EXPECT_FALSE(CairoLibrary::load(CupsLibrary::builtSoname(), cairo, failure));
    EXPECT_EQ(failure, std::string(CupsLibrary::builtSoname()) + " has no cairo_create");

    CupsLibrary cups;
    failure.clear();
    EXPECT_FALSE(CupsLibrary::load("libcups.so.1", cups, failure));
    EXPECT_NE(failure.find("libcups.so.1"), std::string::npos) << failure;
    failure.clear();
    EXPECT_TRUE(CupsLibrary::load(CupsLibrary::builtSoname(), cups, failure)) << failure;
    EXPECT_NE(cups.cupsPrintFile2, nullptr);
}
