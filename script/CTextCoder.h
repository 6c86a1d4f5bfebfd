#pragma once
#include "core/CXObject.h"
#include "core/CXString.h"

#include <string>
#include <string_view>
#include <vector>

class CTextFileReader;
class CWindow;

// Delivers the lines of a definition text whether it is plain or coded, and
// writes coded and plain copies of definition files.
//
// Coded form: a header line "{<C:n>}" (or "{<D:n>}", a coded file that is
// also written out in plain form whenever it is opened), where the cycle n
// lies within 1 ... MAX_CYCLE; then lines each holding up to n source lines,
// every source line followed by "<E>". Source lines are stored without tabs
// and without spaces at either end. Each character is stored shifted by the
// offset for a character counter that runs from 0 to n - 1 over the whole
// coded text and wraps (line ends do not reset it): the writer adds the
// offset, the reader subtracts it, both modulo 256. The offset of counter
// value c is 0x7F, 0x68 or 0x7D for c % 3 equal to 0, 1 or 2: these move
// printable ASCII into 0x88 ... 0xFD and send only bytes that Windows-1250
// text practically never holds onto line feed, zero or the marker's
// characters. A header without '>' or with a cycle outside 1 ... MAX_CYCLE
// makes the text unreadable (error code BAD_HEADER).
//
// Copies are written only beside the file that was read: the name the file
// has on disk with ".coded" or ".decoded" appended, in the same folder. A
// copy replaces an older one in one step (never left half-written).
class CTextCoder : public CXObject {
public:
    /// The largest cycle a coded header may give.
    static constexpr int MAX_CYCLE = 1000;
    /// The error code of a coded text whose header is unusable.
    static constexpr int BAD_HEADER = 2001;
    /// What a coded copy's name adds to the source's name.
    static constexpr const char* CODED_SUFFIX = ".coded";
    /// What a plain copy's name adds to the source's name.
    static constexpr const char* DECODED_SUFFIX = ".decoded";

    /// Reads the file (through CTextFileReader), then looks at its first line; unless noAutoDecode is set,
    /// a "{<D:" file gets its plain copy written at once.
    CTextCoder(CWindow* window, const CXString& fileName, bool noAutoDecode);
    /// Takes over the reader (the coder releases it), then looks at its first line; without a file name
    /// no plain copy is ever written.
    CTextCoder(CWindow* window, CTextFileReader* reader, bool noAutoDecode);
    /// Releases the reader.
    ~CTextCoder() override;
    CTextCoder(const CTextCoder&) = delete;
    CTextCoder& operator=(const CTextCoder&) = delete;

    /// Whether the text is used up (coded: its end was met; plain: the reader's end; always after an error).
    virtual bool _eof();
    /// The next line with a line feed appended (a line feed alone once the text is used up).
    virtual CXString getLine();
    /// The next line as getLine gives it but without the line feed, as a view valid until the next read
    /// (decoded text is kept in scratch).
    std::string_view readLine(std::string& scratch);
    /// The next coded line made from up to cycle plain source lines, with a line feed; a line feed alone
    /// for a coded text.
    virtual CXString codeLine();
    /// Whether the text is in the coded form.
    virtual bool isCoded();
    /// The reader of a plain text, for callers that read its lines in place (readLine gives the same
    /// lines); null for a coded text or after an error. The coder keeps it.
    CTextFileReader* plainReader() { return LastError() == 0 && !m_coded ? m_reader : nullptr; }

    /// Writes "<source>.coded", the coded form of a plain source with the given cycle; nothing when the
    /// source cannot be read, is coded, or the cycle lies outside 1 ... MAX_CYCLE.
    static void code(CWindow* window, const CXString& sourceName, int cycle);
    /// Writes "<source>.decoded", the plain lines of a coded source followed by one empty line; nothing
    /// when the source cannot be read or is plain.
    static void decode(CWindow* window, const CXString& sourceName);

    /// The whole coded form of a fresh plain coder's text (header first); false, out empty, when the
    /// source is coded or unreadable, the cycle is out of range, or the result would not decode to the
    /// source's lines (a byte the offsets turn into a line feed, a zero or a false marker).
    static bool codedCopy(CTextCoder& source, int cycle, std::string& out);
    /// The whole plain form of a fresh coded coder's text; false when it is plain or unreadable.
    static bool plainCopy(CTextCoder& source, std::string& out);

private:
    // The offset for a character counter value.
    virtual int getOffset(int counter);
    // Sets the cycle used to code lines.
    void setCycle(int cycle);
    // Reads the first line: the header of a coded text, else the reader is rewound.
    void initialise(CWindow* window, bool noAutoDecode);
    // Moves the character counter on by one, wrapping at the cycle.
    void advanceCounter();
    // The offset for the current counter value (from the table made for the cycle).
    int currentOffset() const { return m_offsets[static_cast<std::size_t>(m_counter)]; }
    // A source line as the coded form stores it: tabs deleted, spaces trimmed at both ends.
    static std::string_view prepare(std::string_view line, std::string& scratch);
    // Writes the text (line feeds as CR LF) beside the file the search opens for the name.
    static void writeBeside(CWindow* window, const CXString& sourceName, const char* suffix, const std::string& text);

    CXString m_fileName;
    CTextFileReader* m_reader;
    bool m_coded;
    int m_cycle;
    int m_counter;
    bool m_end;
    int m_position;
    int m_lineIndex;
    std::string_view m_physicalLine;  // the current coded line, inside the reader's text
    std::vector<unsigned char> m_offsets;  // getOffset of every counter value of the cycle
};
