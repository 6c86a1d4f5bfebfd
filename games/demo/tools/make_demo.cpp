// make-demo <games/demo> <folder> [<TrueType folder>]: copies the demo game's
// definition files into <folder>/demo (their UTF-8 text turned into the
// engine's CP1250) and draws, animates and synthesises every picture,
// animation and sound of it there with the engine's own writers (IMG and ANN)
// and a WAV writer, and encodes its intro movie with FFmpeg (the platform's
// movie writer), so the repository holds the source of every asset. Its
// fonts are DejaVu Sans (from the TrueType folder, by default
// /usr/share/fonts/truetype/dejavu) rasterised with FreeType and made into
// font files by the engine's font maker.
#include "games/demo/tools/DemoCanvas.h"
#include "games/demo/tools/DemoSound.h"

#include "core/CXSize.h"
#include "core/CXString.h"
#include "graphics/CGraphicsObject.h"
#include "media/CAnimo.h"
#include "media/_annEventInfo3.h"
#include "platform/MovieEncoder.h"
#include "tools/fontraster/FontFile.h"
#include "tools/fontraster/LetterRaster.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using tandrel::demo::Canvas;
using tandrel::demo::mix;
using tandrel::demo::rgb;
using tandrel::demo::Tune;

namespace {

constexpr int kWidth = 800, kHeight = 600;

// The engine's writers take names relative to the current folder: runs the writer inside the folder.
bool inFolder(const fs::path& folder, const std::function<bool()>& write) {
    std::error_code error;
    const fs::path here = fs::current_path(error);
    fs::create_directories(folder, error);
    fs::current_path(folder, error);
    if (error) return false;
    const bool written = write();
    fs::current_path(here, error);
    return written;
}

// A graphics object holding the canvas at (x, y), with its alpha plane unless the canvas is opaque.
struct Picture {
    CGraphicsObject object;
    std::vector<char> alpha;
    Picture(const Canvas& canvas, int x, int y, bool withAlpha) : object(nullptr, CXSize(canvas.width(), canvas.height()), 16) {
        auto* pixels = reinterpret_cast<uint16_t*>(object.GetDataPtr());
        const int pitch = object.GetPitch();
        for (int row = 0; row < canvas.height(); ++row)
            for (int col = 0; col < canvas.width(); ++col)
                pixels[row * pitch + col] = canvas.pixels()[static_cast<size_t>(row * canvas.width() + col)];
        if (withAlpha) {
            alpha.assign(canvas.alpha().begin(), canvas.alpha().end());
            object.AlphaChannel(alpha.data());
            object.GetChannelSize(3) = static_cast<int>(alpha.size());
        }
        object.SetPosition(x, y);
    }
    ~Picture() { object.AlphaChannel(nullptr); }
};

bool saveImage(const fs::path& folder, const char* name, const Canvas& canvas, int x, int y, bool withAlpha) {
    return inFolder(folder, [&] {
        Picture picture(canvas, x, y, withAlpha);
        // The writer stores the pixels as the object holds them: expanded.
        return picture.object.Save(CXString(name), COMPRESSION_NONE) == 0;
    });
}

// One event of an animation: its name, frame numbers and whether it loops over all its positions.
struct Event {
    const char* name;
    std::vector<uint16_t> frames;
    bool loop;
    bool pingPong = false;
};

// Writes an animation of the frames (each drawn at (x, y) with its alpha plane) and events.
bool saveAnimation(const fs::path& folder, const char* name, const std::vector<Canvas>& frames, int x, int y,
                   const std::vector<Event>& events) {
    return inFolder(folder, [&] {
        CAnimo animo(nullptr);
        for (const Canvas& frame : frames) {
            Picture picture(frame, x, y, true);
            animo.AddFrame(&picture.object);
        }
        for (const Event& e : events) {
            _annEventInfo3 record;
            record.setName(CXString(e.name));
            record.frames = e.frames;
            if (e.loop && e.frames.size() > 1) record.loopEnd = static_cast<uint16_t>(e.frames.size() - 1);
            if (e.pingPong) record.flags |= _annEventInfo3::PING_PONG;
            animo.AddEvent(&record);
        }
        animo.Author() = CXString("make-demo");
        return animo.Save(CXString(name), COMPRESSION_RLE) == 0;
    });
}

// A small deterministic number sequence for stars and grass.
struct Dice {
    uint32_t state;
    int next(int below) {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) % static_cast<uint32_t>(below));
    }
};

// ------------------------------------------------------------------ pictures

