// Text from definition files and scripts through the string operations that
// parse it: the tokenizer, the number, point and rectangle readers, the tag
// remover, file filters and the case tables.
#include "core/CStringTokenizer.h"
#include "core/CXArray.h"
#include "core/CXPoint.h"
#include "core/CXRect.h"
#include "core/CXString.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // The first byte splits the input into a pattern (separators, tag, filter) and a text.
    size_t split = 1 + data[0] % (size - 1);
    std::string pattern(reinterpret_cast<const char*>(data + 1), split - 1);
    std::string body(reinterpret_cast<const char*>(data + split), size - split);
    CXString text(body.c_str());
    CXString other(pattern.c_str());

    CStringTokenizer tokens(text, other);
    int guard = 0;
    while (tokens.hasMoreTokens()) {
        CXString token = tokens.nextToken();
        if (token.GetLength() == 0 || ++guard > static_cast<int>(size)) std::abort();
    }
    if (tokens.nextToken().GetLength() != 0) std::abort();

    CXArray* parts = text.toVector(other);
    CXString::releaseToVector(parts);
    (void)text.toPoint();
    (void)text.toRect();
    (void)text.toDouble();
    (void)text.getWord(data[0] % 8);
    (void)other.FilterFits(text);

    CXString copy = text;
    copy.removeTag(other);
    if (copy.GetLength() > text.GetLength()) std::abort();
    CXString upper = text;
    upper.Upper();
    CXString lower = text;
    lower.Lower();
    if (!upper.equalsIgnoreCase(lower)) std::abort();
    (void)text.replace(other, CXString("x"));
    return 0;
}
