// demo-frames: the expected frames of the demo's end-to-end run.
//   demo-frames compare <captured.bmp> <expected.img>  compares pixel by pixel (status 0 when equal)
//   demo-frames record  <captured.bmp> <expected.img>  writes the expected frame from a known-good capture
//   demo-frames show    <expected.img> <picture.bmp>   writes an expected frame as a bitmap to look at
// Captured frames are the 24-bit bitmaps of the platform's frame-capture hook; expected frames are IMG
// files written by the engine's own image writer (run-length packed).
#include "core/CLittleEndian.h"
#include "core/CXString.h"
#include "graphics/CGraphicsObject.h"
#include "graphics/CImage.h"
#include "platform/FrameCapture.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Frame {
    int width = 0, height = 0;
    std::vector<uint16_t> pixels;  // rows of width
};

uint32_t le32(const std::string& s, size_t at) { return CLittleEndian::read32(reinterpret_cast<const uint8_t*>(s.data() + at)); }

// Reads a capture (24-bit, bottom-up, as the hook writes it) as 5-6-5 pixels.
bool readCapture(const std::string& path, Frame& frame) {
    std::ifstream in(path, std::ios::binary);
    const std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (s.size() < 54 || s[0] != 'B' || s[1] != 'M' || le32(s, 28) % 65536 != 24) return false;
    const uint32_t offset = le32(s, 10);
    frame.width = static_cast<int>(le32(s, 18));
    frame.height = static_cast<int>(le32(s, 22));
    if (frame.width <= 0 || frame.height <= 0 || frame.width > 16384 || frame.height > 16384) return false;
    const size_t rowBytes = (static_cast<size_t>(frame.width) * 3 + 3) & ~size_t{3};
    if (s.size() < offset + rowBytes * static_cast<size_t>(frame.height)) return false;
    frame.pixels.resize(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height));
    for (int y = 0; y < frame.height; ++y) {
        const char* row = s.data() + offset + rowBytes * static_cast<size_t>(frame.height - 1 - y);
        for (int x = 0; x < frame.width; ++x) {
            const auto b = static_cast<uint8_t>(row[x * 3]), g = static_cast<uint8_t>(row[x * 3 + 1]),
                       r = static_cast<uint8_t>(row[x * 3 + 2]);
            frame.pixels[static_cast<size_t>(y * frame.width + x)] = static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
        }
    }
    return true;
}

// The engine's readers and writers take names relative to the current folder.
struct InFolder {
    std::filesystem::path before;
    explicit InFolder(const std::filesystem::path& folder) : before(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~InFolder() { std::filesystem::current_path(before); }
};

bool readExpected(const std::filesystem::path& path, Frame& frame) {
    const std::filesystem::path full = std::filesystem::absolute(path);
    InFolder here(full.parent_path());
    CImage image(nullptr, CXString(full.filename().string().c_str()));
    if (image.LastError() != 0) return false;
    image.DeCompress();
    image.DeCompressRLE2();  // run-length pixels expanded for reading
    frame.width = image.Width();
    frame.height = image.Height();
    const auto* pixels = reinterpret_cast<const uint16_t*>(image.GetDataPtr());
    if (pixels == nullptr || image.GetBpp() != 16 || image.GetPitch() < frame.width ||
        image.GetDataSize() < image.GetPitch() * frame.height * 2)
        return false;
    const int pitch = image.GetPitch();
    frame.pixels.resize(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height));
    for (int y = 0; y < frame.height; ++y)
        std::memcpy(&frame.pixels[static_cast<size_t>(y * frame.width)], pixels + static_cast<size_t>(y) * pitch,
                    static_cast<size_t>(frame.width) * 2);
    return true;
}

bool writeExpected(const std::filesystem::path& path, const Frame& frame) {
    const std::filesystem::path full = std::filesystem::absolute(path);
    InFolder here(full.parent_path());
    CGraphicsObject picture(nullptr, CXSize(frame.width, frame.height), 16);
    auto* pixels = reinterpret_cast<uint16_t*>(picture.GetDataPtr());
    const int pitch = picture.GetPitch();
    for (int y = 0; y < frame.height; ++y)
        std::memcpy(pixels + static_cast<size_t>(y) * pitch, &frame.pixels[static_cast<size_t>(y * frame.width)],
                    static_cast<size_t>(frame.width) * 2);
    // The writer stores pixels as the object holds them: packed first.
    picture.Compress(COMPRESSION_RLE);
    return picture.Save(CXString(full.filename().string().c_str()), picture.GetCompression()) == 0;
}

// Pixel by pixel; prints the size mismatch or the first differing pixel and the count.
bool same(const Frame& captured, const Frame& expected, const std::string& name) {
    if (captured.width != expected.width || captured.height != expected.height) {
        std::fprintf(stderr, "%s: the frame is %dx%d, expected %dx%d\n", name.c_str(), captured.width, captured.height,
                     expected.width, expected.height);
        return false;
    }
    long differing = 0;
    for (int y = 0; y < captured.height; ++y)
        for (int x = 0; x < captured.width; ++x) {
            const size_t i = static_cast<size_t>(y * captured.width + x);
            if (captured.pixels[i] == expected.pixels[i]) continue;
            if (differing++ == 0)
                std::fprintf(stderr, "%s: first difference at (%d, %d): 0x%04X, expected 0x%04X\n", name.c_str(), x, y,
                             captured.pixels[i], expected.pixels[i]);
        }
    if (differing > 0) std::fprintf(stderr, "%s: %ld pixels differ\n", name.c_str(), differing);
    return differing == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: demo-frames compare|record <captured.bmp> <expected.img> | show <expected.img> <out.bmp>\n");
        return 2;
    }
    const std::string mode = argv[1];
    Frame captured, expected;
    if (mode == "show") {
        if (!readExpected(argv[2], expected)) return std::fprintf(stderr, "%s: not readable\n", argv[2]), 1;
        return platform::FrameCapture::writeBitmap(argv[3], expected.pixels.data(), expected.width, expected.height,
                                                   expected.width) ? 0 : 1;
    }
    if (!readCapture(argv[2], captured)) return std::fprintf(stderr, "%s: not a captured frame\n", argv[2]), 1;
    if (mode == "record") {
        if (!writeExpected(argv[3], captured) || !readExpected(argv[3], expected) || !same(expected, captured, argv[3]))
            return std::fprintf(stderr, "%s: not written\n", argv[3]), 1;
        return 0;
    }
    if (mode != "compare") return 2;
    if (!readExpected(argv[3], expected)) return std::fprintf(stderr, "%s: no expected frame\n", argv[3]), 1;
    return same(captured, expected, std::filesystem::path(argv[3]).filename().string()) ? 0 : 1;
}
