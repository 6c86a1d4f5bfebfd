#include "script/CMElementsLoader.h"

#include "script/CMElement.h"
#include "script/CMElements.h"
#include "script/CMPropertyBlock.h"
#include "script/CTextCoder.h"
#include "script/CTextFileReader.h"
#include "shell/CApplication.h"
#include "shell/CCommandLine6.h"
#include "shell/CWindow.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// How the line reader treats each byte: 1 separates tokens (':', '=', line
// feed), 2 makes a physical line take the slow path (a tab is deleted, a '/'
// joins the next line), 0 is text.
constexpr std::array<unsigned char, 256> kByteKinds = [] {
    std::array<unsigned char, 256> kinds{};
    kinds[static_cast<unsigned char>(':')] = 1;
    kinds[static_cast<unsigned char>('=')] = 1;
    kinds[static_cast<unsigned char>('\n')] = 1;
    kinds[static_cast<unsigned char>('\t')] = 2;
    kinds[static_cast<unsigned char>('/')] = 2;
    return kinds;
}();

// Whether a character separates a logical line's tokens.
bool isSeparator(char c) { return kByteKinds[static_cast<unsigned char>(c)] == 1; }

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

// The tokens of a physical line that needs no joining (as tokenize cuts
// them); false, with the tokens undefined, when the line holds a tab or a '/'.
bool tokenizePlain(std::string_view line, std::vector<std::string_view>& tokens) {
    tokens.clear();
    const char* text = line.data();
    const std::size_t n = line.size();
    std::size_t start = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char kind = kByteKinds[static_cast<unsigned char>(text[i])];
        if (kind == 0) continue;
        if (kind == 2) return false;
        if (i > start) tokens.emplace_back(text + start, i - start);
        start = i + 1;
    }
    if (n > start) tokens.emplace_back(text + start, n - start);
    return true;
}