Canvas menuBackground() {
    Canvas c(kWidth, kHeight);
    c.gradient(0, kHeight, rgb(8, 12, 48), rgb(88, 40, 120));
    Dice dice{7};
    for (int i = 0; i < 140; ++i) {
        const int x = dice.next(kWidth), y = dice.next(380), s = dice.next(3) == 0 ? 2 : 1;
        c.rect(x, y, x + s, y + s, rgb(255, 255, 220));
    }
    for (int y = -44; y <= 44; ++y)  // a crescent: the moon's disc less a disc beside it
        for (int x = -44; x <= 44; ++x)
            if (x * x + y * y <= 44 * 44 && (x - 20) * (x - 20) + (y + 12) * (y + 12) > 40 * 40)
                c.put(710 + x, 80 + y, rgb(250, 244, 200));
    c.ellipse(160, 620, 320, 130, rgb(24, 60, 48));
    c.ellipse(620, 640, 360, 150, rgb(16, 44, 36));
    return c;
}

// A button's face without words (its caption is a text of the scene over it).
Canvas button(int look) {
    // look 0 plain, 1 lit, 2 pressed
    const uint16_t face[] = {rgb(40, 110, 120), rgb(60, 160, 170), rgb(24, 70, 80)};
    Canvas c(200, 56, 0, false);
    const int shift = look == 2 ? 2 : 0;
    if (look != 2) c.rect(4, 6, 200, 56, rgb(10, 10, 30));  // shadow
    c.rect(shift, shift, 196 + shift, 50 + shift, face[look]);
    c.frame(shift, shift, 196 + shift, 50 + shift, 3, look == 1 ? rgb(255, 240, 160) : rgb(200, 240, 240));
    return c;
}

// A BUTTON's three looks as pictures: <stem>_0.img plain, <stem>_1.img lit, <stem>_2.img pressed.
bool saveButtonImages(const fs::path& folder, const std::string& stem, int x, int y) {
    for (int look = 0; look < 3; ++look) {
        const std::string name = stem + "_" + std::to_string(look) + ".img";
        if (!saveImage(folder, name.c_str(), button(look), x, y, true)) return false;
    }
    return true;
}

bool saveButton(const fs::path& folder, const char* name, int x, int y) {
    return saveAnimation(folder, name, {button(0), button(1), button(2)}, x, y,
                         {{"ONNOEVENT", {0}, false}, {"ONFOCUSON", {1}, false}, {"ONFOCUSOFF", {0}, false}, {"ONCLICK", {2}, false}});
}

// The menu's name field (drawn at (300, 232)): a dark inset box in a light frame, which the scene's edit box
// writes into, and the edit box's caret, a thin bar.
Canvas nameField() {
    Canvas c(196, 44, 0, false);
    c.rect(0, 0, 196, 44, rgb(200, 240, 240));
    c.rect(3, 3, 193, 41, rgb(14, 18, 40));
    c.rect(3, 3, 193, 6, rgb(6, 8, 22));  // the inset's shadow
    return c;
}

Canvas caret() { return Canvas(3, 26, rgb(255, 240, 160)); }

std::vector<Canvas> fireflyFrames() {
    std::vector<Canvas> frames;
    for (int i = 0; i < 4; ++i) {
        Canvas c(24, 24, 0, false);
        c.disc(12, 12, 5 + i * 2, mix(rgb(60, 80, 20), rgb(150, 200, 40), i, 3));
        c.disc(12, 12, 3 + i, rgb(230, 255, 120));
        frames.push_back(c);
    }
    return frames;
}

Canvas meadowBackground() {
    Canvas c(kWidth, kHeight);
    c.gradient(0, 400, rgb(90, 160, 235), rgb(200, 230, 250));
    c.disc(680, 90, 50, rgb(255, 220, 60));
    c.ellipse(300, 430, 420, 70, rgb(90, 170, 70));
    c.rect(0, 400, kWidth, kHeight, rgb(70, 150, 60));
    c.gradient(400, kHeight, rgb(80, 165, 64), rgb(40, 110, 40));
    for (int y = 400; y < kHeight; ++y) {  // a path widening towards the front
        const int half = 30 + (y - 400) * 2 / 3;
        c.rect(400 - half, y, 400 + half, y + 1, mix(rgb(190, 160, 110), rgb(150, 120, 80), y - 400, 200));
    }
    Dice dice{11};
    for (int i = 0; i < 300; ++i) {
        const int x = dice.next(kWidth), y = 405 + dice.next(190);
        if (std::abs(x - 400) < 30 + (y - 400) * 2 / 3 + 4) continue;
        c.line(x, y, x + dice.next(5) - 2, y - 6, 1, rgb(30, 100, 30));
    }
    c.rect(90, 250, 118, 430, rgb(110, 70, 40));  // a tree
    c.disc(104, 220, 70, rgb(40, 120, 50));
    c.disc(70, 250, 45, rgb(50, 135, 55));
    c.disc(140, 255, 45, rgb(45, 128, 52));
    return c;
}

