#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class CXArray;
class CXPoint;
class CXRect;

// The engine's own string: 8-bit Windows-1250 text in a zero-terminated
// buffer with an explicit length and capacity, passed by value everywhere.
//
// The capacity is the size the string considers its buffer to have and
// follows the engine's growth rules (32 for short texts, length + 32 when
// it must grow, doubling when single characters or numbers are appended).
// The buffer itself always holds capacity + 1 bytes, so the terminating zero
// has room whatever the capacity; the length never exceeds the capacity.
//
// Indices outside the string are tolerated: a character read there is 0,
// substring and trim indices are clamped into [0, length] (so the part outside
// the string is empty and changes nothing), and a search that starts outside
// the string finds nothing, except where the engine defines a meaning
// (GetAt(-1) is the last character, FindLast with -1 starts at the end, a
// larger FindLast start counts as the length). A string whose buffer is null
// (only a string that was moved from) behaves as empty.
class CXString {
public:
    /// Empty string of capacity 32.
    CXString();
    /// Copy of the text (capacity 32 below 32 characters, else length + 32);
    /// a null pointer gives the empty string.
    CXString(const char* text);
    /// Copy of the first `count` bytes of the text (capacity by the rule for built strings).
    CXString(const char* text, int count);
    /// Copy of a std text (capacity by the rule for built strings).
    explicit CXString(std::string_view text);
    /// The one-character string with the character code n (the empty string for code 0).
    explicit CXString(int n);
    /// Copy with the source's capacity.
    CXString(const CXString& other);
    /// Takes the source's buffer and capacity; the source is left empty. A source whose buffer is
    /// borrowed is copied instead and left as it is.
    CXString(CXString&& other) noexcept;
    /// Copy of the text (capacity by the rule for built strings) kept in `room`, memory of the caller's
    /// of at least borrowedRoom(text.size()) bytes that outlives the string: the string never frees it
    /// and moves to a buffer of its own when it needs a larger one. Lets an object hold a string and its
    /// text in one allocation.
    CXString(std::string_view text, char* room);
    /// The bytes a borrowed buffer needs for a text of that length.
    static std::size_t borrowedRoom(std::size_t length);
    virtual ~CXString();

    /// Takes the source's text; the buffer is replaced (capacity source length + 32)
    /// only when the source's capacity is larger.
    CXString& operator=(const CXString& other);
    /// Takes the text; a null pointer leaves the string unchanged; the buffer is
    /// replaced (capacity n + 32) when the length n is not smaller than the capacity.
    CXString& operator=(const char* text);
    /// The one-character string (empty for the zero character); the capacity stays.
    CXString& operator=(char c);
    /// The decimal text of the number.
    CXString& operator=(int value);
    /// The number with 9 significant digits in the C runtime's _gcvt form.
    CXString& operator=(double value);

    /// Appends the text (grows to total + 32 when total ≥ capacity).
    CXString& operator+=(const CXString& other);
    /// Appends the text (a null pointer appends nothing).
    CXString& operator+=(const char* text);
    /// Appends one character, doubling the capacity when length ≥ capacity − 2
    /// (the zero character appends nothing).
    CXString& operator+=(char c);
    /// Appends the decimal text, doubling the capacity when length ≥ capacity − 20.
    CXString& operator+=(int value);
    /// Leaves the string unchanged: a double is never appended (callers rely on that).
    CXString& operator+=(double value);

    // --- Plain access -------------------------------------------------------

    /// The number of characters before the terminating zero.
    int GetLength() const { return m_length; }
    /// The capacity by the engine's growth rules.
    int GetCapacity() const { return m_capacity; }
    /// The characters, terminated by a zero (never null).
    char* GetBuffer();
    /// The characters, terminated by a zero (never null).
    const char* GetBuffer() const { return c_str(); }
    /// The characters, terminated by a zero (never null).
    const char* c_str() const { return m_buffer != nullptr ? m_buffer : ""; }
    /// A copy of the text as a std string.
    std::string str() const { return std::string(c_str(), static_cast<std::size_t>(m_length)); }
    /// A view of the text.
    std::string_view view() const { return std::string_view(c_str(), static_cast<std::size_t>(m_length)); }

    // --- Comparison ---------------------------------------------------------

