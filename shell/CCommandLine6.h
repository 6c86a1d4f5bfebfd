#pragma once
#include "core/CXString.h"

#include <string>
#include <vector>

// The launcher's command line split into words, with the switches the
// engine asks about evaluated once. Only blanks separate words; the word
// list ends at the first word equal to the one before it. A switch is a
// word "-name" or "/name" (letter case counting); its value is the word
// after it. The launcher owns the object and hands it around by pointer.
class CCommandLine6 {
public:
    /// Splits the text (not modified; null counts as empty) and evaluates the switches.
    explicit CCommandLine6(const char* text);
    ~CCommandLine6();
    CCommandLine6(const CCommandLine6&) = delete;
    CCommandLine6& operator=(const CCommandLine6&) = delete;

    /// The number of words kept.
    int getNoArgs() const { return static_cast<int>(m_tokens.size()); }
    /// Whether "code" was given: definition files get a coded copy when loaded.
    bool isToCode() const { return m_code; }
    /// Whether "decode" was given: coded definition files get a plain copy when loaded.
    bool isToDecode() const { return m_decode; }
    /// Whether "2bin" was given: the script application is stored in binary form instead of run.
    bool is2Bin() const { return m_binary; }
    /// Whether "forceCNV" was given: the script application is built from "application.def" even when
    /// "application.bin" exists.
    bool isForceCNV() const { return m_forceCnv; }
    /// The game path: the value of "game" when given, else of "path"; empty when neither was given.
    CXString getPath() const { return m_path; }
    /// The player's name given after "player"; empty when the switch was not given.
    CXString getPlayer() const { return m_player; }

    /// Whether "-word" or "/word" is one of the words (exact comparison).
    bool isParameter(const CXString& word) const;
    /// When the switch is given, the word after the first word equal to "-word", "/word" or "word"
    /// (empty when that is the last word); otherwise empty.
    CXString getParameter(const CXString& word) const;

private:
    // Whether "-word" or "/word" is one of the words.
    bool findToken(std::string_view word) const;
    // The word after the first word equal to "-word", "/word" or "word"; empty when none follows.
    CXString getNextToken(std::string_view word) const;
    // Evaluates the switches into the flags.
    void parse();

    std::vector<std::string> m_tokens;
    bool m_code = false;
    bool m_decode = false;
    bool m_binary = false;
    bool m_forceCnv = false;
    CXString m_path;
    CXString m_player;
};