// A cloud of puffs (centre x, centre y, radii), each with a grey underside, and a soft edge.
struct Puff {
    int x, y, rx, ry;
};
Canvas cloud(int width, int height, const std::vector<Puff>& puffs) {
    Canvas c(width, height, 0, false);
    for (const Puff& p : puffs) c.ellipse(p.x, p.y + 3, p.rx, p.ry, rgb(214, 222, 238));
    for (const Puff& p : puffs) c.ellipse(p.x, p.y, p.rx, p.ry - 1, rgb(250, 250, 255));
    c.soften(rgb(236, 242, 252), 120);
    return c;
}

// The meadow's three clouds (cloud1.img to cloud3.img), which drift across the sky.
bool saveClouds(const fs::path& folder) {
    struct Shape {
        const char* name;
        int x, y, width, height;
        std::vector<Puff> puffs;
    };
    const Shape shapes[] = {
        {"cloud1.img", 120, 40, 150, 60, {{58, 36, 52, 18}, {92, 24, 36, 18}, {36, 30, 26, 14}, {112, 36, 30, 14}}},
        {"cloud2.img", 390, 100, 110, 44, {{44, 26, 40, 14}, {70, 17, 28, 14}, {86, 28, 22, 11}}},
        {"cloud3.img", 600, 62, 120, 48, {{50, 30, 44, 14}, {74, 20, 32, 15}, {24, 28, 20, 11}}},
    };
    for (const Shape& s : shapes)
        if (!saveImage(folder, s.name, cloud(s.width, s.height, s.puffs), s.x, s.y, true)) return false;
    return true;
}

// The signpost's board (its words are a text of the scene over it).
Canvas sign() {
    Canvas c(150, 70, 0, false);
    c.rect(69, 40, 81, 70, rgb(110, 70, 40));
    c.rect(0, 0, 150, 44, rgb(160, 110, 60));
    c.frame(0, 0, 150, 44, 3, rgb(90, 55, 30));
    return c;
}

// A footprint pressed into the meadow's grass (16 × 26): a sole and a heel of trodden, darker ground, which
// the scene stamps into its background where the player clicks.
Canvas footprint() {
    Canvas c(16, 26, 0, false);
    c.ellipse(8, 7, 6, 7, rgb(58, 84, 34));
    c.ellipse(8, 21, 5, 4, rgb(58, 84, 34));
    c.ellipse(8, 8, 4, 5, rgb(46, 68, 28));
    c.ellipse(8, 21, 3, 2, rgb(46, 68, 28));
    c.soften(rgb(60, 100, 40), 110);
    return c;
}

// The walker: frames 0-3 walk (legs and arms swing), 4-5 wave, 6-7 stand talking (mouth half and wide open;
// frame 1 is the standing pose with the mouth shut).
std::vector<Canvas> walkerFrames() {
    std::vector<Canvas> frames;
    const int swing[] = {-8, 0, 8, 0};
    for (int i = 0; i < 8; ++i) {
        Canvas c(48, 80, 0, false);
        const int s = i < 4 ? swing[i] : 0;
        const bool waving = i == 4 || i == 5;
        c.line(24, 52, 24 + s, 78, 6, rgb(40, 50, 120));   // legs
        c.line(24, 52, 24 - s, 78, 6, rgb(30, 40, 100));
        c.rect(14, 24, 34, 54, rgb(220, 60, 50));          // body
        c.line(16, 28, 10 - s / 2, 48, 4, rgb(240, 200, 160));  // back arm
        if (!waving)
            c.line(32, 28, 38 + s / 2, 48, 4, rgb(240, 200, 160));
        else
            c.line(32, 28, i == 4 ? 44 : 40, i == 4 ? 6 : 2, 4, rgb(240, 200, 160));  // waving
        c.disc(24, 14, 10, rgb(240, 200, 160));            // head
        c.rect(14, 2, 34, 8, rgb(90, 50, 20));             // hair
        c.put(20, 13, rgb(20, 20, 20));
        c.put(28, 13, rgb(20, 20, 20));
        if (i >= 6) c.rect(21, 17, 28, i == 6 ? 19 : 22, rgb(120, 20, 30));  // the open mouth
        frames.push_back(c);
    }
    return frames;
}

std::vector<Canvas> birdFrames() {
    std::vector<Canvas> frames;
    for (int i = 0; i < 3; ++i) {
        Canvas c(40, 24, 0, false);
        const int wing = 4 + i * 7;
        c.line(4, wing, 20, 12, 3, rgb(40, 40, 50));
        c.line(36, wing, 20, 12, 3, rgb(40, 40, 50));
        c.disc(20, 13, 3, rgb(40, 40, 50));
        frames.push_back(c);
    }
    return frames;
}

