#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// One printed page: a white page of a size in printer dots at a resolution,
// with one picture (0x00RRGGBB pixels) stretched into a rectangle of it,
// nearest pixel (the game's pixels stay sharp). The same drawing makes the
// page in memory and the one-page PDF document handed to the print system.
class PrintPage {
public:
    /// A blank page of width × height dots at dotsPerInch (sizes below 1 become 1).
    PrintPage(int width, int height, int dotsPerInch);

    /// The picture (width × height pixels, 0x00RRGGBB, row after row) drawn into the rectangle at (x, y) of
    /// w × h dots; a picture whose pixel count does not match its size, or that is empty, is not drawn.
    void place(std::vector<uint32_t> pixels, int width, int height, int x, int y, int w, int h);

    /// The page's width in dots.
    int width() const { return m_width; }
    /// The page's height in dots.
    int height() const { return m_height; }

    /// The page drawn in memory: width × height pixels 0x00RRGGBB, row after row; empty when it cannot be made.
    std::vector<uint32_t> render() const;
    /// The page as a one-page PDF document whose title is title (UTF-8); empty when it cannot be made.
    std::string pdf(const std::string& title) const;

private:
    int m_width;
    int m_height;
    int m_dotsPerInch;
    std::vector<uint32_t> m_pixels;
    int m_pictureWidth = 0;
    int m_pictureHeight = 0;
    int m_x = 0;
    int m_y = 0;
    int m_w = 0;
    int m_h = 0;
};

} // namespace platform
