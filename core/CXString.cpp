/*
 * Implements a mutable, zero-terminated byte string with a tracked length and capacity, together
 * with its searching, cutting, case folding, number conversion, formatting and wildcard matching.
 * Growth follows one path: storageFor picks the present buffer or a new one, the text is copied,
 * and adopt then installs the result and frees the old buffer. That order lets a source text lie
 * inside the string being changed. A string can also run on memory lent by a holder until it
 * outgrows it. A moved-from string has no buffer, so the mutating methods check for null before
 * they write.
 */
#include "core/CXString.h"

#include "core/CStringTokenizer.h"
#include "core/CXArray.h"
#include "core/CXPoint.h"
#include "core/CXRect.h"
#include "platform/NumberText.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace {

// Case tables of the engine: ASCII letters and the nine Polish letter pairs
// of Windows-1250 (0x8C/0x9C, 0x8F/0x9F, 0xA3/0xB3, 0xA5/0xB9, 0xAF/0xBF,
// 0xC6/0xE6, 0xCA/0xEA, 0xD1/0xF1, 0xD3/0xF3). Every other byte maps to itself;
// the C locale is never consulted.
constexpr unsigned char kLower[256] = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,  // 0x00
    0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F,  // 0x10
    0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F,  // 0x20
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F,  // 0x30
    0x40, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F,  // 0x40
    0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F,  // 0x50
    0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F,  // 0x60
    0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x7B, 0x7C, 0x7D, 0x7E, 0x7F,  // 0x70
    0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x9C, 0x8D, 0x8E, 0x9F,  // 0x80
    0x90, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F,  // 0x90
    0xA0, 0xA1, 0xA2, 0xB3, 0xA4, 0xB9, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xBF,  // 0xA0
    0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF,  // 0xB0
    0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xE6, 0xC7, 0xC8, 0xC9, 0xEA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF,  // 0xC0
    0xD0, 0xF1, 0xD2, 0xF3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF,  // 0xD0
    0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF,  // 0xE0
    0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF,  // 0xF0
};

// Must stay the mirror of kLower: IsUpper asks whether kLower changes a byte, IsLower whether this
// table does, and equalsIgnoreCase folds through this table alone. A letter pair added to one
// table belongs in both.
constexpr unsigned char kUpper[256] = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,  // 0x00
    0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F,  // 0x10
    0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F,  // 0x20
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F,  // 0x30
    0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F,  // 0x40
    0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F,  // 0x50
    0x60, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F,  // 0x60
    0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x7B, 0x7C, 0x7D, 0x7E, 0x7F,  // 0x70
    0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F,  // 0x80
    0x90, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0x9B, 0x8C, 0x9D, 0x9E, 0x8F,  // 0x90
    0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF,  // 0xA0
    0xB0, 0xB1, 0xB2, 0xA3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xA5, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xAF,  // 0xB0
    0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF,  // 0xC0
    0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF,  // 0xD0
    0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xC6, 0xE7, 0xE8, 0xE9, 0xCA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF,  // 0xE0
    0xF0, 0xD1, 0xF2, 0xD3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF,  // 0xF0
};

// The capacity of a string built from text of n characters.
int builtCapacity(int n) { return n < 32 ? 32 : n + 32; }

// The length of a C text as the engine's signed 32-bit length.
int textLength(const char* text) { return text != nullptr ? static_cast<int>(std::strlen(text)) : 0; }

// The length itself is a valid result and points at the terminator, so a cut starting there is
// empty: index 9 in a text of 5 becomes 5.
int clampIndex(int i, int length) { return i < 0 ? 0 : (i > length ? length : i); }

} // namespace

// --- Storage ---------------------------------------------------------------------
//
// The capacity is the engine's; the buffer behind it holds at least
// capacity + 1 bytes (m_allocated). Where the engine replaced the buffer by one
// of a new capacity, a buffer that is already large enough is kept, and a
// buffer that grows by appending gets spare room (at least double), so that
// appending runs in amortised linear time. Neither is visible: the capacity
// follows the engine's rules exactly.

CXString::Storage CXString::storageFor(int capacity, bool spare) const {
    if (capacity < 0) capacity = 0;
    // The terminator needs one byte beyond the capacity, hence the strict comparison. Callers may
    // get their own buffer back, so they either skip the copy in that case or use memmove.
    if (m_buffer != nullptr && capacity < m_allocated) return {m_buffer, m_allocated};
    int size = capacity + 1;
    // The bound of 2^29 keeps m_allocated * 2 within an int. Growing a 33-byte buffer to capacity
    // 40 with spare room allocates 66 bytes instead of 41.
    if (spare && m_allocated > 0 && m_allocated < (1 << 29) && size < m_allocated * 2) size = m_allocated * 2;
    return {new char[static_cast<std::size_t>(size)], size};
}

