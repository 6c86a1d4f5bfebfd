#pragma once
#include "core/CXObject.h"
#include "core/CXString.h"

#include <cstddef>
#include <memory>
#include <string_view>

class CWindow;

// A whole text held in memory and handed out line by line: either a file
// read at once through the engine's file search in text mode (so CR LF and
// LF files read the same), or a block the caller keeps and the reader only
// wraps.
//
// Lines are cut at line feeds found before the last byte of the text; the
// last byte itself is always taken as the final line end, whatever it is,
// so a text that does not end with a line feed loses its final character
// (files written for the engine rely on this). A zero byte ends a line's
// text early; the rest of that line is skipped. A carriage return that
// reaches the reader stays part of its line.
class CTextFileReader : public CXObject {
public:
    /// Reads the whole file (text mode); the error code is the file's open result (0 when the text is there).
    CTextFileReader(CWindow* window, const CXString& fileName);
    /// Wraps the caller's block of length bytes without copying it; the caller keeps it alive and frees it.
    CTextFileReader(CWindow* window, const char* data, int length);
    /// Frees the text when the reader read it from a file.
    ~CTextFileReader() override;
    CTextFileReader(const CTextFileReader&) = delete;
    CTextFileReader& operator=(const CTextFileReader&) = delete;

    /// The next line without its line end; empty when nothing is left.
    CXString getLine();
    /// The next line as a view into the text (valid while the reader lives); empty when nothing is left.
    std::string_view nextLine();
    /// Whether every byte has been handed out.
    bool eof() const { return m_position >= m_length; }
    /// The bytes not yet handed out, as a view into the text (valid while the reader lives).
    std::string_view rest() const {
        if (m_position >= m_length) return {};
        return std::string_view(m_data + m_position, static_cast<std::size_t>(m_length - m_position));
    }
    /// Counts the next count bytes (at most those left) as handed out, as if read by nextLine.
    void skip(std::size_t count) {
        const std::size_t left = rest().size();
        m_position += static_cast<int>(count < left ? count : left);
    }
    /// Starts reading from the first byte again.
    void reset() { m_position = 0; }

private:
    int m_position;                   // index of the next unread byte
    int m_length;                     // number of bytes of text
    const char* m_data;               // the text (no terminating zero needed)
    std::unique_ptr<char[]> m_owned;  // the text when read from a file
};