// The text without spaces at either end.
std::string_view trimSpaces(std::string_view text) {
    std::size_t first = 0;
    std::size_t end = text.size();
    while (first < end && text[first] == ' ') ++first;
    while (end > first && text[end - 1] == ' ') --end;
    return text.substr(first, end - first);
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

// Items appended in chunks of fixed size, so that growing never moves or
// copies the items already there.
template <typename T>
class ChunkedList {
public:
    // The number of items.
    uint32_t size() const { return m_size; }
    T& operator[](uint32_t i) { return m_chunks[i / kChunk][i % kChunk]; }
    // Appends an item; its index.
    uint32_t push(const T& item) {
        if (m_size % kChunk == 0) m_chunks.emplace_back(new T[kChunk]);
        m_chunks.back()[m_size % kChunk] = item;
        return m_size++;
    }

private:
    // Small enough for chunks to come from the heap, a power of two for cheap indexing.
    static constexpr uint32_t kChunk = 1024;
    std::vector<std::unique_ptr<T[]>> m_chunks;
    uint32_t m_size = 0;
};

// The elements of one parse as they are made. An element's properties are
// gathered while statements keep naming it and are handed over in one piece
// when another element is named (in most files the lines of an object follow
// each other), so a property costs no allocation of its own and an element
// usually gets exactly one block. Elements are found by name through an
// open-addressing index of the first element of each name.
class DefinitionBuilder {
public:
    static constexpr uint32_t kNone = UINT32_MAX;

    explicit DefinitionBuilder(CMElements* list) : m_list(list), m_slots(kFirstSlots, Slot{0, kNone}) {}

    // The index of the first element of that name, or kNone.
    uint32_t find(std::string_view name) {
        // Statements mostly name the element of the line before.
        if (m_lastFound != kNone && name == m_elements[m_lastFound].name) return m_lastFound;
        return lookUp(name, hashOf(name));
    }
    // The index of the first element of that name; added tells whether it was appended for the call.
    uint32_t findOrAppend(std::string_view name, bool& added) {
        const uint32_t hash = hashOf(name);
        const uint32_t found = lookUp(name, hash);
        added = found == kNone;
        return added ? appendNew(name, hash) : found;
    }
    // Appends a new element of that name to the list, also when the name is taken; its index.
    uint32_t append(std::string_view name) {
        const uint32_t hash = hashOf(name);
        if (lookUp(name, hash) != kNone) return push(name);
        return appendNew(name, hash);
    }
    CMElement* element(uint32_t index) { return m_elements[index].element; }

    // Appends the key and value to the element's properties.
    void addProperty(uint32_t index, std::string_view key, std::string_view value) {
        open(index);
        CMPropertyBlock::encode(m_gathered, key, value);
        ++m_gatheredCount;
    }
    // Appends the key with an empty value unless the element has a property of that key.
    void addKey(uint32_t index, std::string_view key) {
        open(index);
        if (CMPropertyBlock::containsKey(m_gathered, key)) return;
        if (m_elements[index].handedOver && element(index)->isPropertyAvailable(CXString(key))) return;
        addProperty(index, key, {});
    }
    // Hands the last element its gathered properties.
    void finish() { open(kNone); }

private:
    struct Pending {
        CMElement* element;
        std::string_view name;  // the element's own name text
        bool handedOver;        // whether the element has been handed properties already
    };
    struct Slot {
        uint32_t hash;
        uint32_t index;  // kNone: the slot is free
    };
    static constexpr std::size_t kFirstSlots = 1024;

    // The index of the first element of the name of that hash, or kNone.
    uint32_t lookUp(std::string_view name, uint32_t hash) {
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            const Slot slot = m_slots[at];
            if (slot.index == kNone) return kNone;
            if (slot.hash == hash && m_elements[slot.index].name == name) {
                m_lastFound = slot.index;
                return slot.index;
            }
        }
    }
    // Appends the first element of a name; its index.
    uint32_t appendNew(std::string_view name, uint32_t hash) {
        const uint32_t index = push(name);
        insert(hash, index);
        m_lastFound = index;
        return index;
    }
    // Appends an element to the list; its index.
    uint32_t push(std::string_view name) {
        auto* element = new CMElement(CXString(name));
        m_list->add(element);
        return m_elements.push(Pending{element, element->getName().view(), false});
    }
    // A hash of a name, eight bytes at a time.
    static uint32_t hashOf(std::string_view name) {
        uint64_t hash = 0x9E3779B97F4A7C15ull ^ name.size();
        std::size_t i = 0;
        for (; i + 8 <= name.size(); i += 8) {
            uint64_t word;
            std::memcpy(&word, name.data() + i, 8);
            hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
            hash ^= hash >> 32;
        }
        if (i < name.size()) {
            uint64_t word = 0;
            std::memcpy(&word, name.data() + i, name.size() - i);
            hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
            hash ^= hash >> 32;
        }
        hash *= 0xC4CEB9FE1A85EC53ull;
        return static_cast<uint32_t>(hash >> 32);
    }
    // Adds a name's first element to the index, doubling it when half full.
    void insert(uint32_t hash, uint32_t index) {
        if ((m_used + 1) * 2 > m_slots.size()) {
            std::vector<Slot> old(m_slots.size() * 2, Slot{0, kNone});
            old.swap(m_slots);
            for (const Slot& slot : old)
                if (slot.index != kNone) place(slot);
        }
        place(Slot{hash, index});
        ++m_used;
    }
    // Puts the slot into the first free place from where its hash points.
    void place(Slot slot) {
        const std::size_t mask = m_slots.size() - 1;
        std::size_t at = slot.hash & mask;
        while (m_slots[at].index != kNone) at = (at + 1) & mask;
        m_slots[at] = slot;
    }
    // Makes the element the one properties are gathered for, handing the previous one what it gathered.
    void open(uint32_t index) {
        if (index == m_open) return;
        if (m_open != kNone && m_gatheredCount > 0) {
            element(m_open)->appendLoadedProperties(m_gathered, m_gatheredCount, &m_pool);
            m_elements[m_open].handedOver = true;
        }
        m_gathered.clear();
        m_gatheredCount = 0;
        m_open = index;
    }

    CMElements* m_list;
    ChunkedList<Pending> m_elements;
    std::vector<Slot> m_slots;
    std::size_t m_used = 0;        // slots in use
    uint32_t m_lastFound = kNone;  // the element the last search found
    uint32_t m_open = kNone;       // the element properties are gathered for
    std::string m_gathered;        // its properties not yet handed over
    int m_gatheredCount = 0;       // how many
    CMPropertyBlock::Pool m_pool;  // the memory of the elements' first blocks
};

