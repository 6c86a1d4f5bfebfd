/*
 * Turns values into little-endian bytes over a CFile and back. Writers end in put and readers in
 * get, apart from FRead's look past its word, and both record trouble in m_failed, so a caller can
 * chain many operations and test once. A text is read as a length by getInt and then as bytes by
 * getText, with available checking the length in between. The operators do not test the direction,
 * so the caller must match << and >> to it.
 */
#include "core/CXArchive.h"

#include "core/CFile.h"
#include "core/CLittleEndian.h"
#include "core/CXRect.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// value × 1000 truncated toward zero, held to the int range.
int32_t toThousandths(double value) {
    // 1.2345 gives 1234.5 and is stored as 1234; -0.0015 gives -1.5 and is stored as -1.
    const double product = value * 1000.0;
    // NaN fails both range comparisons below, and converting it or an out-of-range double to an
    // integer is undefined, so all three cases must return before the cast.
    if (std::isnan(product)) return 0;
    if (product >= 2147483647.0) return INT32_MAX;
    if (product <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(product);
}

bool isBlank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

} // namespace

CXArchive::CXArchive(CFile* file, bool storing)
    : m_file(file), m_separator(0), m_storing(storing), m_failed(false), m_end(0) {
    // Lengths are checked against the file as it was bound; reading does not change it.
    if (m_file && !m_storing) m_end = m_file->Length();
}

CXArchive::~CXArchive() = default;

void CXArchive::Close() {
    if (m_file) m_file->Close();
}

// --- Low-level access ---------------------------------------------------------

void CXArchive::put(const void* data, int n) {
    // An empty text ends here with just its length written, which also keeps a null text pointer
    // away from Write.
    if (n < 1) return;
    // An earlier failure does not stop later writes; the flag only stays set.
    if (!m_file || m_file->Write(data, n) != n) m_failed = true;
}

bool CXArchive::get(void* data, int n) {
    // Once failed, nothing more is read, so a damaged value cannot shift the following reads to
    // wrong places in the file.
    if (m_failed || !m_file) {
        m_failed = true;
        return false;
    }
    if (m_file->Read(data, n) != n) m_failed = true;
    return !m_failed;
}

bool CXArchive::getInt(int32_t& value) {
    unsigned char bytes[4];
    if (!get(bytes, 4)) return false;
    value = static_cast<int32_t>(CLittleEndian::read32(bytes));
    return true;
}

bool CXArchive::available(int64_t n) {
    if (m_failed || !m_file) {
        m_failed = true;
        return false;
    }
    // A text may fill the file exactly: with 10 bytes left, n = 10 passes and n = 11 fails.
    const int64_t left = m_end - m_file->Tell();
    if (n > MAX_LENGTH || n > left) m_failed = true;
    return !m_failed;
}

bool CXArchive::getText(int n, std::string& out) {
    if (!available(n)) return false;
    // Allocates only after the check above, so a damaged length cannot request more than
    // MAX_LENGTH.
    out.assign(static_cast<std::size_t>(n), '\0');
    return get(out.data(), n);
}

// --- Writing ---------------------------------------------------------------------

CXArchive& CXArchive::operator<<(const CXRect& rect) {
    return *this << rect.left << rect.top << rect.right << rect.bottom;
}

CXArchive& CXArchive::operator<<(int64_t value) {
    unsigned char bytes[8];
    CLittleEndian::write(bytes, static_cast<uint64_t>(value), 8);
    put(bytes, 8);
    return *this;
}

CXArchive& CXArchive::operator<<(const char* text) {
    const std::size_t length = text ? std::strlen(text) : 0;
    const int n = length > static_cast<std::size_t>(INT32_MAX) ? INT32_MAX : static_cast<int>(length);
    *this << n;
    put(text, n);
    return *this;
}

CXArchive& CXArchive::operator<<(const CXString& text) {
    const int n = text.GetLength();
    *this << n;
    put(text.c_str(), n);
    return *this;
}

CXArchive& CXArchive::operator<<(bool value) {
    const unsigned char byte = value ? 1 : 0;
    put(&byte, 1);
    return *this;
}

// The conversion keeps the bit pattern, so -1 is written as four 0xFF bytes and getInt turns them
// back into -1.
CXArchive& CXArchive::operator<<(int value) { return *this << static_cast<uint32_t>(value); }

CXArchive& CXArchive::operator<<(uint32_t value) {
    unsigned char bytes[4];
    CLittleEndian::write32(bytes, value);
    put(bytes, 4);
    return *this;
}

CXArchive& CXArchive::operator<<(double value) { return *this << static_cast<int>(toThousandths(value)); }

// --- Reading -----------------------------------------------------------------------

CXArchive& CXArchive::operator>>(double* value) {
    int32_t stored;
    // A stored 1234 comes back as about 1.234, so a round trip loses what lies beyond the third
    // decimal. With a null pointer the four bytes are still consumed, which keeps the next read
    // aligned.
    if (getInt(stored) && value) *value = stored * 0.001;
    return *this;
}