    /// Exact, byte-wise.
    bool equals(const CXString& other) const;
    /// Both sides upper-cased (Windows-1250 table) on copies, then compared.
    bool equalsIgnoreCase(const CXString& other) const;
    /// Whether the first s-length characters equal s (an empty s gives true).
    bool startsWith(const CXString& s) const;
    /// Whether the last s-length characters equal s (an empty s gives true).
    bool endsWith(const CXString& s) const;

    // --- Access and search --------------------------------------------------

    /// The character at i; -1 gives the last character; 0 outside the string.
    char GetAt(int i) const;
    /// The last character (0 for the empty string).
    char lastChar() const { return GetAt(-1); }
    /// Whether the string holds at least one character.
    bool IsString() const { return m_length > 0; }
    /// The first index ≥ start holding c, else -1.
    int Find(char c, int start = 0) const;
    /// The last index below start holding c (start -1 stands for the length), else -1.
    int FindLast(char c, int start = -1) const;
    /// The first occurrence of s at or after start (as strstr), else -1.
    int FindSubString(const CXString& s, int start = 0) const;
    /// The first i ≥ start, i ≤ length − s.length, where s occurs, else -1.
    virtual int indexOf(const CXString& s, int start = 0) const;
    /// The first index in [start, length) holding one of the set's characters, else -1.
    virtual int findOneOf(const CXString& set, int start = 0) const;
    /// How often c occurs in the string.
    virtual int getCount(unsigned char c) const;

    // --- Substrings ---------------------------------------------------------

    /// The first n characters, with this string's capacity.
    CXString Left(int n) const;
    /// The characters from index n to the end.
    CXString Right(int n) const;
    /// The characters from start up to end (exclusive), with this string's capacity.
    CXString Mid(int start, int end) const;
    /// The first n characters into out.
    void left(int n, CXString* out) const;
    /// The characters from index n to the end into out.
    void right(int n, CXString* out) const;
    /// The characters from start up to end (exclusive) into out.
    void mid(int start, int end, CXString* out) const;
    /// Keeps the first n characters.
    void left(int n);
    /// Removes the first n characters (n ≥ length gives the empty string).
    void right(int n);
    /// Keeps the characters from start up to end (exclusive).
    void mid(int start, int end);
    /// Every a becomes b; returns this string.
    CXString& Replace(char a, char b);
    /// A new string in which every occurrence of from (left to right, not
    /// overlapping) is replaced by to; an empty from replaces nothing.
    CXString replace(const CXString& from, const CXString& to) const;
    /// The string becomes its text from start with the first occurrence of
    /// from replaced by to.
    void replaceOnce(const CXString& from, const CXString& to, int start = 0);
    /// Removes every "<tag…>" part; a '<' tag without a closing '>' is kept.
    void removeTag(const CXString& tag);
    /// The word n (0-based) of the text split at blanks, line feeds and tabs.
    CXString getWord(int n) const;
    /// The string becomes n copies of c and its capacity n.
    void FillWith(unsigned char c, int n);
    /// Removes every c at the start; returns this string.
    CXString& LTrim(unsigned char c = ' ');
    /// Removes every c at the end; returns this string.
    CXString& RTrim(unsigned char c = ' ');
    /// Removes every c at both ends; returns this string.
    CXString& AllTrim(unsigned char c = ' ');

    // --- Case (ASCII and the nine Polish letter pairs of Windows-1250) ------

    /// Converts to lower case in place; returns this string.
    CXString& Lower();
    /// Converts to upper case in place; returns this string.
    CXString& Upper();
    /// Whether the character at i is an upper-case letter.
    bool IsUpper(int i) const;
    /// Whether every character is an upper-case letter (the empty string: true).
    bool IsUpper() const;
    /// Whether every character is a lower-case letter (the empty string: true).
    bool IsLower() const;
    /// The lower-case form of a byte (other bytes unchanged).
    static unsigned char toLowerChar(unsigned char c);
    /// The upper-case form of a byte (other bytes unchanged).
    static unsigned char toUpperChar(unsigned char c);

    // --- Numbers and values (never through the user's locale) ---------------

