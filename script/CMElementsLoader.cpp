#include "script/CMElementsLoader.h"

#include "script/CMElement.h"
#include "script/CMElements.h"
#include "script/CTextCoder.h"
#include "script/CTextFileReader.h"
#include "shell/CApplication.h"
#include "shell/CCommandLine6.h"
#include "shell/CWindow.h"

#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// Whether a character separates a logical line's tokens.
bool isSeparator(char c) { return c == ':' || c == '=' || c == '\n'; }

// The tokens of a logical line, as CStringTokenizer cuts them: runs of
// separators count as one and no token is empty. (Lines never hold a zero
// byte: the reader and the coder end a line's text there.)
void tokenize(std::string_view line, std::vector<std::string_view>& tokens) {
    tokens.clear();
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n) {
        while (i < n && isSeparator(line[i])) ++i;
        const std::size_t start = i;
        while (i < n && !isSeparator(line[i])) ++i;
        if (i > start) tokens.push_back(line.substr(start, i - start));
    }
}

// The parse's lookup of the first element of each name, so statements do
// not search the growing list. Keys point into the elements' names, which
// do not change while the file is parsed.
class ElementIndex {
public:
    // The first element of that name, or null.
    CMElement* find(std::string_view name) const {
        const auto found = m_first.find(name);
        return found == m_first.end() ? nullptr : found->second;
    }
    // Appends the element to the list; it becomes the one found for its name when it is the first.
    void append(CMElements* list, CMElement* element) {
        list->add(element);
        m_first.try_emplace(element->getName().view(), element);
    }

private:
    std::unordered_map<std::string_view, CMElement*> m_first;
};

// The text without spaces at either end.
std::string_view trimSpaces(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Removes the spaces at both ends of the text.
void trimSpaces(std::string& text) {
    const std::size_t last = text.find_last_not_of(' ');
    if (last == std::string::npos) {
        text.clear();
        return;
    }
    text.erase(last + 1);
    text.erase(0, text.find_first_not_of(' '));
}

// DEF:N(K1=V1|K2=V2|...): a new element named by the text from the fifth
// character up to the first '(', with a property for every item between
// that '(' and the last ')'. Appended even when the name is taken.
void runDef(std::string_view line, CMElements* list, ElementIndex& index) {
    const std::size_t open = line.find('(');
    const std::size_t close = line.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) return;
    const std::size_t nameStart = open < 4 ? open : 4;
    auto* element = new CMElement(CXString(line.substr(nameStart, open - nameStart)));
    std::string_view items = line.substr(open + 1, close - open - 1);
    while (!items.empty()) {
        const std::size_t bar = items.find('|');
        const std::string_view item = items.substr(0, bar);
        items = bar == std::string_view::npos ? std::string_view() : items.substr(bar + 1);
        const std::size_t equals = item.find('=');
        if (item.empty() || equals == std::string_view::npos) continue;
        element->addProperty(CXString(trimSpaces(item.substr(0, equals))), CXString(trimSpaces(item.substr(equals + 1))));
    }
    index.append(list, element);
}

// Runs the statements of one logical line, token by token, until one ends the line.
void runStatements(std::string_view line, const std::vector<std::string_view>& tokens, CMElements* list,
                   ElementIndex& index) {
    const std::size_t n = tokens.size();
    std::size_t i = 0;
    while (i < n) {
        const std::string_view first = tokens[i];
        if (first == "OBJECT" || first == "IMPORT") {
            if (i + 1 >= n) return;
            const std::string_view name = tokens[i + 1];
            const bool exists = index.find(name) != nullptr;
            if (first == "OBJECT" && exists) return;
            if (!exists) {
                auto* element = new CMElement(CXString(name));
                if (first == "IMPORT") element->addProperty(CXString("TYPE"), CXString("SEQUENCE"));
                index.append(list, element);
            }
            i += 2;
            continue;
        }
        if (first == "DEF") {
            runDef(line, list, index);
            return;
        }
        CMElement* x = index.find(first);
        if (x == nullptr || i + 1 >= n) return;
        const std::string_view key = tokens[i + 1];
        const bool add = key == "ADD";
        if (add || key == "APPLY") {
            if (i + 2 >= n) return;
            CMElement* y = index.find(tokens[i + 2]);
            if (y == nullptr) return;
            if (add)
                y->addChild(x);
            else
                x->addChild(y);
            i += 3;
            continue;
        }
        if (i + 2 >= n) {
            x->addProperty(CXString(key));
            return;
        }
        // The value: every remaining token, joined by one blank.
        if (i + 3 == n) {
            x->addProperty(CXString(key), CXString(tokens[i + 2]));
            return;
        }
        std::string value(tokens[i + 2]);
        for (std::size_t j = i + 3; j < n; ++j) {
            value += ' ';
            value += tokens[j];
        }
        x->addProperty(CXString(key), CXString(std::string_view(value)));
        return;
    }
}

} // namespace