CXArchive& CXArchive::operator>>(int64_t* value) {
    unsigned char bytes[8];
    if (get(bytes, 8) && value) *value = static_cast<int64_t>(CLittleEndian::read(bytes, 8));
    return *this;
}

CXArchive& CXArchive::operator>>(char* value) {
    char c;
    if (get(&c, 1) && value) *value = c;
    return *this;
}

CXArchive& CXArchive::operator>>(unsigned char* value) {
    unsigned char c;
    if (get(&c, 1) && value) *value = c;
    return *this;
}

CXArchive& CXArchive::operator>>(char** text) {
    int32_t n = 0;
    std::string bytes;
    // A length of 0 or less reads no bytes and is not a failure.
    if (getInt(n) && n > 0) getText(n, bytes);
    // getText may have filled the string with zeros before its read fell short, so it is emptied
    // to yield "".
    if (m_failed) bytes.clear();
    if (text) {
        *text = new char[bytes.size() + 1];
        // Copies the whole block and its terminator; unlike the CXString reader, bytes after an
        // embedded zero stay in the buffer.
        std::memcpy(*text, bytes.c_str(), bytes.size() + 1);
    }
    return *this;
}

CXArchive& CXArchive::operator>>(CXString* text) {
    int32_t n = 0;
    std::string bytes;
    if (getInt(n) && n > 0) getText(n, bytes);
    // The text ends at its first zero byte: to the engine a stored text is a terminated text.
    if (text) *text = m_failed ? "" : bytes.c_str();
    return *this;
}

CXArchive& CXArchive::operator>>(int* value) {
    int32_t stored;
    if (getInt(stored) && value) *value = stored;
    return *this;
}

CXArchive& CXArchive::operator>>(uint32_t* value) {
    int32_t stored;
    if (getInt(stored) && value) *value = static_cast<uint32_t>(stored);
    return *this;
}

CXArchive& CXArchive::operator>>(bool* value) {
    unsigned char byte;
    if (get(&byte, 1) && value) *value = byte != 0;
    return *this;
}

CXArchive& CXArchive::operator>>(CXRect* rect) {
    // The sides are gathered here first, so that a file ending after two of them leaves the
    // caller's rectangle unchanged.
    int32_t sides[4];
    for (int32_t& side : sides)
        if (!getInt(side)) return *this;
    if (rect) rect->Set(sides[0], sides[1], sides[2], sides[3]);
    return *this;
}

// --- Short strings, words and copies -------------------------------------------------

void CXArchive::writeShortString(const CXString& text) {
    // Only the low 8 bits of the length are kept: longer texts lose their tail.
    const unsigned char n = static_cast<unsigned char>(text.GetLength() & 0xFF);
    // A text of 300 characters gets length byte 44 and 44 bytes; one of 256 gets length 0 and no
    // bytes. Length and data agree, so the reader stays in step.
    put(&n, 1);
    put(text.c_str(), n);
}

void CXArchive::readShortString(CXString* text) {
    unsigned char n = 0;
    std::string bytes;
    if (get(&n, 1) && n > 0) getText(n, bytes);
    if (text) *text = m_failed ? "" : bytes.c_str();
}

CXArchive& CXArchive::FWrite(const CXString& text) {
    put(text.c_str(), text.GetLength());
    return *this;
}

CXArchive& CXArchive::FRead(CXString& text) {
    std::string word;
    char c = 0;
    // White space first, then the word up to the next white space, which stays unread.
    while (get(&c, 1) && isBlank(static_cast<unsigned char>(c))) {
    }
    // The data ended before a word began, which counts as a failed read.
    if (m_failed) {
        text = "";
        return *this;
    }
    word += c;
    while (static_cast<int>(word.size()) < MAX_WORD) {
        // Reads from the file directly instead of through get, because the end of the file
        // properly ends a word and must not mark the archive failed.
        if (m_file->Read(&c, 1) != 1) break;
        if (isBlank(static_cast<unsigned char>(c))) {
            // Steps back over the blank just read: from "ab c" the word is "ab" and the next read
            // starts at the space.
            m_file->Seek(-1, 1);
            break;
        }
        word += c;
    }
    text = word.c_str();
    return *this;
}

CXArchive& CXArchive::CopyFileA(const CXString& name) {
    CFile source(nullptr, name, CFile::MODE_READ | CFile::MODE_BINARY);
    if (source.LastError() != 0) return *this;
    char buffer[64 * 1024];
    for (;;) {
        const int n = source.Read(buffer, static_cast<int>(sizeof buffer));
        // Both the end of the source and a read error end the copy here, and neither marks this
        // archive failed.
        if (n < 1) break;
        put(buffer, n);
    }
    return *this;
}