// DEF:N(K1=V1|K2=V2|...): a new element named by the text from the fifth
// character up to the first '(', with a property for every item between
// that '(' and the last ')'. Appended even when the name is taken.
void runDef(std::string_view line, DefinitionBuilder& builder) {
    const std::size_t open = line.find('(');
    const std::size_t close = line.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) return;
    const std::size_t nameStart = open < 4 ? open : 4;
    const uint32_t element = builder.append(line.substr(nameStart, open - nameStart));
    std::string_view items = line.substr(open + 1, close - open - 1);
    while (!items.empty()) {
        const std::size_t bar = items.find('|');
        const std::string_view item = items.substr(0, bar);
        items = bar == std::string_view::npos ? std::string_view() : items.substr(bar + 1);
        const std::size_t equals = item.find('=');
        if (item.empty() || equals == std::string_view::npos) continue;
        builder.addProperty(element, trimSpaces(item.substr(0, equals)), trimSpaces(item.substr(equals + 1)));
    }
}

// Runs the statements of one logical line, token by token, until one ends
// the line. value is scratch for a value joined from several tokens.
void runStatements(std::string_view line, const std::vector<std::string_view>& tokens, DefinitionBuilder& builder,
                   std::string& value) {
    constexpr uint32_t kNone = DefinitionBuilder::kNone;
    const std::size_t n = tokens.size();
    std::size_t i = 0;
    while (i < n) {
        const std::string_view first = tokens[i];
        if (first == "OBJECT" || first == "IMPORT") {
            if (i + 1 >= n) return;
            bool added = false;
            const uint32_t element = builder.findOrAppend(tokens[i + 1], added);
            if (first == "OBJECT" && !added) return;
            if (added && first == "IMPORT") builder.addProperty(element, "TYPE", "SEQUENCE");
            i += 2;
            continue;
        }
        if (first == "DEF") {
            runDef(line, builder);
            return;
        }
        const uint32_t x = builder.find(first);
        if (x == kNone || i + 1 >= n) return;
        const std::string_view key = tokens[i + 1];
        const bool add = key == "ADD";
        if (add || key == "APPLY") {
            if (i + 2 >= n) return;
            const uint32_t y = builder.find(tokens[i + 2]);
            if (y == kNone) return;
            if (add)
                builder.element(y)->addChild(builder.element(x));
            else
                builder.element(x)->addChild(builder.element(y));
            i += 3;
            continue;
        }
        if (i + 2 >= n) {
            builder.addKey(x, key);
            return;
        }
        // The value: every remaining token, joined by one blank.
        if (i + 3 == n) {
            builder.addProperty(x, key, tokens[i + 2]);
            return;
        }
        value.assign(tokens[i + 2]);
        for (std::size_t j = i + 3; j < n; ++j) {
            value += ' ';
            value += tokens[j];
        }
        builder.addProperty(x, key, value);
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
    DefinitionBuilder builder(list);
    std::string line;
    std::string scratch;
    std::string value;
    std::vector<std::string_view> tokens;
    while (!coder->_eof()) {
        const std::string_view physical = coder->readLine(scratch);
        // Most lines hold neither a tab nor a '/': the logical line is then
        // the physical one trimmed, read where it lies without a copy.
        std::string_view logical = trimSpaces(physical);
        if (!tokenizePlain(logical, tokens)) {
            line.clear();
            continueLogicalLine(coder, physical, line, scratch);
            logical = line;
            tokenize(logical, tokens);
        }
        // '!' ends the definitions: every later line would be ignored.
        if (!logical.empty() && logical[0] == '!') break;
        if (!logical.empty() && logical[0] == '#') continue;
        if (!tokens.empty()) runStatements(logical, tokens, builder, value);
    }
    builder.finish();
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
