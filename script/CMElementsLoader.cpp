#include "script/CMElementsLoader.h"

#include "script/CMElement.h"
#include "script/CMElements.h"
#include "script/CMPropertyBlock.h"
#include "script/CTextCoder.h"
#include "script/CTextFileReader.h"
#include "shell/CApplication.h"
#include "shell/CCommandLine6.h"
#include "shell/CWindow.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Whether two texts are equal, short ones compared without a library call
// (names and keys are mostly short).
bool sameText(std::string_view a, std::string_view b) {
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    const char* x = a.data();
    const char* y = b.data();
    if (n > 16) return std::memcmp(x, y, n) == 0;
    if (n >= 8) {
        uint64_t x1, x2, y1, y2;
        std::memcpy(&x1, x, 8);
        std::memcpy(&y1, y, 8);
        std::memcpy(&x2, x + n - 8, 8);
        std::memcpy(&y2, y + n - 8, 8);
        return ((x1 ^ y1) | (x2 ^ y2)) == 0;
    }
    if (n >= 4) {
        uint32_t x1, x2, y1, y2;
        std::memcpy(&x1, x, 4);
        std::memcpy(&y1, y, 4);
        std::memcpy(&x2, x + n - 4, 4);
        std::memcpy(&y2, y + n - 4, 4);
        return ((x1 ^ y1) | (x2 ^ y2)) == 0;
    }
    for (std::size_t i = 0; i < n; ++i)
        if (x[i] != y[i]) return false;
    return true;
}

// Whether a character separates a logical line's tokens.
bool isSeparator(char c) { return kByteKinds[static_cast<unsigned char>(c)] == 1; }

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

// Finds, in a text that stays unchanged, the bytes that separate tokens,
// end a line or ask for care (':', '=', line feed, tab, '/', zero). The
// bytes are examined 64 at a time and the block's positions kept as a bit
// mask, so moving from one special byte to the next costs a few bit
// operations instead of a pass over the bytes.
class SpecialBytes {
public:
    /// Searches the text up to end (exclusive); bytes up to readableEnd may be read (and are ignored).
    explicit SpecialBytes(const char* end, const char* readableEnd = nullptr)
        : m_end(end), m_readableEnd(readableEnd != nullptr ? readableEnd : end) {}

    /// The first special byte from p on, or the end when there is none.
    const char* next(const char* p) {
        for (;;) {
            if (m_base != nullptr && p >= m_base && p < m_base + kBlock) {
                const uint64_t left = m_mask >> static_cast<unsigned>(p - m_base);
                if (left != 0) return std::min(p + std::countr_zero(left), m_end);
                p = m_base + kBlock;
                if (p >= m_end) return m_end;
            }
            if (m_readableEnd - p < static_cast<std::ptrdiff_t>(kBlock)) return nextByByte(p);
            m_base = p;
            m_mask = maskOf(p);
        }
    }

private:
    static constexpr std::size_t kBlock = 64;

    // Whether a byte is special.
    static bool isSpecial(unsigned char c) { return kByteKinds[c] != 0 || c == 0; }
    // The special bytes among the 64 from p, as bits (bit i for byte i).
    static uint64_t maskOf(const char* p) {
#if defined(__SSE2__)
        const __m128i colon = _mm_set1_epi8(':');
        const __m128i equals = _mm_set1_epi8('=');
        const __m128i lineFeed = _mm_set1_epi8('\n');
        const __m128i tab = _mm_set1_epi8('\t');
        const __m128i slash = _mm_set1_epi8('/');
        const __m128i zero = _mm_setzero_si128();
        uint64_t mask = 0;
        for (unsigned i = 0; i < kBlock; i += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const __m128i hits = _mm_or_si128(
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, colon), _mm_cmpeq_epi8(bytes, equals)),
                             _mm_or_si128(_mm_cmpeq_epi8(bytes, lineFeed), _mm_cmpeq_epi8(bytes, tab))),
                _mm_or_si128(_mm_cmpeq_epi8(bytes, slash), _mm_cmpeq_epi8(bytes, zero)));
            mask |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hits))) << i;
        }
        return mask;
#else
        uint64_t mask = 0;
        for (unsigned i = 0; i < kBlock; ++i)
            if (isSpecial(static_cast<unsigned char>(p[i]))) mask |= uint64_t{1} << i;
        return mask;
#endif
    }
    // The first special byte from p on, looked at one by one (the text's last few bytes).
    const char* nextByByte(const char* p) const {
        while (p < m_end && !isSpecial(static_cast<unsigned char>(*p))) ++p;
        return p < m_end ? p : m_end;
    }

    const char* m_end;
    const char* m_readableEnd;
    const char* m_base = nullptr;  // the block the mask describes
    uint64_t m_mask = 0;
};

