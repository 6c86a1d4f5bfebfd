#pragma once
// The test game's background picture: written by the engine's own image
// writer, so the game folder in games/testgame needs no binary file.
#include "core/CXSize.h"
#include "core/CXString.h"
#include "graphics/CGraphicsObject.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace tandrel::test {

/// The picture's size: the launcher's default resolution.
constexpr int kPictureWidth = 800;
constexpr int kPictureHeight = 600;

/// The 5-6-5 pixel at (x, y): eight colour bars over the top third, red and green ramps below, a white frame
/// and a diagonal, so any shift, scale or channel swap shows.
inline uint16_t testGamePixel(int x, int y) {
    static const uint16_t bars[] = {0xFFFF, 0xFFE0, 0x07FF, 0x07E0, 0xF81F, 0xF800, 0x001F, 0x0000};
    if (x == 0 || y == 0 || x == kPictureWidth - 1 || y == kPictureHeight - 1) return 0xFFFF;
    if (x == y) return 0xF800;
    if (y < kPictureHeight / 3) return bars[x * 8 / kPictureWidth];
    return static_cast<uint16_t>((x * 31 / kPictureWidth) << 11 | (y * 63 / kPictureHeight) << 5 | 0x0A);
}

/// Writes the picture as an uncompressed IMG file of that name into the folder; true when written.
inline bool writeTestGamePicture(const std::filesystem::path& folder, const std::string& name) {
    // The engine's files take names relative to the current folder.
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    std::filesystem::current_path(folder, error);
    if (error) return false;
    CGraphicsObject picture(nullptr, CXSize(kPictureWidth, kPictureHeight), 16);
    auto* pixels = reinterpret_cast<uint16_t*>(picture.GetDataPtr());
    if (pixels == nullptr) {
        std::filesystem::current_path(here, error);
        return false;
    }
    const int pitch = picture.GetPitch();  // in pixels
    for (int y = 0; y < kPictureHeight; ++y)
        for (int x = 0; x < kPictureWidth; ++x) pixels[y * pitch + x] = testGamePixel(x, y);
    const bool written = picture.Save(CXString(name.c_str()), COMPRESSION_NONE) == 0;
    std::filesystem::current_path(here, error);
    return written;
}

/// Copies the committed test game (source: games/testgame) to <folder>/testgame, adds the definitions of
/// roomObjects (if any) to its room and writes its background picture there; true when done.
inline bool makeTestGame(const std::filesystem::path& source, const std::filesystem::path& folder,
                         const std::string& roomObjects = {}) {
    std::error_code error;
    const std::filesystem::path game = folder / "testgame";
    std::filesystem::create_directories(game, error);
    std::filesystem::copy(source, game,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                          error);
    if (error) return false;
    if (!roomObjects.empty()) {
        std::ofstream room(game / "Dane" / "ROOM" / "ROOM.cnv", std::ios::binary | std::ios::app);
        room << "\r\n" << roomObjects;
        if (!room) return false;
    }
    return writeTestGamePicture(game / "Dane" / "ROOM", "room.img");
}

} // namespace tandrel::test
