#pragma once
#include "core/CXString.h"

#include <string>
#include <string_view>

class CMElements;
class CTextCoder;
class CTextFileReader;
class CWindow;

// Turns one definition file ("application.def", a ".cnv" file, a class
// file) into an owning list of elements. The text is read through a
// CTextCoder, so plain and coded files load alike.
//
// Physical lines lose their tabs and are trimmed of spaces; a '/' anywhere
// in a line joins the next line to it, and every '/' is then dropped. A
// logical line is split into tokens at ':', '=' and line feeds (runs count
// as one, tokens are not trimmed) and holds statements:
//   OBJECT=N           declares element N (once)
//   IMPORT=N           declares element N with TYPE=SEQUENCE (once)
//   DEF:N(K=V|K=V...)  declares element N with those properties, always
//   X:ADD=Y            makes X a child of Y      X:APPLY=Y   makes Y a child of X
//   X:KEY=VALUE...     appends a property (the remaining tokens joined by blanks)
//   X:KEY              adds KEY with an empty value unless X has it already
// Keywords, names and keys compare exactly. A line starting with '#' is a
// comment; a line starting with '!' ends the definitions. Statements on
// unknown elements are ignored. A DEF line without '(' and a later ')' is
// ignored, and so is a DEF item without '='. The loader keeps no state.
class CMElementsLoader {
public:
    /// The cycle of the coded copies that the "code" switch writes.
    static constexpr int CODE_CYCLE = 8;

    CMElementsLoader() = delete;

    /// The elements of the named file (a new owning list), or null when it cannot be read. With a window
    /// whose application's command line has "code" or "decode", first writes the ".coded" or ".decoded"
    /// copy beside the file.
    static CMElements* load(CWindow* window, const CXString& fileName);
    /// The elements of text already in memory (a new owning list), or null when the reader or a coded
    /// header reports an error. The reader is wrapped without automatic decoding and always released here.
    static CMElements* load(CWindow* window, CTextFileReader* reader);
    /// The elements of the coder's text (a new owning list, never null); the caller keeps the coder.
    static CMElements* load(CTextCoder* coder);
    /// The next logical line of the coder's text.
    static CXString getLine(CTextCoder* coder);
    /// Kept for callers that ask to store elements: writes nothing and answers true.
    static bool save(const CXString& fileName, CMElements* elements);

private:
    // The next logical line into text (its buffer, and the scratch for decoded lines, reused from line to line).
    static void readLogicalLine(CTextCoder* coder, std::string& text, std::string& scratch);
    // Appends to text the logical line that starts with the physical line already read (which may lie in scratch).
    static void continueLogicalLine(CTextCoder* coder, std::string_view physical, std::string& text,
                                    std::string& scratch);
};