// Call this only once the new buffer holds the text, because the old one is freed here. Lent
// memory is left to its holder, and the flag drops since the replacement is owned. Neither the
// length nor the terminator is touched, so the caller has to set both.
void CXString::adopt(Storage storage, int capacity) {
    if (storage.buffer != m_buffer) {
        if (!m_borrowed) delete[] m_buffer;
        m_borrowed = false;
        m_buffer = storage.buffer;
        m_allocated = storage.size;
    }
    m_capacity = capacity < 0 ? 0 : capacity;
}

// --- Construction and assignment ----------------------------------------------

CXString::CXString() : CXString(nullptr, 0, 32) {}

CXString::CXString(const char* text) : CXString(text, textLength(text)) {}

CXString::CXString(const char* text, int count) : CXString(text, count, -1) {}

// The other copying constructors end up here. A negative capacity asks for the default one, so 5
// characters get 32 and 40 characters get 72, while a capacity below the text is raised to its
// length. A null text or a negative count gives an empty string that still has a buffer.
CXString::CXString(const char* text, int count, int capacity) {
    if (text == nullptr || count < 0) count = 0;
    // Never read beyond the text's own terminator.
    if (count > 0) count = static_cast<int>(strnlen(text, static_cast<std::size_t>(count)));
    if (capacity < 0) capacity = builtCapacity(count);
    if (capacity < count) capacity = count;
    m_length = count;
    m_capacity = capacity;
    m_allocated = capacity + 1;
    m_buffer = new char[static_cast<std::size_t>(m_allocated)];
    if (count > 0) std::memcpy(m_buffer, text, static_cast<std::size_t>(count));
    m_buffer[count] = '\0';
}

CXString::CXString(std::string_view text) : CXString(text.data(), static_cast<int>(text.size())) {}

// Only the low byte of n counts, so 321 gives the same text as 65, and a low byte of zero gives an
// empty string.
CXString::CXString(int n) : CXString(nullptr, 0, 32) {
    // The caller (RUNONTIMER) means the one-character string of this character code.
    char c = static_cast<char>(static_cast<unsigned char>(n));
    m_buffer[0] = c;
    m_buffer[1] = '\0';
    m_length = c != '\0' ? 1 : 0;
}

// The copy takes over the capacity as well as the text, so it will grow at the same points as the
// original.
CXString::CXString(const CXString& other) : CXString(other.c_str(), other.m_length, other.m_capacity) {}

// An owned buffer changes hands and leaves other with no buffer, length 0 and capacity 0; other
// must be nulled, or both destructors would free the same memory. Lent memory cannot change hands,
// so its text is copied.
CXString::CXString(CXString&& other) noexcept
    : m_length(other.m_length), m_capacity(other.m_capacity), m_buffer(other.m_buffer), m_allocated(other.m_allocated) {
    if (other.m_borrowed) {
        // The holder's memory stays with the holder.
        m_allocated = m_capacity + 1;
        m_buffer = new char[static_cast<std::size_t>(m_allocated)];
        std::memcpy(m_buffer, other.m_buffer, static_cast<std::size_t>(m_length) + 1);
        return;
    }
    other.m_length = 0;
    other.m_capacity = 0;
    other.m_buffer = nullptr;
    other.m_allocated = 0;
}

// The holder must supply at least borrowedRoom(text.size()) bytes and keep them alive as long as
// the string uses them. Cutting at a zero byte only shortens the text, so room measured for the
// full size is still enough. The first growth past this room moves the text to owned memory
// through adopt.
CXString::CXString(std::string_view text, char* room) {
    // Cut at a zero byte, as every other construction from bytes (names are short: no library call).
    std::size_t length = 0;
    while (length < text.size() && text[length] != '\0') ++length;
    const int count = static_cast<int>(length);
    m_length = count;
    m_capacity = builtCapacity(count);
    m_allocated = m_capacity + 1;
    m_buffer = room;
    m_borrowed = true;
    if (count > 0) std::memcpy(m_buffer, text.data(), length);
    m_buffer[count] = '\0';
}

// Must use the same rule as the constructor that writes into the room: 10 characters need 33 bytes
// and 40 need 73.
std::size_t CXString::borrowedRoom(std::size_t length) {
    return static_cast<std::size_t>(builtCapacity(static_cast<int>(length))) + 1;
}

CXString::~CXString() {
    if (!m_borrowed) delete[] m_buffer;
}

CXString CXString::build(const char* text, int count, int capacity) { return CXString(text, count, capacity); }

void CXString::ensureBuffer() {
    if (m_buffer != nullptr) return;
    adopt(storageFor(32, false), 32);
    m_length = 0;
    m_buffer[0] = '\0';
}