Canvas caveBackground() {
    Canvas c(kWidth, kHeight);
    c.gradient(0, kHeight, rgb(20, 16, 24), rgb(60, 44, 36));
    Dice dice{5};
    for (int i = 0; i < 26; ++i) {  // rocks along the walls
        const int x = dice.next(kWidth), y = 340 + dice.next(120);
        c.ellipse(x, y, 30 + dice.next(50), 14 + dice.next(20), mix(rgb(50, 46, 50), rgb(90, 80, 76), dice.next(8), 7));
    }
    for (int i = 0; i < 12; ++i) {  // stalactites
        const int x = 30 + i * 66 + dice.next(20), len = 40 + dice.next(70);
        for (int y = 0; y < len; ++y) c.rect(x - (len - y) / 8, y, x + (len - y) / 8 + 1, y + 1, rgb(70, 62, 66));
    }
    c.rect(0, 480, kWidth, kHeight, rgb(50, 40, 34));
    c.gradient(480, kHeight, rgb(58, 46, 38), rgb(30, 24, 20));
    c.rect(116, 240, 128, 300, rgb(80, 60, 40));  // the torch holder
    return c;
}

// A pool on the cave's floor (drawn at (40, 506)): dark water in a stone rim, light streaks on it and the
// torch's glow mirrored in it. Where the picture is clear it holds the rim's colour, so a ripple that reaches
// past the water's edge shows stone.
Canvas pool() {
    const int w = 220, h = 64;
    const uint16_t stone = rgb(44, 36, 32);
    Canvas c(w, h, stone, false);
    c.ellipse(w / 2, h / 2, w / 2 - 1, h / 2 - 1, stone);
    const int rx = w / 2 - 7, ry = h / 2 - 6;
    const int64_t a = int64_t{rx} * rx, b = int64_t{ry} * ry;
    for (int y = -ry; y <= ry; ++y) {
        for (int x = -rx; x <= rx; ++x) {
            if (x * x * b + y * y * a > a * b) continue;
            const int px = w / 2 + x, py = h / 2 + y;
            uint16_t colour = mix(rgb(16, 40, 70), rgb(30, 96, 116), y + ry, 2 * ry);
            if ((py + (px / 23) % 3) % 8 == 0) colour = mix(colour, rgb(200, 230, 240), 2, 5);  // light streaks
            const int glow = std::abs(px - 82);  // below the torch
            if (glow < 9 && py > 10 && py < h - 12) colour = mix(colour, rgb(255, 170, 60), 9 - glow, 12);
            c.put(px, py, colour);
        }
    }
    return c;
}

std::vector<Canvas> torchFrames() {
    std::vector<Canvas> frames;
    for (int i = 0; i < 4; ++i) {
        Canvas c(24, 48, 0, false);
        const int lean = (i % 2 == 0 ? -1 : 1) * (i / 2 + 1);
        c.ellipse(12 + lean, 26, 9, 18 - i, rgb(240, 110, 20));
        c.ellipse(12 + lean / 2, 30, 6, 12 - i / 2, rgb(255, 200, 60));
        c.ellipse(12, 36, 3, 6, rgb(255, 250, 200));
        frames.push_back(c);
    }
    return frames;
}

std::vector<Canvas> batFrames() {
    std::vector<Canvas> frames;
    for (int i = 0; i < 2; ++i) {
        Canvas c(40, 24, 0, false);
        c.disc(20, 8, 6, rgb(110, 90, 120));
        const int tip = i == 0 ? 20 : 4;
        c.line(14, 8, 2, tip, 4, rgb(130, 104, 140));
        c.line(26, 8, 38, tip, 4, rgb(130, 104, 140));
        c.put(18, 7, rgb(255, 60, 60));
        c.put(22, 7, rgb(255, 60, 60));
        frames.push_back(c);
    }
    return frames;
}

// The chest's box (its lid is a picture of its own, shown through the lid's shape): frame 0 shut, 1-3 the
// gold rising as it opens.
std::vector<Canvas> chestFrames() {
    std::vector<Canvas> frames;
    for (int i = 0; i < 4; ++i) {
        Canvas c(96, 64, 0, false);
        c.rect(4, 30, 92, 64, rgb(130, 80, 30));
        c.frame(4, 30, 92, 64, 3, rgb(200, 170, 60));
        if (i > 0) c.ellipse(48, 30, 36, 4 + i * 2, rgb(255, 215, 40));
        if (i > 1) c.ellipse(40, 28 - i, 10, 3, rgb(255, 245, 170));
        c.rect(44, 38, 52, 48, rgb(220, 190, 70));
        frames.push_back(c);
    }
    return frames;
}

