// make-testfonts <folder> [<TrueType folder>]: writes the test fonts into the
// folder. DejaVu Sans at 12 pixels (from the TrueType folder, by default
// /usr/share/fonts/truetype/dejavu) is rasterised with FreeType, ASCII 32 to
// 126 and the 18 Polish letters, one letter animation per style written by the
// engine's animation writer, then made into a font file by the engine's font
// maker (CSimpleFontMaker::create), both steps through the letter
// rasteriser the build's tools share (tools/fontraster):
//   dejavu_12_standard.fnt  DejaVuSans.ttf
//   dejavu_12_bold.fnt      DejaVuSans-Bold.ttf
//   dejavu_12_italic.fnt    DejaVuSans-Oblique.ttf
//   dejavu_12_underline.fnt the standard letters with a line under the baseline
//   dejavu_12_lstrike.fnt   the standard letters struck through the small letters
//   dejavu_12_ustrike.fnt   the standard letters struck through the capitals
//   blank_12.fnt            "A", "l", "X" and "o", of which "X" is blank (a frame without ink)
// The animations are written into a temporary folder and removed.
//
// Regenerate the committed fixtures after a change to the rasterising or to
// the font maker, from the checkout:
//   cmake --build build/asan --target make-testfonts
//   build/asan/tests/graphics/make-testfonts tests/graphics/fixtures/fonts
#include "tools/fontraster/FontFile.h"
#include "tools/fontraster/LetterRaster.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using tandrel::fontraster::LetterLine;

// Makes the font file of the letters in the current folder and copies it into the output folder; true when
// made.
bool makeFont(const std::vector<tandrel::fontraster::LetterFrame>& letters, const std::filesystem::path& output,
              const char* fontFile) {
    if (!tandrel::fontraster::writeFontFile(letters, fontFile)) return false;
    std::error_code error;
    std::filesystem::copy_file(fontFile, output / fontFile, std::filesystem::copy_options::overwrite_existing, error);
    return !error;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: make-testfonts <folder> [<TrueType folder>]\n");
        return 2;
    }
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path output = fs::absolute(argv[1], error);
    const fs::path ttf = argc == 3 ? fs::absolute(argv[2], error) : fs::path("/usr/share/fonts/truetype/dejavu");
    fs::create_directories(output, error);
    const fs::path work = fs::temp_directory_path(error) / ("make-testfonts-" + std::to_string(::getpid()));
    fs::create_directories(work, error);
    if (error) {
        std::fprintf(stderr, "make-testfonts: cannot make a work folder\n");
        return 1;
    }
    // The engine's files take names relative to the current folder.
    const fs::path here = fs::current_path(error);
    fs::current_path(work, error);

    const std::vector<unsigned char> letters = tandrel::fontraster::asciiAndPolish();
    struct Style {
        const char* file;
        const char* ttf;
        LetterLine line;
    };
    const Style styles[] = {
        {"dejavu_12_standard.fnt", "DejaVuSans.ttf", LetterLine::NONE},
        {"dejavu_12_bold.fnt", "DejaVuSans-Bold.ttf", LetterLine::NONE},
        {"dejavu_12_italic.fnt", "DejaVuSans-Oblique.ttf", LetterLine::NONE},
        {"dejavu_12_underline.fnt", "DejaVuSans.ttf", LetterLine::UNDER},
        {"dejavu_12_lstrike.fnt", "DejaVuSans.ttf", LetterLine::LOW_STRIKE},
        {"dejavu_12_ustrike.fnt", "DejaVuSans.ttf", LetterLine::HIGH_STRIKE},
    };
    int status = 0;
    for (const Style& style : styles) {
        const auto frames = tandrel::fontraster::rasteriseLetters((ttf / style.ttf).string(), 12, letters, style.line);
        if (!makeFont(frames, output, style.file)) {
            std::fprintf(stderr, "make-testfonts: cannot make %s from %s\n", style.file, (ttf / style.ttf).c_str());
            status = 1;
        }
    }
    auto blank = tandrel::fontraster::rasteriseLetters((ttf / "DejaVuSans.ttf").string(), 12, {'A', 'l', 'X', 'o'});
    if (blank.size() == 4) {
        std::fill(blank[2].alpha.begin(), blank[2].alpha.end(), 0);
        std::fill(blank[2].pixels.begin(), blank[2].pixels.end(), 0);
    }
    if (!makeFont(blank, output, "blank_12.fnt")) {
        std::fprintf(stderr, "make-testfonts: cannot make blank_12.fnt\n");
        status = 1;
    }

    fs::current_path(here, error);
    fs::remove_all(work, error);
    return status;
}
