// Font files made from letter animations.
#include "media/CSimpleFontMaker.h"

#include "core/CWholeFileWriter.h"
#include "graphics/CSimpleFont6.h"
#include "media/CAnimo.h"
#include "media/CFrame.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The largest font file made, in bytes.
constexpr int64_t kMaxFontBytes = int64_t{1} << 30;

// One letter in a cell of the font: 16-bit pixels and alpha bytes, row by row.
struct Cell {
    std::vector<uint16_t> pixels;
    std::vector<uint8_t> alpha;
};

int8_t signedByte(int value) { return static_cast<int8_t>(std::clamp(value, -128, 127)); }

// The frame's pixels and alpha at 16 bits per pixel in a cell of cellWidth × height, with the frame's outer
// rows and columns left blank; a frame whose pixels cannot be read leaves the cell blank.
Cell cellOf(CFrame* frame, int cellWidth, int height) {
    Cell cell;
    cell.pixels.assign(static_cast<size_t>(cellWidth) * static_cast<size_t>(height), 0);
    cell.alpha.assign(cell.pixels.size(), 0);
    if (frame == nullptr) return cell;
    frame->withExpandedPixels([&](CGraphicsObject* pixels) {
        const int bpp = pixels->GetBpp();
        const char* data = pixels->GetDataPtr();
        const auto* alpha = reinterpret_cast<const uint8_t*>(pixels->GetChannelAlpha());
        const int w = std::min(pixels->Width(), cellWidth);
        const int h = std::min(pixels->Height(), height);
        const int64_t pitch = pixels->Width();
        if (data == nullptr || (bpp != 15 && bpp != 16) || pitch <= 0) return;
        if (alpha != nullptr && pixels->GetChannelSize(3) != 0 && pixels->GetChannelSize(3) < pitch * pixels->Height()) {
            alpha = nullptr;
        }
        // The outer border of the frame is never part of a letter.
        for (int y = 1; y < h && y < pixels->Height() - 1; ++y) {
            for (int x = 1; x < w && x < pixels->Width() - 1; ++x) {
                const int64_t from = y * pitch + x;
                uint16_t p;
                std::memcpy(&p, data + from * 2, 2);
                // 15 bits: red and green move up one bit, green's low bit copies its high bit.
                if (bpp == 15) p = static_cast<uint16_t>((p & 0x7FE0) << 1 | (p & 0x0200) >> 4 | (p & 0x001F));
                const size_t to = static_cast<size_t>(y) * static_cast<size_t>(cellWidth) + static_cast<size_t>(x);
                cell.pixels[to] = p;
                cell.alpha[to] = alpha != nullptr ? alpha[from] : 255;
            }
        }
    });
    return cell;
}

// A graphics object of no window showing the cell (its own copies of the pixels and alpha).
std::unique_ptr<CGraphicsObject> pictureOf(const Cell& cell, int cellWidth, int height) {
    auto picture = std::make_unique<CGraphicsObject>(nullptr, CXSize(cellWidth, height), 16);
    std::memcpy(picture->GetDataPtr(), cell.pixels.data(), cell.pixels.size() * 2);
    char* plane = new char[cell.alpha.size()];
    std::memcpy(plane, cell.alpha.data(), cell.alpha.size());
    picture->AlphaChannel(plane);
    picture->GetChannelSize(3) = static_cast<int>(cell.alpha.size());
    return picture;
}

void put32(std::string& out, int64_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

} // namespace

bool CSimpleFontMaker::create(CWindow* window, const CXString& animationFile, const CXString& fontFile) {
    CAnimo animation(window, animationFile);
    const int count = animation.GetNOF();
    if (count < 1 || count > CSimpleFont6::MAX_LETTERS) return false;
    animation.Convert(16);

    // Cells as large as the largest frame (the frames of a font are usually all alike).
    int cellWidth = 0;
    int height = 0;
    for (int i = 0; i < count; ++i) {
        if (CFrame* frame = animation.GetFrame(i)) {
            cellWidth = std::max(cellWidth, frame->Width());
            height = std::max(height, frame->Height());
        }
    }
    if (cellWidth < 1 || height < 1 || height > CSimpleFont6::MAX_HEIGHT) return false;
    const int64_t width = int64_t{count} * cellWidth;
    const int64_t tables = int64_t{count} * (count + 3);
    if (20 + tables + width * height * 3 > kMaxFontBytes) return false;

    std::vector<unsigned char> letters(static_cast<size_t>(count), 0);
    std::vector<std::unique_ptr<CGraphicsObject>> pictures;
    std::vector<int8_t> left, right;
    for (int i = 0; i < count; ++i) {
        // An unnamed position gives the letter 0, which texts never draw.
        letters[static_cast<size_t>(i)] = static_cast<unsigned char>(animation.getFrameName(0, i).GetAt(0));
        const Cell cell = cellOf(animation.GetFrame(i), cellWidth, height);
        pictures.push_back(pictureOf(cell, cellWidth, height));
        left.push_back(signedByte(CSimpleFont6::getLeftOffset(pictures.back().get())));
        right.push_back(signedByte(CSimpleFont6::getRightOffset(pictures.back().get())));
    }

    // Letters whose facing columns touch in a row stand one pixel apart; each column one could pass the other
    // without touching adds one.
    CSimpleFont6 measure(window);
    std::string kerning;
    kerning.reserve(static_cast<size_t>(count) * static_cast<size_t>(count));
    for (int a = 0; a < count; ++a) {
        for (int b = 0; b < count; ++b) {
            const int slide = measure.getKerning(a, pictures[static_cast<size_t>(a)].get(), b, pictures[static_cast<size_t>(b)].get());
            kerning.push_back(static_cast<char>(signedByte(1 - slide)));
        }
    }

    std::string out("FNT\0", 4);
    put32(out, width);
    put32(out, height);
    put32(out, 16);
    put32(out, count);
    out.append(reinterpret_cast<const char*>(letters.data()), letters.size());
    out += kerning;
    out.append(reinterpret_cast<const char*>(left.data()), left.size());
    out.append(reinterpret_cast<const char*>(right.data()), right.size());
    const size_t rowStart = out.size();
    out.resize(rowStart + static_cast<size_t>(width * height * 3));
    char* pixelsOut = out.data() + rowStart;
    char* alphaOut = pixelsOut + width * height * 2;
    for (int i = 0; i < count; ++i) {
        CGraphicsObject& picture = *pictures[static_cast<size_t>(i)];
        const char* data = picture.GetDataPtr();
        const char* alpha = picture.GetChannelAlpha();
        for (int y = 0; y < height; ++y) {
            const int64_t to = y * width + int64_t{i} * cellWidth;
            std::memcpy(pixelsOut + to * 2, data + int64_t{y} * cellWidth * 2, static_cast<size_t>(cellWidth) * 2);
            std::memcpy(alphaOut + to, alpha + int64_t{y} * cellWidth, static_cast<size_t>(cellWidth));
        }
    }
    return CWholeFileWriter::replaceFound(window, fontFile, out);
}