// The lid's wood, shown through the lid's shape: rows 0-25 the outside (planks, brass bands and rim),
// rows 26-43 the darker inside that shows once the lid stands open.
Canvas lidWood() {
    Canvas c(88, 44, rgb(150, 95, 40));
    for (int seam : {7, 14, 21}) c.rect(0, seam, 88, seam + 1, rgb(110, 66, 28));
    Dice dice{3};
    for (int i = 0; i < 40; ++i) {  // grain
        const int x = dice.next(84), y = dice.next(23);
        c.rect(x, y, x + 3 + dice.next(6), y + 1, rgb(128, 80, 34));
    }
    for (int band : {8, 74}) {
        c.rect(band, 0, band + 6, 26, rgb(200, 170, 60));
        for (int rivet : {4, 11, 18}) c.put(band + 3, rivet, rgb(250, 230, 140));
    }
    c.rect(0, 23, 88, 26, rgb(200, 170, 60));
    c.gradient(26, 44, rgb(70, 42, 18), rgb(110, 68, 30));
    for (int seam : {32, 38}) c.rect(0, seam, 88, seam + 1, rgb(56, 34, 14));
    return c;
}

// The lid's shape as an alpha plane: shut, a box lid with a rounded top; open, its inside leaning back,
// narrower at the far edge.
Canvas lidShape(bool open) {
    const int height = open ? 14 : 26;
    Canvas c(88, height, 0, false);
    for (int x = 0; x < 88; ++x) {
        const double d = (x - 43.5) / 44.0;
        const int top = open ? 0 : static_cast<int>(7.0 - 7.0 * std::sqrt(1.0 - d * d));
        for (int y = top; y < height; ++y)
            if (!open || (x >= (13 - y) / 4 && x < 88 - (13 - y) / 4)) c.put(x, y, 0);
    }
    c.soften(0, 128);
    return c;
}

// The cave's rune board: a stone slab (drawn at (590, 160)) that holds 4 × 2 tiles of 40 × 40 pixels, which
// the scene lays on it as the cells of a grid.
Canvas runeSlab() {
    Canvas c(180, 100, rgb(70, 62, 66));
    c.frame(0, 0, 180, 100, 3, rgb(112, 100, 98));
    c.rect(8, 8, 172, 92, rgb(30, 25, 28));
    return c;
}

// A tile of the rune board: dark, a carved rune in grey stone; lit, a glowing crystal in a golden rim.
Canvas runeTile(bool lit) {
    Canvas c(40, 40, 0, false);
    c.rect(2, 2, 38, 38, lit ? rgb(70, 52, 28) : rgb(84, 76, 80));
    c.frame(2, 2, 38, 38, 2, lit ? rgb(255, 210, 90) : rgb(124, 114, 116));
    if (lit) {
        c.disc(20, 20, 12, rgb(200, 110, 20));
        c.disc(20, 20, 9, rgb(255, 180, 50));
        c.disc(20, 20, 5, rgb(255, 236, 150));
        c.disc(16, 16, 2, rgb(255, 255, 235));
    } else {
        const uint16_t groove = rgb(48, 42, 46);
        c.line(20, 9, 20, 31, 2, groove);
        c.line(13, 13, 27, 27, 2, groove);
        c.line(27, 13, 13, 27, 2, groove);
    }
    return c;
}

// The card the cave's photo is pinned on (drawn at (606, 284)): a pale border around the 160 × 120 snapshot
// of the meadow that the scene loads over it, with a pin at its top.
Canvas photoCard() {
    Canvas c(172, 132, 0, false);
    c.rect(2, 2, 172, 132, rgb(24, 18, 16));
    c.rect(0, 0, 170, 130, rgb(236, 228, 210));
    c.disc(85, 3, 3, rgb(180, 30, 30));
    return c;
}

// The cave's inventory strip (drawn at (590, 98)): a dark bar with three slots, and the chest's treasure,
// a pile of gold coins with a red gem, which the scene stamps into the first slot.
Canvas inventoryStrip() {
    Canvas c(180, 52, 0, false);
    c.rect(0, 0, 180, 52, rgb(40, 30, 26));
    c.frame(0, 0, 180, 52, 2, rgb(150, 120, 70));
    for (int slot = 0; slot < 3; ++slot) c.frame(6 + slot * 58, 4, 56 + slot * 58, 48, 1, rgb(96, 80, 60));
    return c;
}

Canvas treasure() {
    Canvas c(44, 44, 0, false);
    for (int row = 0; row < 4; ++row)  // the coins, stacked from the bottom
        for (int coin = 0; coin < 3 - row % 2; ++coin) {
            const int x = 10 + coin * 12 + (row % 2) * 6, y = 38 - row * 6;
            c.ellipse(x, y + 1, 7, 3, rgb(170, 120, 20));
            c.ellipse(x, y, 7, 3, rgb(255, 210, 50));
        }
    c.disc(22, 11, 7, rgb(150, 10, 30));
    c.disc(22, 11, 5, rgb(230, 40, 60));
    c.disc(20, 9, 2, rgb(255, 200, 210));
    c.soften(rgb(120, 90, 20), 100);
    return c;
}

