// Formatted text from any bytes: the mark-up parse, wrapping into lines at
// one of a few widths, drawing (clipped or not, with word colours) and the
// word queries with fuzzed numbers, on a collection of small fonts (some
// styles missing) and on a single font. Edit-box codes get boxes from a
// scene unit through a maker of stand-in boxes, and texts are split again
// over boxes the unit has flushed. Input: byte 0 picks the font (bit 0:
// single font), the drawing (bit 1: clipped) and the colour (bit 2); bytes
// 1-4 are numbers for the word queries, the width (byte 3's high bits) and
// the justification; the rest (its first MAX_TEXT bytes) is the text.
#include "fuzz/DefaultFlags.h"
#include "fuzz/MemoryFile.h"
#include "graphics/CFontCollection.h"
#include "graphics/CMultilineText6.h"
#include "graphics/CSimpleFont6.h"
#include "graphics/CText6.h"
#include "shell/CApplication.h"
#include "shell/CEditBoxIfc.h"
#include "shell/CEditBoxMaker.h"
#include "shell/CUnit6.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Longer texts only repeat what shorter ones reach, slower: the loops are linear in the text.
constexpr size_t MAX_TEXT = 512;

// A font file (the engine's format) of letters in cells of 5 × 6 whose shapes follow the letter's bits;
// every pair whose sum is odd kerns by one column. Small: colouring a font fills its whole picture.
std::string fontFile(int shift) {
    std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123<>.,!_";
    letters += "\xA3\xA5\xB3\xB9\xBF\xE6\xEA\xF1\xF3\x9C\x9F";
    const int n = static_cast<int>(letters.size()), cell = 5, height = 6, width = n * cell;
    std::string s("FNT\0", 4);
    auto put32 = [&](int v) {
        for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
    };
    put32(width);
    put32(height);
    put32(16);
    put32(n);
    s += letters;
    for (int p = 0; p < n; ++p)
        for (int c = 0; c < n; ++c) s.push_back(static_cast<char>((p + c) % 2 == 1 ? 1 : 0));
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char>(i % 2));            // left offsets
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char>((i + shift) % 3));  // right offsets
    for (int i = 0; i < width * height; ++i) s += "\xFF\xFF";
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto letter = static_cast<unsigned char>(letters[static_cast<size_t>(x / cell)]);
            s.push_back(static_cast<char>((letter >> ((x + y + shift) % 8) & 1) != 0 ? 255 : 0));
        }
    return s;
}

std::unique_ptr<CSimpleFont6> makeFont(const char* style, int shift) {
    const std::string bytes = fontFile(shift);
    auto font = std::make_unique<CSimpleFont6>(nullptr);
    fuzz::MemoryFile file(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    font->Load(&file);
    font->setFamily(CXString("Sans"));
    font->setStyle(CXString(style));
    font->setSize(8);
    return font;
}

// A box that only exists.
class StandInBox : public CEditBoxIfc {
public:
    void activate(bool) override {}
    bool isEnabled() override { return true; }
    void setCursor(CScreenItem*) override {}
};

class StandInMaker : public CEditBoxMaker {
public:
    CEditBoxIfc* makeEditBox(CWindow*, CUnit6*, CSimpleFont6*, CXRect, int, const CXString&) override {
        return new StandInBox;
    }
};

// What every input uses: the fonts (STANDARD, BOLD, ITALIC and UNDERLINE; no strike-through styles), their
// collection, a single font, a scene unit with its box maker and the picture drawn into.
struct World {
    World() : collection(nullptr), unit(nullptr, CXString("Fuzz")), picture(nullptr, CXSize(160, 120), 16) {
        int shift = 0;
        for (const char* style : {"STANDARD", "BOLD", "ITALIC", "UNDERLINE"}) {
            fonts.push_back(makeFont(style, shift++));
            collection.addFont(fonts.back().get());
        }
        single = makeFont("STANDARD", 5);
        // In the texts' default colour, so that only inputs that colour something refill the fonts' pictures.
        collection.setColor(65535);
        single->setColor(65535);
        CApplication::setEditBoxMaker(&maker);
    }
    std::vector<std::unique_ptr<CSimpleFont6>> fonts;
    CFontCollection collection;
    std::unique_ptr<CSimpleFont6> single;
    StandInMaker maker;
    CUnit6 unit;
    CGraphicsObject picture;
};

World* g_world = nullptr;

// The word queries with four numbers from the input, then a drawing that shows any word colours.
void ask(CText6& text, const uint8_t* numbers, const CXString& source) {
    for (int i = 0; i < 3; ++i) {
        const int n = static_cast<int8_t>(numbers[i]);
        text.getWordAt(n);
        text.getWordPosition(n);
        text.getWordWidth(n);
        text.getWordAtXY(CXPoint(n * 3, numbers[i + 1] % 64));
        if (i == 0) text.setWordColor(n, 0x001F);
    }
    text.search(source.getWord(numbers[0] % 8), static_cast<int8_t>(numbers[1]));
    text.Redraw();
}

} // namespace