// Keeps as much text as the new capacity holds: capacity 4 on a text of 10 leaves the first 4
// characters. The copy comes before adopt, which frees the old buffer, and the terminator goes in
// last because it belongs to whichever buffer won.
void CXString::reallocate(int capacity, bool spare) {
    if (capacity < 0) capacity = 0;
    Storage storage = storageFor(capacity, spare);
    int keep = m_length < capacity ? m_length : capacity;
    if (storage.buffer != m_buffer && keep > 0) std::memcpy(storage.buffer, m_buffer, static_cast<std::size_t>(keep));
    adopt(storage, capacity);
    m_buffer[keep] = '\0';
    m_length = keep;
}

// Growth starts when count reaches the capacity, not when it passes it: with capacity 32, a text
// of 31 stays in place and one of 32 raises the capacity to 64. Both copies use memmove because
// the text may overlap the buffer that is being written.
void CXString::assign(const char* text, int count) {
    if (m_buffer == nullptr || count >= m_capacity) {
        // The text may lie in the old buffer, which stays alive until adopt.
        int capacity = count + 32;
        Storage storage = storageFor(capacity, false);
        if (count > 0) std::memmove(storage.buffer, text, static_cast<std::size_t>(count));
        adopt(storage, capacity);
    } else if (count > 0) {
        std::memmove(m_buffer, text, static_cast<std::size_t>(count));
    }
    m_buffer[count] = '\0';
    m_length = count;
}

// Appending 5 characters to 30 at capacity 32 makes 35, so the capacity becomes 67. The old text
// and the new piece are both copied before adopt, which lets a string be appended to itself, and
// the terminator is written afterwards because such a piece may begin in this very buffer.
void CXString::append(const char* text, int count) {
    int total = m_length + count;
    if (m_buffer != nullptr && total < m_capacity) {
        if (count > 0) std::memmove(m_buffer + m_length, text, static_cast<std::size_t>(count));
    } else {
        int capacity = total + 32;
        Storage storage = storageFor(capacity, true);
        if (storage.buffer != m_buffer && m_length > 0) std::memcpy(storage.buffer, m_buffer, static_cast<std::size_t>(m_length));
        if (count > 0) std::memmove(storage.buffer + m_length, text, static_cast<std::size_t>(count));
        adopt(storage, capacity);
    }
    m_buffer[total] = '\0';
    m_length = total;
}

CXString& CXString::operator=(const CXString& other) {
    if (this == &other) return *this;
    // Capacities are compared here, not lengths. When the branch is skipped the other text still
    // fits, as a length never exceeds its capacity. When it is taken, 3 characters from a string
    // of capacity 64 raise a capacity of 32 to 35, not to 64.
    if (m_buffer == nullptr || other.m_capacity > m_capacity) {
        int capacity = other.m_length + 32;
        adopt(storageFor(capacity, false), capacity);
    }
    std::memcpy(m_buffer, other.c_str(), static_cast<std::size_t>(other.m_length));
    m_buffer[other.m_length] = '\0';
    m_length = other.m_length;
    return *this;
}

CXString& CXString::operator=(const char* text) {
    // Null leaves the present text alone, unlike construction from null, which gives an empty
    // string.
    if (text == nullptr) return *this;
    assign(text, textLength(text));
    return *this;
}

CXString& CXString::operator=(char c) {
    // Two bytes are written below, so a capacity of 0, as an empty fill leaves behind, is raised
    // first.
    if (m_buffer == nullptr || m_capacity < 1) reallocate(m_capacity < 32 ? 32 : m_capacity, false);
    m_buffer[0] = c;
    m_buffer[1] = '\0';
    m_length = c != '\0' ? 1 : 0;
    return *this;
}

CXString& CXString::operator=(int value) {
    std::string text = platform::NumberText::itoa(value);
    assign(text.c_str(), static_cast<int>(text.size()));
    return *this;
}

CXString& CXString::operator=(double value) {
    // The 9 is a number of significant digits, whereas toString(double) asks for 5 places after
    // the point.
    std::string text = platform::NumberText::gcvt(value, 9);
    assign(text.c_str(), static_cast<int>(text.size()));
    return *this;
}

// --- Appending -----------------------------------------------------------------

CXString& CXString::operator+=(const CXString& other) {
    append(other.c_str(), other.m_length);
    return *this;
}

CXString& CXString::operator+=(const char* text) {
    if (text != nullptr) append(text, textLength(text));
    return *this;
}

CXString& CXString::operator+=(char c) {
    // A zero byte would end the text early while the length went on counting, so it is ignored.
    if (c == '\0') return *this;
    // Growth comes two places before the end: at capacity 32 the 31st character finds length 30
    // and doubles the capacity to 64. removeTag repeats this rule when it works out its capacity,
    // so the two must change together.
    if (m_buffer == nullptr || !(m_length < m_capacity - 2)) {
        // The engine doubles here; a tiny capacity (FillWith) still gets room.
        int capacity = m_capacity * 2;
        // After a fill with one character the capacity is 1; doubling gives 2, which is below the
        // 3 needed, so 33 is used.
        if (capacity < m_length + 2) capacity = m_length + 32;
        reallocate(capacity, true);
    }
    m_buffer[m_length++] = c;
    m_buffer[m_length] = '\0';
    return *this;
}