// The cave's note (drawn at (16, 12)): a parchment card the player drags by its top strip (a darker band
// with a grip), and its close button (drawn at (208, 80)), a small round seal with a cross.
Canvas notePanel() {
    Canvas c(220, 96, 0, false);
    c.rect(0, 0, 220, 96, rgb(90, 60, 30));
    c.rect(2, 2, 218, 94, rgb(236, 222, 180));
    c.rect(2, 2, 218, 30, rgb(150, 104, 56));
    for (int x : {96, 104, 112, 120}) c.rect(x, 10, x + 3, 23, rgb(210, 170, 110));  // the grip
    c.rect(2, 30, 218, 32, rgb(90, 60, 30));
    return c;
}

Canvas noteClose() {
    Canvas c(22, 22, 0, false);
    c.disc(11, 11, 10, rgb(150, 30, 30));
    c.line(6, 6, 15, 15, 2, rgb(255, 230, 220));
    c.line(15, 6, 6, 15, 2, rgb(255, 230, 220));
    c.soften(rgb(150, 30, 30), 110);
    return c;
}

// The intro movie (intro.avi, shown at (240, 180)): two seconds at 25 frames a second of 320 × 240 lossless
// pictures, the night over the menu's hills turning to dawn as the sun rises (it stands still for the last
// 0.6 seconds, so the picture at the end is the same whichever of those frames shows last), with a rising
// arpeggio as its sound.
bool saveIntroMovie(const fs::path& folder) {
    constexpr int width = 320, height = 240, frames = 50, risen = 35;
    platform::MovieEncoder::Clip clip;
    clip.kind = platform::MovieEncoder::Kind::Lossless;
    clip.width = width;
    clip.height = height;
    clip.framesPerSecond = 25;
    for (int frame = 0; frame < frames; ++frame) {
        const int t = std::min(frame, risen);
        Canvas c(width, height);
        c.gradient(0, height, mix(rgb(8, 12, 48), rgb(250, 170, 110), t, risen),
                   mix(rgb(88, 40, 120), rgb(255, 226, 170), t, risen));
        Dice dice{7};
        for (int i = 0; i < 40; ++i) {  // the stars fade into the morning sky
            const int x = dice.next(width), y = dice.next(150);
            if (t < risen / 2) c.put(x, y, mix(rgb(255, 255, 220), rgb(250, 170, 110), t, risen / 2));
        }
        const int sunY = 250 - t * 150 / risen;
        c.disc(160, sunY, 30, mix(rgb(240, 90, 30), rgb(255, 220, 80), t, risen));
        c.ellipse(60, 270, 140, 70, rgb(24, 60, 48));
        c.ellipse(250, 285, 160, 75, rgb(16, 44, 36));
        std::vector<uint8_t> rgbBytes;
        rgbBytes.reserve(static_cast<size_t>(width * height * 3));
        for (uint16_t pixel : c.pixels()) {  // 5-6-5 widened to 8 bits a channel
            const int r = (pixel >> 11) & 31, g = (pixel >> 5) & 63, b = pixel & 31;
            rgbBytes.push_back(static_cast<uint8_t>((r << 3) | (r >> 2)));
            rgbBytes.push_back(static_cast<uint8_t>((g << 2) | (g >> 4)));
            rgbBytes.push_back(static_cast<uint8_t>((b << 3) | (b >> 2)));
        }
        clip.frames.push_back(std::move(rgbBytes));
    }
    Tune dawn(2.0);
    const double c4 = 261.63;
    const int steps[] = {0, 4, 7, 12, 16, 19};
    for (int i = 0; i < 6; ++i) dawn.note(c4 * std::pow(2.0, steps[i] / 12.0), i * 0.2, 2.0 - i * 0.2, 0.08, 1.5);
    clip.samples = dawn.samples();
    clip.sampleRate = tandrel::demo::kSampleRate;
    clip.channels = 1;
    std::error_code error;
    fs::create_directories(folder, error);
    std::string why;
    if (platform::MovieEncoder::write((folder / "intro.avi").string(), clip, &why)) return true;
    std::fprintf(stderr, "make-demo: cannot write the intro movie: %s\n", why.c_str());
    return false;
}

// The intro scene's backdrop: black, with a thin frame around the movie's place.
Canvas introBackground() {
    Canvas c(kWidth, kHeight, rgb(0, 0, 0));
    c.frame(236, 176, 564, 424, 2, rgb(90, 80, 120));
    return c;
}

// ------------------------------------------------------------------ fonts

