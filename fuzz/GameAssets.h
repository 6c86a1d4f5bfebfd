#pragma once
// Pictures, animations and sounds for the fuzz targets that run a game,
// made in memory by the engine's own writers (IMG pictures, ".ANN"
// animations) or byte by byte (PCM WAV files).
#include "core/CWholeFileWriter.h"
#include "core/CXSize.h"
#include "graphics/CGraphicsObject.h"
#include "media/CAnimo.h"
#include "media/_anmFrameInfo3.h"
#include "media/_annEventInfo3.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

class GameAssets {
public:
    GameAssets() = delete;

    /// A 16-bit IMG picture of width × height at (x, y) whose pixel i (row by row) is base + i, stored
    /// uncompressed; empty on failure.
    static std::string picture(int width, int height, int x, int y, uint16_t base) {
        CGraphicsObject image(nullptr, CXSize(width, height), 16);
        image.SetPosition(x, y);
        auto* pixels = reinterpret_cast<uint16_t*>(image.GetDataPtr());
        if (pixels == nullptr) return std::string();
        const int pitch = image.GetPitch();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) pixels[y * pitch + x] = static_cast<uint16_t>(base + y * width + x);
        CWholeFileWriter memory{CXString()};
        if (image.Save(&memory, COMPRESSION_NONE) != 0) return std::string();
        return memory.data();
    }

    /// An animation of three frames at (x, y) (two of side × side, the first with an alpha plane, then one
    /// twice as large) and the events WALK (frames 0, 1), RUN (1, 0, 1) and ONCLICK (2); one that talks also
    /// has the events a speaking element plays: START (0), 1 (1), 2 (0), END (1) and STOP (2). Empty on failure.
    static std::string animation(int side, int x, int y, uint16_t base, bool talks = false) {
        CAnimo animo(nullptr);
        auto addFrame = [&animo, x, y](int size, uint16_t value, bool alpha) {
            CGraphicsObject image(nullptr, CXSize(size, size), 16);
            image.SetPosition(x, y);
            auto* pixels = reinterpret_cast<uint16_t*>(image.GetDataPtr());
            for (int i = 0; i < size * size; ++i) pixels[i] = static_cast<uint16_t>(value + i);
            std::vector<char> plane;
            if (alpha) {
                plane.assign(static_cast<std::size_t>(size * size), static_cast<char>(200));
                image.AlphaChannel(plane.data());
                image.GetChannelSize(3) = size * size;
            }
            animo.AddFrame(&image);
            if (alpha) image.AlphaChannel(nullptr);  // the plane is ours, not the picture's
        };
        addFrame(side, base, true);
        addFrame(side, static_cast<uint16_t>(base + 0x1000), false);
        addFrame(side * 2, static_cast<uint16_t>(base + 0x2000), false);
        auto addEvent = [&animo](const char* name, std::vector<uint16_t> frames) {
            _annEventInfo3 record;
            record.setName(CXString(name));
            record.frames = std::move(frames);
            animo.AddEvent(&record);
        };
        addEvent("WALK", {0, 1});
        addEvent("RUN", {1, 0, 1});
        addEvent("ONCLICK", {2});
        if (talks) {
            addEvent("START", {0});
            addEvent("1", {1});
            addEvent("2", {0});
            addEvent("END", {1});
            addEvent("STOP", {2});
        }
        CWholeFileWriter memory{CXString()};
        if (animo.Save3(&memory, COMPRESSION_NONE) != 0) return std::string();
        return memory.data();
    }

    /// A bitmap font file of the letters (at most 256) in cells of cell × height pixels: every letter white
    /// over its whole cell but its first and last column, kerning 0; empty for no letters.
    static std::string font(const std::string& letters, int cell, int height) {
        const auto count = static_cast<uint32_t>(letters.size());
        if (count == 0 || count > 256 || cell < 3 || height < 1) return std::string();
        const uint32_t width = count * static_cast<uint32_t>(cell);
        std::string file("FNT", 4);
        for (uint32_t value : {width, static_cast<uint32_t>(height), 16u, count}) le32(file, value);
        file += letters;
        file.append(static_cast<std::size_t>(count) * count, '\0');  // kerning
        file.append(count, '\1');                                   // left offsets
        file.append(count, '\1');                                   // right offsets
        for (uint32_t i = 0; i < width * static_cast<uint32_t>(height); ++i) le16(file, 0xFFFF);
        for (uint32_t y = 0; y < static_cast<uint32_t>(height); ++y)
            for (uint32_t x = 0; x < width; ++x) {
                const uint32_t column = x % static_cast<uint32_t>(cell);
                file += (column == 0 || column + 1 == static_cast<uint32_t>(cell)) ? '\0' : '\xFF';
            }
        return file;
    }

    /// A mono 16-bit PCM WAV file of that many samples at 22050 Hz (a saw tooth).
    static std::string sound(int samples) {
        std::string data;
        for (int i = 0; i < samples; ++i) le16(data, static_cast<uint16_t>((i % 64) * 512 - 16384));
        std::string format;
        le16(format, 1);       // PCM
        le16(format, 1);       // channels
        le32(format, 22050);   // samples per second
        le32(format, 44100);   // bytes per second
        le16(format, 2);       // block
        le16(format, 16);      // bits
        std::string body = "WAVEfmt ";
        le32(body, static_cast<uint32_t>(format.size()));
        body += format;
        body += "data";
        le32(body, static_cast<uint32_t>(data.size()));
        body += data;
        std::string file = "RIFF";
        le32(file, static_cast<uint32_t>(body.size()));
        return file + body;
    }

private:
    static void le16(std::string& out, uint32_t value) {
        out += static_cast<char>(value & 0xFF);
        out += static_cast<char>((value >> 8) & 0xFF);
    }
    static void le32(std::string& out, uint32_t value) {
        le16(out, value & 0xFFFF);
        le16(out, value >> 16);
    }
};

} // namespace fuzz
