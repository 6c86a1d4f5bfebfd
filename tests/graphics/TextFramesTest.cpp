// Formatted texts drawn headless in the committed test fonts (fixtures/fonts)
// and compared pixel for pixel with the pictures kept in fixtures/text (IMG
// files of the engine's own writer). TANDREL_UPDATE_REFERENCE=1 writes the
// pictures anew; a mismatch leaves the drawn picture and a map of the
// differing pixels as bitmaps in the temporary folder, to look at.
#include "core/CXString.h"
#include "graphics/CFontCollection.h"
#include "graphics/CImage.h"
#include "graphics/CMultilineText6.h"
#include "graphics/CRefreshScreen.h"
#include "graphics/CScreenSetup.h"
#include "graphics/CText6.h"
#include "platform/FrameCapture.h"
#include "shell/CWindow.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using tandrel::test::CurrentFolderGuard;

constexpr uint16_t kBackground = 0x18E6;  // a dark slate, 5-6-5

// The six styles of one family, from the committed fonts, in one collection (standard first: the base).
struct TestFamily {
    TestFamily() : collection(std::make_unique<CFontCollection>(nullptr)) {
        const char* const styles[][2] = {{"STANDARD", "standard"}, {"BOLD", "bold"},         {"ITALIC", "italic"},
                                         {"UNDERLINE", "underline"}, {"LSTRIKE", "lstrike"}, {"USTRIKE", "ustrike"}};
        CurrentFolderGuard here(std::filesystem::path(TANDREL_GRAPHICS_FIXTURES) / "fonts");
        for (const auto& style : styles) {
            auto font = std::make_unique<CSimpleFont6>(nullptr, CXString((std::string("dejavu_12_") + style[1] + ".fnt").c_str()));
            font->setFamily(CXString("DejaVu"));
            font->setStyle(CXString(style[0]));
            font->setSize(12);
            collection->addFont(font.get());
            fonts.push_back(std::move(font));
        }
    }
    bool loaded() const {
        for (const auto& font : fonts)
            if (font->getCount() == 0) return false;
        return true;
    }
    std::vector<std::unique_ptr<CSimpleFont6>> fonts;
    std::unique_ptr<CFontCollection> collection;
};

// A picture of the size and depth painted with the background (converted to 5-5-5 at 15 bits).
std::unique_ptr<CGraphicsObject> canvas(int width, int height, int bpp = 16) {
    auto p = std::make_unique<CGraphicsObject>(nullptr, CXSize(width, height), bpp);
    const uint16_t fill = bpp == 15 ? static_cast<uint16_t>((kBackground >> 11) << 10 | ((kBackground >> 6) & 31) << 5 | (kBackground & 31))
                                    : kBackground;
    auto* pixels = reinterpret_cast<uint16_t*>(p->GetDataPtr());
    for (int i = 0; i < width * height; ++i) pixels[i] = fill;
    return p;
}

// A one-pixel outline of the rectangle.
void outline(CGraphicsObject& picture, const CXRect& r) {
    CColor grey(0x50, 0x54, 0x50);
    picture.Fill(CXRect(r.left, r.top, r.right, r.top + 1), &grey);
    picture.Fill(CXRect(r.left, r.bottom - 1, r.right, r.bottom), &grey);
    picture.Fill(CXRect(r.left, r.top, r.left + 1, r.bottom), &grey);
    picture.Fill(CXRect(r.right - 1, r.top, r.right, r.bottom), &grey);
}

// The picture's pixels as 5-6-5 (a 15-bit picture widened), rows of its width.
std::vector<uint16_t> asRgb565(CGraphicsObject& picture) {
    const auto* pixels = reinterpret_cast<const uint16_t*>(picture.GetDataPtr());
    std::vector<uint16_t> out;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            const uint16_t p = pixels[y * picture.GetPitch() + x];
            out.push_back(picture.GetBpp() == 15 ? static_cast<uint16_t>((p & 0x7FE0) << 1 | (p & 0x1F) | (p & 0x200) >> 4) : p);
        }
    return out;
}

// Writes the drawn picture (and the map of differing pixels, when there is one) where a failure can be looked at;
// returns the folder.
std::filesystem::path leaveForLooking(const std::string& name, CGraphicsObject& picture, const std::vector<uint16_t>& diff) {
    const std::filesystem::path out = std::filesystem::temp_directory_path() / "tandrel-text-frames";
    std::filesystem::create_directories(out);
    const std::vector<uint16_t> actual = asRgb565(picture);
    const int width = picture.Width(), height = picture.Height();
    platform::FrameCapture::writeBitmap((out / (name + "-actual.bmp")).string(), actual.data(), width, height, width);
    if (!diff.empty()) platform::FrameCapture::writeBitmap((out / (name + "-diff.bmp")).string(), diff.data(), width, height, width);
    return out;
}