// The demo's fonts, DejaVu Sans rasterised with FreeType: the title's capitals (Polish ones included) at
// 56 pixels, the captions' letters at 26 and the messages' at 16, all with the Polish letters, each letter
// spaced as the typeface spaces it.
bool saveFonts(const fs::path& folder, const fs::path& ttf) {
    using tandrel::fontraster::asciiAndPolish;
    using tandrel::fontraster::rasteriseLetters;
    // A to Z, then Ą Ć Ę Ł Ń Ó Ś Ź Ż as CP1250 bytes.
    std::vector<unsigned char> capitals;
    for (unsigned char c = 'A'; c <= 'Z'; ++c) capitals.push_back(c);
    for (unsigned char c : {0xA5, 0xC6, 0xCA, 0xA3, 0xD1, 0xD3, 0x8C, 0x8F, 0xAF}) capitals.push_back(c);
    struct Font {
        const char* file;
        const char* ttf;
        int size;
        std::vector<unsigned char> letters;
    };
    const Font fonts[] = {
        {"title.fnt", "DejaVuSans-Bold.ttf", 56, capitals},
        {"caption.fnt", "DejaVuSans-Bold.ttf", 26, asciiAndPolish()},
        {"message.fnt", "DejaVuSans.ttf", 16, asciiAndPolish()},
    };
    return inFolder(folder, [&] {
        for (const Font& font : fonts) {
            const auto letters = rasteriseLetters((ttf / font.ttf).string(), font.size, font.letters);
            if (letters.empty()) {
                std::fprintf(stderr, "make-demo: cannot read the font %s\n", (ttf / font.ttf).c_str());
                return false;
            }
            if (!tandrel::fontraster::writeFontFile(letters, font.file, tandrel::fontraster::Spacing::TYPEFACE))
                return false;
        }
        return true;
    });
}

// ------------------------------------------------------------------ definitions

// The definition text in the engine's code page: UTF-8 turned into CP1250, byte for byte for ASCII; false
// for a character the code page's letters do not hold (or bytes that are not UTF-8).
bool toCodePage(const std::string& utf8, std::string& cp1250) {
    cp1250.clear();
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            cp1250 += static_cast<char>(lead);
            ++i;
            continue;
        }
        if ((lead & 0xE0) != 0xC0 || i + 1 >= utf8.size()) return false;  // the Polish letters take two bytes
        const uint32_t point = ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
        int byte = 0x80;
        while (byte <= 0xFF && tandrel::fontraster::cp1250CodePoint(static_cast<unsigned char>(byte)) != point) ++byte;
        if (byte > 0xFF) return false;
        cp1250 += static_cast<char>(byte);
        i += 2;
    }
    return true;
}

// Copies the definition folder, each file's text in the engine's code page.
bool copyDefinitions(const fs::path& from, const fs::path& to) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(from, error)) {
        const fs::path target = to / fs::relative(entry.path(), from, error);
        if (entry.is_directory()) {
            fs::create_directories(target, error);
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string converted;
        if (!toCodePage(text, converted)) {
            std::fprintf(stderr, "make-demo: %s holds a character other than ASCII and the Polish letters\n", entry.path().c_str());
            return false;
        }
        fs::create_directories(target.parent_path(), error);
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out << converted;
        if (!out) return false;
    }
    return !error;
}

// ------------------------------------------------------------------ sounds

bool writeSounds(const fs::path& wavs) {
    std::error_code error;
    fs::create_directories(wavs, error);
    const double c4 = 261.63;
    auto tone = [&](int semitones) { return c4 * std::pow(2.0, semitones / 12.0); };
    Tune theme(4.0);  // a calm arpeggio over a bass
    const int melody[] = {0, 4, 7, 12, 7, 4, 5, 9, 12, 17, 12, 9, 7, 11, 14, 19};
    for (int i = 0; i < 16; ++i) theme.note(tone(melody[i]), i * 0.25, 0.24, 0.18, 3.0);
    for (int i = 0; i < 4; ++i) theme.note(tone((i == 1 ? 5 : i == 3 ? 7 : 0) - 12), i * 1.0, 0.98, 0.12);
    Tune meadow(4.0);  // a brighter skipping tune
    const int skip[] = {7, 9, 11, 12, 14, 12, 11, 9, 7, 4, 7, 12, 11, 7, 9, 7};
    for (int i = 0; i < 16; ++i) meadow.note(tone(skip[i]), i * 0.25, 0.2, 0.16, 0.0, 0.5);
    for (int i = 0; i < 8; ++i) meadow.note(tone(i % 2 == 0 ? -5 : 0), i * 0.5, 0.3, 0.1);
    Tune cave(4.0);  // a low drone with drops
    cave.note(tone(-24), 0.0, 4.0, 0.16, 0.0, 0.3);
    cave.note(tone(-17), 0.0, 4.0, 0.08);
    for (double t : {0.6, 1.9, 3.1}) cave.note(tone(24 + static_cast<int>(t * 3) % 5), t, 0.5, 0.1, 9.0);
    Tune hello(0.4);
    hello.glide(500, 900, 0.0, 0.18, 0.4);
    hello.glide(700, 1100, 0.2, 0.18, 0.4);
    Tune voice(1.0);  // three syllables: a voiced hum under two formant-like tones each
    const double vowels[][2] = {{700, 1200}, {400, 2000}, {600, 900}};
    for (int i = 0; i < 3; ++i) {
        const double start = 0.05 + i * 0.3;
        voice.note(150 - i * 10, start, 0.24, 0.12, 4.0, 0.6);
        voice.note(vowels[i][0], start, 0.24, 0.08, 6.0);
        voice.note(vowels[i][1], start, 0.2, 0.04, 8.0);
    }
    Tune chime(0.8);
    for (int n : {12, 16, 19, 24}) chime.note(tone(n), (n - 12) * 0.02, 0.7, 0.18, 5.0);
    Tune click(0.06);
    click.note(1800, 0.0, 0.05, 0.4, 60.0);
    return theme.write((wavs / "theme.wav").string()) && meadow.write((wavs / "meadow.wav").string()) &&
           cave.write((wavs / "cave.wav").string()) && hello.write((wavs / "hello.wav").string()) &&
           voice.write((wavs / "voice.wav").string()) &&
           chime.write((wavs / "chime.wav").string()) && click.write((wavs / "click.wav").string());
}

