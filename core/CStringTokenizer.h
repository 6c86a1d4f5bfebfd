#pragma once
#include "core/CXObject.h"
#include "core/CXString.h"

#include <string>

// Splits a text at a set of separator characters. Leading separators are
// skipped, runs of separators count as one and no empty token is ever
// produced; the engine's text formats and the string conversions use it.
class CStringTokenizer : public CXObject {
public:
    /// Copies the text and the separators and reads the first token.
    CStringTokenizer(const CXString& text, const CXString& separators);
    ~CStringTokenizer() override;
    CStringTokenizer(const CStringTokenizer&) = delete;
    CStringTokenizer& operator=(const CStringTokenizer&) = delete;

    /// Whether another token is waiting.
    virtual bool hasMoreTokens();
    /// The waiting token (empty once the text is used up); reads the following one.
    virtual CXString nextToken();

private:
    // Reads one token from the position on.
    CXString getToken();
    // Whether the character is one of the separators.
    bool isSeparator(char c) const;

    std::string m_text;        // private copy of the text, up to its terminating zero
    CXString m_separators;     // each of its characters is a separator
    CXString m_nextToken;      // what the next nextToken() returns
    int m_position;            // where the search for the following token starts
    bool m_separatorTable[256]; // m_separators as a lookup table
};
