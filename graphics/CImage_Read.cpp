// The IMG readers: the packed form ("QAR"), the NVI form and the older
// untagged form. Fields are read one by one, little-endian; every size is
// checked in 64 bits against the caps and against what is left of the file
// before anything is allocated, and the pixel data must expand to the whole
// picture (run-length data stays coded and is bounded by its own decoder).
#include "graphics/CImage.h"

#include "core/CFile.h"
#include "core/CLZWCompression.h"

#include <cstring>
#include <memory>

namespace {

constexpr int kPackedHeader = 40;   // the packed form's header
constexpr int kNviHeader = 37;      // the NVI form's header
constexpr int kOldPixels = 92;      // where the older form's pixels start
constexpr int kOldFields = 80;      // where the older form's size fields start

uint32_t u32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
int32_t i32(const uint8_t* p) { return static_cast<int32_t>(u32(p)); }
int16_t i16(const uint8_t* p) { return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8)); }

bool tagged(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

// The bits of a stored bit-depth code (2 → 15, 4 → 16, 8 → 24; others stay).
int mapBpp(int64_t bpp) {
    switch (bpp) {
    case 2: return 15;
    case 4: return 16;
    case 8: return 24;
    default: return bpp < 0 || bpp > 32 ? 0 : static_cast<int>(bpp);
    }
}

bool knownBpp(int bpp) { return bpp == 15 || bpp == 16 || bpp == 24 || bpp == 32; }

bool knownKind(int64_t kind) { return kind == 0 || (kind >= 2 && kind <= 5); }

// Bytes of the expanded picture, or -1 when a side is not in 1..MAX_SIDE or the picture passes the cap.
int64_t pictureBytes(int64_t width, int64_t height, int bpp) {
    if (width < 1 || height < 1 || width > CImage::MAX_SIDE || height > CImage::MAX_SIDE) return -1;
    const int64_t bytes = width * height * CGraphicsObject::__get_pixel_size(bpp);
    return bytes > CImage::MAX_PIXEL_BYTES ? -1 : bytes;
}

// Reads exactly length bytes into a new buffer; null when the file has fewer.
std::unique_ptr<char[]> readBlock(CFile* file, int64_t length) {
    std::unique_ptr<char[]> block(new char[static_cast<size_t>(length)]);
    if (length > 0 && file->Read(block.get(), static_cast<int>(length)) != length) return nullptr;
    return block;
}

// Expands an LZW block that must unpack to exactly expected bytes; null when it does not.
std::unique_ptr<char[]> unpackLzw(char* block, int64_t length, int64_t expected) {
    if (length < 12 || u32(reinterpret_cast<uint8_t*>(block)) != expected) return nullptr;
    CLZWCompression coder(block, static_cast<int>(length));
    std::unique_ptr<char[]> out(coder.decompress(0));
    if (out == nullptr || coder.GetSize() != expected) return nullptr;
    return out;
}

} // namespace

int CImage::Load(CFile* file) {
    if (file == nullptr) return fail(BAD_FILE);
    const int64_t length = int64_t{file->Length()} - file->Tell();
    uint8_t header[kPackedHeader];
    if (length < kPackedHeader || file->Read(header, kPackedHeader) != kPackedHeader) return fail(BAD_FILE);
    if (tagged(header, "NVI")) {
        if (file->Seek(-kPackedHeader, 1) != 0) return fail(BAD_FILE);
        return Load3(file);
    }
    return loadPackedOrOld(file, header, length);
}

