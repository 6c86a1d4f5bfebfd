// How a graphics object holds its pixels: run-length coding and expanding,
// the LZO forms, and the expansion of a run-length picture in place (for an
// animation's frame, or a script's unpack; drawing and reading a picture
// otherwise use the kept copy of CGraphicsObject_Kept.cpp).
// Damaged compressed data leaves the object as it was (still compressed, so
// it draws nothing and reads black); nothing is read outside a stored buffer.
#include "graphics/CGraphicsObject.h"

#include "core/CLZWCompression2.h"
#include "core/CLittleEndian.h"
#include "core/CRLECompression.h"
#include "graphics/JPEG.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace {

// The unpacked length an LZO block declares (its first four bytes, little-endian).
int lzoLength(const char* block) {
    return static_cast<int>(CLittleEndian::read32(reinterpret_cast<const uint8_t*>(block)));
}

// Unpacks an LZO block of length bytes; null when it is damaged. length receives the unpacked length.
std::unique_ptr<char[]> unpackLzo(char* block, int& length) {
    if (block == nullptr || length < 8) return nullptr;
    CLZWCompression2 coder(block, length);
    std::unique_ptr<char[]> out(coder.decompress());
    if (out != nullptr) length = lzoLength(block);
    return out;
}

} // namespace

void CGraphicsObject::Compress(_compression kind) {
    if (m_compression != COMPRESSION_NONE) return; // only expanded pixels are coded
    m_dataSize = GetDataSize();
    m_storedSize[0] = m_storedSize[1] = m_dataSize;
    if (kind != COMPRESSION_RLE || m_data == nullptr || !m_ownsData) return;
    int packedLength = 0;
    std::unique_ptr<char[]> packed(CRLECompression::__compress(m_data, m_dataSize, packedLength));
    if (packed == nullptr) return;
    std::unique_ptr<char[]> packedAlpha;
    int alphaLength = 0;
    if (m_alpha != nullptr) {
        packedAlpha.reset(CRLECompression::__compresschar(m_alpha, GetDataSize() / GetPixelSize(), alphaLength));
        if (packedAlpha == nullptr) return;
    }
    dropExpansion();
    delete[] m_data;
    m_data = packed.release();
    m_storedSize[0] = m_storedSize[1] = packedLength;
    if (m_alpha != nullptr) {
        delete[] m_alpha;
        m_alpha = packedAlpha.release();
        m_channelSize[3] = alphaLength;
    }
    m_compression = COMPRESSION_RLE;
}

void CGraphicsObject::DeCompress() {
    if (m_compression == COMPRESSION_JPEG) {
        DeCompressJpeg();
        return;
    }
    if (m_compression != COMPRESSION_LZO && m_compression != COMPRESSION_LZO_RLE) return;
    if (!m_ownsData) return;
    const bool toRle = m_compression == COMPRESSION_LZO_RLE;
    const int pixels = GetDataSize() / GetPixelSize();

    int dataLength = m_storedSize[0];
    std::unique_ptr<char[]> data = unpackLzo(m_data, dataLength);
    // Expanded pixels must fill the picture; run-length data is bounded by its own length but never empty
    // (nothing would draw, and the picture would be stored as no bytes at all).
    if (data == nullptr || dataLength < 1 || (!toRle && dataLength < GetDataSize())) return;
    std::unique_ptr<char[]> alpha;
    int alphaLength = m_channelSize[3];
    if (m_alpha != nullptr && alphaLength > 0) {
        alpha = unpackLzo(m_alpha, alphaLength);
        if (alpha == nullptr || alphaLength < 1 || (!toRle && alphaLength < pixels)) return;
    }

    dropExpansion();
    delete[] m_data;
    m_data = data.release();
    m_storedSize[0] = m_storedSize[1] = dataLength;
    if (alpha != nullptr) {
        delete[] m_alpha;
        m_alpha = alpha.release();
        // Expanded: width × height bytes. Still run-length coded: the coded length, which is what the
        // run-length decoder may read.
        m_channelSize[3] = toRle ? alphaLength : pixels;
    }
    m_compression = toRle ? COMPRESSION_RLE : COMPRESSION_NONE;
}