// The tokens of a logical line, as CStringTokenizer cuts them: runs of
// separators count as one and no token is empty. (Lines never hold a zero
// byte: the reader and the coder end a line's text there; any other byte
// the search stops at that is no separator stays in its token.)
void tokenize(std::string_view line, std::vector<std::string_view>& tokens, const char* readableEnd = nullptr) {
    tokens.clear();
    const char* p = line.data();
    const char* const end = p + line.size();
    SpecialBytes specials(end, readableEnd);
    const char* token = p;
    for (;;) {
        p = specials.next(p);
        if (p < end && !isSeparator(*p)) {
            ++p;
            continue;
        }
        if (p > token) tokens.emplace_back(token, static_cast<std::size_t>(p - token));
        if (p == end) return;
        token = ++p;
    }
}

// The bytes of padding after a joined line: one block of the search.
constexpr std::size_t kLinePadding = 64;

// Whether a byte is a blank that a physical line loses at either end (tabs
// are deleted, spaces trimmed).
bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The 64 bytes from p as two bit masks (bit i for byte i): the separators
// (':', '=') and the bytes that may end a line or ask for care: line feed,
// tab, '/', zero and, as they come cheaper together, the other bytes below a
// line feed (a line whose first such byte is no line feed takes the careful
// path, which knows them as text).
struct WindowMasks {
    uint64_t separators = 0;
    uint64_t stops = 0;
};

WindowMasks windowMasksOf(const char* p) {
    WindowMasks masks;
#if defined(__SSE2__)
    const __m128i colon = _mm_set1_epi8(':');
    const __m128i equals = _mm_set1_epi8('=');
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i slash = _mm_set1_epi8('/');
    for (unsigned i = 0; i < 64; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i separators = _mm_or_si128(_mm_cmpeq_epi8(bytes, colon), _mm_cmpeq_epi8(bytes, equals));
        // Bytes up to a line feed: those the unsigned minimum leaves unchanged.
        const __m128i stops = _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(bytes, lineFeed), bytes),
                                           _mm_cmpeq_epi8(bytes, slash));
        masks.separators |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(separators))) << i;
        masks.stops |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(stops))) << i;
    }
#else
    for (unsigned i = 0; i < 64; ++i) {
        const unsigned char kind = kByteKinds[static_cast<unsigned char>(p[i])];
        if (kind == 1 && p[i] != '\n') masks.separators |= uint64_t{1} << i;
        if (static_cast<unsigned char>(p[i]) <= '\n' || p[i] == '/') masks.stops |= uint64_t{1} << i;
    }
#endif
    return masks;
}

// The most tokens a line read in place may have; a line with more takes the careful path.
constexpr std::size_t kMostPlainTokens = 16;

// The tokens of a line read in place.
struct PlainTokens {
    std::array<std::string_view, kMostPlainTokens> items;
    std::size_t count = 0;
};

