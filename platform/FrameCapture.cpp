/*
 * Saves the attached display's current picture as a numbered 24-bit BMP file, but only while an
 * environment variable names a folder for it. save() makes the file name from the label and the
 * counter, and writeBitmap() builds the whole file in memory before writing it. The display is
 * borrowed, so it must be detached before it is destroyed.
 */
#include "platform/FrameCapture.h"

#include "platform/Display.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace platform {

Display* FrameCapture::s_display = nullptr;
int FrameCapture::s_saved = 0;

namespace {

void le16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

void le32(std::vector<uint8_t>& out, uint32_t v) {
    le16(out, v & 0xFFFF);
    le16(out, v >> 16);
}

} // namespace

void FrameCapture::attach(Display* display) { s_display = display; }

void FrameCapture::detach(Display* display) {
    // A late detach of an older display leaves a newer one attached.
    if (s_display == display) s_display = nullptr;
}

std::string FrameCapture::folder() {
    const char* value = std::getenv("TANDREL_TEST_FRAMES");
    return value != nullptr ? std::string(value) : std::string();
}

bool FrameCapture::save(const std::string& label) {
    const std::string where = folder();
    if (where.empty() || s_display == nullptr || s_display->pixels() == nullptr) return false;
    std::string name;
    for (char c : label) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        name += kept ? c : '_';
    }
    char number[16];
    // The first save with label "a b" gives "01-a_b.bmp"; a failed write still uses up its number.
    std::snprintf(number, sizeof number, "%02d-", ++s_saved);
    return writeBitmap(where + "/" + number + name + ".bmp", s_display->pixels(), s_display->width(),
                       s_display->height(), s_display->pitch());
}

bool FrameCapture::writeBitmap(const std::string& path, const uint16_t* pixels, int width, int height, int pitch) {
    if (pixels == nullptr || width <= 0 || height <= 0 || pitch < width) return false;
    // BMP rows fill whole groups of 4 bytes: width 5 needs 15 bytes and takes 16.
    const uint32_t rowBytes = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    const uint32_t dataBytes = rowBytes * static_cast<uint32_t>(height);
    std::vector<uint8_t> out;
    out.reserve(54 + dataBytes);
    out.push_back('B');
    out.push_back('M');
    le32(out, 54 + dataBytes);
    le32(out, 0);
    le32(out, 54);
    le32(out, 40);  // the info header
    le32(out, static_cast<uint32_t>(width));
    le32(out, static_cast<uint32_t>(height));  // positive: rows from the bottom up
    le16(out, 1);
    le16(out, 24);
    le32(out, 0);
    le32(out, dataBytes);
    le32(out, 2835);
    le32(out, 2835);
    le32(out, 0);
    le32(out, 0);
    for (int y = height - 1; y >= 0; --y) {
        // The pitch counts pixels, not bytes.
        const uint16_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch);
        for (int x = 0; x < width; ++x) {
            const uint32_t r = (row[x] >> 11) & 31, g = (row[x] >> 5) & 63, b = row[x] & 31;
            // Repeating the top bits below stretches 31 to 248 | 7 = 255 and keeps 0 at 0; blue is
            // stored first.
            out.push_back(static_cast<uint8_t>(b << 3 | b >> 2));
            out.push_back(static_cast<uint8_t>(g << 2 | g >> 4));
            out.push_back(static_cast<uint8_t>(r << 3 | r >> 2));
        }
        for (uint32_t pad = static_cast<uint32_t>(width) * 3; pad < rowBytes; ++pad) out.push_back(0);
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    // Buffered bytes can still fail to reach the disk at fclose, so its result counts too.
    return std::fclose(file) == 0 && written;
}

} // namespace platform
