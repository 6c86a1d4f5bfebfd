// The IMG writer every graphics object has: the packed ("QAR") form, a
// 40-byte header of 32-bit little-endian fields, the pixel data, then the
// alpha plane. Expanded pixels are cut to the clipping rectangle when one is
// set and run-length coded when that kind is asked for (any other kind is
// written raw and labelled raw); a compressed picture is written whole, as its
// stored bytes with its own kind.
#include "graphics/CGraphicsObject.h"

#include "core/CFile.h"
#include "core/CRLECompression.h"
#include "core/CWholeFileWriter.h"
#include "core/WrapInt.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kHeaderBytes = 40;

void putU32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Writes exactly length bytes; false when the file took fewer.
bool writeAll(CFile* file, const void* bytes, int64_t length) {
    return length <= 0 || file->Write(bytes, static_cast<int>(length)) == length;
}

} // namespace

int CGraphicsObject::Save(CXString fileName, _compression compression) {
    // The picture is made whole first and then replaces the file in one step (a temporary file renamed over
    // it): an object with nothing to write, a failed write or a crash leaves the old file as it was.
    CWholeFileWriter picture{CXString()};
    const int written = Save(&picture, compression);
    if (written != 0) return written;
    return CWholeFileWriter::replaceFound(m_window, fileName, picture.data()) ? 0 : CFile::OPEN_FAILED;
}

int CGraphicsObject::Save(CFile* file, _compression compression) {
    char* data = GetDataPtr();
    if (file == nullptr || data == nullptr || m_width < 1 || m_height < 1) return -1;
    int width = m_width;
    int height = m_height;
    CXPoint at = m_position;
    const char* pixels = data;
    const char* alpha = m_alpha;
    int64_t dataLength = 0;
    int64_t alphaLength = 0;
    _compression kind = compression;
    std::vector<char> cutPixels;
    std::vector<char> cutAlpha;
    std::unique_ptr<char[]> packedPixels;
    std::unique_ptr<char[]> packedAlpha;

    if (m_compression != COMPRESSION_NONE) {
        // Stored bytes cannot be cut or re-labelled: they go out whole, with their own kind and lengths.
        dataLength = m_storedSize[0];
        alphaLength = alpha != nullptr ? m_channelSize[3] : 0;
        kind = m_compression;
    } else {
        const int pixelSize = GetPixelSize();
        if (!m_clip.IsEmpty()) {
            // Only the part of the clipping rectangle that lies on the picture is written.
            const CXRect part = m_clip.Common(CXRect(0, 0, m_width, m_height));
            if (part.Width() < 1 || part.Height() < 1) return -1;
            width = part.Width();
            height = part.Height();
            at = CXPoint(tandrel::wrapAdd(m_position.x, part.left), tandrel::wrapAdd(m_position.y, part.top));
            const size_t rowBytes = static_cast<size_t>(width) * pixelSize;
            cutPixels.resize(rowBytes * static_cast<size_t>(height));
            if (alpha != nullptr) cutAlpha.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
            for (int row = 0; row < height; ++row) {
                const size_t source = static_cast<size_t>(part.top + row) * static_cast<size_t>(m_width) + part.left;
                std::memcpy(cutPixels.data() + row * rowBytes, pixels + source * pixelSize, rowBytes);
                if (alpha != nullptr) {
                    std::memcpy(cutAlpha.data() + static_cast<size_t>(row) * width, alpha + source,
                                static_cast<size_t>(width));
                }
            }
            pixels = cutPixels.data();
            if (alpha != nullptr) alpha = cutAlpha.data();
        }
        dataLength = int64_t{height} * pixelSize * width;
        alphaLength = alpha != nullptr ? int64_t{width} * height : 0;
        if (kind == COMPRESSION_RLE) {
            // Asked for run-length data: the pixels (16-bit units) and the alpha plane (bytes) are coded here,
            // so that the file holds what its header says.
            int packedLength = 0;
            packedPixels.reset(CRLECompression::__compress(pixels, static_cast<int>(dataLength), packedLength));
            if (packedPixels == nullptr) return -1;
            pixels = packedPixels.get();
            dataLength = packedLength;
            if (alpha != nullptr) {
                int packedAlphaLength = 0;
                packedAlpha.reset(CRLECompression::__compresschar(alpha, static_cast<int>(alphaLength), packedAlphaLength));
                if (packedAlpha == nullptr) return -1;
                alpha = packedAlpha.get();
                alphaLength = packedAlphaLength;
            }
        } else {
            // The engine packs no other kind: expanded pixels are labelled as what they are.
            kind = COMPRESSION_NONE;
        }
    }

    uint8_t header[kHeaderBytes] = {'Q', 'A', 'R', 0};
    putU32(header + 4, static_cast<uint32_t>(width));
    putU32(header + 8, static_cast<uint32_t>(height));
    putU32(header + 12, static_cast<uint32_t>(m_bpp));
    putU32(header + 16, static_cast<uint32_t>(dataLength));
    putU32(header + 20, 0);
    putU32(header + 24, static_cast<uint32_t>(kind));
    putU32(header + 28, static_cast<uint32_t>(alphaLength));
    putU32(header + 32, static_cast<uint32_t>(at.x));
    putU32(header + 36, static_cast<uint32_t>(at.y));
    const bool whole = writeAll(file, header, kHeaderBytes) && writeAll(file, pixels, dataLength) &&
                       (alphaLength == 0 || writeAll(file, alpha, alphaLength));
    return whole ? 0 : -1;
}