CXString& CXString::operator+=(int value) {
    // The test does not look at the number itself: at capacity 32 even a single digit doubles the
    // capacity once the length is 12. The append below then finds its room and does not grow a
    // second time.
    if (m_buffer == nullptr || m_length >= m_capacity - 20) {
        // Doubling, and in any case room for the longest number (11 characters).
        int capacity = m_capacity * 2;
        if (capacity < m_length + 12) capacity = m_length + 32;
        reallocate(capacity, true);
    }
    std::string text = platform::NumberText::itoa(value);
    append(text.c_str(), static_cast<int>(text.size()));
    return *this;
}

CXString& CXString::operator+=(double) { return *this; }

// Writing through the pointer does not update the length, and the pointer is stale as soon as an
// operation replaces the buffer.
char* CXString::GetBuffer() {
    ensureBuffer();
    return m_buffer;
}

// --- Concatenation and comparison ------------------------------------------------

CXString operator+(const CXString& a, const char* b) {
    int lengthB = textLength(b);
    int total = a.m_length + lengthB;
    // Reserving for the total up front means the append below never reallocates. With capacity 32
    // on the left, 10 + 5 characters keep 32, while 30 + 10 get 72.
    CXString s = CXString::build(a.c_str(), a.m_length, total < a.m_capacity ? a.m_capacity : total + 32);
    s.append(b, lengthB);
    return s;
}

CXString operator+(const char* a, const CXString& b) {
    int lengthA = textLength(a);
    // A plain text has no capacity of its own, so it is given the one a string built from it would
    // have.
    int capacityA = builtCapacity(lengthA);
    int total = lengthA + b.m_length;
    CXString s = CXString::build(a, lengthA, total < capacityA ? capacityA : total + 32);
    s.append(b.c_str(), b.m_length);
    return s;
}

CXString operator+(const CXString& a, const CXString& b) {
    int total = a.m_length + b.m_length;
    CXString s = CXString::build(a.c_str(), a.m_length, total < a.m_capacity ? a.m_capacity : total + 32);
    s.append(b.c_str(), b.m_length);
    return s;
}

// Appending in place follows the same capacity rule as the copies above:
// the left capacity when the total fits below it, else total + 32.
CXString operator+(CXString&& a, const char* b) {
    a += b;
    // The result takes over the buffer of a, which is left without one; a named object passed here
    // with std::move is empty afterwards.
    return std::move(a);
}

CXString operator+(CXString&& a, const CXString& b) {
    a += b;
    return std::move(a);
}

bool operator==(const CXString& a, const CXString& b) { return std::strcmp(a.c_str(), b.c_str()) == 0; }
// Null compares equal to an empty string instead of reaching strcmp.
bool operator==(const CXString& a, const char* b) { return std::strcmp(a.c_str(), b != nullptr ? b : "") == 0; }
bool operator==(const char* a, const CXString& b) { return b == a; }
bool operator!=(const CXString& a, const CXString& b) { return !(a == b); }
bool operator!=(const CXString& a, const char* b) { return !(a == b); }
bool operator!=(const char* a, const CXString& b) { return !(b == a); }
// The order is that of unsigned byte values, with no locale or case folding, so Z sorts before a.
bool operator<(const CXString& a, const CXString& b) { return std::strcmp(a.c_str(), b.c_str()) < 0; }

bool CXString::equals(const CXString& other) const { return *this == other; }

bool CXString::equalsIgnoreCase(const CXString& other) const {
    // The same as comparing upper-cased copies, without making them.
    const auto* a = reinterpret_cast<const unsigned char*>(c_str());
    const auto* b = reinterpret_cast<const unsigned char*>(other.c_str());
    for (;; ++a, ++b) {
        if (kUpper[*a] != kUpper[*b]) return false;
        // Only the zero byte folds to zero, so once the folded bytes agree and a has ended, b has
        // ended too.
        if (*a == 0) return true;
    }
}

// An empty s is a prefix of every string, and in the same way endsWith accepts it as an ending.
bool CXString::startsWith(const CXString& s) const {
    return m_length >= s.m_length && std::memcmp(c_str(), s.c_str(), static_cast<std::size_t>(s.m_length)) == 0;
}

bool CXString::endsWith(const CXString& s) const {
    return m_length >= s.m_length &&
           std::memcmp(c_str() + (m_length - s.m_length), s.c_str(), static_cast<std::size_t>(s.m_length)) == 0;
}