// Compares the picture with fixtures/text/<name>.img (written first with TANDREL_UPDATE_REFERENCE=1).
void expectFrame(const std::string& name, CGraphicsObject& picture) {
    const std::filesystem::path folder = std::filesystem::path(TANDREL_GRAPHICS_FIXTURES) / "text";
    const std::string file = name + ".img";
    if (std::getenv("TANDREL_UPDATE_REFERENCE") != nullptr) {
        std::filesystem::create_directories(folder);
        CurrentFolderGuard here(folder);
        CGraphicsObject copy(nullptr, picture);
        copy.Compress(COMPRESSION_RLE);  // the writer stores pixels as they are held
        ASSERT_EQ(copy.Save(CXString(file.c_str()), copy.GetCompression()), 0) << file;
    }
    std::vector<uint16_t> expected;
    int width = 0, height = 0, bpp = 0;
    {
        CurrentFolderGuard here(folder);
        CImage image(nullptr, CXString(file.c_str()));
        image.DeCompress();
        image.DeCompressRLE2();
        if (image.LastError() == 0 && image.GetDataPtr() != nullptr) {
            width = image.Width();
            height = image.Height();
            bpp = image.GetBpp();
            const auto* pixels = reinterpret_cast<const uint16_t*>(image.GetDataPtr());
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) expected.push_back(pixels[y * image.GetPitch() + x]);
        }
    }
    if (expected.empty() || bpp != picture.GetBpp() || width != picture.Width() || height != picture.Height()) {
        ADD_FAILURE() << file << ": no reference of " << picture.Width() << "x" << picture.Height() << " at "
                      << picture.GetBpp() << " bits (found " << width << "x" << height << " at " << bpp
                      << "); the drawn picture is in " << leaveForLooking(name, picture, {});
        return;
    }
    const auto* pixels = reinterpret_cast<const uint16_t*>(picture.GetDataPtr());
    std::vector<uint16_t> diff(static_cast<size_t>(width * height), 0);
    long differing = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y * width + x);
            const bool same = pixels[y * picture.GetPitch() + x] == expected[i];
            diff[i] = same ? 0x2104 : 0xF800;
            differing += same ? 0 : 1;
        }
    if (differing == 0) return;
    ADD_FAILURE() << file << ": " << differing << " pixels differ; the drawn picture and the differences are in "
                  << leaveForLooking(name, picture, diff);
}

class TextFramesTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!family.loaded()) GTEST_SKIP() << "the test fonts did not load";
    }
    // A multi-line text of the family on the picture in the rectangle.
    std::unique_ptr<CMultilineText6> multiline(CGraphicsObject& picture, CXRect r, const char* text, CWindow* window = nullptr) {
        auto t = std::make_unique<CMultilineText6>(window, false, nullptr);
        t->SetDestiny(&picture);
        t->setFont(family.collection.get());
        t->setJustify(r, JUSTIFY_LEFT, JUSTIFY_TOP);
        t->setText(CXString(text));
        return t;
    }
    std::unique_ptr<CText6> line(CGraphicsObject& picture, CXRect r, const char* text, _justify h = JUSTIFY_LEFT,
                                 _justify v = JUSTIFY_TOP) {
        auto t = std::make_unique<CText6>(nullptr, false, nullptr);
        t->SetDestiny(&picture);
        t->setFont(family.collection.get());
        t->setJustify(r, h, v);
        t->setText(CXString(text));
        return t;
    }

    TestFamily family;
};

// Every code of the mark-up in a multi-line text (its lines show the codes they carry), and a single line.
// (A run's spaces at its end go when a text wraps, so the spaces stand after the codes.)
const char* const kCodes =
    "Plain<I> italic<I><B> bold<B><U> underlined<U><LS> low<LS><US> high<US>|"
    "Colours:<COLOR 255,80,80> red<COLOR 80,255,80> green<COLOR> kept<COLOR 2047> by value<COLOR>|"
    "A tab\there, a&NBSP;&NBSP;space and a\rbreak by CR|"
    "Box <E,60,name,text> then a lost <B>space<B>|"
    "Unknown <X> code, a lone < and<<B> two<B>, at @ dollar $";

TEST_F(TextFramesTest, EveryCode) {
    auto picture = canvas(320, 150);
    auto text = multiline(*picture, CXRect(4, 4, 316, 120), kCodes);
    text->Redraw();
    auto single = line(*picture, CXRect(4, 126, 316, 146), "One line: <B>bold<B>, <COLOR 255,255,0>yellow<COLOR>|and a break");
    single->Redraw();
    expectFrame("codes", *picture);
}