bool makeDemo(const fs::path& source, const fs::path& folder, const fs::path& ttf) {
    std::error_code error;
    const fs::path game = folder / "demo";
    fs::create_directories(game, error);
    if (error || !copyDefinitions(source / "Dane", game / "Dane")) return false;
    const fs::path data = game / "Dane";
    const fs::path intro = data / "INTRO", menu = data / "MENU", meadow = data / "MEADOW", cave = data / "CAVE";
    return saveFonts(data / "DEMOGAME", ttf) && saveIntroMovie(intro) &&
           saveImage(intro, "intro.img", introBackground(), 0, 0, false) &&
           saveImage(menu, "menu.img", menuBackground(), 0, 0, false) &&
           saveButtonImages(menu, "btnplay", 300, 302) && saveButtonImages(menu, "btnquit", 300, 402) &&
           saveImage(menu, "namefield.img", nameField(), 300, 232, true) &&
           saveImage(menu, "caret.img", caret(), 0, 0, false) &&
           saveAnimation(menu, "firefly.ann", fireflyFrames(), 600, 150, {{"GLOW", {0, 1, 2, 3, 2, 1}, false}}) &&
           saveImage(meadow, "meadow.img", meadowBackground(), 0, 0, false) &&
           saveImage(meadow, "sign.img", sign(), 615, 345, true) &&
           saveImage(meadow, "footprint.img", footprint(), 0, 0, true) &&
           saveClouds(meadow) &&
           saveAnimation(meadow, "walker.ann", walkerFrames(), 376, 430,
                         {{"WALK", {0, 1, 2, 3}, true}, {"WAVE", {4, 5, 4, 5, 4}, false},
                          {"TALK_1", {6, 1}, false}, {"TALK_2", {6, 7}, false}}) &&
           saveAnimation(meadow, "bird.ann", birdFrames(), 150, 110, {{"FLY", {0, 1, 2}, true, true}}) &&
           saveImage(cave, "cave.img", caveBackground(), 0, 0, false) &&
           saveImage(cave, "pool.img", pool(), 40, 506, true) &&
           saveAnimation(cave, "torch.ann", torchFrames(), 110, 196, {{"BURN", {0, 1, 2, 3}, false}}) &&
           saveAnimation(cave, "bat.ann", batFrames(), 560, 60, {{"HANG", {0, 1}, true}}) &&
           saveAnimation(cave, "chest.ann", chestFrames(), 352, 428, {{"OPEN", {0, 1, 2, 3}, false}}) &&
           saveImage(cave, "lidwood.img", lidWood(), 0, 0, false) &&
           saveImage(cave, "lidshut.img", lidShape(false), 0, 0, true) &&
           saveImage(cave, "lidopen.img", lidShape(true), 0, 28, true) &&
           saveButton(cave, "btnback.ann", 590, 530) &&
           saveImage(cave, "runeslab.img", runeSlab(), 590, 160, false) &&
           saveImage(cave, "runedark.img", runeTile(false), 0, 0, true) &&
           saveImage(cave, "runelit.img", runeTile(true), 0, 0, true) &&
           saveImage(cave, "notepanel.img", notePanel(), 16, 12, true) &&
           saveImage(cave, "invstrip.img", inventoryStrip(), 590, 98, true) &&
           saveImage(cave, "photocard.img", photoCard(), 606, 284, true) &&
           saveImage(cave, "treasure.img", treasure(), 0, 0, true) &&
           saveImage(cave, "noteclose.img", noteClose(), 208, 80, true) && writeSounds(game / "Wavs");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: make-demo <games/demo> <folder> [<TrueType folder>]\n");
        return 2;
    }
    const fs::path ttf = argc == 4 ? fs::path(argv[3]) : fs::path("/usr/share/fonts/truetype/dejavu");
    if (!makeDemo(argv[1], argv[2], fs::absolute(ttf))) {
        std::fprintf(stderr, "make-demo: cannot write the demo game into %s\n", argv[2]);
        return 1;
    }
    return 0;
}