void CGraphicsObject::DeCompressJpeg() {
    // The picture must decode at the object's own size into 16-bit pixels; anything else leaves it as it was.
    if (!m_ownsData || m_data == nullptr || m_storedSize[0] < 1 || (m_bpp != 15 && m_bpp != 16)) return;
    JPEG decoder(m_data, m_storedSize[0]);
    if (decoder.getWidth() != m_width || decoder.getHeight() != m_height) return;
    const int pixels = m_width * m_height;
    std::unique_ptr<char[]> alpha;
    int alphaLength = m_channelSize[3];
    if (m_alpha != nullptr && alphaLength > 0) {
        alpha = unpackLzo(m_alpha, alphaLength);
        if (alpha == nullptr || alphaLength < pixels) return;
    }
    std::unique_ptr<short[]> decoded(decoder.decompress(m_bpp));
    if (decoded == nullptr) return;
    const int dataSize = GetDataSize();
    auto* data = new (std::nothrow) char[static_cast<size_t>(dataSize)];
    if (data == nullptr) return;
    std::memcpy(data, decoded.get(), static_cast<size_t>(dataSize));
    delete[] m_data;
    m_data = data;
    m_dataSize = dataSize;
    m_storedSize[0] = m_storedSize[1] = m_dataSize;
    if (alpha != nullptr) {
        delete[] m_alpha;
        m_alpha = alpha.release();
        m_channelSize[3] = pixels;
    }
    m_compression = COMPRESSION_NONE;
}

void CGraphicsObject::DeCompressRLE2() {
    if (m_compression != COMPRESSION_RLE || !m_ownsData || m_data == nullptr) return;
    const int dataSize = GetDataSize();
    const int pixels = dataSize / GetPixelSize();
    std::unique_ptr<char[]> data(CRLECompression::__decompress(m_data, m_storedSize[0], dataSize));
    if (data == nullptr) return;
    std::unique_ptr<char[]> alpha;
    if (m_alpha != nullptr) {
        alpha.reset(CRLECompression::__decompresschar(m_alpha, m_channelSize[3], pixels));
        if (alpha == nullptr) return;
    }
    m_savedData = m_data;
    m_savedBpp = m_bpp;
    m_dataSize = dataSize;
    m_data = data.release();
    if (m_alpha != nullptr) {
        m_savedAlphaData = m_alpha;
        m_savedAlphaSize = m_channelSize[3];
        m_alpha = alpha.release();
        m_channelSize[3] = pixels;
    }
    m_compression = COMPRESSION_NONE;
}

void CGraphicsObject::bringBackCompressed() {
    if (m_unpacked) return;
    if (m_savedData != nullptr) {
        m_bpp = m_savedBpp;
        if (m_ownsData) delete[] m_data;
        m_data = m_savedData;
        m_savedData = nullptr;
        m_compression = COMPRESSION_RLE;
    }
    if (m_savedAlphaData != nullptr) {
        if (m_ownsData) delete[] m_alpha;
        m_alpha = m_savedAlphaData;
        m_savedAlphaData = nullptr;
        m_channelSize[3] = m_savedAlphaSize;
    }
}

void CGraphicsObject::unpack() {
    if (m_unpacked) return;
    DeCompressRLE2();
    m_unpacked = true;
}

void CGraphicsObject::pack(bool free) {
    if (!m_unpacked) return;
    m_unpacked = false;
    if (!free) {
        // The expanded buffers are left to the caller, who took them before.
        if (m_savedData != nullptr) m_data = nullptr;
        if (m_savedAlphaData != nullptr) m_alpha = nullptr;
    }
    CGraphicsObject::bringBackCompressed();
}
