#include "core/CStringTokenizer.h"

#include <cstring>

CStringTokenizer::CStringTokenizer(const CXString& text, const CXString& separators)
    : m_text(text.c_str()), m_separators(separators), m_nextToken(), m_position(0), m_separatorTable{} {
    // Each of the separators' characters counts once, however often it is listed.
    const char* set = m_separators.c_str();
    for (int i = 0; i < m_separators.GetLength(); ++i) m_separatorTable[static_cast<unsigned char>(set[i])] = true;
    m_nextToken = getToken();
}

CStringTokenizer::~CStringTokenizer() = default;

bool CStringTokenizer::hasMoreTokens() { return m_nextToken.GetLength() > 0; }

CXString CStringTokenizer::nextToken() {
    CXString token(m_nextToken);
    m_nextToken = getToken();
    return token;
}

bool CStringTokenizer::isSeparator(char c) const { return m_separatorTable[static_cast<unsigned char>(c)]; }

CXString CStringTokenizer::getToken() {
    const int n = static_cast<int>(m_text.size());
    int position = m_position;
    // Skip the separators in front of the token.
    while (position < n && isSeparator(m_text[static_cast<std::size_t>(position)])) ++position;
    // The token runs up to the next separator, which stays as the new position.
    int start = position;
    while (position < n && !isSeparator(m_text[static_cast<std::size_t>(position)])) ++position;
    m_position = position;
    return CXString(m_text.data() + start, position - start);
}
