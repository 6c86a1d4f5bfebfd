// Copies from another graphics object and the changes of the pixel block's
// size: crop, nearest-neighbour scaling and halving. Rectangles are cut to
// the source image; parts of a copy that lie outside it are left 0.
#include "graphics/CGraphicsObject.h"

#include "core/CRLECompression.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

namespace {

// The expanded pixels and alpha plane of a source: its own buffers when it is
// expanded, decoded copies (held in the two owners) when it is run-length coded.
struct Expanded {
    // These two pointers are only borrowed: they point into the source's buffers or into the
    // copies below. They must not be freed, and they hold only while the source's buffers and this
    // struct exist.
    const char* data = nullptr;
    const char* alpha = nullptr;
    std::unique_ptr<char[]> dataCopy;
    std::unique_ptr<char[]> alphaCopy;
};

} // namespace

// Clears the way for Copy: frees the old buffers and leaves the object expanded and owning
// whatever it is given next. Sizes and dimensions are not reset, so both Copy methods must set
// them on every path.
void CGraphicsObject::dropPixelsForCopy() {
    pack(true);
    // The kept expansion is made from the packed buffers, so it is dropped before they are freed.
    dropExpansion();
    for (char** buffer : {&m_data, &m_alpha, &m_savedData, &m_savedAlphaData}) {
        // One flag covers all four buffers. When the object does not own them, the pointers are
        // only forgotten and the memory is left to its owner.
        if (m_ownsData) delete[] *buffer;
        *buffer = nullptr;
    }
    m_ownsData = true;
    m_compression = COMPRESSION_NONE;
}

// Makes this object an expanded copy of the source with buffers of its own. An expanded source
// with a clipping rectangle is cut to it; a run-length one is decoded whole and the clip is kept
// as a field.
void CGraphicsObject::Copy(CGraphicsObject* source) {
    // Copying an object onto itself has to stop here, because dropPixelsForCopy would free the
    // very pixels to be copied.
    if (source == nullptr || source == this) return;
    source->GetDataPtr();
    dropPixelsForCopy();
    m_visible = true;
    m_fileName = source->m_fileName;
    m_window = source->m_window;
    SetDestiny(source->m_destiny);
    m_width = source->m_width;
    m_height = source->m_height;
    m_pitch = source->m_pitch;
    m_bpp = source->m_bpp;
    m_autoClip = source->m_autoClip;
    m_clip = source->m_clip;
    m_viewport = source->m_viewport;
    m_position = source->m_position;
    m_reserved = source->m_reserved;
    // Cleared first so that the paths that return early do not keep lengths belonging to the freed
    // planes.
    std::fill(std::begin(m_channelSize), std::end(m_channelSize), 0);

    const int dataSize = source->GetDataSize();
    // The alpha plane has one byte per pixel, so this is also its length: 200 bytes of two-byte
    // pixels go with 100 alpha bytes.
    const int pixels = dataSize / source->GetPixelSize();
    const int pixelSize = source->GetPixelSize();
    // A source without pixels gives an object of size 0 × 0, though the name, position and other
    // settings above have already been taken over.
    if (source->m_data == nullptr || dataSize == 0) {
        m_width = m_height = 0;
        m_pitch = 0;
        m_dataSize = m_storedSize[0] = m_storedSize[1] = 0;
        return;
    }

    if (source->m_compression == COMPRESSION_RLE) {
        // The expanded picture, decoded straight from the source's coded buffers.
        std::unique_ptr<char[]> data(CRLECompression::__decompress(source->m_data, source->m_storedSize[0], dataSize));
        std::unique_ptr<char[]> alpha;
        if (source->m_alpha != nullptr) {
            alpha.reset(CRLECompression::__decompresschar(source->m_alpha, source->m_channelSize[3], pixels));
        }
        // Both planes must decode or neither is used. If only one succeeds, its unique_ptr frees
        // it on return and the object ends up empty.
        if (data == nullptr || (source->m_alpha != nullptr && alpha == nullptr)) {
            m_width = m_height = m_pitch = 0;
            m_dataSize = m_storedSize[0] = m_storedSize[1] = 0;
            return;
        }
        // From here on the object's own pointers hold the buffers, and the next dropPixelsForCopy
        // releases them with delete[].
        m_data = data.release();
        m_alpha = alpha.release();
        m_dataSize = m_storedSize[0] = m_storedSize[1] = dataSize;
        m_channelSize[3] = m_alpha != nullptr ? pixels : 0;
        return;
    }
    if (source->m_compression != COMPRESSION_NONE) {
        // LZO and JPEG bytes are expanded by DeCompress first; they are no pixels to copy.
        m_width = m_height = m_pitch = 0;
        m_dataSize = m_storedSize[0] = m_storedSize[1] = 0;
        return;
    }

    const CXRect clip = source->m_clip;
    if (clip.Width() != 0 && clip.Height() != 0) {
        // Only the clipped part, cut to the source image.
        const int left = std::max(clip.left, 0), top = std::max(clip.top, 0);
        // Taking at least left keeps the width from going negative. With a source 100 wide, a clip
        // from 80 to 120 gives 80 to 100, while one from 120 to 150 gives a width of 0.
        const int right = std::max(left, std::min(clip.right, source->m_width));
        const int bottom = std::max(top, std::min(clip.bottom, source->m_height));
        m_width = right - left;
        m_height = bottom - top;
        m_pitch = m_width;
        // The copied clip was measured in the source's coordinates. The new pixels start at its
        // corner, so keeping it would cut the picture a second time.
        m_clip.Empty();
        const size_t w = static_cast<size_t>(m_width), h = static_cast<size_t>(m_height);
        const size_t ps = static_cast<size_t>(pixelSize), sw = static_cast<size_t>(source->m_width);
        m_data = zeroedBuffer(w * h * ps);
        if (source->m_alpha != nullptr) m_alpha = zeroedBuffer(w * h);
        for (size_t y = 0; y < h && m_data != nullptr; ++y) {
            // A pixel index into the source, used as it stands for alpha and multiplied by the
            // pixel size for the colour data.
            const size_t from = (static_cast<size_t>(top) + y) * sw + static_cast<size_t>(left);
            std::memcpy(m_data + y * w * ps, source->m_data + from * ps, w * ps);
            if (m_alpha != nullptr) std::memcpy(m_alpha + y * w, source->m_alpha + from, w);
        }
        m_dataSize = m_storedSize[0] = m_storedSize[1] = static_cast<int>(w * h * ps);
        m_channelSize[3] = m_alpha != nullptr ? static_cast<int>(w * h) : 0;
        return;
    }

    std::copy(std::begin(source->m_channelSize), std::end(source->m_channelSize), std::begin(m_channelSize));
    m_dataSize = dataSize; // the real size of the pixels, whatever the source's field says
    m_storedSize[0] = source->m_storedSize[0];
    m_storedSize[1] = source->m_storedSize[1];
    m_data = zeroedBuffer(static_cast<size_t>(dataSize));
    if (m_data != nullptr) std::memcpy(m_data, source->m_data, static_cast<size_t>(dataSize));
    if (source->m_alpha != nullptr) {
        m_alpha = zeroedBuffer(static_cast<size_t>(pixels));
        if (m_alpha != nullptr) std::memcpy(m_alpha, source->m_alpha, static_cast<size_t>(pixels));
    }
}