int CImage::loadPackedOrOld(CFile* file, const uint8_t* header, int64_t fileLength) {
    const bool packed = tagged(header, "QAR");
    int64_t width = 0, height = 0, bpp = 0, kind = 0, alphaLength = 0, headerDataLength = 0;
    int64_t dataStart = kPackedHeader;
    if (packed) {
        width = i32(header + 4);
        height = i32(header + 8);
        bpp = i32(header + 12);
        headerDataLength = u32(header + 16);
        kind = i32(header + 24);
        alphaLength = u32(header + 28);
    } else {
        // The older form: the size fields at 80, the pixels from 92 to the alpha plane at the end.
        uint8_t fields[kOldPixels - kPackedHeader];
        if (fileLength < kOldPixels || file->Read(fields, sizeof fields) != static_cast<int>(sizeof fields)) {
            return fail(BAD_FILE);
        }
        const uint8_t* f = fields + (kOldFields - kPackedHeader);
        width = i16(f);
        height = i16(f + 2);
        bpp = f[10] & 0x0F;
        if (f[11] & 0x04) alphaLength = width * height;
        dataStart = kOldPixels;
    }
    const int depth = mapBpp(bpp);
    const int64_t expanded = pictureBytes(width, height, depth);
    if (!knownBpp(depth) || expanded < 0 || !knownKind(kind)) return fail(BAD_FILE);
    // The pixel data is what lies between the header and the alpha plane at the end of the file.
    const int64_t dataLength = fileLength - dataStart - alphaLength;
    if (dataLength < 1 || dataLength > CImage::MAX_PIXEL_BYTES || alphaLength > CImage::MAX_PIXEL_BYTES) {
        return fail(BAD_FILE);
    }
    int64_t storedLength = dataLength;
    if (kind == COMPRESSION_JPEG) {
        if (headerDataLength < 1 || headerDataLength > dataLength) return fail(BAD_FILE);
        storedLength = headerDataLength;
    }
    const int64_t pixels = width * height;
    if (kind == COMPRESSION_NONE && dataLength != expanded) kind = COMPRESSION_LZO;
    if (kind == COMPRESSION_NONE && alphaLength > 0 && alphaLength < pixels) return fail(BAD_FILE);

    std::unique_ptr<char[]> data = readBlock(file, dataLength);
    if (data == nullptr) return fail(BAD_FILE);
    std::unique_ptr<char[]> alpha;
    if (alphaLength > 0) {
        alpha = readBlock(file, alphaLength);
        if (alpha == nullptr) return fail(BAD_FILE);
    }

    dropPixels();
    m_width = m_pitch = static_cast<int32_t>(width);
    m_height = static_cast<int32_t>(height);
    m_bpp = depth;
    m_compression = static_cast<_compression>(kind);
    if (packed) CGraphicsObject::m_position = CXPoint(i32(header + 32), i32(header + 36));
    m_data = data.release();
    m_storedSize[0] = m_storedSize[1] = static_cast<int32_t>(storedLength);
    m_dataSize = static_cast<int32_t>(expanded);
    m_alpha = alpha.release();
    m_channelSize[3] = static_cast<int32_t>(alphaLength);

    DeCompress();
    // Whatever was packed must have expanded (run-length data stays coded until drawn).
    if (m_compression != COMPRESSION_NONE && m_compression != COMPRESSION_RLE) return fail(BAD_FILE);
    setErrorCode(0);
    return 0;
}

int CImage::Load3(CFile* file) {
    if (file == nullptr) return fail(BAD_FILE);
    const int64_t length = int64_t{file->Length()} - file->Tell();
    uint8_t h[kNviHeader];
    if (length < kNviHeader || file->Read(h, kNviHeader) != kNviHeader) return fail(BAD_FILE);
    const int64_t width = i16(h + 4);
    const int64_t height = i16(h + 6);
    const int bpp = h[8];
    const int64_t dataLength = u32(h + 9);
    const int64_t alphaLength = u32(h + 13);
    int64_t kind = i32(h + 21);
    const int64_t expanded = pictureBytes(width, height, bpp);
    const int64_t pixels = width * height;
    // This form knows raw, LZW (2) and run-length (4) pixels; LZO and JPEG kinds would never be expanded.
    if (!knownBpp(bpp) || expanded < 0 || (kind != 0 && kind != 2 && kind != COMPRESSION_RLE)) return fail(BAD_FILE);
    if (dataLength < 1 || dataLength > MAX_PIXEL_BYTES || alphaLength > MAX_PIXEL_BYTES ||
        dataLength + alphaLength > length - kNviHeader) {
        return fail(BAD_FILE);
    }
    if (kind == COMPRESSION_NONE && (dataLength < expanded || (alphaLength > 0 && alphaLength < pixels))) {
        return fail(BAD_FILE);
    }

    std::unique_ptr<char[]> data = readBlock(file, dataLength);
    if (data == nullptr) return fail(BAD_FILE);
    std::unique_ptr<char[]> alpha;
    if (alphaLength > 0) {
        alpha = readBlock(file, alphaLength);
        if (alpha == nullptr) return fail(BAD_FILE);
    }
    int64_t storedLength = dataLength;
    int64_t alphaStored = alphaLength;
    if (kind == 2) {
        // Kind 2 of this form is the engine's LZW coder; the picture is expanded now.
        data = unpackLzw(data.get(), dataLength, expanded);
        if (data == nullptr) return fail(BAD_FILE);
        if (alpha != nullptr) {
            alpha = unpackLzw(alpha.get(), alphaLength, pixels);
            if (alpha == nullptr) return fail(BAD_FILE);
            alphaStored = pixels;
        }
        storedLength = expanded;
        kind = COMPRESSION_NONE;
    }

    dropPixels();
    m_width = m_pitch = static_cast<int32_t>(width);
    m_height = static_cast<int32_t>(height);
    m_bpp = bpp;
    CGraphicsObject::m_position = CXPoint(i16(h + 17), i16(h + 19));
    m_compression = static_cast<_compression>(kind);
    m_data = data.release();
    m_storedSize[0] = m_storedSize[1] = static_cast<int32_t>(storedLength);
    m_dataSize = static_cast<int32_t>(expanded);
    m_alpha = alpha.release();
    m_channelSize[3] = static_cast<int32_t>(alphaStored);
    setErrorCode(0);
    return 0;
}