    /// Whether atoi of the text is non-zero ("0" is not a number).
    bool isNumber() const;
    /// atoi of the text.
    int toNumber() const;
    /// atol of the text (32 bits).
    int toLong() const;
    /// atof of the text.
    double toDouble() const;
    /// Whether the text is "TRUE" in any case.
    bool toBool() const;
    static bool toBool(const CXString& s);
    static int toNumber(const CXString& s);
    static int toLong(const CXString& s);
    static double toDouble(const CXString& s);
    /// x and y from the text split at '.', '|', ',' and blank (missing parts 0).
    CXPoint toPoint() const;
    /// left, top, right, bottom from the text split as for toPoint.
    CXRect toRect() const;
    /// A new array of new strings, one per token split at the separators; the caller owns both.
    CXArray* toVector(const CXString& separators) const;
    /// toVector with the separators ',', blank, line feed and carriage return.
    CXArray* toVector() const;
    /// Destroys every string of the array and the array (null is ignored).
    static void releaseToVector(CXArray* array);
    /// "TRUE" or "FALSE".
    static CXString toString(bool value);
    /// The decimal text.
    static CXString toString(int value);
    /// The value with five decimals ("123.45000"), "0" for values that round to zero.
    static CXString toString(double value);

    /// The string becomes the text that sprintf makes of the format and the
    /// arguments, at most 255 characters; returns this string.
    CXString& Format(const char* format, int a);
    CXString& Format(const char* format, int a, int b);
    CXString& Format(const char* format, const CXString& a);
    CXString& Format(const char* format, const CXString& a, int b);
    CXString& Format(const char* format, const CXString& a, int b, const CXString& c);
    CXString& Format(const char* format, const CXString& a, int b, int c);

    /// Whether a file name fits this string taken as a file filter ('?' one
    /// character, '*' any run; "*" and "*.*" fit every name).
    bool FilterFits(const CXString& name) const;

private:
    friend CXString operator+(const CXString& a, const char* b);
    friend CXString operator+(const char* a, const CXString& b);
    friend CXString operator+(const CXString& a, const CXString& b);

    // A buffer and its size in bytes.
    struct Storage {
        char* buffer;
        int size;
    };
    // A buffer for the capacity: the current one when it has room, else a new
    // one (with spare room when growing by appending). Frees nothing.
    Storage storageFor(int capacity, bool spare) const;
    // Puts the storage in place (freeing the old buffer when it differs) and sets the capacity.
    void adopt(Storage storage, int capacity);
    // The first count bytes of the text with the capacity (-1: the rule for built strings).
    CXString(const char* text, int count, int capacity);
    // A string holding the bytes with the given capacity (at least count).
    static CXString build(const char* text, int count, int capacity);
    // Makes sure a buffer exists (a moved-from string gets an empty one of capacity 32).
    void ensureBuffer();
    // Gives the string the capacity, keeping its text (cut at the new capacity).
    void reallocate(int capacity, bool spare);
    // Sets the text to the bytes (which may lie in this string's own buffer),
    // growing to count + 32 when count is not smaller than the capacity.
    void assign(const char* text, int count);
    // Appends the bytes (which may lie in this string's own buffer).
    void append(const char* text, int count);
    // Sets the text to the bytes, into out, by the rule of the "into" substrings.
    static void copyInto(const char* text, int count, CXString* out);
    // The formatted text assigned as by operator=(const char*).
    CXString& formatted(const char* format, ...);

    int m_length;
    int m_capacity;
    char* m_buffer;
    int m_allocated;  // bytes in the buffer: at least m_capacity + 1 (0 when null)
    bool m_borrowed = false;  // whether the buffer is the holder's memory (never freed here)
};

/// Concatenations; the result's capacity is the left operand's when the
/// total fits, else total + 32.
CXString operator+(const CXString& a, const char* b);
CXString operator+(const char* a, const CXString& b);
CXString operator+(const CXString& a, const CXString& b);
/// The same results, appending to a temporary left operand in place.
CXString operator+(CXString&& a, const char* b);
CXString operator+(CXString&& a, const CXString& b);

/// Byte-wise comparisons (as strcmp; a null pointer counts as empty).
bool operator==(const CXString& a, const CXString& b);
bool operator==(const CXString& a, const char* b);
bool operator==(const char* a, const CXString& b);
bool operator!=(const CXString& a, const CXString& b);
bool operator!=(const CXString& a, const char* b);
bool operator!=(const char* a, const CXString& b);
/// Byte-wise order (unsigned bytes, as strcmp), for ordered std containers.
bool operator<(const CXString& a, const CXString& b);

template <>
struct std::hash<CXString> {
    std::size_t operator()(const CXString& s) const noexcept { return std::hash<std::string_view>()(s.view()); }
};