// Copies one rectangle of the source, given in the source's coordinates. The result has the
// rectangle's size even where that reaches beyond the source, and its position becomes the
// rectangle's corner. Only the exact rectangle 0, 0, 0, 0 means the whole source.
void CGraphicsObject::Copy(CGraphicsObject* source, CXRect rect) {
    if (rect == CXRect(0, 0, 0, 0)) {
        Copy(source);
        return;
    }
    if (source == nullptr || source == this) return;
    source->GetDataPtr();
    dropPixelsForCopy();
    // The difference of two extreme ints does not fit an int, so it is taken in 64 bits; an
    // inverted rectangle counts as empty.
    const int64_t width = std::max<int64_t>(0, int64_t{rect.right} - rect.left);
    const int64_t height = std::max<int64_t>(0, int64_t{rect.bottom} - rect.top);
    const int pixelSize = source->GetPixelSize();
    // Asks whether a block of this size can be described at all. The sides are capped at INT_MAX
    // just for this question, and on failure both become 0, so the casts below never cut a value
    // short.
    const bool fits = __get_data_size(static_cast<int>(std::min<int64_t>(width, INT_MAX)),
                                      static_cast<int>(std::min<int64_t>(height, INT_MAX)), source->m_bpp) > 0;
    m_width = fits ? static_cast<int>(width) : 0;
    m_height = fits ? static_cast<int>(height) : 0;
    m_pitch = m_width;
    m_position = CXPoint(rect.left, rect.top);
    m_clip.Empty();
    m_viewport.Empty();
    m_bpp = source->m_bpp;
    m_window = source->m_window;
    SetDestiny(source->m_destiny);
    m_fileName = source->m_fileName;
    m_autoClip = source->m_autoClip;
    m_reserved = source->m_reserved;
    const size_t w = static_cast<size_t>(m_width), h = static_cast<size_t>(m_height);
    const size_t ps = static_cast<size_t>(pixelSize);
    m_dataSize = m_storedSize[0] = m_storedSize[1] = static_cast<int>(w * h * ps);
    m_channelSize[3] = 0;

    // The source's expanded pixels: its own, or decoded from its run-length form.
    Expanded from;
    const int sourceSize = source->GetDataSize();
    if (source->m_data != nullptr && sourceSize > 0) {
        if (source->m_compression == COMPRESSION_NONE) {
            from.data = source->m_data;
            from.alpha = source->m_alpha;
        } else if (source->m_compression == COMPRESSION_RLE) {
            // Decoded into a temporary owner, so the source itself stays packed and the copy is
            // freed when this method returns.
            from.dataCopy.reset(CRLECompression::__decompress(source->m_data, source->m_storedSize[0], sourceSize));
            if (source->m_alpha != nullptr) {
                from.alphaCopy.reset(CRLECompression::__decompresschar(source->m_alpha, source->m_channelSize[3],
                                                                       sourceSize / pixelSize));
            }
            from.data = from.dataCopy.get();
            from.alpha = from.alphaCopy.get();
        }
    }
    m_data = zeroedBuffer(w * h * ps);
    // The new plane exists whenever the source has one, even if its alpha could not be decoded.
    // Bytes that are not filled below stay 0, which means transparent.
    if (source->m_alpha != nullptr) {
        m_alpha = zeroedBuffer(w * h);
        m_channelSize[3] = m_alpha != nullptr ? static_cast<int>(w * h) : 0;
    }
    // Without readable source pixels the copy keeps its size and stays zeroed.
    if (from.data == nullptr || m_data == nullptr) return;

    // The rows of the rectangle that lie inside the source.
    const int64_t left = std::max<int64_t>(rect.left, 0), top = std::max<int64_t>(rect.top, 0);
    // Right and bottom are in source coordinates and exclusive. For a rectangle from -10 to 30 on
    // a source 20 wide, left is 0 and right is 20, so 20 pixels are copied per row.
    const int64_t right = std::min<int64_t>(int64_t{rect.left} + m_width, source->m_width);
    const int64_t bottom = std::min<int64_t>(int64_t{rect.top} + m_height, source->m_height);
    if (left >= right || top >= bottom) return;
    const size_t sw = static_cast<size_t>(source->m_width);
    const size_t n = static_cast<size_t>(right - left);
    for (int64_t y = top; y < bottom; ++y) {
        // Subtracting the rectangle's corner turns source coordinates into those of the copy. In
        // that example column 0 of the source lands in column 10, leaving 10 zero columns on
        // either side.
        const size_t to = static_cast<size_t>(y - rect.top) * w + static_cast<size_t>(left - rect.left);
        const size_t src = static_cast<size_t>(y) * sw + static_cast<size_t>(left);
        std::memcpy(m_data + to * ps, from.data + src * ps, n * ps);
        if (m_alpha != nullptr && from.alpha != nullptr) std::memcpy(m_alpha + to, from.alpha + src, n);
    }
}

