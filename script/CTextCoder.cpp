/*
 * Reads a definition text line by line, undoing the coded form where the first line announces it,
 * and makes coded and plain copies of whole files. The constructor settles the form once; after
 * that readLine either passes on the reader's lines or cuts the next piece out of a physical line
 * and shifts it back. One character counter runs through the whole text, so lines must be coded
 * and decoded in order from the start. The static copy methods use up the coder they are given and
 * therefore need a fresh one.
 */
#include "script/CTextCoder.h"

#include "core/CFile.h"
#include "platform/AtomicFile.h"
#include "platform/NumberText.h"
#include "platform/PathResolver.h"
#include "script/CTextFileReader.h"

#include <climits>

namespace {

constexpr std::string_view kCodedHeader = "{<C:";
constexpr std::string_view kDecodeHeader = "{<D:";
constexpr std::string_view kMarker = "<E>";
constexpr unsigned char kOffsets[3] = {0x7F, 0x68, 0x7D};

// The cycle of a header line: the number after "{<C:" up to the first '>'
// (blanks and a sign first, then leading digits, as atoi reads it); 0 when
// there is no '>' and MAX_CYCLE + 1 for anything larger than MAX_CYCLE.
int readCycle(std::string_view header) {
    const std::size_t close = header.find('>');
    if (close == std::string_view::npos) return 0;
    // Both header openings have the same length, so this also fits a "{<D:" line. For "{<C:7>}"
    // the '>' is at 5 and one character remains, "7".
    std::string_view number = header.substr(kCodedHeader.size(), close - kCodedHeader.size());
    std::size_t i = 0;
    while (i < number.size() && (number[i] == ' ' || (number[i] >= '\t' && number[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < number.size() && (number[i] == '+' || number[i] == '-')) negative = number[i++] == '-';
    int value = 0;
    for (; i < number.size() && number[i] >= '0' && number[i] <= '9'; ++i) {
        value = value * 10 + (number[i] - '0');
        // Leaving at the first value over the limit keeps a long row of digits from overflowing
        // the int.
        if (value > CTextCoder::MAX_CYCLE) return CTextCoder::MAX_CYCLE + 1;
    }
    // A negative number is returned as it is read; the range check in initialise turns it down.
    return negative ? -value : value;
}

// The line with a line feed appended.
CXString withLineFeed(std::string_view line) {
    CXString text(line);
    text += '\n';
    return text;
}

} // namespace

CTextCoder::CTextCoder(CWindow* window, const CXString& fileName, bool noAutoDecode)
    : m_fileName(fileName), m_reader(new CTextFileReader(window, fileName)), m_coded(false), m_cycle(0),
      m_counter(0), m_end(false), m_position(0), m_lineIndex(0) {
    initialise(window, noAutoDecode);
}

// A null reader is replaced by one over no data, so the other methods can use m_reader without a
// check.
CTextCoder::CTextCoder(CWindow* window, CTextFileReader* reader, bool noAutoDecode)
    : m_reader(reader != nullptr ? reader : new CTextFileReader(window, nullptr, 0)), m_coded(false), m_cycle(0),
      m_counter(0), m_end(false), m_position(0), m_lineIndex(0) {
    initialise(window, noAutoDecode);
}

CTextCoder::~CTextCoder() { delete m_reader; }

void CTextCoder::initialise(CWindow* window, bool noAutoDecode) {
    setErrorCode(m_reader->LastError());
    if (LastError() != 0) return;
    const std::string_view first = m_reader->nextLine();
    const bool decodeToo = first.starts_with(kDecodeHeader);
    if (!decodeToo && !first.starts_with(kCodedHeader)) {
        // Plain text: its first line is read again as text.
        m_reader->reset();
        return;
    }
    // Set before the cycle is checked, so a text with a bad header still counts as coded and is
    // not taken for plain text.
    m_coded = true;
    const int cycle = readCycle(first);
    if (cycle < 1 || cycle > MAX_CYCLE) {
        setErrorCode(BAD_HEADER);
        return;
    }
    setCycle(cycle);
    if (decodeToo && !noAutoDecode && m_fileName.IsString()) decode(window, m_fileName);
}

// For coded text the end shows only once a read has found no further marker, so a loop over _eof
// gets one empty line after the last real one. Being true after an error is what ends such loops,
// since readLine then makes no progress.
bool CTextCoder::_eof() {
    if (LastError() != 0) return true;
    return m_coded ? m_end : m_reader->eof();
}

bool CTextCoder::isCoded() { return m_coded; }

int CTextCoder::getOffset(int counter) { return kOffsets[counter % 3]; }

void CTextCoder::setCycle(int cycle) {
    m_cycle = cycle;
    m_counter = 0;
    m_offsets.resize(static_cast<std::size_t>(cycle));
    for (int c = 0; c < cycle; ++c) m_offsets[static_cast<std::size_t>(c)] = static_cast<unsigned char>(getOffset(c));
}

// With cycle 5 the offsets run 0x7F, 0x68, 0x7D, 0x7F, 0x68 and then start again at 0x7F, so the
// pattern of three breaks at each wrap.
void CTextCoder::advanceCounter() {
    if (++m_counter >= m_cycle) m_counter = 0;
}

CXString CTextCoder::getLine() {
    std::string scratch;
    return withLineFeed(readLine(scratch));
}

std::string_view CTextCoder::readLine(std::string& scratch) {
    if (LastError() != 0) return {};
    if (!m_coded) return m_reader->nextLine();
    if (m_end) return {};

    bool readNow = false;
    // One physical line holds m_cycle source lines, so a new one is fetched only at multiples of
    // it. m_cycle is at least 1 here, because a coded text with any other cycle has an error code
    // and returned above.
    if (m_lineIndex % m_cycle == 0) {
        m_physicalLine = m_reader->nextLine();
        m_position = 0;
        readNow = true;
    }
    const std::size_t marker = m_physicalLine.find(kMarker, static_cast<std::size_t>(m_position));
    // With three source lines and cycle 2, the second physical line holds one piece. The fourth
    // call searches behind that piece's marker, finds nothing and ends the text.
    if (marker == std::string_view::npos) {
        // The coded text has ended; a line without any marker comes back as it is.
        m_end = true;
        return readNow ? m_physicalLine : std::string_view();
    }
    const std::string_view coded = m_physicalLine.substr(static_cast<std::size_t>(m_position), marker - m_position);
    scratch.resize(coded.size());
    // The whole piece is decoded even if a zero byte cuts the result short below; stopping early
    // would leave the counter out of step for all later lines. Markers do not move the counter.
    for (std::size_t i = 0; i < coded.size(); ++i) {
        scratch[i] = static_cast<char>(static_cast<unsigned char>(coded[i]) - currentOffset());
        advanceCounter();
    }
    // In "ab<E>cd<E>" the first marker is at 2, so the next piece starts at 5.
    m_position = static_cast<int>(marker + kMarker.size());
    ++m_lineIndex;
    // As for plain text, a zero byte ends the line's text.
    return std::string_view(scratch).substr(0, scratch.find('\0'));
}

// The result is a view into line or, if tabs were dropped, into scratch, so it must be used before
// either changes. Tabs go first so that spaces behind a leading tab are trimmed too.
std::string_view CTextCoder::prepare(std::string_view line, std::string& scratch) {
    if (line.find('\t') != std::string_view::npos) {
        scratch.clear();
        for (char c : line)
            if (c != '\t') scratch += c;
        line = scratch;
    }
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

CXString CTextCoder::codeLine() {
    if (m_coded || LastError() != 0) return CXString("\n");
    std::string out;
    std::string scratch;
    for (int i = 0; i < m_cycle; ++i) {
        // Once the source has run out the remaining passes add nothing, so the last coded line may
        // hold fewer markers than the cycle. An empty source line still gets its marker and so
        // survives decoding.
        if (m_reader->eof()) continue;
        const std::string_view line = prepare(m_reader->nextLine(), scratch);
        for (char c : line) {
            out += static_cast<char>(static_cast<unsigned char>(c) + currentOffset());
            advanceCounter();
        }
        out += kMarker;
        ++m_lineIndex;
    }
    out += '\n';
    return CXString(std::string_view(out));
}

bool CTextCoder::codedCopy(CTextCoder& source, int cycle, std::string& out) {
    out.clear();
    if (source.LastError() != 0 || source.m_coded || cycle < 1 || cycle > MAX_CYCLE) return false;
    source.setCycle(cycle);
    out = std::string(kCodedHeader) + platform::NumberText::itoa(cycle) + ">}\n";
    while (!source._eof()) out += source.codeLine().view();
    // The reader used for the check below takes its length as an int.
    if (out.size() > static_cast<std::size_t>(INT_MAX)) {
        out.clear();
        return false;
    }

    // What decoding must give: the source lines as stored, each with a line
    // feed, then the empty line met at the end of the coded text.
    std::string expected;
    std::string scratch;
    // Coding has used up the reader, so it is rewound to collect the lines a second time.
    source.m_reader->reset();
    while (!source.m_reader->eof()) {
        expected += prepare(source.m_reader->nextLine(), scratch);
        expected += '\n';
    }
    expected += '\n';

    // This reader works directly on the bytes of out, so out must stay unchanged until the
    // comparison is done.
    CTextCoder check(nullptr, new CTextFileReader(nullptr, out.data(), static_cast<int>(out.size())), true);
    std::string back;
    // Bytes above ASCII can fail here: 0x8B with offset 0x7F gives 0x10A, stored as 0x0A, a line
    // feed that splits the coded line.
    if (!plainCopy(check, back) || back != expected) {
        out.clear();
        return false;
    }
    return true;
}

bool CTextCoder::plainCopy(CTextCoder& source, std::string& out) {
    out.clear();
    if (source.LastError() != 0 || !source.m_coded) return false;
    while (!source._eof()) out += source.getLine().view();
    return true;
}

void CTextCoder::code(CWindow* window, const CXString& sourceName, int cycle) {
    if (cycle < 1 || cycle > MAX_CYCLE) return;
    // Automatic decoding stays on, so a "{<D:" source gets its plain copy written here, although
    // no coded copy follows.
    CTextCoder source(window, sourceName, false);
    std::string text;
    if (codedCopy(source, cycle, text)) writeBeside(window, sourceName, CODED_SUFFIX, text);
}

void CTextCoder::decode(CWindow* window, const CXString& sourceName) {
    // Passing true keeps the new coder from calling decode again for a "{<D:" file, which would
    // recurse without end.
    CTextCoder source(window, sourceName, true);
    std::string text;
    if (plainCopy(source, text)) writeBeside(window, sourceName, DECODED_SUFFIX, text);
}

void CTextCoder::writeBeside(CWindow* window, const CXString& sourceName, const char* suffix, const std::string& text) {
    // The name of the file the search finds for reading: the copy goes right beside it.
    const CXString opened = CFile::getPath(window, sourceName);
    if (!opened.IsString()) return;
    platform::PathResolver& resolver = platform::PathResolver::instance();
    const std::string source = resolver.resolve(opened.view());
    if (source.empty()) return;
    // The suffix follows the full name, extension included: "a.txt" becomes "a.txt.coded".
    const std::string target = source + suffix;
    // Text mode on disk: every line feed is written as CR LF.
    std::string data;
    // The extra eighth is only a guess at the number of line feeds; the string still grows if
    // there are more.
    data.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        if (c == '\n') data += '\r';
        data += c;
    }
    // The resolver hears only of a copy that was really written. A failed write ends quietly, as
    // nothing is returned to the caller.
    if (platform::AtomicFile::replace(target, data)) resolver.noteCreated(target);
}