// The same at 15 bits per pixel: colour codes packed 5-5-5 for the window's 15-bit screen.
class Screen15 : public CScreenSetup {
public:
    CScreenIfc* createRefreshScreen(CWindow* window, CDisplayIfc* display) override {
        return new CRefreshScreen(window, display->getDisplaySize(), 15, false);
    }
};

TEST_F(TextFramesTest, EveryCodeAt15Bits) {
    Screen15 setup;
    CWindow::setScreenFactory(&setup);
    CWindow window(nullptr, "");
    const bool made = window.CreateSurface(nullptr) == 0;
    CWindow::setScreenFactory(nullptr);
    ASSERT_TRUE(made);
    // The fonts as a window at 15 bits holds them, white by default there.
    for (auto& font : family.fonts) {
        font->Convert(15);
        font->setDefColor(0x7FFF);
    }
    family.collection->setDefColor(0x7FFF);
    auto picture = canvas(320, 120, 15);
    auto text = multiline(*picture, CXRect(4, 4, 316, 116), kCodes, &window);
    text->setColor(0x7FFF);  // the fonts' default colour: the lines keep their colour codes
    text->Redraw();
    expectFrame("codes15", *picture);
}

TEST_F(TextFramesTest, NineJustifications) {
    auto picture = canvas(320, 164);
    const _justify horizontal[] = {JUSTIFY_LEFT, JUSTIFY_CENTER, JUSTIFY_RIGHT};
    const _justify vertical[] = {JUSTIFY_TOP, JUSTIFY_CENTER, JUSTIFY_BOTTOM};
    const char* hName[] = {"left", "center", "right"};
    const char* vName[] = {"top", "center", "bottom"};
    std::vector<std::unique_ptr<CText6>> texts;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            const CXRect r(4 + column * 104, 4 + row * 52, 4 + column * 104 + 100, 4 + row * 52 + 48);
            outline(*picture, r);
            const std::string label = std::string(hName[column]) + " " + vName[row];
            texts.push_back(line(*picture, r, label.c_str(), horizontal[column], vertical[row]));
            texts.back()->Redraw();
        }
    expectFrame("justify", *picture);
}

TEST_F(TextFramesTest, PolishLetters) {
    auto picture = canvas(240, 92);
    // "Zażółć gęślą jaźń" in Windows-1250, then in capitals, bold and italic.
    auto text = multiline(*picture, CXRect(4, 4, 236, 88),
                          "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1|"
                          "ZA\xAF\xD3\xA3\xC6 G\xCA\x8CL\xA5 JA\x8F\xD1|"
                          "<B>Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1<B>|"
                          "<I>Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1<I>");
    text->Redraw();
    expectFrame("polish", *picture);
}

TEST_F(TextFramesTest, ClippedLetters) {
    auto picture = canvas(200, 76);
    // A line cut through its first and last letters and along its middle.
    auto cut = line(*picture, CXRect(10, 6, 190, 26), "Clipped letters");
    cut->SetClippingRect(CXRect(4, 3, cut->Width() - 5, cut->Height() - 4));
    outline(*picture, CXRect(10 + 4 - 1, 6 + 3 - 1, 10 + cut->Width() - 5 + 1, 6 + cut->Height() - 4 + 1));
    cut->Redraw();
    // A multi-line text whose second line is cut in half.
    auto lines = multiline(*picture, CXRect(10, 32, 190, 76), "First line whole|second line cut");
    lines->SetClippingRect(CXRect(0, 0, 180, 24));
    lines->Redraw();
    expectFrame("clipped", *picture);
}

TEST_F(TextFramesTest, Opacity) {
    auto picture = canvas(220, 70);
    for (int x = 0; x < 220; x += 20) {
        CColor stripe(0xC0, 0x80, 0x20);
        picture->Fill(CXRect(x, 0, x + 10, 70), &stripe);
    }
    const uint8_t levels[] = {255, 128, 44};
    std::vector<std::unique_ptr<CText6>> texts;
    for (int i = 0; i < 3; ++i) {
        const std::string label = "Opacity " + std::to_string(levels[i]);
        texts.push_back(line(*picture, CXRect(6, 4 + i * 22, 214, 24 + i * 22), label.c_str()));
        texts.back()->SetOpacity(levels[i]);
        texts.back()->Redraw();
    }
    expectFrame("opacity", *picture);
}

TEST_F(TextFramesTest, WordColours) {
    auto picture = canvas(200, 44);
    auto text = multiline(*picture, CXRect(4, 4, 196, 40), "one two three four|five six<B> seven<B>");
    text->setWordColor(1, 0xF800);
    text->setWordColor(3, 0x07E0);
    text->setWordColor(5, 0x001F);
    text->setWordColor(7, 0xFFE0);  // " seven", a run of its own after "five" (4) and "six" (5)
    text->Redraw();
    expectFrame("wordcolor", *picture);
}

} // namespace