namespace {

// New pixel and alpha buffers of the new size, filled by pick(x, y) → source pixel index.
template <class Pick>
bool resample(const char* data, const char* alpha, size_t w, size_t h, Pick pick, std::unique_ptr<char[]>& outData,
              std::unique_ptr<char[]>& outAlpha) {
    // An empty result counts as success with both outputs null, so a caller goes on to replace its
    // picture with nothing.
    if (w * h == 0) return true;
    // Two bytes per pixel are built in here, so callers must first check GetPixelSize. A failed
    // allocation returns false before the object has been touched.
    outData.reset(new (std::nothrow) char[w * h * 2]);
    if (outData == nullptr) return false;
    if (alpha != nullptr) {
        outAlpha.reset(new (std::nothrow) char[w * h]);
        if (outAlpha == nullptr) return false;
    }
    for (size_t y = 0; y < h; ++y) {
        for (size_t x = 0; x < w; ++x) {
            // The index is not checked here; pick itself has to stay within the source image.
            const size_t from = pick(x, y);
            const size_t to = y * w + x;
            outData[2 * to] = data[2 * from];
            outData[2 * to + 1] = data[2 * from + 1];
            if (alpha != nullptr) outAlpha[to] = alpha[from];
        }
    }
    return true;
}

} // namespace

// Takes ownership of the new buffers and frees the old ones. The callers must therefore have
// checked m_ownsData, and must be done reading the old pixels.
void CGraphicsObject::takeResampled(char* data, char* alpha, int width, int height) {
    // Noted before the swap because an empty result brings a null alpha even if there was a plane
    // before; its recorded length must then still drop to 0.
    const bool hadAlpha = m_alpha != nullptr;
    delete[] m_data;
    delete[] m_alpha;
    m_data = data;
    m_alpha = alpha;
    m_width = width;
    m_height = height;
    m_pitch = width;
    m_dataSize = GetDataSize();
    if (hadAlpha) m_channelSize[3] = width * height;
}

