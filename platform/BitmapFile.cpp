/*
 * Turns a bitmap file into a tightly packed RGB565 array through three SDL surfaces: the loaded
 * one, its RGB565 conversion, and one of the requested size. Each is freed as soon as the next
 * step no longer needs it.
 */
#include "platform/BitmapFile.h"

#include <SDL.h>
#include <cstring>

namespace platform {

bool BitmapFile::loadRgb565(const std::string& path, int width, int height, std::vector<uint16_t>& pixels) {
    pixels.clear();
    if (path.empty() || width <= 0 || height <= 0) return false;
    SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
    if (loaded == nullptr) return false;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB565, 0);
    SDL_FreeSurface(loaded);
    if (converted == nullptr) return false;
    SDL_Surface* sized = SDL_CreateRGBSurfaceWithFormat(0, width, height, 16, SDL_PIXELFORMAT_RGB565);
    bool ok = false;
    if (sized != nullptr) {
        // Without blending the blit copies pixels as they are, whatever blend mode the conversion
        // carried over.
        SDL_SetSurfaceBlendMode(converted, SDL_BLENDMODE_NONE);
        ok = (converted->w == width && converted->h == height) ? SDL_BlitSurface(converted, nullptr, sized, nullptr) == 0
                                                               : SDL_BlitScaled(converted, nullptr, sized, nullptr) == 0;
        if (ok && SDL_LockSurface(sized) == 0) {
            pixels.resize(static_cast<std::size_t>(width) * height);
            // Rows are copied singly because the surface's pitch may exceed width * 2: three
            // pixels take 6 bytes, but a row padded to four-byte units takes 8.
            for (int y = 0; y < height; ++y)
                std::memcpy(pixels.data() + static_cast<std::size_t>(y) * width,
                            static_cast<const uint8_t*>(sized->pixels) + static_cast<std::size_t>(y) * sized->pitch,
                            static_cast<std::size_t>(width) * 2);
            SDL_UnlockSurface(sized);
        } else {
            ok = false;
        }
        SDL_FreeSurface(sized);
    }
    SDL_FreeSurface(converted);
    return ok;
}

} // namespace platform