// Freed memory stays with the allocator, the quarantine is 32 MiB instead of 256 and allocations record 5
// frames of their stack (as ObjectLifetimeFuzz does): every input makes and frees its texts' words, lines
// and pictures, and with the default quarantine they kept landing on fresh pages (page faults were an
// eighth of the run, the allocator's own work a sixth). An ASAN_OPTIONS setting still wins.
extern "C" const char* __asan_default_options() {
    return "allocator_release_to_os_interval_ms=-1:malloc_context_size=5:quarantine_size_mb=32";
}

// Features count as rare until seen eight times (as the other game-text targets): keeping every feature's
// frequency took a tenth of the run. With both, the run does twice the inputs and reaches as far.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::DefaultFlags::add(argc, argv, {"-entropic_feature_frequency_threshold=8"});
    g_world = new World;
    std::atexit([] {
        CApplication::setEditBoxMaker(nullptr);
        delete g_world;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    World& w = *g_world;
    CSimpleFont6* font = (data[0] & 1) != 0 ? w.single.get() : static_cast<CSimpleFont6*>(&w.collection);
    const CXString source(reinterpret_cast<const char*>(data + 5), static_cast<int>(std::min(size - 5, MAX_TEXT)));
    const CXRect clip = (data[0] & 2) != 0 ? CXRect(data[1] % 16, data[2] % 8, 40 + data[3] % 64, 20 + data[4] % 64) : CXRect();

    {
        CText6 line(nullptr, false, nullptr);
        line.SetDestiny(&w.picture);
        line.setFont(font);
        if ((data[0] & 4) != 0) line.setColor(0x7BEF);
        line.setText(source);
        line.SetClippingRect(clip);
        line.setJustify(CXRect(0, 0, 160, 120), _justify(data[1] % 5), _justify(data[2] % 5));
        ask(line, data + 1, source);
    }

    // One of a few widths (0: a line per word). Split again in another colour when the input colours, and
    // over boxes the unit has flushed (as when a scene ends) when the text made some.
    CMultilineText6 text(nullptr, false, &w.unit);
    text.SetDestiny(&w.picture);
    text.setFont(font);
    const int widths[] = {0, 37, 150};
    text.setJustify(CXRect(3, 2, 3 + widths[(data[3] >> 4) % 3], 100), _justify(data[3] % 5), _justify(data[4] % 5));
    text.setText(source);
    text.SetClippingRect(clip);
    text.getNumWords();
    text.getHeight();
    ask(text, data + 1, source);
    const bool boxes = !text.getEditBoxes().empty();
    w.unit.flushEditBoxes();
    if ((data[0] & 4) != 0) {
        text.setColor(0x7BEF);
    } else if (boxes) {
        text.setText(source);
    }
    if ((data[0] & 4) != 0 || boxes) {
        const uint8_t turned[4] = {data[4], data[3], data[2], data[1]};
        ask(text, turned, source);
    }
    text.setFont(nullptr);
    text.Redraw();
    return 0;
}