// --- Access and search ---------------------------------------------------------------

char CXString::GetAt(int i) const {
    // Only -1 is a shorthand, for the last character; on an empty string it stays -1 and gives the
    // zero byte like any other index outside the text.
    if (i == -1) i = m_length - 1;
    if (i < 0 || i >= m_length) return '\0';
    return m_buffer[i];
}

int CXString::Find(char c, int start) const {
    // A start equal to the length is allowed and finds nothing. The loop stops at the terminator
    // before comparing, so a search for the zero byte gives -1.
    if (start < 0 || start > m_length) return -1;
    const char* text = c_str();
    for (int i = start; text[i] != '\0'; ++i)
        if (text[i] == c) return i;
    return -1;
}

// The start is an exclusive upper bound: in a.b.c a search for the dot from 3 tests indices 2 down
// to 0 and answers 1, not 3. A start of -1, or one past the end, covers the whole text.
int CXString::FindLast(char c, int start) const {
    if (start == -1 || start > m_length) start = m_length;
    if (start < 0) return -1;
    const char* text = c_str();
    for (int i = start - 1; i >= 0; --i)
        if (text[i] == c) return i;
    return -1;
}

int CXString::FindSubString(const CXString& s, int start) const {
    if (start < 0 || start > m_length) return -1;
    const char* text = c_str();
    // The check above keeps text + start no further than the terminator, so strstr begins inside
    // the buffer. An empty s is found at start itself.
    const char* found = std::strstr(text + start, s.c_str());
    return found != nullptr ? static_cast<int>(found - text) : -1;
}

// The answer counts from the beginning of the text, not from start: na in banana from 3 gives 4.
// The last position tried is the length minus that of s, so the comparison stays inside the text.
int CXString::indexOf(const CXString& s, int start) const {
    if (start < 0) return -1;
    const char* text = c_str();
    const char* key = s.c_str();
    // With an empty s the terminator at index length matches, as in the engine.
    for (int i = start; i <= m_length - s.m_length; ++i)
        if (text[i] == key[0] && std::memcmp(text + i, key, static_cast<std::size_t>(s.m_length)) == 0) return i;
    return -1;
}

// The set is a bag of single bytes whose order does not matter; an empty set matches nothing.
int CXString::findOneOf(const CXString& set, int start) const {
    if (start < 0) return -1;
    const char* text = c_str();
    for (int i = start; i < m_length; ++i)
        if (std::memchr(set.c_str(), text[i], static_cast<std::size_t>(set.m_length)) != nullptr) return i;
    return -1;
}

int CXString::getCount(unsigned char c) const {
    const char* text = c_str();
    int count = 0;
    for (int i = 0; i < m_length; ++i)
        if (static_cast<unsigned char>(text[i]) == c) ++count;
    return count;
}

// --- Substrings ------------------------------------------------------------------------

CXString CXString::Left(int n) const {
    n = clampIndex(n, m_length);
    // The piece inherits the full capacity of its source, however short it is, as Mid does too;
    // Right takes the default capacity for its own length.
    return build(c_str(), n, m_capacity);
}

// Here n is the index where the result begins, not a number of characters: hello with 2 gives llo.
// The other two right methods count the same way.
CXString CXString::Right(int n) const {
    n = clampIndex(n, m_length);
    return CXString(c_str() + n, m_length - n);
}

// The end is an exclusive index, not a length: hello from 1 to 3 gives el. An end at or before
// start gives an empty string.
CXString CXString::Mid(int start, int end) const {
    start = clampIndex(start, m_length);
    end = clampIndex(end, m_length);
    return build(c_str() + start, end > start ? end - start : 0, m_capacity);
}

// Serves left, right and mid when they write to another string. It follows the capacity rule of
// assign, including growth when count equals the capacity, and out may be the very string the text
// comes from, as both copies use memmove.
void CXString::copyInto(const char* text, int count, CXString* out) {
    if (out == nullptr) return;
    if (out->m_buffer == nullptr || out->m_capacity <= count) {
        // The text may be the target's own: its buffer stays alive until adopt.
        int capacity = count + 32;
        Storage storage = out->storageFor(capacity, false);
        if (count > 0) std::memmove(storage.buffer, text, static_cast<std::size_t>(count));
        out->adopt(storage, capacity);
    } else if (count > 0) {
        std::memmove(out->m_buffer, text, static_cast<std::size_t>(count));
    }
    out->m_buffer[count] = '\0';
    out->m_length = count;
}

void CXString::left(int n, CXString* out) const {
    n = clampIndex(n, m_length);
    copyInto(c_str(), n, out);
}

void CXString::right(int n, CXString* out) const {
    n = clampIndex(n, m_length);
    copyInto(c_str() + n, m_length - n, out);
}