// The next physical line of a plain text read in place, when it needs no
// joining or copying: its logical line (tabs and spaces gone at both ends)
// and its tokens (none for a comment), and how many bytes of rest it used.
// False, with nothing used, for a line the careful path must take: one
// holding a '/', a zero byte or a tab between other characters, or one that
// starts with '!'. Lines end as CTextFileReader cuts them: at a line feed
// before the text's last byte, or at that last byte, whatever it is.
bool scanPlainLine(std::string_view rest, SpecialBytes& specials, std::size_t& used, std::string_view& logical,
                   PlainTokens& tokens) {
    std::size_t count = 0;
    if (rest.empty()) return false;
    const char* const begin = rest.data();
    const char* const end = begin + rest.size() - 1;
    const char* p = begin;
    while (p < end && isBlank(*p)) ++p;
    const char* const first = p;
    if (p < end && *p == '!') return false;
    const bool comment = p < end && *p == '#';
    const char* token = p;
    // Most lines end within 64 bytes with nothing that needs care: their tokens come from one look at the
    // window's bits. (The window stays short of the text's last byte, so a line feed ends its line.)
    if (end - p > 64) {
        const WindowMasks window = windowMasksOf(p);
        if (window.stops != 0) {
            const unsigned length = static_cast<unsigned>(std::countr_zero(window.stops));
            const char* const lineEnd = p + length;
            if (*lineEnd == '\n') {
                if (!comment) {
                    for (uint64_t separators = window.separators & ((uint64_t{1} << length) - 1); separators != 0;
                         separators &= separators - 1) {
                        const char* const separator = p + std::countr_zero(separators);
                        if (separator > token) {
                            // Leaves room for the last token.
                            if (count + 1 == kMostPlainTokens) return false;
                            tokens.items[count++] =
                                std::string_view(token, static_cast<std::size_t>(separator - token));
                        }
                        token = separator + 1;
                    }
                }
                const char* last = lineEnd;
                while (last > token && last[-1] == ' ') --last;
                if (last > token && !comment)
                    tokens.items[count++] = std::string_view(token, static_cast<std::size_t>(last - token));
                tokens.count = count;
                used = static_cast<std::size_t>(lineEnd - begin) + 1;
                logical = std::string_view(first, static_cast<std::size_t>(last - first));
                return true;
            }
        }
    }
    for (;;) {
        p = specials.next(p);
        if (p == end || *p == '\n') break;
        const char c = *p;
        if (c == ':' || c == '=') {
            if (p > token && !comment) {
                // Leaves room for the last token.
                if (count + 1 == kMostPlainTokens) return false;
                tokens.items[count++] = std::string_view(token, static_cast<std::size_t>(p - token));
            }
            token = ++p;
            continue;
        }
        if (c != '\t') return false;
        // A tab followed by nothing but blanks up to the line's end goes with the trimmed spaces.
        while (p < end && isBlank(*p)) ++p;
        if (p < end && *p != '\n') return false;
        break;
    }
    used = p == end ? rest.size() : static_cast<std::size_t>(p - begin) + 1;
    const char* last = p;
    while (last > token && isBlank(last[-1])) --last;
    if (last > token && !comment) tokens.items[count++] = std::string_view(token, static_cast<std::size_t>(last - token));
    tokens.count = count;
    logical = std::string_view(first, static_cast<std::size_t>(last - first));
    return true;
}

