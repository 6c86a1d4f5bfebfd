#pragma once
// FONT and TEXT objects in a running headless game: the committed test fonts
// (DejaVu Sans at 12 pixels, tests/graphics/fixtures/fonts) copied into the
// scene's folder, and a few helpers to reach the objects.
#include "graphics/CRefreshScreen.h"
#include "objects/graphic/CMC_Font.h"
#include "objects/graphic/CMC_GraphicMethods.h"
#include "objects/graphic/CMC_Text.h"
#include "tests/objects/AnimoTestSupport.h"

#include "core/CFile_Stream.h"
#include "core/CWholeFileWriter.h"
#include "core/CXSize.h"
#include "graphics/CImage.h"
#include "platform/FrameCapture.h"
#include "shell/CScreenIfc.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tandrel::test {

/// The bytes of a committed test font ("" when it is missing).
inline std::string testFontBytes(const std::string& name) {
    std::ifstream in(std::filesystem::path(TANDREL_FONT_FIXTURES) / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// A FONT of the standard, bold and italic DejaVu fonts (the standard one is its base font).
inline const char kDejaVu[] =
    "OBJECT=F\nF:TYPE=FONT\nF:DEF_DEJAVU_STANDARD_12=dejavu_12_standard.fnt\n"
    "F:DEF_DEJAVU_BOLD_12=dejavu_12_bold.fnt\nF:DEF_DEJAVU_ITALIC_12=dejavu_12_italic.fnt\n";

/// A 16-bit picture as rows of pixels.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<uint16_t> pixels;
};

/// The part (x, y, width, height) of the window's screen after the last frame; empty without a 16-bit screen.
inline Frame screenPart(CWindow* window, int x, int y, int width, int height) {
    Frame frame;
    auto* screen = dynamic_cast<CGraphicsObject*>(window->GetSurface()->getScreenObject());
    const char* data = screen != nullptr ? screen->GetDataPtr() : nullptr;
    if (data == nullptr || screen->GetBpp() != 16 || x + width > screen->Width() || y + height > screen->Height())
        return frame;
    const auto* pixels = reinterpret_cast<const uint16_t*>(data);
    frame.width = width;
    frame.height = height;
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            frame.pixels.push_back(pixels[static_cast<size_t>(y + r) * static_cast<size_t>(screen->GetPitch()) +
                                          static_cast<size_t>(x + c)]);
    return frame;
}

/// The reference picture of that name in the objects' fixtures (an IMG by the engine's writer); empty when missing.
inline Frame readReference(const std::string& name) {
    Frame frame;
    const std::filesystem::path path = std::filesystem::path(TANDREL_OBJECTS_FIXTURES) / name;
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) return frame;
    CImage image(nullptr);
    CFile_Stream file(const_cast<char*>(bytes.data()), static_cast<int>(bytes.size()));
    if (image.Load(&file) != 0) return frame;
    image.DeCompress();
    image.DeCompressRLE2();
    const auto* pixels = reinterpret_cast<const uint16_t*>(image.GetDataPtr());
    if (pixels == nullptr || image.GetBpp() != 16) return frame;
    frame.width = image.Width();
    frame.height = image.Height();
    for (int r = 0; r < frame.height; ++r)
        for (int c = 0; c < frame.width; ++c)
            frame.pixels.push_back(pixels[static_cast<size_t>(r) * static_cast<size_t>(image.GetPitch()) + static_cast<size_t>(c)]);
    return frame;
}

/// Writes the frame as the reference of that name (run-length packed IMG); true when written.
inline bool writeReference(const std::string& name, const Frame& frame) {
    CGraphicsObject picture(nullptr, CXSize(frame.width, frame.height), 16);
    auto* pixels = reinterpret_cast<uint16_t*>(picture.GetDataPtr());
    if (pixels == nullptr) return false;
    for (int r = 0; r < frame.height; ++r)
        std::memcpy(pixels + static_cast<size_t>(r) * picture.GetPitch(), &frame.pixels[static_cast<size_t>(r * frame.width)],
                    static_cast<size_t>(frame.width) * 2);
    picture.Compress(COMPRESSION_RLE);
    CWholeFileWriter file(CXString((std::filesystem::path(TANDREL_OBJECTS_FIXTURES) / name).string().c_str()));
    return picture.Save(&file, picture.GetCompression()) == 0 && file.commit();
}

/// Compares the frame with its reference pixel by pixel (TANDREL_UPDATE_REFERENCE=1 writes the reference
/// anew first). On a mismatch the frame and a difference map (white where pixels differ) are written as
/// bitmaps into the temporary folder; the message names them.
inline ::testing::AssertionResult matchesReference(const std::string& name, const Frame& frame) {
    if (std::getenv("TANDREL_UPDATE_REFERENCE") != nullptr && !writeReference(name, frame))
        return ::testing::AssertionFailure() << "could not write the reference " << name;
    const Frame expected = readReference(name);
    if (expected.pixels.empty()) return ::testing::AssertionFailure() << "no reference " << name;
    if (expected.width != frame.width || expected.height != frame.height)
        return ::testing::AssertionFailure() << name << " is " << expected.width << "x" << expected.height << ", the frame "
                                             << frame.width << "x" << frame.height;
    long differing = 0;
    std::vector<uint16_t> diff(frame.pixels.size(), 0);
    for (size_t i = 0; i < frame.pixels.size(); ++i) {
        if (frame.pixels[i] == expected.pixels[i]) continue;
        diff[i] = 0xFFFF;
        ++differing;
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    const std::string actual = (dir / (name + ".actual.bmp")).string(), map = (dir / (name + ".diff.bmp")).string();
    platform::FrameCapture::writeBitmap(actual, frame.pixels.data(), frame.width, frame.height, frame.width);
    platform::FrameCapture::writeBitmap(map, diff.data(), frame.width, frame.height, frame.width);
    return ::testing::AssertionFailure() << differing << " pixels differ from " << name << " (see " << actual << " and "
                                         << map << ")";
}

class TextGameFixture : public AnimoGameFixture {
protected:
    void SetUp() override {
        AnimoGameFixture::SetUp();
        for (const char* style : {"standard", "bold", "italic", "underline", "lstrike", "ustrike"}) {
            const std::string name = std::string("dejavu_12_") + style + ".fnt";
            const std::string bytes = testFontBytes(name);
            ASSERT_FALSE(bytes.empty()) << name;
            game().writeFile("GAME/Dane/S1/" + name, bytes);
        }
    }
    CMC_Object* object(const char* name) { return game().scene()->CMC_ObjectsContainer::getObject(CXString(name)); }
    CMC_Font* font(const char* name) { return dynamic_cast<CMC_Font*>(object(name)); }
    CMC_Text* text(const char* name) { return dynamic_cast<CMC_Text*>(object(name)); }
    CRefreshScreen* screen() { return CMC_GraphicMethods::windowScreen(game().window()); }
    // The number a script line gives (its text read as an integer).
    int number(const std::string& line) {
        const std::string text = value(line);
        return text.empty() ? 0 : std::stoi(text);
    }
};

} // namespace tandrel::test
