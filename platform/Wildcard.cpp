/*
 * Matches file names against Windows-style patterns in two stages. translate turns the pattern
 * into tokens that already carry the special meaning of a '*' or '.' judged by the character after
 * it. Matcher then fills a table that says, for each pair of positions, whether the rest of the
 * pattern matches the rest of the name; the answer for the whole is at (0, 0).
 */
#include "platform/Wildcard.h"

#include "platform/NameCase.h"

#include <cstdint>
#include <vector>

namespace platform {

namespace {

// The pattern after translation into the tokens Windows matches with.
enum class Token : uint8_t { Literal, Star, StarToLastDot, QuestionMark, DotOrEnd };

// literal is already case-folded and has a meaning just for Token::Literal; the other tokens carry
// 0.
struct Element {
    Token token;
    unsigned char literal;
};

std::vector<Element> translate(std::string_view pattern) {
    std::vector<Element> out;
    if (pattern == "*.*") return {{Token::Star, 0}};
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        const bool atEnd = i + 1 == pattern.size();
        if (c == '*')
            out.push_back({next == '.' ? Token::StarToLastDot : Token::Star, 0});
        else if (c == '?')
            out.push_back({Token::QuestionMark, 0});
        else if (c == '.' && (atEnd || next == '*' || next == '?'))
            out.push_back({Token::DotOrEnd, 0});
        else
            out.push_back({Token::Literal, NameCase::fold(static_cast<unsigned char>(c))});
    }
    return out;
}

// Dynamic programming over (pattern position, name position), so no pattern
// can make the match take more than their product in steps.
class Matcher {
public:
    // Both tables' ends need a row and a column of their own, hence the + 1: 5 elements against a
    // 9-byte name take 6 * 10 entries.
    Matcher(const std::vector<Element>& pattern, std::string_view name)
        : m_pattern(pattern), m_name(name), m_lastDot(name.rfind('.')),
          m_memo((pattern.size() + 1) * (name.size() + 1), kUnknown) {}

    // compute looks at later pattern positions, or at the same one with a later name position, so
    // both loops must run downwards; otherwise it would read kUnknown as a match.
    bool run() {
        // Filled from the ends backwards so every answer needed is ready.
        for (std::size_t p = m_pattern.size() + 1; p-- > 0;)
            for (std::size_t n = m_name.size() + 1; n-- > 0;) at(p, n) = compute(p, n) ? 1 : 0;
        return at(0, 0) == 1;
    }

private:
    static constexpr uint8_t kUnknown = 2;

    uint8_t& at(std::size_t p, std::size_t n) { return m_memo[p * (m_name.size() + 1) + n]; }

    bool compute(std::size_t p, std::size_t n) {
        const std::size_t size = m_name.size();
        // A used-up pattern matches just the end of the name, so an empty pattern matches an empty
        // name alone.
        if (p == m_pattern.size()) return n == size;
        const Element& e = m_pattern[p];
        const bool more = n < size;
        const unsigned char c = more ? static_cast<unsigned char>(m_name[n]) : 0;
        switch (e.token) {
        case Token::Literal:
            return more && NameCase::fold(c) == e.literal && at(p + 1, n + 1);
        case Token::Star:
            return at(p + 1, n) || (more && at(p, n + 1));
        case Token::StarToLastDot:
            // The star may stop before any dot but cannot swallow the last one. In "a.txt.bak"
            // that is index 5, so "*.txt" cannot reach the end. Without a dot, m_lastDot is npos
            // and the star is unrestricted.
            return at(p + 1, n) || (more && n != m_lastDot && at(p, n + 1));
        case Token::QuestionMark:
            if (more && c != '.') return at(p + 1, n + 1);
            // The whole run of '?' is dropped together, without using up a character: for "a?.txt"
            // and "a.txt" the literal '.' is then compared with the dot at index 1.
            return at(skipQuestionMarks(p), n);
        case Token::DotOrEnd:
            return (more && c == '.' && at(p + 1, n + 1)) || (!more && at(p + 1, n));
        }
        return false;
    }

    std::size_t skipQuestionMarks(std::size_t p) const {
        while (p < m_pattern.size() && m_pattern[p].token == Token::QuestionMark) ++p;
        return p;
    }

    // Held by reference, so the translated pattern must outlive the matcher, as the local in
    // matches does.
    const std::vector<Element>& m_pattern;
    std::string_view m_name;
    std::size_t m_lastDot;
    std::vector<uint8_t> m_memo;
};

} // namespace

bool Wildcard::matches(std::string_view pattern, std::string_view name) {
    const std::vector<Element> elements = translate(pattern);
    return Matcher(elements, name).run();
}

bool Wildcard::hasWildcards(std::string_view pattern) {
    return pattern.find_first_of("*?") != std::string_view::npos;
}

} // namespace platform