CMElements* CMElementsLoader::load(CWindow* window, const CXString& fileName) {
    CTextCoder coder(window, fileName, false);
    // The switches "code" and "decode" ask for copies of every definition file opened.
    CApplication* application = window != nullptr ? window->GetApplicationInterface() : nullptr;
    const CCommandLine6* commandLine = application != nullptr ? application->getCommandLine() : nullptr;
    if (commandLine != nullptr) {
        if (commandLine->isToCode()) CTextCoder::code(window, fileName, CODE_CYCLE);
        if (commandLine->isToDecode()) CTextCoder::decode(window, fileName);
    }
    if (coder.LastError() != 0) return nullptr;
    return load(&coder);
}

CMElements* CMElementsLoader::load(CWindow* window, CTextFileReader* reader) {
    CTextCoder coder(window, reader, true);
    if (coder.LastError() != 0) return nullptr;
    return load(&coder);
}

CMElements* CMElementsLoader::load(CTextCoder* coder) {
    auto* list = new CMElements(true);
    if (coder == nullptr) return list;
    ElementIndex index;
    std::string line;
    std::string scratch;
    std::vector<std::string_view> tokens;
    while (!coder->_eof()) {
        const std::string_view physical = coder->readLine(scratch);
        // Most lines hold neither a tab nor a '/': the logical line is then
        // the physical one trimmed, read where it lies without a copy.
        std::string_view logical;
        if (physical.find('\t') == std::string_view::npos && physical.find('/') == std::string_view::npos) {
            logical = trimSpaces(physical);
        } else {
            line.clear();
            continueLogicalLine(coder, physical, line, scratch);
            logical = line;
        }
        // '!' ends the definitions: every later line would be ignored.
        if (!logical.empty() && logical[0] == '!') break;
        if (!logical.empty() && logical[0] == '#') continue;
        tokenize(logical, tokens);
        if (!tokens.empty()) runStatements(logical, tokens, list, index);
    }
    return list;
}

CXString CMElementsLoader::getLine(CTextCoder* coder) {
    std::string line;
    std::string scratch;
    if (coder != nullptr) readLogicalLine(coder, line, scratch);
    return CXString(std::string_view(line));
}

void CMElementsLoader::readLogicalLine(CTextCoder* coder, std::string& text, std::string& scratch) {
    text.clear();
    const std::string_view first = coder->readLine(scratch);
    continueLogicalLine(coder, first, text, scratch);
}

void CMElementsLoader::continueLogicalLine(CTextCoder* coder, std::string_view physical, std::string& text,
                                           std::string& scratch) {
    for (bool firstLine = true;; firstLine = false) {
        // The physical line without its line feed; tabs are deleted.
        if (!firstLine) physical = coder->readLine(scratch);
        const std::size_t before = text.size();
        if (physical.find('\t') == std::string_view::npos) {
            text += physical;
        } else {
            for (char c : physical)
                if (c != '\t') text += c;
        }
        const bool joinsNext = text.find('/', before) != std::string::npos;
        // A line of fewer than two characters (with its line feed) keeps the
        // line feed, which then separates tokens.
        if (text.size() == before) text += '\n';
        trimSpaces(text);
        if (coder->_eof() || !joinsNext) break;
    }
    std::erase(text, '/');
}

bool CMElementsLoader::save(const CXString& /*fileName*/, CMElements* /*elements*/) { return true; }
