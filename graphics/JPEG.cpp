// JPEG decoding on libjpeg, from memory. libjpeg reports a fatal error by
// calling error_exit, which by default ends the process; here it jumps back
// to the call that started the library work, which then reports failure.
// Nothing that owns resources lives on the stack between setjmp and the jump
// (the decompression state and the row buffer are members of Decoder).
#include "graphics/JPEG.h"

#include "core/CFile.h"
#include "core/CXString.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include <jpeglib.h>

struct JPEG::Decoder {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    jmp_buf escape{};
    bool created = false;
    bool started = false;

    ~Decoder() {
        if (created) jpeg_destroy_decompress(&info);
    }
};

namespace {

// A fatal libjpeg error: back to the setjmp of the current call.
[[noreturn]] void failJump(j_common_ptr common) {
    std::longjmp(*static_cast<jmp_buf*>(common->client_data), 1);
}

// Warnings and trace messages are not printed.
void quietMessage(j_common_ptr) {}

} // namespace

JPEG::JPEG(const char* path) {
    if (path == nullptr) return;
    CFile file(nullptr, CXString(path), CFile::MODE_READ | CFile::MODE_BINARY);
    if (file.GetHandle() == nullptr) return;
    const int length = file.Length();
    if (length < 1 || length > MAX_FILE_BYTES) return;
    m_bytes.resize(static_cast<size_t>(length));
    if (file.Read(m_bytes.data(), length) != length) {
        m_bytes.clear();
        return;
    }
    prepare();
}

JPEG::JPEG(const char* data, long length) {
    if (data == nullptr || length < 1 || length > MAX_FILE_BYTES) return;
    m_bytes.assign(data, data + length);
    prepare();
}

JPEG::~JPEG() = default;

void JPEG::prepare() {
    m_decoder = std::make_unique<Decoder>();
    Decoder& d = *m_decoder;
    d.info.err = jpeg_std_error(&d.errors);
    d.errors.error_exit = failJump;
    d.errors.output_message = quietMessage;
    d.info.client_data = &d.escape;
    if (setjmp(d.escape) != 0) {
        m_decoder.reset();
        m_width = m_height = 0;
        return;
    }
    jpeg_create_decompress(&d.info);
    d.created = true;
    d.info.client_data = &d.escape;
    jpeg_mem_src(&d.info, m_bytes.data(), static_cast<unsigned long>(m_bytes.size()));
    if (jpeg_read_header(&d.info, TRUE) != JPEG_HEADER_OK) {
        m_decoder.reset();
        return;
    }
    // Every colour space ends as red, green, blue; CMYK and YCCK have no RGB conversion in libjpeg, so they are
    // decoded as CMYK and converted below.
    const bool cmyk = d.info.jpeg_color_space == JCS_CMYK || d.info.jpeg_color_space == JCS_YCCK;
    d.info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    if (d.info.image_width < 1 || d.info.image_height < 1 || d.info.image_width > MAX_SIDE ||
        d.info.image_height > MAX_SIDE ||
        int64_t{d.info.image_width} * d.info.image_height > MAX_PIXELS) {
        m_decoder.reset();
        return;
    }
    jpeg_start_decompress(&d.info);
    d.started = true;
    const int components = d.info.output_components;
    if ((cmyk && components != 4) || (!cmyk && components != 3) || d.info.output_width < 1 ||
        d.info.output_height < 1) {
        m_decoder.reset();
        return;
    }
    m_width = static_cast<int>(d.info.output_width);
    m_height = static_cast<int>(d.info.output_height);
}

namespace {

// A decoded row of CMYK into red, green, blue in place. Files with an Adobe marker store the inks inverted
// (255 means no ink); others store them plainly.
void cmykToRgb(unsigned char* row, int width, bool inverted) {
    for (int x = 0; x < width; ++x) {
        const unsigned char* p = row + 4 * x;
        int c = p[0], m = p[1], y = p[2], k = p[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        row[3 * x] = static_cast<unsigned char>(c * k / 255);
        row[3 * x + 1] = static_cast<unsigned char>(m * k / 255);
        row[3 * x + 2] = static_cast<unsigned char>(y * k / 255);
    }
}

} // namespace

short* JPEG::decompress(int bpp) {
    if (m_decoder == nullptr || m_width < 1 || m_height < 1) return nullptr;
    Decoder& d = *m_decoder;
    const size_t width = static_cast<size_t>(m_width);
    const int components = d.info.output_components;
    // Both buffers are plain pointers set before setjmp and freed after it, so a jump leaves nothing behind.
    auto* pixels = new (std::nothrow) short[width * static_cast<size_t>(m_height)];
    auto* row = new (std::nothrow) unsigned char[width * static_cast<size_t>(components)];
    if (pixels == nullptr || row == nullptr || setjmp(d.escape) != 0) {
        delete[] pixels;
        delete[] row;
        m_decoder.reset();
        return nullptr;
    }
    const bool cmyk = components == 4;
    while (d.info.output_scanline < d.info.output_height) {
        const auto y = static_cast<size_t>(d.info.output_scanline);
        JSAMPROW rows[1] = {row};
        if (jpeg_read_scanlines(&d.info, rows, 1) != 1) break;
        if (cmyk) cmykToRgb(row, m_width, d.info.saw_Adobe_marker != 0);
        short* out = pixels + y * width;
        for (size_t x = 0; x < width; ++x) {
            const unsigned red = row[3 * x], green = row[3 * x + 1], blue = row[3 * x + 2];
            const unsigned value = bpp == 15 ? (red >> 3) << 10 | (green >> 3) << 5 | blue >> 3
                                             : (red >> 3) << 11 | (green >> 2) << 5 | blue >> 3;
            out[x] = static_cast<short>(value);
        }
    }
    // Every row must have come: a scan that ends early would leave rows that were never written, so such a
    // picture is refused here rather than left to the library's own check in jpeg_finish_decompress.
    const bool whole = d.info.output_scanline == d.info.output_height;
    if (whole) jpeg_finish_decompress(&d.info);
    delete[] row;
    m_decoder.reset();
    if (!whole) {
        delete[] pixels;
        return nullptr;
    }
    return pixels;
}
