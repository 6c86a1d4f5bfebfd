#include "tools/fontraster/FontFile.h"

#include "core/CWholeFileWriter.h"
#include "core/CXString.h"
#include "media/CSimpleFontMaker.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace tandrel::fontraster {

namespace {

int32_t le32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return static_cast<int32_t>(value);
}

// Sets the kerning of the font file from the letters' advances. The file holds "FNT\0", width, height,
// bits per pixel, the letter count n, n letters, n × n kerning bytes (row by previous letter), n left and n
// right offsets of the letters in their cells; a letter drawn after another stands 2 - kerning pixels
// right of the other's last column. The frames are the cells, column for column.
bool respace(const std::vector<LetterFrame>& letters, const std::string& fontFile) {
    std::string bytes;
    {
        std::ifstream in(fontFile, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (bytes.size() < 20) return false;
    const int64_t width = le32(bytes, 4), count = le32(bytes, 16);
    if (count != static_cast<int64_t>(letters.size()) || count < 1) return false;
    const size_t kerning = 20 + static_cast<size_t>(count), left = kerning + static_cast<size_t>(count * count),
                 right = left + static_cast<size_t>(count);
    if (bytes.size() < right + static_cast<size_t>(count)) return false;
    const int64_t cell = width / count;
    auto leftOf = [&](int64_t i) { return static_cast<int8_t>(bytes[left + static_cast<size_t>(i)]); };
    auto rightOf = [&](int64_t i) { return static_cast<int8_t>(bytes[right + static_cast<size_t>(i)]); };
    auto inked = [&](int64_t i) { return cell - leftOf(i) - rightOf(i) > 0; };
    for (int64_t a = 0; a < count; ++a) {
        const LetterFrame& first = letters[static_cast<size_t>(a)];
        if (first.advance <= 0 || !inked(a)) continue;
        // From the first letter's last column to its pen's advance.
        const int64_t after = first.origin + first.advance - (cell - rightOf(a));
        for (int64_t b = 0; b < count; ++b) {
            if (!inked(b)) continue;
            // From the second letter's pen to its first column.
            const int64_t before = leftOf(b) - letters[static_cast<size_t>(b)].origin;
            const int64_t value = std::clamp<int64_t>(2 - (after + before), -128, 127);
            bytes[kerning + static_cast<size_t>(a * count + b)] = static_cast<char>(static_cast<int8_t>(value));
        }
    }
    std::ofstream out(fontFile, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out);
}

} // namespace

bool writeFontFile(const std::vector<LetterFrame>& letters, const std::string& fontFile, Spacing spacing) {
    if (letters.empty()) return false;
    const std::string animation = fontFile + ".letters.ann";
    bool made = false;
    {
        auto animo = letterAnimation(letters);
        CWholeFileWriter ann{CXString(animation.c_str())};
        made = animo->Save3(&ann, COMPRESSION_NONE) == 0 && ann.commit() &&
               CSimpleFontMaker::create(nullptr, CXString(animation.c_str()), CXString(fontFile.c_str()));
    }
    std::error_code error;
    std::filesystem::remove(animation, error);
    return made && (spacing == Spacing::MAKER || respace(letters, fontFile));
}

} // namespace tandrel::fontraster
