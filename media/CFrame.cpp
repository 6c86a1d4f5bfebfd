/*
 * Reads, places, draws and writes one bitmap of an animation. Loading takes two steps on the same
 * reader: a header method checks and stores the sizes and the compression kind, then LoadNew reads
 * the data those fields announce. Both header families fill the same fields, so the older one can
 * be followed by the same data step. Saving mirrors this with a header and then SaveNew, and both
 * must agree on the alpha length. Run-length data may stay packed after loading and is expanded
 * when the frame is drawn.
 */
#include "media/CFrame.h"

#include "core/CFile.h"
#include "media/CAnnStream.h"

#include <cstring>
#include <memory>
#include <new>

namespace {

bool knownBpp(int bpp) { return bpp == 8 || bpp == 15 || bpp == 16 || bpp == 24 || bpp == 32; }

// LoadHeaderNew casts the number from the file to _compression only after this test.
bool knownKind(int kind) {
    return kind == COMPRESSION_NONE || kind == COMPRESSION_LZO || kind == COMPRESSION_LZO_RLE || kind == COMPRESSION_RLE;
}

// Reads a block of exactly length bytes; null (and the reader failed) when the file has fewer.
char* readBlock(CAnnReader& in, int64_t length) {
    // The length is held against what the file still has before anything is allocated, so a huge
    // number in a header costs no memory.
    if (length < 0 || length > in.remaining()) {
        in.fail();
        return nullptr;
    }
    // An empty block still gets one byte, so a null return stands for failure alone. With nothrow,
    // running out of memory becomes a failed read instead of an exception.
    std::unique_ptr<char[]> block(new (std::nothrow) char[static_cast<size_t>(length > 0 ? length : 1)]);
    if (block == nullptr || !in.bytes(block.get(), length)) {
        in.fail();
        return nullptr;
    }
    // The caller owns the block and frees it with delete[].
    return block.release();
}

} // namespace

CFrame::CFrame(CWindow* window, int bpp) : CGraphicsObject(window) { m_bpp = bpp; }

CFrame::CFrame(CWindow* window, CGraphicsObject* source) : CGraphicsObject(window) {
    if (source == nullptr) return;
    Copy(source);
    // GetPosition is virtual: a CFrame source answers with its frame position, not with the place
    // its bitmap was last drawn at.
    const CXPoint at = source->GetPosition();
    m_position = at;
    m_framePosition = at;
}

void CFrame::SetPosition(int x, int y) {
    m_posOffset = CXPoint(0, 0);
    m_framePosition = CXPoint(x, y);
    m_position = CXPoint(x, y);
}

void CFrame::SetPosition(CXPoint point) { SetPosition(point.x, point.y); }

void CFrame::Move(int dx, int dy) {
    CGraphicsObject::Move(dx, dy);
    // After SetPosition(10, 20), Move(5, -3) gives the frame position (15, 17) and the offset (5,
    // -3).
    m_framePosition = m_framePosition + CXPoint(dx, dy);
    m_posOffset = m_posOffset + CXPoint(dx, dy);
}

void CFrame::redraw(CGraphicsObject* destination) {
    // LZO comes first because LZO_RLE data may come out as run-length data, which the next line
    // then expands. The outcome is read from m_compression.
    if (m_compression == COMPRESSION_LZO || m_compression == COMPRESSION_LZO_RLE) DeCompress();
    if (m_compression == COMPRESSION_RLE) DeCompressRLE2();
    // Data that would not expand stays packed and is not drawn.
    if (m_compression != COMPRESSION_NONE) return;
    CGraphicsObject::redraw(destination);
}

bool CFrame::takeSize(int64_t width, int64_t height, int bpp) {
    if (!knownBpp(bpp) || width < 0 || height < 0 || width > MAX_SIDE || height > MAX_SIDE) return false;
    // The sides are limited before they are multiplied. At 4 bytes a pixel, 8192 x 8192 is exactly
    // MAX_PIXEL_BYTES and passes; a larger picture is refused before any field changes.
    const int64_t bytes = width * height * __get_pixel_size(bpp);
    if (bytes > MAX_PIXEL_BYTES) return false;
    m_width = m_pitch = static_cast<int32_t>(width);
    m_height = static_cast<int32_t>(height);
    m_bpp = bpp;
    m_dataSize = static_cast<int32_t>(bytes);
    return true;
}

