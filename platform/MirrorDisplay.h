#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace platform {

class Window;

// A second window that shows pictures handed to it rectangle by rectangle:
// a 16-bit 5-6-5 picture in memory of the game's screen size, shown through
// a streaming texture of the same 5-6-5 format (so an upload copies rows
// without converting them), scaled as fitScreen says. A rectangle written
// in (copyIn) is uploaded and shown at the next present; a present with
// nothing new shows nothing. Its presents do not wait for the vertical
// blank: the game window's presents pace the frame loop. When the system
// says the window was uncovered, shown or restored, the next present shows
// the whole picture again (the game's event pump only looks at the game
// window, so the display watches its own window). Without a window
// (or when the system gives no renderer) the picture in memory still works
// and presents are only counted. Main thread only.
class MirrorDisplay {
public:
    MirrorDisplay() = default;
    /// Closes the display.
    ~MirrorDisplay();
    MirrorDisplay(const MirrorDisplay&) = delete;
    MirrorDisplay& operator=(const MirrorDisplay&) = delete;

    /// Makes a cleared picture of width × height and, when a window with a system window is given, its
    /// renderer and texture; false (error() says why) for a bad size or when the renderer cannot be made.
    bool open(Window* window, int width, int height);
    /// Frees the renderer, the texture and the picture.
    void close();
    /// The picture's width in pixels.
    int width() const { return m_width; }
    /// The picture's height in pixels.
    int height() const { return m_height; }
    /// The picture the window shows (or will show at the next present), rows of width() pixels.
    const uint16_t* pixels() const { return m_pixels.empty() ? nullptr : m_pixels.data(); }
    /// Whether a renderer shows the picture.
    bool hasRenderer() const { return m_texture != nullptr; }

    /// Writes the pixels (rows of fromPitch pixels, the first at the rectangle's top-left corner) into the
    /// rectangle of the picture at (left, top), right and bottom excluded; the part outside the picture is
    /// cut off; the rectangle is shown at the next present.
    void copyIn(int left, int top, int right, int bottom, const uint16_t* from, int fromPitch);
    /// Uploads what was written since the last present and shows the window; nothing when nothing was
    /// written. True when a frame was shown.
    bool present();
    /// The window lost what it showed: the next present shows the whole picture again.
    void contentLost();
    /// Presents the whole picture again when the system said the window was uncovered, shown or restored
    /// since the last present; nothing otherwise. True when a frame was shown.
    bool presentIfLost();
    /// How many presents have shown something since open.
    uint64_t presentCount() const { return m_presents; }
    /// Reads back what the window shows, as 0x00RRGGBB pixels of the window's output size; false when there
    /// is no renderer.
    bool readWindow(std::vector<uint32_t>& pixels, int& width, int& height);
    /// Why the last open failed.
    const std::string& error() const { return m_error; }

private:
    // Draws the texture where the picture lands and the rest of the window black.
    void drawPicture();
    // Sees every event as it is queued: an expose of this display's window marks its picture lost.
    static int watch(void* self, SDL_Event* event);

    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    int m_width = 0;
    int m_height = 0;
    std::vector<uint16_t> m_pixels;
    std::vector<int> m_queued;  // left, top, right, bottom of each rectangle written since the last present
    uint64_t m_presents = 0;
    uint32_t m_windowId = 0;           // the system's number of the window shown in (0: none)
    std::atomic<bool> m_exposed{false};  // set by watch, taken by present
    std::string m_error;
};

} // namespace platform