void CGraphicsObject::crop(CXRect rect) {
    // Called while the size is still the old one, so that the whole area covered before the crop
    // is marked dirty. This happens even if the checks below then refuse to crop.
    Invalidate();
    if (m_data == nullptr || m_compression != COMPRESSION_NONE || !m_ownsData || GetPixelSize() != 2 ||
        GetDataSize() == 0) {
        return;
    }
    const int left = std::max(rect.left, 0), top = std::max(rect.top, 0);
    const int right = std::max(left, std::min(rect.right, m_width));
    const int bottom = std::max(top, std::min(rect.bottom, m_height));
    // With a width of 50, left 10 and top 5, the first new pixel comes from index 5 * 50 + 10 =
    // 260. The position is not changed, so the remaining part moves to the object's old top left
    // corner.
    const size_t w = static_cast<size_t>(right - left), h = static_cast<size_t>(bottom - top);
    const size_t sw = static_cast<size_t>(m_width);
    std::unique_ptr<char[]> data, alpha;
    if (!resample(m_data, m_alpha, w, h,
                  [&](size_t x, size_t y) { return (static_cast<size_t>(top) + y) * sw + static_cast<size_t>(left) + x; },
                  data, alpha)) {
        return;
    }
    takeResampled(data.release(), alpha.release(), static_cast<int>(w), static_cast<int>(h));
}

void CGraphicsObject::Scale(double sx, double sy) {
    if (m_data == nullptr || m_compression != COMPRESSION_NONE || !m_ownsData || GetPixelSize() != 2 ||
        GetDataSize() == 0) {
        return;
    }
    // Written as a negated comparison so that NaN, for which every comparison is false, is refused
    // along with zero and negative factors.
    if (!(sx > 0.0) || !(sy > 0.0) || !std::isfinite(sx) || !std::isfinite(sy)) return;
    // Worked out in floating point so the range can be tested before any conversion to int. A side
    // that comes out below 1 becomes 0 and leaves the picture without pixels.
    const double nw = std::trunc(m_width * sx), nh = std::trunc(m_height * sy);
    if (nw >= 1.0 && nh >= 1.0 &&
        (nw > INT_MAX || nh > INT_MAX || __get_data_size(static_cast<int>(nw), static_cast<int>(nh), m_bpp) == 0)) {
        return; // too large to address
    }
    const size_t w = nw >= 1.0 ? static_cast<size_t>(nw) : 0, h = nh >= 1.0 ? static_cast<size_t>(nh) : 0;
    const size_t sw = static_cast<size_t>(m_width), sh = static_cast<size_t>(m_height);
    std::unique_ptr<char[]> data, alpha;
    const bool made = resample(
        m_data, m_alpha, w, h,
        [&](size_t x, size_t y) {
            // Maps each new column back to the source column it falls in: 3 columns scaled by 2
            // read 0, 0, 1, 1, 2, 2. The limit keeps a division that rounds up from reaching one
            // past the last column.
            const size_t fx = std::min(static_cast<size_t>(static_cast<double>(x) / sx), sw - 1);
            const size_t fy = std::min(static_cast<size_t>(static_cast<double>(y) / sy), sh - 1);
            return fy * sw + fx;
        },
        data, alpha);
    // If memory runs out, the old picture stays in place unchanged.
    if (!made) return;
    takeResampled(data.release(), alpha.release(), static_cast<int>(w), static_cast<int>(h));
}

// Halves both sides by keeping every second pixel of every second row. A 5 × 5 image becomes 2 × 2
// from columns and rows 0 and 2, and new pixel (1, 1) comes from index 2 * 5 + 2 = 12. A side of 1
// becomes 0.
void CGraphicsObject::Scale2x() {
    if (m_data == nullptr || m_compression != COMPRESSION_NONE || !m_ownsData || GetPixelSize() != 2 ||
        GetDataSize() == 0) {
        return;
    }
    const size_t w = static_cast<size_t>(m_width / 2), h = static_cast<size_t>(m_height / 2);
    const size_t sw = static_cast<size_t>(m_width);
    std::unique_ptr<char[]> data, alpha;
    if (!resample(m_data, m_alpha, w, h, [&](size_t x, size_t y) { return 2 * y * sw + 2 * x; }, data, alpha)) return;
    takeResampled(data.release(), alpha.release(), static_cast<int>(w), static_cast<int>(h));
}
