// The bitmap font: reading font files, measuring and drawing letters, the
// kerning measure that builds a font's kerning table.
#include "graphics/CSimpleFont6.h"

#include "core/CDamagedFile.h"
#include "core/CFile.h"
#include "script/CMElement.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

namespace {

// The fixed part of a font file: tag, width, height, bits per pixel, letter count.
constexpr int kHeaderBytes = 20;
// An alpha value above this one counts as ink for the kerning measure.
constexpr uint8_t kInk = 20;
// The pen advance added after every letter.
constexpr int kSpacing = 2;

int32_t le32(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

int clampToInt(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

// Reads exactly length bytes into a new buffer; null when the file ends first.
std::unique_ptr<char[]> readExactly(CFile* file, int64_t length) {
    std::unique_ptr<char[]> block(new char[static_cast<size_t>(std::max<int64_t>(length, 1))]);
    if (length > 0 && file->Read(block.get(), static_cast<int>(length)) != length) return nullptr;
    return block;
}

// The alpha byte of a picture at (x, y), read from its expanded alpha plane (opaque without one).
struct AlphaView {
    const uint8_t* plane = nullptr;
    int width = 0;
    int height = 0;
    uint8_t at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0;
        return plane == nullptr ? 255 : plane[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

// Runs use(view) with the object's alpha plane; an object without pixels is seen as 0 × 0.
template <class Use>
auto withAlpha(CGraphicsObject* object, Use use) {
    AlphaView view;
    if (object == nullptr) return use(view);
    decltype(use(view)) result{};
    const bool ran = object->withExpandedPixels([&](CGraphicsObject* pixels) {
        view.width = std::max(0, pixels->Width());
        view.height = std::max(0, pixels->Height());
        view.plane = reinterpret_cast<const uint8_t*>(pixels->GetChannelAlpha());
        if (view.plane != nullptr && pixels->GetChannelSize(3) < int64_t{view.width} * view.height) view.plane = nullptr;
        result = use(view);
    });
    if (!ran) result = use(AlphaView());
    return result;
}

// The number of leading (or trailing) columns whose alpha bytes are all 0; the width when all are.
int blankColumns(const AlphaView& view, bool fromLeft) {
    if (view.plane == nullptr) return 0;
    for (int i = 0; i < view.width; ++i) {
        const int x = fromLeft ? i : view.width - 1 - i;
        for (int y = 0; y < view.height; ++y) {
            if (view.at(x, y) != 0) return i;
        }
    }
    return view.width;
}

} // namespace

CSimpleFont6::CSimpleFont6(CWindow* window) : CGraphicsObject(window) {}

CSimpleFont6::CSimpleFont6(CWindow* window, const CXString& file) : CGraphicsObject(window) { Load(file); }

CSimpleFont6::CSimpleFont6(CWindow* window, CMElement* definition) : CGraphicsObject(window) {
    if (definition == nullptr) return;
    const CXString file = definition->getPropertyValue(CXString("FILENAME"));
    if (file.GetLength() > 0) Load(file);
    m_family = definition->getPropertyValue(CXString("FAMILY"));
    m_style = definition->getPropertyValue(CXString("STYLE"));
    m_size = definition->getPropertyIntValue(CXString("SIZE"));
}

CSimpleFont6::~CSimpleFont6() { CSimpleFont6::flush(); }

void CSimpleFont6::flush() {
    m_kerning.clear();
    m_left.clear();
    m_right.clear();
    m_letters.clear();
    m_filledBpp = 0;
    Flush();
    m_data = nullptr;
    m_alpha = nullptr;
    m_width = m_height = m_pitch = 0;
    m_dataSize = 0;
    m_storedSize[0] = m_storedSize[1] = 0;
    for (int32_t& size : m_channelSize) size = 0;
    m_compression = COMPRESSION_NONE;
    m_ownsData = true;
}

int CSimpleFont6::Load(CXString name) {
    flush();
    CFile file;
    if (file.Open(m_window, name, CFile::MODE_READ | CFile::MODE_BINARY) != 0) {
        setErrorCode(CFile::OPEN_FAILED);
        return CFile::OPEN_FAILED;
    }
    const int error = Load(&file);
    if (error != 0) CDamagedFile::report(file, name, "font");
    file.Close();
    m_fileName = name;
    // The letters take the bit depth of the screen they are drawn on.
    CGraphicsObject::Load(name);
    setErrorCode(error);
    return error;
}

int CSimpleFont6::Load(CFile* file) {
    flush();
    const auto fail = [this] {
        flush();
        setErrorCode(BAD_FILE);
        return BAD_FILE;
    };
    if (file == nullptr) return fail();
    const int64_t available = int64_t{file->Length()} - file->Tell();
    uint8_t header[kHeaderBytes];
    if (available < kHeaderBytes || file->Read(header, kHeaderBytes) != kHeaderBytes) return fail();
    // The tag is not looked at: fonts are known by where they are named, not by their first bytes.
    const int64_t width = le32(header + 4);
    const int64_t height = le32(header + 8);
    const int64_t bpp = le32(header + 12);
    const int64_t count = le32(header + 16);
    if (count < 1 || count > MAX_LETTERS || bpp != 16 || height < 1 || height > MAX_HEIGHT) return fail();
    if (width < count || width / count < 1) return fail();
    const int64_t tables = count + count * count + 2 * count;
    const int64_t pixels = width * height;
    if (tables + pixels * 3 > available - kHeaderBytes) return fail();
    if (pixels * 2 > INT_MAX) return fail();

    std::unique_ptr<char[]> table = readExactly(file, tables);
    if (table == nullptr) return fail();
    std::unique_ptr<char[]> data = readExactly(file, pixels * 2);
    if (data == nullptr) return fail();
    std::unique_ptr<char[]> alpha = readExactly(file, pixels);
    if (alpha == nullptr) return fail();

    const auto n = static_cast<size_t>(count);
    const auto* bytes = reinterpret_cast<const uint8_t*>(table.get());
    m_letters.assign(bytes, bytes + n);
    m_index.fill(-1);
    for (size_t i = n; i-- > 0;) m_index[m_letters[i]] = static_cast<int16_t>(i);
    m_kerning.assign(reinterpret_cast<const int8_t*>(bytes + n), reinterpret_cast<const int8_t*>(bytes + n + n * n));
    m_left.assign(reinterpret_cast<const int8_t*>(bytes + n + n * n), reinterpret_cast<const int8_t*>(bytes + 2 * n + n * n));
    m_right.assign(reinterpret_cast<const int8_t*>(bytes + 2 * n + n * n), reinterpret_cast<const int8_t*>(bytes + 3 * n + n * n));
    // A letter lies inside its cell: offsets below 0 count as 0, and together they leave a width of 0 or more.
    const int cell = static_cast<int>(width / count);
    for (size_t i = 0; i < n; ++i) {
        const int left = std::clamp<int>(m_left[i], 0, cell);
        const int right = std::clamp<int>(m_right[i], 0, cell - left);
        m_left[i] = static_cast<int8_t>(left);
        m_right[i] = static_cast<int8_t>(right);
    }

    m_width = m_pitch = static_cast<int32_t>(width);
    m_height = static_cast<int32_t>(height);
    m_bpp = 16;
    m_compression = COMPRESSION_NONE;
    m_ownsData = true;
    m_data = data.release();
    m_dataSize = m_storedSize[0] = m_storedSize[1] = static_cast<int32_t>(pixels * 2);
    m_alpha = alpha.release();
    m_channelSize[3] = static_cast<int32_t>(pixels);
    setErrorCode(0);
    return 0;
}

int CSimpleFont6::getCellWidth() const { return m_letters.empty() ? 0 : m_width / static_cast<int>(m_letters.size()); }

int CSimpleFont6::findLetter(unsigned char c) const {
    // Texts mark their codes with angle brackets, so they carry "@" and "$" for the letters "<" and ">".
    if (c == '@') c = '<';
    else if (c == '$') c = '>';
    if (c == 0) return -1;
    return m_letters.empty() ? -1 : m_index[c];
}

int CSimpleFont6::sourceX(int letter) const { return letter * getCellWidth() + m_left[static_cast<size_t>(letter)]; }

int CSimpleFont6::widthOf(int letter) const {
    return getCellWidth() - m_left[static_cast<size_t>(letter)] - m_right[static_cast<size_t>(letter)];
}

int CSimpleFont6::kerningOf(int previous, int letter) const {
    if (previous < 0 || letter < 0) return 0;
    return m_kerning[static_cast<size_t>(previous) * m_letters.size() + static_cast<size_t>(letter)];
}

int CSimpleFont6::getLetterWidth(unsigned char previous, unsigned char c) {
    if (c == ' ') return getRealLetterWidth('l');
    if (c == '~') return 1;
    const int letter = findLetter(c);
    if (letter < 0) return 0;
    return widthOf(letter) - kerningOf(findLetter(previous), letter);
}

int CSimpleFont6::getRealLetterWidth(unsigned char c) {
    if (c == ' ') return getRealLetterWidth('l');
    if (c == '~') return 1;
    const int letter = findLetter(c);
    return letter < 0 ? 0 : widthOf(letter);
}

int CSimpleFont6::drawLetter(int x, int y, unsigned char previous, unsigned char c) {
    if (c == ' ') return getRealLetterWidth('l') + kSpacing;
    if (c == '~') return 3;
    const int letter = findLetter(c);
    if (letter < 0) return kSpacing;

    const CXRect remembered = m_clip;
    const int s = sourceX(letter);
    const int w = widthOf(letter);
    const int k = kerningOf(findLetter(previous), letter);
    SetPosition(clampToInt(int64_t{x} - s - k), y);
    // The letter's cell, cut to the rectangle set for it. A cut that leaves nothing draws nothing (an
    // empty clipping rectangle would otherwise mean the whole picture). The rectangle's right edge is
    // exclusive, as every clipping rectangle's: cutting at right + 1 would draw one column past it.
    CXRect cut(s, 0, s + w, m_height);
    if (remembered.Width() != 0 && remembered.Height() != 0) {
        cut = CXRect(std::max(s, remembered.left), std::max(remembered.top, 0), std::min(s + w, remembered.right),
                     std::min(m_height, remembered.bottom));
    }
    if (cut.left < cut.right && cut.top < cut.bottom && m_destiny != nullptr) {
        m_clip = cut;
        redraw(m_destiny);
    }
    m_clip = remembered;
    return w - k + kSpacing;
}

void CSimpleFont6::SetClippingRect(unsigned char c, CXRect rectangle) {
    if (rectangle.Width() == 0 || rectangle.Height() == 0) {
        CGraphicsObject::SetClippingRect(rectangle);
        return;
    }
    const int letter = findLetter(c);
    const int64_t shift = letter < 0 ? 0 : sourceX(letter);
    CGraphicsObject::SetClippingRect(CXRect(clampToInt(rectangle.left + shift), rectangle.top,
                                            clampToInt(rectangle.right + shift), rectangle.bottom));
}

void CSimpleFont6::setColor(int colour) {
    // Filling again with the colour the pixels already hold would change nothing.
    if (m_filledBpp != 0 && m_filledBpp == m_bpp && colour == m_color) return;
    m_color = colour;
    if (m_data == nullptr || m_compression != COMPRESSION_NONE || (m_bpp != 15 && m_bpp != 16)) return;
    const auto value = static_cast<uint16_t>(colour & 0xFFFF);
    auto* pixels = reinterpret_cast<uint16_t*>(m_data);
    std::fill(pixels, pixels + static_cast<size_t>(m_width) * static_cast<size_t>(m_height), value);
    m_filledBpp = m_bpp;
}

bool CSimpleFont6::isMultifont() { return false; }

int CSimpleFont6::getKerning(int previous, int c) {
    return kerningOf(findLetter(static_cast<unsigned char>(previous)), findLetter(static_cast<unsigned char>(c)));
}

int CSimpleFont6::getKerning(int a, CGraphicsObject* A, int b, CGraphicsObject* B) {
    // The offsets of letters the font holds come from its tables, any other's from its picture.
    const auto known = [this](int i) { return i >= 0 && i < getCount(); };
    const int rightA = known(a) ? m_right[static_cast<size_t>(a)] : getRightOffset(A);
    const int leftA = known(a) ? m_left[static_cast<size_t>(a)] : getLeftOffset(A);
    const int leftB = known(b) ? m_left[static_cast<size_t>(b)] : getLeftOffset(B);
    return withAlpha(A, [&](const AlphaView& first) {
        return withAlpha(B, [&](const AlphaView& second) {
            int count = 0;
            for (int q = first.width - rightA - 1; q >= leftA; --q) {
                int before = 0;
                for (int r = 0; r < first.height; ++r) {
                    const int contact = (first.at(q, r) > kInk ? 1 : 0) + (second.at(leftB, r) > kInk ? 2 : 0);
                    if (contact == 3) return count;
                    // Touching corner to corner: one more column would overlap.
                    if ((contact == 2 && before == 1) || (contact == 1 && before == 2)) return count + 1;
                    before = contact;
                }
                ++count;
            }
            return count;
        });
    });
}

int CSimpleFont6::getLeftOffset(CGraphicsObject* object) {
    return withAlpha(object, [](const AlphaView& view) { return blankColumns(view, true); });
}

int CSimpleFont6::getRightOffset(CGraphicsObject* object) {
    return withAlpha(object, [](const AlphaView& view) { return blankColumns(view, false); });
}
