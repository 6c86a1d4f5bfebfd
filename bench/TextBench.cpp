// A full 800 × 600 screen of formatted text: about 40 lines of 110
// characters in a 12-pixel bitmap font (the test fonts rasterised from
// DejaVu Sans), with style and colour codes here and there. Laying it out
// (setText: parse, wrap, measure) and drawing it (Redraw onto a 16-bit
// screen) are timed apart. Beside them: SDL2_ttf rendering the same lines
// with DejaVu Sans at 12 px (blended) and blitting them into an RGB565
// surface of the same size, and memcpy of one such screen.
#include "core/CXRect.h"
#include "core/CXString.h"
#include "fuzz/MemoryFile.h"
#include "graphics/CFontCollection.h"
#include "graphics/CMultilineText6.h"
#include "graphics/CSimpleFont6.h"
#include "shell/CWindow.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kLines = 40;
constexpr int kColumns = 110;

// Forty lines of words of varying length, every fourth line with a bold word and a coloured one.
std::vector<std::string> plainLines() {
    static const char* words[] = {"the", "quick", "brown", "fox", "jumps", "over", "a", "lazy", "dog", "and",
                                  "runs", "into", "deep", "forest", "where", "owls", "sing"};
    std::vector<std::string> lines;
    unsigned seed = 7;
    for (int i = 0; i < kLines; ++i) {
        std::string line;
        while (line.size() < kColumns) {
            seed = seed * 1103515245u + 12345u;
            if (!line.empty()) line += ' ';
            line += words[(seed >> 8) % (sizeof(words) / sizeof(words[0]))];
        }
        line.resize(kColumns);
        lines.push_back(line);
    }
    return lines;
}

// The same lines as one text with mark-up: a break between lines, some style and colour codes.
std::string markedText(const std::vector<std::string>& lines) {
    std::string text;
    for (int i = 0; i < kLines; ++i) {
        std::string line = lines[static_cast<size_t>(i)];
        if (i % 4 == 1) line.insert(line.find(' ') + 1, "<B>");
        if (i % 4 == 3) line.insert(line.find(' ') + 1, "<COLOR 255,200,0>");
        text += line;
        if (i + 1 < kLines) text += '|';
    }
    return text;
}

std::string lower(const char* text) {
    std::string s(text);
    for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return s;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Scene {
    CWindow window{nullptr, CXString()};
    std::vector<std::unique_ptr<CSimpleFont6>> fonts;
    std::unique_ptr<CFontCollection> collection;
    std::unique_ptr<CGraphicsObject> screen;
    std::unique_ptr<CMultilineText6> text;
    std::vector<std::string> lines = plainLines();
    CXString marked{markedText(lines).c_str()};

    Scene() {
        collection = std::make_unique<CFontCollection>(&window);
        for (const char* style : {"STANDARD", "BOLD"}) {
            const std::string bytes = readFile(std::string(TANDREL_FONTS_DIR) + "/dejavu_12_" + lower(style) + ".fnt");
            auto font = std::make_unique<CSimpleFont6>(&window);
            fuzz::MemoryFile in(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            font->Load(&in);
            font->setFamily(CXString("DEJAVU"));
            font->setStyle(CXString(style));
            font->setSize(12);
            collection->addFont(font.get());
            fonts.push_back(std::move(font));
        }
        screen = std::make_unique<CGraphicsObject>(nullptr, CXSize(kWidth, kHeight), 16);
        std::memset(screen->GetDataPtr(), 0, static_cast<size_t>(kWidth) * kHeight * 2);
        text = std::make_unique<CMultilineText6>(&window, false, nullptr);
        text->setJustify(CXRect(0, 0, kWidth, kHeight), JUSTIFY_LEFT, JUSTIFY_TOP);
        text->setFont(collection.get());
        text->setText(marked);
        text->SetDestiny(screen.get());
    }
    ~Scene() {
        text.reset();
        collection.reset();
        fonts.clear();
    }
};

Scene& scene() {
    static Scene made;
    return made;
}

void BM_TextSetText(benchmark::State& state) {
    Scene& s = scene();
    if (s.fonts[0]->getCount() == 0) state.SkipWithError("the test font did not load");
    for (auto _ : state) {
        s.text->setText(s.marked);
        benchmark::DoNotOptimize(s.text->getNumWords());
    }
    state.SetItemsProcessed(state.iterations() * kLines * kColumns);
    state.SetLabel("parse, wrap and measure 40 lines");
}
BENCHMARK(BM_TextSetText)->Unit(benchmark::kMicrosecond);

void BM_TextRedraw(benchmark::State& state) {
    Scene& s = scene();
    if (s.fonts[0]->getCount() == 0) state.SkipWithError("the test font did not load");
    for (auto _ : state) {
        s.text->Redraw();
        benchmark::DoNotOptimize(s.screen->GetDataPtr());
    }
    state.SetItemsProcessed(state.iterations() * kLines * kColumns);
    state.SetLabel("40 lines drawn onto a 16-bit screen");
}
BENCHMARK(BM_TextRedraw)->Unit(benchmark::kMicrosecond);

// The peer: SDL2_ttf renders each line (blended) and blits it into an RGB565 surface.
void BM_SdlTtfRenderAndBlit(benchmark::State& state) {
    Scene& s = scene();
    if (TTF_WasInit() == 0 && TTF_Init() != 0) state.SkipWithError("TTF_Init failed");
    TTF_Font* font = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 12);
    if (font == nullptr) {
        state.SkipWithError("DejaVu Sans is not installed");
        return;
    }
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 16, SDL_PIXELFORMAT_RGB565);
    const SDL_Color white{255, 255, 255, 255};
    const int step = TTF_FontLineSkip(font);
    for (auto _ : state) {
        int y = 0;
        for (const std::string& line : s.lines) {
            SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, line.c_str(), white);
            SDL_Rect at{0, y, 0, 0};
            SDL_BlitSurface(rendered, nullptr, target, &at);
            SDL_FreeSurface(rendered);
            y += step;
        }
        benchmark::DoNotOptimize(target->pixels);
    }
    state.SetItemsProcessed(state.iterations() * kLines * kColumns);
    state.SetLabel("SDL2_ttf, DejaVu Sans 12 px, blended, into RGB565 (peer)");
    SDL_FreeSurface(target);
    TTF_CloseFont(font);
}
BENCHMARK(BM_SdlTtfRenderAndBlit)->Unit(benchmark::kMicrosecond);

void BM_MemcpyScreen(benchmark::State& state) {
    std::vector<char> from(static_cast<size_t>(kWidth) * kHeight * 2, 1), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(from.size()));
    state.SetLabel("memcpy of 800x600x2 bytes (peer)");
}
BENCHMARK(BM_MemcpyScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