// The next logical line of a plain text read in place, joined from as many
// physical lines as its '/'s ask for, into text, exactly as
// continueLogicalLine builds it from the lines CTextFileReader cuts: tabs and
// every '/' deleted, spaces trimmed, a line feed for an empty physical line.
// A deleted '/' still shields the spaces before it from the trimming. How
// many bytes of rest the logical line used; cuts gets the places of the
// separators in text (the only special bytes left in it), in order.
std::size_t joinPlainLine(std::string_view rest, SpecialBytes& specials, std::string& text,
                          std::vector<std::size_t>& cuts) {
    text.clear();
    cuts.clear();
    const char* const begin = rest.data();
    const char* const end = begin + rest.size() - 1;  // the last byte always ends a line
    const char* p = begin;
    // Tabs go and spaces are trimmed: the first line's leading blanks vanish alike.
    while (p < end && isBlank(*p)) ++p;
    bool any = std::find(begin, p, ' ') != p;  // whether the physical line holds a byte other than a tab
    std::size_t floor = 0;                     // the trimming stops at the place of the last deleted '/'
    for (;;) {
        bool joins = false;
        for (;;) {
            const char* const q = specials.next(p);
            if (q > p) any = true;
            if (q == end || *q == '\n' || *q == '\0') {
                text.append(p, static_cast<std::size_t>(q - p));
                p = q;
                break;
            }
            if (*q == '\t' || *q == '/') {
                text.append(p, static_cast<std::size_t>(q - p));
                if (*q == '/') {
                    any = true;
                    joins = true;
                    floor = text.size();
                }
            } else {
                // ':' and '=' stay in the text.
                any = true;
                text.append(p, static_cast<std::size_t>(q + 1 - p));
                cuts.push_back(text.size() - 1);
            }
            p = q + 1;
        }
        // A zero byte ends the line's text; the rest of the line is skipped.
        if (p < end && *p == '\0') {
            const void* lineFeed = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
            p = lineFeed != nullptr ? static_cast<const char*>(lineFeed) : end;
        }
        if (!any) {
            cuts.push_back(text.size());
            text += '\n';
        }
        // Only spaces go: no separator is lost.
        while (text.size() > floor && text.back() == ' ') text.pop_back();
        const bool last = p == end;
        ++p;
        if (last || !joins) break;
        any = false;
    }
    return static_cast<std::size_t>(p - begin);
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
// open-addressing index of the first element of each name, behind a small
// bit filter that answers most searches for a new name on its own.
class DefinitionBuilder {
public:
    static constexpr uint32_t kNone = UINT32_MAX;

    /// A builder for a text of about that many bytes (0 when unknown).
    DefinitionBuilder(CMElements* list, std::size_t textBytes)
        : m_list(list), m_slots(firstSlotsFor(textBytes), Slot{0, kNone}),
          m_filter(filterWordsFor(m_slots.size()), 0) {}

    // The index of the first element of that name, or kNone.
    [[gnu::always_inline]] uint32_t find(std::string_view name) {
        // Statements mostly name the element of the line before.
        if (m_lastFound != kNone && sameText(name, m_lastName)) return m_lastFound;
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
    [[gnu::always_inline]] void addProperty(uint32_t index, std::string_view key, std::string_view value) {
        open(index);
        const std::size_t bytes = CMPropertyBlock::encodedSize(key, value);
        if (m_gatheredRoom - m_gatheredBytes < bytes) {
            m_gathered = m_pool.gatherRoom(m_gatheredBytes, bytes);
            m_gatheredRoom = m_pool.gatherRoomSize();
        }
        CMPropertyBlock::encode(m_gathered + m_gatheredBytes, key, value);
        m_gatheredBytes += bytes;
        ++m_gatheredCount;
    }
    // Appends the key with an empty value unless the element has a property of that key.
    void addKey(uint32_t index, std::string_view key) {
        open(index);
        if (CMPropertyBlock::containsKey(gathered(), key)) return;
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
    static constexpr std::size_t kMostFirstSlots = std::size_t{1} << 20;

    // The index's first size for a text of that many bytes: a slot for every 128 bytes, so the index holds a
    // name in every 256 bytes before it grows (a large text's index is not rebuilt again and again as it fills).
    static std::size_t firstSlotsFor(std::size_t textBytes) {
        return std::clamp(std::bit_ceil(textBytes / 128 + 1), kFirstSlots, kMostFirstSlots);
    }

    // The index of the first element of the name of that hash, or kNone.
    uint32_t lookUp(std::string_view name, uint32_t hash) {
        // Most names looked up are new: the filter (small enough to stay cached) mostly answers alone.
        if (!mayHold(hash)) return kNone;
        if (m_waiting.index != kNone && m_waiting.hash == hash && sameText(m_elements[m_waiting.index].name, name))
            return m_waiting.index;
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            const Slot slot = m_slots[at];
            if (slot.index == kNone) return kNone;
            if (slot.hash == hash && sameText(m_elements[slot.index].name, name)) {
                m_lastFound = slot.index;
                m_lastName = m_elements[slot.index].name;
                return slot.index;
            }
        }
    }
    // Appends the first element of a name; its index.
    uint32_t appendNew(std::string_view name, uint32_t hash) {
        // The index gets the previous new name now, whose slot was fetched while its lines were read;
        // this one waits (its slot fetched meanwhile) until the next new name.
        if (m_waiting.index != kNone) insert(m_waiting.hash, m_waiting.index);
        const uint32_t index = push(name);
        m_waiting = Slot{hash, index};
        mark(hash);
        __builtin_prefetch(&m_slots[hash & (m_slots.size() - 1)], 1);
        m_lastFound = index;
        m_lastName = m_elements[index].name;
        return index;
    }
    // Appends an element to the list; its index.
    uint32_t push(std::string_view name) {
        CMElement* element = CMElement::create(name);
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
            m_filter.assign(filterWordsFor(m_slots.size()), 0);
            for (const Slot& slot : old)
                if (slot.index != kNone) {
                    place(slot);
                    mark(slot.hash);
                }
        }
        place(Slot{hash, index});
        mark(hash);
        ++m_used;
    }
    // The words of a filter for an index of that many slots: four bits a slot.
    static std::size_t filterWordsFor(std::size_t slots) { return slots / 16; }
    // The filter bit of a hash (other bits than those choosing its slot).
    std::size_t filterBit(uint32_t hash) const {
        const unsigned bits = static_cast<unsigned>(std::countr_zero(m_filter.size() * 64));
        return static_cast<std::size_t>((hash * 0x9E3779B1u) >> (32 - bits));
    }
    // Whether a name of that hash may be in the index (false: surely not).
    bool mayHold(uint32_t hash) const {
        const std::size_t bit = filterBit(hash);
        return (m_filter[bit / 64] >> (bit % 64)) & 1u;
    }
    // Notes a hash in the filter.
    void mark(uint32_t hash) {
        const std::size_t bit = filterBit(hash);
        m_filter[bit / 64] |= uint64_t{1} << (bit % 64);
    }
    // Puts the slot into the first free place from where its hash points.
    void place(Slot slot) {
        const std::size_t mask = m_slots.size() - 1;
        std::size_t at = slot.hash & mask;
        while (m_slots[at].index != kNone) at = (at + 1) & mask;
        m_slots[at] = slot;
    }
    // The properties gathered for the open element.
    std::string_view gathered() const { return std::string_view(m_gathered, m_gatheredBytes); }
    // Makes the element the one properties are gathered for, handing the previous one what it gathered.
    void open(uint32_t index) {
        if (index == m_open) return;
        if (m_open != kNone && m_gatheredCount > 0) {
            // A first block takes the gathered bytes where they lie, in the pool.
            element(m_open)->appendLoadedProperties(gathered(), m_gatheredCount, &m_pool);
            m_elements[m_open].handedOver = true;
            m_gathered = nullptr;
            m_gatheredRoom = 0;
        }
        m_gatheredBytes = 0;
        m_gatheredCount = 0;
        m_open = index;
    }

    CMElements* m_list;
    ChunkedList<Pending> m_elements;
    std::vector<Slot> m_slots;
    std::vector<uint64_t> m_filter;  // a bit per few slots, set for every hash in the index
    std::size_t m_used = 0;        // slots in use
    Slot m_waiting{0, kNone};      // the newest name's first element, not yet in the index (only in the filter)
    uint32_t m_lastFound = kNone;  // the element the last search found
    std::string_view m_lastName;   // its name (the element's own text)
    uint32_t m_open = kNone;       // the element properties are gathered for
    char* m_gathered = nullptr;          // its properties not yet handed over (the pool's gathering room)
    std::size_t m_gatheredBytes = 0;     // the bytes they take
    std::size_t m_gatheredRoom = 0;      // the room of m_gathered
    int m_gatheredCount = 0;             // how many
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
// (Inlined: it runs for nearly every line.)
[[gnu::always_inline]] inline void runStatements(std::string_view line, std::span<const std::string_view> tokens,
                                                 DefinitionBuilder& builder, std::string& value) {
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

// Runs the statements of a plain text read where it lies, up to its end or a
// line starting with '!'; how many bytes it read (as CTextFileReader would
// have handed them out line by line). tokens, line and value are scratch.
std::size_t runPlainText(std::string_view text, DefinitionBuilder& builder, std::vector<std::string_view>& tokens,
                         std::string& line, std::string& value) {
    if (text.empty()) return 0;
    SpecialBytes specials(text.data() + text.size() - 1);
    std::string_view rest = text;
    std::size_t used = 0;
    std::string_view logical;
    std::vector<std::size_t> cuts;
    PlainTokens plain;
    while (!rest.empty()) {
        if (scanPlainLine(rest, specials, used, logical, plain)) {
            rest.remove_prefix(used);
            if (plain.count != 0) runStatements(logical, std::span(plain.items.data(), plain.count), builder, value);
            continue;
        }
        // A line to be joined, or one with a tab, a zero byte or a '!': built from the text in one pass.
        rest.remove_prefix(joinPlainLine(rest, specials, line, cuts));
        logical = line;
        // '!' ends the definitions: every later line would be ignored.
        if (!logical.empty() && logical[0] == '!') break;
        if (!logical.empty() && logical[0] == '#') continue;
        // The tokens lie between the separators the join noted (as tokenize cuts them).
        tokens.clear();
        std::size_t start = 0;
        for (const std::size_t cut : cuts) {
            if (cut > start) tokens.push_back(logical.substr(start, cut - start));
            start = cut + 1;
        }
        if (logical.size() > start) tokens.push_back(logical.substr(start));
        if (!tokens.empty()) runStatements(logical, tokens, builder, value);
    }
    return text.size() - rest.size();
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
    std::string line;
    std::string scratch;
    std::string value;
    std::vector<std::string_view> tokens;
    // A plain text is cut into lines and tokens in one pass where it lies.
    if (CTextFileReader* const plain = coder->plainReader()) {
        const std::string_view text = plain->rest();
        DefinitionBuilder builder(list, text.size());
        plain->skip(runPlainText(text, builder, tokens, line, value));
        builder.finish();
        return list;
    }
    DefinitionBuilder builder(list, 0);
    while (!coder->_eof()) {
        // The lines of a coded text.
        const std::string_view physical = coder->readLine(scratch);
        // Most coded lines hold neither a tab nor a '/': the logical line is then
        // the physical one trimmed, read where it lies without a copy.
        std::string_view logical = trimSpaces(physical);
        if (!tokenizePlain(logical, tokens)) {
            line.clear();
            continueLogicalLine(coder, physical, line, scratch);
            // Padded, so that the search can read whole blocks past the line's end.
            const std::size_t length = line.size();
            line.append(kLinePadding, ' ');
            logical = std::string_view(line).substr(0, length);
            tokenize(logical, tokens, line.data() + line.size());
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