bool CFrame::LoadHeaderNew(CAnnReader& in) {
    // The fields follow the file's order: five 16-bit values, a 32-bit length, a 16-bit count and
    // four 32-bit sizes, 10 + 4 + 2 + 16 = 32 bytes.
    const int width = in.i16();
    const int height = in.i16();
    const int x = in.i16();
    const int y = in.i16();
    const int kind = in.i16();
    const uint32_t stored = in.u32();
    const int channels = in.i16();
    uint32_t sizes[4];
    for (uint32_t& size : sizes) size = in.u32();
    if (!in.ok()) return false;
    if (!knownKind(kind) || channels < 0 || channels > 4 || !takeSize(width, height, m_bpp)) {
        in.fail();
        return false;
    }
    // The cap of 2^28 bytes also makes the casts to int32_t below exact.
    if (stored > MAX_PIXEL_BYTES || sizes[3] > MAX_PIXEL_BYTES) {
        in.fail();
        return false;
    }
    m_framePosition = CXPoint(x, y);
    m_position = m_framePosition;
    m_compression = static_cast<_compression>(kind);
    m_storedSize[0] = m_storedSize[1] = static_cast<int32_t>(stored);
    // Slots past the channel count are zeroed: with 3 channels the frame has no alpha, even if the
    // file's fourth size is not 0.
    for (int i = 0; i < 4; ++i) m_channelSize[i] = i < channels ? static_cast<int32_t>(sizes[i]) : 0;
    return true;
}

bool CFrame::LoadHeaderNew2(CAnnReader& in) { return LoadHeaderNew(in) && in.skip(HEADER_LONG - HEADER_SHORT); }

bool CFrame::LoadNew(CAnnReader& in, int64_t& budget) {
    const int64_t stored = m_storedSize[0];
    const int64_t alphaLength = m_channelSize[3];
    const int64_t pixels = int64_t{m_width} * m_height;
    // Both blocks are checked together, before the first one is read.
    if (stored + alphaLength > in.remaining()) {
        in.fail();
        return false;
    }
    // Raw data must cover the picture, and alpha needs one byte a pixel: 5000 bytes for 100 x 50.
    // Packed lengths cannot be judged this way; expanding them is the test.
    if (m_compression == COMPRESSION_NONE && (stored < m_dataSize || (alphaLength > 0 && alphaLength < pixels))) {
        in.fail();
        return false;
    }
    // Raw data and what LZO expands to stay expanded in memory; the animation as a whole is held to a cap.
    if (m_compression != COMPRESSION_RLE) {
        // A 100 x 50 frame at 2 bytes a pixel with alpha takes 10000 + 5000 bytes from the budget.
        // Run-length frames stay packed here and take nothing.
        if (m_dataSize + (alphaLength > 0 ? pixels : 0) > budget) {
            in.fail();
            return false;
        }
        budget -= m_dataSize + (alphaLength > 0 ? pixels : 0);
    }
    // Both blocks are read before the old buffers are freed, so a failed read leaves the frame
    // holding its old ones.
    char* data = readBlock(in, stored);
    if (data == nullptr) return false;
    char* alpha = nullptr;
    if (alphaLength > 0) {
        alpha = readBlock(in, alphaLength);
        if (alpha == nullptr) {
            delete[] data;
            return false;
        }
    }
    dropExpansion();
    // Buffers the frame does not own are left to their owner.
    if (m_ownsData) {
        delete[] m_data;
        delete[] m_alpha;
    }
    m_ownsData = true;
    m_data = data;
    m_alpha = alpha;
    if (m_compression == COMPRESSION_LZO || m_compression == COMPRESSION_LZO_RLE) {
        DeCompress();
        // Run-length data is a valid result of LZO_RLE; redraw expands it later.
        if (m_compression != COMPRESSION_NONE && m_compression != COMPRESSION_RLE) {
            in.fail();
            return false;
        }
    }
    return true;
}

