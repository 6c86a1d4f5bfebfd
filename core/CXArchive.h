#pragma once
#include "core/CXObject.h"
#include "core/CXString.h"

#include <cstdint>

class CFile;
class CXRect;

// The engine's binary serialiser over an open CFile, in one direction:
// storing (writing) or loading (reading). Every binary form of the engine is
// a sequence of its primitives, little-endian, with no header and no tags:
//   int, uint32_t    4 bytes, signed / unsigned
//   bool             1 byte (0 or 1; any other byte reads as true)
//   int64_t          8 bytes, signed
//   double           4 bytes: the int of value × 1000, truncated toward zero
//   CXString, text   4-byte length n, then n bytes, no terminator
//   short string     1-byte length, then that many bytes
//   CXRect           left, top, right, bottom as four ints
//
// Reading never trusts the data: a length is checked against the bytes left
// in the file and MAX_LENGTH before anything is allocated. A read that runs
// past the end or meets a damaged length marks the archive failed(); from
// then on reads do nothing (numbers keep their old value, strings become
// empty) and the caller tests failed() when it is done. A short write marks
// it failed as well.
class CXArchive : public CXObject {
public:
    /// The longest string or block a reader accepts (64 MiB).
    static constexpr int MAX_LENGTH = 64 * 1024 * 1024;
    /// The longest word FRead takes.
    static constexpr int MAX_WORD = 1023;

    /// Binds an open file (not owned) in the given direction; no separator.
    CXArchive(CFile* file, bool storing);
    ~CXArchive() override;
    CXArchive(const CXArchive&) = delete;
    CXArchive& operator=(const CXArchive&) = delete;

    /// Whether the archive writes.
    bool isStoring() const { return m_storing; }
    /// The bound file.
    CFile* GetFileHandle() const { return m_file; }
    /// Closes the bound file (it is not deleted).
    void Close();
    /// Stores the separator character (nothing reads it).
    void Separator(unsigned char separator) { m_separator = separator; }
    /// Whether a read ran past the data, met a damaged length, or a write fell short.
    bool failed() const { return m_failed; }
    /// Marks the archive failed (a reader that found its data damaged); reads do nothing from then on.
    void markFailed() { m_failed = true; }

    /// Writes a rectangle as four ints.
    CXArchive& operator<<(const CXRect& rect);
    /// Writes 8 bytes.
    CXArchive& operator<<(int64_t value);
    /// Writes a zero-terminated text as length + bytes (null as the empty text).
    CXArchive& operator<<(const char* text);
    /// Writes length + bytes.
    CXArchive& operator<<(const CXString& text);
    /// Writes one byte, 0 or 1.
    CXArchive& operator<<(bool value);
    /// Writes 4 bytes.
    CXArchive& operator<<(int value);
    /// Writes 4 bytes (the engine's unsigned long).
    CXArchive& operator<<(uint32_t value);
    /// Writes the value × 1000 truncated toward zero as 4 bytes (saturated outside the int range, NaN as 0).
    CXArchive& operator<<(double value);

    /// Reads 4 bytes × 0.001.
    CXArchive& operator>>(double* value);
    /// Reads 8 bytes.
    CXArchive& operator>>(int64_t* value);
    /// Reads one byte as a character.
    CXArchive& operator>>(char* value);
    /// Reads one byte.
    CXArchive& operator>>(unsigned char* value);
    /// Reads a text into a new zero-terminated buffer the caller frees with delete[] (never null; "" on failure).
    CXArchive& operator>>(char** text);
    /// Reads length + bytes (a length below 1 gives "" and reads nothing more; the text ends at a zero byte).
    CXArchive& operator>>(CXString* text);
    /// Reads 4 bytes.
    CXArchive& operator>>(int* value);
    /// Reads 4 bytes (the engine's unsigned long).
    CXArchive& operator>>(uint32_t* value);
    /// Reads one byte; non-zero is true.
    CXArchive& operator>>(bool* value);
    /// Reads four ints; the rectangle is kept whole when they are not all there.
    CXArchive& operator>>(CXRect* rect);

    /// Writes the low 8 bits of the length, then that many bytes of the text.
    void writeShortString(const CXString& text);
    /// Reads a 1-byte length and that many bytes.
    void readShortString(CXString* text);
    /// Writes the text alone: no length, no separator.
    CXArchive& FWrite(const CXString& text);
    /// Skips white space and reads one word of at most MAX_WORD characters (the rest stays for the next read).
    CXArchive& FRead(CXString& text);
    /// Appends another file's bytes (opened for binary reading without a window); nothing when it does not open.
    CXArchive& CopyFileA(const CXString& name);

private:
    // Writes n bytes; marks a short write.
    void put(const void* data, int n);
    // Reads exactly n bytes, or marks the archive failed and returns false.
    bool get(void* data, int n);
    // A 4-byte little-endian number.
    bool getInt(int32_t& value);
    // Reads n checked bytes into a string (n ≥ 1); false and failed when they are not there.
    bool getText(int n, std::string& out);
    // Whether n more bytes are in the file; marks the archive failed when not.
    bool available(int64_t n);

    CFile* m_file;
    unsigned char m_separator;
    bool m_storing;
    bool m_failed;
    int64_t m_end;  // the file's length when a reading archive was bound
};
