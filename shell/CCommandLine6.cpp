/*
 * Splits the launcher's text into words once, then evaluates the known switches into fields that
 * the getters return. Later queries for other words search the same list, from the front and by
 * exact comparison, so the first match wins. Evaluation order matters where switches build on each
 * other: the game path must be settled before the pack names are derived from it.
 */
#include "shell/CCommandLine6.h"

namespace {

// Whether the word is "-name" or "/name".
bool isSwitchWord(const std::string& token, std::string_view name) {
    // The length test comes first, so an empty word never reaches token[0]. For "res", "-res"
    // passes with 4 = 3 + 1, while "-resx" fails on length.
    return token.size() == name.size() + 1 && (token[0] == '-' || token[0] == '/') && token.compare(1, name.size(), name) == 0;
}

// A "res" side read the atoi way; a side outside the sane range keeps the default.
int screenSide(const CXString& value, int fallback) {
    const int side = value.toNumber();
    return side >= CCommandLine6::MIN_SIDE && side <= CCommandLine6::MAX_SIDE ? side : fallback;
}

} // namespace

CCommandLine6::CCommandLine6(const char* text) {
    const std::string_view line = text != nullptr ? std::string_view(text) : std::string_view();
    std::size_t position = 0;
    while (position < line.size()) {
        // Skipping to the next non-blank makes runs of blanks count as one separator; trailing
        // blanks find nothing and end the loop.
        const std::size_t start = line.find_first_not_of(' ', position);
        if (start == std::string_view::npos) break;
        std::size_t end = line.find(' ', start);
        if (end == std::string_view::npos) end = line.size();
        const std::string_view word = line.substr(start, end - start);
        // A word equal to the one before it ends the list, with everything after it.
        if (!m_tokens.empty() && m_tokens.back() == word) break;
        m_tokens.emplace_back(word);
        position = end;
    }
    parse();
}

CCommandLine6::~CCommandLine6() = default;

bool CCommandLine6::isParameter(const CXString& word) const { return findToken(word.view()); }

CXString CCommandLine6::getParameter(const CXString& word) const {
    if (!findToken(word.view())) return CXString();
    return getNextToken(word.view());
}

// Looks for the switch form through the whole list before accepting a bare word. With "-player res
// -res 1024", the value of "res" is "1024" here, whereas getParameter stops at the bare "res" and
// returns "-res".
CXString CCommandLine6::getValue(const CXString& word) const {
    const std::string_view name = word.view();
    for (std::size_t i = 0; i < m_tokens.size(); ++i) {
        if (isSwitchWord(m_tokens[i], name)) return i + 1 < m_tokens.size() ? CXString(std::string_view(m_tokens[i + 1])) : CXString();
    }
    return getNextToken(name);
}

CXString CCommandLine6::getFullName() const { return getParameter(CXString("fullname")).replace("_", " "); }

CXString CCommandLine6::getVersion() const { return getParameter(CXString("version")); }

bool CCommandLine6::findToken(std::string_view word) const {
    for (const std::string& token : m_tokens)
        if (isSwitchWord(token, word)) return true;
    return false;
}

// A match on the last word returns empty at once; no later search is made.
CXString CCommandLine6::getNextToken(std::string_view word) const {
    for (std::size_t i = 0; i < m_tokens.size(); ++i) {
        if (m_tokens[i] == word || isSwitchWord(m_tokens[i], word)) return i + 1 < m_tokens.size() ? CXString(std::string_view(m_tokens[i + 1])) : CXString();
    }
    return CXString();
}

void CCommandLine6::parse() {
    m_music = !findToken("nomusic");
    m_sound = !findToken("nosound");
    m_window = findToken("window");
    m_graphics = findToken("nogfx");
    m_server = findToken("server");
    m_client = findToken("client");
    m_pageFlipping = findToken("pf");
    m_code = findToken("code");
    m_decode = findToken("decode");
    m_remove = findToken("remove");
    m_videoMemory = findToken("vmem");
    m_cheat = findToken("wombflaxer") || findToken("cheat");
    m_binary = findToken("2bin");
    m_forceCnv = findToken("forceCNV");
    m_debug = findToken("debug");
    m_bigFile = findToken("bigfile");
    m_log = findToken("log");
    m_params = findToken("params");
    m_noFrame = findToken("noframe");
    if (findToken("res")) parseResolution();
    // "game" is evaluated after "path", so it wins when both are given.
    if (findToken("path")) m_path = getNextToken("path");
    if (findToken("game")) {
        m_path = getNextToken("game");
        m_game = m_path;
    }
    if (findToken("delay")) m_delay = getNextToken("delay").toNumber();
    // Reads m_path, so it has to follow "path" and "game": "-game Two -pack" packs "Two" into
    // "Two.qar" unless "file" names another archive.
    if (findToken("pack")) {
        m_packDir = m_path;
        m_packFile = m_path + ".qar";
        if (findToken("file")) m_packFile = getNextToken("file");
    }
    if (findToken("player")) m_player = getNextToken("player");
    if (findToken("server")) m_serverAddress = getNextToken("server");
}

// Each side is checked on its own: "-res 1024 768" gives 1024 x 768, while "-res 100 768" gives
// 800 x 768. Without a width word both defaults stay.
void CCommandLine6::parseResolution() {
    const CXString width = getNextToken("res");
    if (!width.IsString()) return;
    m_width = screenSide(width, DEFAULT_WIDTH);
    // The height is the word after the first word spelled like the width (bare or as a switch).
    const CXString height = getNextToken(width.view());
    if (height.IsString()) m_height = screenSide(height, DEFAULT_HEIGHT);
}