// The order and widths must match what LoadHeaderNew reads.
void CFrame::writeHeaderFields(CAnnWriter& out, _compression kind) {
    out.u16(static_cast<uint16_t>(m_width));
    out.u16(static_cast<uint16_t>(m_height));
    out.u16(static_cast<uint16_t>(m_framePosition.x));
    out.u16(static_cast<uint16_t>(m_framePosition.y));
    out.u16(static_cast<uint16_t>(kind));
    out.u32(static_cast<uint32_t>(m_storedSize[0]));
    int alphaSize = m_channelSize[3];
    // An alpha plane without a recorded size is raw, one byte a pixel. SaveNew works out the same
    // length, or a reader would lose its place in the file.
    if (m_alpha != nullptr && alphaSize == 0) alphaSize = m_width * m_height;
    const bool anySize = m_channelSize[0] != 0 || m_channelSize[1] != 0 || m_channelSize[2] != 0 || alphaSize != 0;
    // The count is 4 even when only one size is set, because LoadHeaderNew ignores slots past the
    // count and alpha is the last.
    out.u16(m_alpha != nullptr || anySize ? 4 : 0);
    out.u32(static_cast<uint32_t>(m_channelSize[0]));
    out.u32(static_cast<uint32_t>(m_channelSize[1]));
    out.u32(static_cast<uint32_t>(m_channelSize[2]));
    out.u32(static_cast<uint32_t>(m_alpha != nullptr ? alphaSize : 0));
}

void CFrame::SaveHeaderNew(CAnnWriter& out, _compression kind) {
    writeHeaderFields(out, kind);
    out.zeros(HEADER_LONG - HEADER_SHORT);
}

void CFrame::SaveHeader3(CAnnWriter& out, _compression kind) { writeHeaderFields(out, kind); }

// The data goes out in the form it is held in, whatever kind is passed, so the header must name
// that form.
void CFrame::SaveNew(CAnnWriter& out, _compression /*kind*/) {
    out.bytes(m_data, m_storedSize[0]);
    if (m_alpha != nullptr) {
        const int alphaSize = m_channelSize[3] != 0 ? m_channelSize[3] : m_width * m_height;
        out.bytes(m_alpha, alphaSize);
    }
}

int CFrame::Save(CFile* file, _compression compression) {
    if (file == nullptr) return -1;
    CAnnWriter out(file);
    SaveNew(out, compression);
    // Write errors are gathered by the writer and show up in flush.
    return out.flush() ? 0 : -1;
}

bool CFrame::LoadHeader(CAnnReader& in, int version, int animationBpp) {
    m_headerVersion = version;
    int64_t colour = 0, alphaLength = 0;
    int width = 0, height = 0, x = 0, y = 0, code = 0;
    // Version 1 starts with the two lengths: 4 + 4 + 8 + 2 + 2 = 20 bytes. Each side is followed
    // by its coordinate, unlike the current form.
    if (version == 1) {
        colour = in.u32();
        alphaLength = in.u32();
        width = in.i16();
        x = in.i16();
        height = in.i16();
        y = in.i16();
        in.skip(2);
        code = in.i16();
    } else if (version == 2) {
        width = in.i16();
        x = in.i16();
        height = in.i16();
        y = in.i16();
        in.skip(2);
        code = in.i16();
        const uint32_t channels = in.u32();
        uint32_t sizes[4];
        for (uint32_t& size : sizes) size = in.u32();
        if (channels > 4) in.fail();
        colour = sizes[0];
        // The fourth size counts as alpha only when the header announces four channels.
        alphaLength = channels >= 4 ? sizes[3] : 0;
    } else {
        // No frame header layout is known for other versions.
        in.fail();
        return false;
    }
    if (!in.ok()) return false;
    // Every frame of an animation has the animation's depth; a frame that says otherwise is refused.
    const int bpp = GetRealBpp(code) != 0 ? GetRealBpp(code) : animationBpp;
    if (bpp != animationBpp || !takeSize(width, height, bpp) || colour > MAX_PIXEL_BYTES || alphaLength > MAX_PIXEL_BYTES) {
        in.fail();
        return false;
    }
    m_framePosition = CXPoint(x, y);
    m_position = m_framePosition;
    // Old frames hold their pixels as stored, unpacked.
    m_compression = COMPRESSION_NONE;
    m_storedSize[0] = m_storedSize[1] = static_cast<int32_t>(colour);
    m_channelSize[3] = static_cast<int32_t>(alphaLength);
    return true;
}

int CFrame::Load(CFile* /*file*/) { return LastError(); }