void CXString::mid(int start, int end, CXString* out) const {
    start = clampIndex(start, m_length);
    end = clampIndex(end, m_length);
    copyInto(c_str() + start, end > start ? end - start : 0, out);
}

// The in-place cuts only shorten the text, so they keep the buffer and the capacity unchanged.
void CXString::left(int n) {
    if (m_buffer == nullptr) return;
    m_length = clampIndex(n, m_length);
    m_buffer[m_length] = '\0';
}

void CXString::right(int n) {
    if (m_buffer == nullptr) return;
    n = clampIndex(n, m_length);
    // The extra byte carries the terminator along with the text.
    std::memmove(m_buffer, m_buffer + n, static_cast<std::size_t>(m_length - n) + 1);
    m_length -= n;
}

void CXString::mid(int start, int end) {
    if (m_buffer == nullptr) return;
    start = clampIndex(start, m_length);
    end = clampIndex(end, m_length);
    int count = end > start ? end - start : 0;
    if (count > 0) std::memmove(m_buffer, m_buffer + start, static_cast<std::size_t>(count));
    m_buffer[count] = '\0';
    m_length = count;
}

CXString& CXString::Replace(char a, char b) {
    for (int i = 0; i < m_length; ++i)
        if (m_buffer[i] == a) m_buffer[i] = b;
    return *this;
}

CXString CXString::replace(const CXString& from, const CXString& to) const {
    // An empty search text would match at every position without moving i forward, so the loop
    // below would never end.
    if (from.m_length == 0) return CXString(view());
    std::string result;
    result.reserve(static_cast<std::size_t>(m_length));
    int i = 0;
    for (int at = indexOf(from, 0); at >= 0; at = indexOf(from, i)) {
        result.append(c_str() + i, static_cast<std::size_t>(at - i));
        result.append(to.view());
        // The search goes on behind the match and never looks at inserted text: replacing aa by b
        // in aaa gives ba, and a replacement that contains the search text is not expanded again.
        i = at + from.m_length;
    }
    result.append(c_str() + i, static_cast<std::size_t>(m_length - i));
    return CXString(std::string_view(result));
}

// The string becomes its own part from start onward, with the first occurrence there replaced:
// abcabc with start 3, changing b to x, becomes axc.
void CXString::replaceOnce(const CXString& from, const CXString& to, int start) {
    start = clampIndex(start, m_length);
    std::string result(c_str() + start, static_cast<std::size_t>(m_length - start));
    // An empty from has no occurrence to replace.
    std::size_t at = from.m_length > 0 ? result.find(from.view()) : std::string::npos;
    if (at != std::string::npos) result.replace(at, static_cast<std::size_t>(from.m_length), to.view());
    assign(result.c_str(), static_cast<int>(result.size()));
}

void CXString::removeTag(const CXString& tag) {
    if (m_buffer == nullptr) return;
    const char* text = m_buffer;
    std::string result;
    result.reserve(static_cast<std::size_t>(m_length));
    int i = 0;
    while (i < m_length) {
        // The tag name is compared as a prefix right after the opening bracket, so attributes
        // behind it do not prevent a match. A closing tag is removed only when the given tag
        // itself begins with the slash.
        if (text[i] == '<' && i + 1 + tag.m_length <= m_length &&
            std::memcmp(text + i + 1, tag.c_str(), static_cast<std::size_t>(tag.m_length)) == 0) {
            const void* close = std::memchr(text + i + 1 + tag.m_length, '>',
                                            static_cast<std::size_t>(m_length - (i + 1 + tag.m_length)));
            if (close == nullptr) {
                // A tag that never closes: the rest of the text stays as it is.
                result.append(text + i, static_cast<std::size_t>(m_length - i));
                break;
            }
            i = static_cast<int>(static_cast<const char*>(close) - text) + 1;
            continue;
        }
        result += text[i++];
    }
    // The engine collected the result character by character in a new string
    // (capacity 32, doubling): the result stays in this buffer unless that
    // working copy outgrew this string's capacity.
    int length = static_cast<int>(result.size());
    int working = 32;
    // Applies the growth rule of appending single characters: a result of 30 stays at 32, while
    // one of 31 takes the working size to 64. A string of capacity 32 then ends with 31 + 32 = 63.
    // Replacing the buffer here loses nothing, as the text is held in result.
    for (int l = 0; l < length; ++l)
        if (!(l < working - 2)) working *= 2;
    if (working > m_capacity) adopt(storageFor(length + 32, false), length + 32);
    std::memcpy(m_buffer, result.data(), result.size());
    m_buffer[length] = '\0';
    m_length = length;
}

