// Colour planes and fresh buffers: splitting 24-bit pixels into red, green
// and blue planes and joining them back, the RGBA forms, and allocation.
// The colour planes, when present, hold width × height bytes each.
#include "graphics/CGraphicsObject.h"

#include <cstring>
#include <new>

// Moves the pixels out of m_data into three one-byte planes. m_data is null afterwards, so the
// colours live only in the planes until JoinChannels packs them again.
void CGraphicsObject::Split() {
    if (m_bpp != 24 || m_data == nullptr || m_compression != COMPRESSION_NONE || !m_ownsData) return;
    const size_t n = static_cast<size_t>(GetDataSize() / 3);
    if (n == 0) return;
    char* red = zeroedBuffer(n);
    char* green = zeroedBuffer(n);
    char* blue = zeroedBuffer(n);
    // All three planes must exist before any member changes, so a failed allocation leaves the
    // object as it was; delete[] accepts the null ones.
    if (red == nullptr || green == nullptr || blue == nullptr) {
        delete[] red;
        delete[] green;
        delete[] blue;
        return;
    }
    // Pixels are stored blue first: pixel 2 takes blue from byte 6, green from byte 7 and red from
    // byte 8.
    for (size_t i = 0; i < n; ++i) {
        blue[i] = m_data[3 * i];
        green[i] = m_data[3 * i + 1];
        red[i] = m_data[3 * i + 2];
    }
    for (char** plane : {&m_red, &m_green, &m_blue}) delete[] *plane;
    m_red = red;
    m_green = green;
    m_blue = blue;
    for (int& size : m_channelSize) size = static_cast<int>(n);
    delete[] m_data;
    m_data = nullptr;
}

// Rebuilds m_data from the planes at 24 bits, frees the planes, then hands the earlier depth to
// Convert.
void CGraphicsObject::JoinChannels() {
    if (!m_ownsData) return;
    const int bpp = m_bpp;
    delete[] m_data;
    m_data = nullptr;
    // The depth must be 24 before GetDataSize is called, since dividing by 3 gives a pixel count
    // only at three bytes per pixel.
    m_bpp = 24;
    m_compression = COMPRESSION_NONE;
    const size_t n = static_cast<size_t>(GetDataSize() / 3);
    m_data = zeroedBuffer(n * 3);
    if (m_data != nullptr) {
        for (size_t i = 0; i < n; ++i) {
            // A missing plane contributes zero for its channel.
            m_data[3 * i] = m_blue != nullptr ? m_blue[i] : 0;
            m_data[3 * i + 1] = m_green != nullptr ? m_green[i] : 0;
            m_data[3 * i + 2] = m_red != nullptr ? m_red[i] : 0;
        }
    }
    for (char** plane : {&m_red, &m_green, &m_blue}) {
        delete[] *plane;
        *plane = nullptr;
    }
    Convert(bpp);
}

// Returns a new four-byte-per-pixel buffer that the caller must release with delete[]; the object
// itself is unchanged. Null means unsuitable pixels, an empty image or a failed allocation.
char* CGraphicsObject::Join2Channels() {
    if (m_bpp != 24 || m_data == nullptr || m_compression != COMPRESSION_NONE) return nullptr;
    const size_t n = static_cast<size_t>(GetDataSize() / 3);
    if (n == 0) return nullptr;
    auto* out = new (std::nothrow) char[n * 4];
    if (out == nullptr) return nullptr;
    for (size_t i = 0; i < n; ++i) {
        std::memcpy(out + 4 * i, m_data + 3 * i, 3);
        // Without an alpha plane every pixel is opaque.
        out[4 * i + 3] = m_alpha != nullptr ? m_alpha[i] : static_cast<char>(255);
    }
    return out;
}

// Here n counts pixels, not bytes: n = 2 reads 8 bytes from rgba and yields 6 colour bytes and 2
// alpha bytes. Flush runs before the input check, so null input still flushes the object.
void CGraphicsObject::SplitOn2(char* rgba, int n) {
    if (!m_ownsData) return; // pixels held elsewhere (a surface's) are not replaced
    Flush();
    m_compression = COMPRESSION_NONE;
    if (rgba == nullptr || n <= 0) return;
    const size_t count = static_cast<size_t>(n);
    m_data = zeroedBuffer(count * 3);
    m_alpha = zeroedBuffer(count);
    // Colour and alpha are kept together or not at all.
    if (m_data == nullptr || m_alpha == nullptr) {
        delete[] m_data;
        delete[] m_alpha;
        m_data = m_alpha = nullptr;
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        std::memcpy(m_data + 3 * i, rgba + 4 * i, 3);
        m_alpha[i] = rgba[4 * i + 3];
    }
}

void CGraphicsObject::alloc(CXSize size, int, bool) {
    if (!m_ownsData) return;
    Flush();
    m_compression = COMPRESSION_NONE;
    // The new dimensions are set after Flush and before GetDataSize, which sizes both buffers.
    m_width = m_pitch = size.width;
    m_height = size.height;
    for (int& channel : m_channelSize) channel = 0;
    m_dataSize = GetDataSize();
    m_data = zeroedBuffer(static_cast<size_t>(m_dataSize));
    // Dividing by the pixel size leaves one alpha byte per pixel.
    m_alpha = zeroedBuffer(static_cast<size_t>(m_dataSize / GetPixelSize()));
}

// Unlike alloc, takes no dimensions and creates no alpha plane.
void CGraphicsObject::Alloc() {
    if (!m_ownsData) return;
    Flush();
    m_compression = COMPRESSION_NONE;
    m_dataSize = GetDataSize();
    m_data = zeroedBuffer(static_cast<size_t>(m_dataSize));
}
