// The image's JPEG side: JPEG files (names without the IMG extension) and
// IMG pictures that hold the bytes of a JPEG file (kind 5).
#include "graphics/CImage.h"

#include "core/CDamagedFile.h"
#include "core/CLZWCompression2.h"
#include "graphics/JPEG.h"

#include <cstring>
#include <memory>

namespace {

// The decoder's 16-bit pixels in a char buffer of the engine's kind.
char* pixelBuffer(const short* pixels, int width, int height) {
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 2;
    char* out = new char[bytes];
    std::memcpy(out, pixels, bytes);
    return out;
}

} // namespace

int CImage::load(CXString path) {
    JPEG decoder(path.c_str());
    const int bpp = screenBpp() == 15 ? 15 : 16;
    std::unique_ptr<short[]> pixels(decoder.decompress(bpp));
    dropPixels();
    m_bpp = bpp;
    // The JPEG path answers 0 whatever it found: a file that gives no picture (missing, or damaged, which
    // the player is told of) leaves the image without pixels, 0 × 0, and not loaded.
    if (pixels == nullptr) {
        if (decoder.hasBytes()) CDamagedFile::report(path, "picture");
        m_width = m_height = m_pitch = 0;
        setErrorCode(0);
        return 0;
    }
    m_width = m_pitch = decoder.getWidth();
    m_height = decoder.getHeight();
    m_data = pixelBuffer(pixels.get(), m_width, m_height);
    m_dataSize = GetDataSize();
    m_storedSize[0] = m_storedSize[1] = m_dataSize;
    setErrorCode(0);
    return 0;
}

void CImage::DeCompress() {
    if (m_compression != COMPRESSION_JPEG) {
        CGraphicsObject::DeCompress();
        return;
    }
    // The decoded picture must be exactly the one the header describes, at 15 or 16 bits; anything else
    // leaves the object as it was.
    if (!m_ownsData || m_data == nullptr || (m_bpp != 15 && m_bpp != 16)) return;
    JPEG decoder(m_data, m_storedSize[0]);
    if (decoder.getWidth() != m_width || decoder.getHeight() != m_height) return;
    std::unique_ptr<short[]> pixels(decoder.decompress(m_bpp));
    if (pixels == nullptr) return;
    const int count = m_width * m_height;
    std::unique_ptr<char[]> alpha;
    if (m_alpha != nullptr && m_channelSize[3] > 0) {
        if (m_channelSize[3] < 8) return;
        CLZWCompression2 coder(m_alpha, m_channelSize[3]);
        alpha.reset(coder.decompress());
        const auto* head = reinterpret_cast<const uint8_t*>(m_alpha);
        const uint32_t unpacked = head[0] | head[1] << 8 | head[2] << 16 | static_cast<uint32_t>(head[3]) << 24;
        if (alpha == nullptr || unpacked < static_cast<uint32_t>(count)) return;
    }
    delete[] m_data;
    m_data = pixelBuffer(pixels.get(), m_width, m_height);
    m_dataSize = GetDataSize();
    m_storedSize[0] = m_storedSize[1] = m_dataSize;
    if (alpha != nullptr) {
        delete[] m_alpha;
        m_alpha = alpha.release();
        m_channelSize[3] = count;
    }
    m_compression = COMPRESSION_NONE;
}