// Words count from 0 and a run of separators counts as one, so leading blanks do not produce an
// empty first word. An empty string is the answer for a negative n and when the text has fewer
// words.
CXString CXString::getWord(int n) const {
    if (n < 0) return CXString();
    const char* text = c_str();
    auto separator = [](char c) { return c == ' ' || c == '\n' || c == '\t'; };
    int i = 0;
    for (int word = 0;; ++word) {
        while (i < m_length && separator(text[i])) ++i;
        if (i >= m_length) return CXString();
        int start = i;
        while (i < m_length && !separator(text[i])) ++i;
        if (word == n) return CXString(text + start, i - start);
    }
}

// The capacity becomes exactly n, even when that is less than before, so the next append has to
// raise it.
void CXString::FillWith(unsigned char c, int n) {
    if (n < 0) n = 0;
    adopt(storageFor(n, false), n);
    if (c == 0) n = 0;  // zero bytes would end the text at once
    std::memset(m_buffer, c, static_cast<std::size_t>(n));
    m_buffer[n] = '\0';
    m_length = n;
}

CXString& CXString::LTrim(unsigned char c) {
    // Zero is refused as the character to trim, since it marks the end of the text and not a part
    // of it.
    if (m_buffer == nullptr || c == 0) return *this;
    int n = 0;
    while (n < m_length && static_cast<unsigned char>(m_buffer[n]) == c) ++n;
    if (n > 0) {
        std::memmove(m_buffer, m_buffer + n, static_cast<std::size_t>(m_length - n) + 1);
        m_length -= n;
    }
    return *this;
}

CXString& CXString::RTrim(unsigned char c) {
    if (m_buffer == nullptr || c == 0) return *this;
    while (m_length > 0 && static_cast<unsigned char>(m_buffer[m_length - 1]) == c) --m_length;
    m_buffer[m_length] = '\0';
    return *this;
}

CXString& CXString::AllTrim(unsigned char c) {
    // Trimming the right end first leaves fewer bytes for LTrim to move down.
    RTrim(c);
    return LTrim(c);
}

// --- Case ------------------------------------------------------------------------------------

unsigned char CXString::toLowerChar(unsigned char c) { return kLower[c]; }

unsigned char CXString::toUpperChar(unsigned char c) { return kUpper[c]; }

CXString& CXString::Lower() {
    for (int i = 0; i < m_length; ++i) m_buffer[i] = static_cast<char>(kLower[static_cast<unsigned char>(m_buffer[i])]);
    return *this;
}

CXString& CXString::Upper() {
    for (int i = 0; i < m_length; ++i) m_buffer[i] = static_cast<char>(kUpper[static_cast<unsigned char>(m_buffer[i])]);
    return *this;
}

bool CXString::IsUpper(int i) const {
    if (i < 0 || i >= m_length) return false;
    auto c = static_cast<unsigned char>(m_buffer[i]);
    return kLower[c] != c;  // an upper-case letter is one that has a lower-case form
}

// A single byte without a lower-case form, such as a digit or a space, makes the answer false, so
// AB1 is not upper case. An empty string counts as upper case, and IsLower accepts it as well.
bool CXString::IsUpper() const {
    for (int i = 0; i < m_length; ++i)
        if (!IsUpper(i)) return false;
    return true;
}

bool CXString::IsLower() const {
    for (int i = 0; i < m_length; ++i) {
        auto c = static_cast<unsigned char>(m_buffer[i]);
        if (kUpper[c] == c) return false;
    }
    return true;
}

// --- Numbers and values --------------------------------------------------------------------

bool CXString::isNumber() const { return toNumber() != 0; }
int CXString::toNumber() const { return platform::NumberText::atoi(c_str()); }
int CXString::toLong() const { return platform::NumberText::atol(c_str()); }
double CXString::toDouble() const { return platform::NumberText::atof(c_str()); }
// Only the word itself counts, in any mix of cases; 1 or yes gives false.
bool CXString::toBool() const { return equalsIgnoreCase("TRUE"); }
bool CXString::toBool(const CXString& s) { return s.equalsIgnoreCase("true"); }
int CXString::toNumber(const CXString& s) { return s.toNumber(); }
int CXString::toLong(const CXString& s) { return s.toLong(); }
double CXString::toDouble(const CXString& s) { return s.toDouble(); }

CXPoint CXString::toPoint() const {
    CStringTokenizer tokens(*this, ".|, ");
    // Each token is read in a statement of its own because nextToken advances the tokenizer and
    // C++ does not fix the order in which arguments are evaluated. toRect relies on the same
    // arrangement.
    int x = tokens.nextToken().toNumber();
    int y = tokens.nextToken().toNumber();
    return CXPoint(x, y);
}

CXRect CXString::toRect() const {
    CStringTokenizer tokens(*this, ".|, ");
    int left = tokens.nextToken().toNumber();
    int top = tokens.nextToken().toNumber();
    int right = tokens.nextToken().toNumber();
    int bottom = tokens.nextToken().toNumber();
    return CXRect(left, top, right, bottom);
}

// The caller owns the array and each string in it; releaseToVector frees both.
CXArray* CXString::toVector(const CXString& separators) const {
    auto* array = new CXArray(101, 0.75f);
    CStringTokenizer tokens(*this, separators);
    while (tokens.hasMoreTokens()) array->add(new CXString(tokens.nextToken()));
    return array;
}

CXArray* CXString::toVector() const { return toVector(", \n\r"); }

void CXString::releaseToVector(CXArray* array) {
    if (array == nullptr) return;
    // The elements are deleted as CXString, so only arrays filled with such strings, as toVector
    // makes them, may come here. They go before the array, which is the only record of them.
    for (int i = 0; i < array->getSize(); ++i) delete static_cast<CXString*>(array->at(i));
    delete array;
}

CXString CXString::toString(bool value) { return CXString(value ? "TRUE" : "FALSE"); }

CXString CXString::toString(int value) { return CXString(std::string_view(platform::NumberText::itoa(value))); }

CXString CXString::toString(double value) {
    if (value == 0.0) return CXString("0");
    int point = 0;
    bool negative = false;
    std::string digits = platform::NumberText::fcvt(value, 5, &point, &negative);
    // A value too small to leave any digit at five places is written as plain 0, without a sign.
    if (digits.empty()) return CXString("0");
    std::string text = negative ? "-" : "";
    if (point > 0) {
        // Digits 1250000 with point 2 become 12.50000. The bound by the number of digits matters
        // for the last append, which would throw if it started beyond the end of the digits.
        std::size_t whole = static_cast<std::size_t>(point) < digits.size() ? static_cast<std::size_t>(point) : digits.size();
        text.append(digits, 0, whole);
        text += '.';
        text.append(digits, whole, std::string::npos);
    } else {
        text += "0.";
        // A point of zero or below counts the zeros between the decimal point and the first digit:
        // digits 5000 with point -1 become 0.05000.
        text.append(static_cast<std::size_t>(-point), '0');
        text += digits;
    }
    return CXString(std::string_view(text));
}

// --- Format ------------------------------------------------------------------------------------

CXString& CXString::formatted(const char* format, ...) {
    // The engine's buffer: at most 255 characters and the terminator.
    char text[256];
    text[0] = '\0';
    if (format != nullptr) {
        va_list arguments;
        va_start(arguments, format);
        // Longer output is cut at 255 characters and still terminated, so only a negative result
        // needs handling.
        int written = std::vsnprintf(text, sizeof text, format, arguments);
        va_end(arguments);
        if (written < 0) text[0] = '\0';
    }
    // The string changes only after formatting has finished, so one of the arguments may be this
    // string's own text. A null format ends here as an empty string.
    return *this = static_cast<const char*>(text);
}

CXString& CXString::Format(const char* format, int a) { return formatted(format, a); }
CXString& CXString::Format(const char* format, int a, int b) { return formatted(format, a, b); }
// A class object cannot pass through the variable arguments as text, so the overloads hand over
// the character pointer. The conversions in the format must match the overload's types in order,
// here a single %s.
CXString& CXString::Format(const char* format, const CXString& a) { return formatted(format, a.c_str()); }
CXString& CXString::Format(const char* format, const CXString& a, int b) { return formatted(format, a.c_str(), b); }
CXString& CXString::Format(const char* format, const CXString& a, int b, const CXString& c) {
    return formatted(format, a.c_str(), b, c.c_str());
}
CXString& CXString::Format(const char* format, const CXString& a, int b, int c) {
    return formatted(format, a.c_str(), b, c);
}

// --- File filters --------------------------------------------------------------------------------

bool CXString::FilterFits(const CXString& name) const {
    // Without this shortcut the pattern *.* would demand a dot, and names that have none would be
    // refused.
    if (*this == "*" || *this == "*.*") return true;
    // Whole-name match with '?' and '*', backtracking only to the last '*'.
    const char* p = c_str();
    const char* s = name.c_str();
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*s != '\0') {
        // The star is tested before the literal comparison, so a star in the name cannot use up
        // the one in the pattern. It first matches nothing; star and resume record where to come
        // back to.
        if (*p == '*') {
            star = p++;
            resume = s;
        } else if (*p == '?' || *p == *s) {
            ++p;
            ++s;
        } else if (star != nullptr) {
            // On a mismatch the last star swallows one more character and the rest of the pattern
            // is tried again. For *.txt against a.b.txt, the star grows until it covers a.b and
            // .txt fits the end. Letters must agree in case.
            p = star + 1;
            s = ++resume;
        } else {
            return false;
        }
    }
    while (*p == '*') ++p;
    // The name is used up here, so the match holds only if nothing but stars was left of the
    // pattern.
    return *p == '\0';
}
