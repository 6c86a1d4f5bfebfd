#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

class Window;

/// Something drawn over the game's picture in the window at each present (a menu bar, a dialog), with the
/// display's renderer.
class Overlay {
public:
    virtual ~Overlay() = default;
    /// Draws a new frame of the overlay over the picture just copied, before the display shows it.
    virtual void draw() = 0;
    /// Whether the overlay has changed since its last frame, so that a present with nothing else to show
    /// still shows a frame (by default always).
    virtual bool wantsFrame() const { return true; }
    /// Draws the last frame again, unchanged (for reading back what the window shows).
    virtual void redraw() = 0;
    /// The display is closing: the overlay lets go of its renderer; the display has already forgotten it.
    virtual void onDisplayClose() = 0;
};

/// Where the game's picture lands in a window: its scale and the rectangle it covers, in window pixels.
struct ScreenPlacement {
    double scale = 1.0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

/// The placement of a game screen of gameWidth × gameHeight in a window of windowWidth × windowHeight:
/// centred, aspect kept, as large as fits (a fractional scale, up or down).
/// With a top inset the picture goes into the area below that many rows.
ScreenPlacement fitScreen(int windowWidth, int windowHeight, int gameWidth, int gameHeight, int topInset = 0);

// The game's display: an in-memory 16-bit 5-6-5 screen the engine draws into,
// shown in a window through one streaming texture. Each frame either uploads
// the rectangles that changed (copyRect) or the whole screen (flipFrame), then
// present shows the texture scaled as fitScreen says, below the rows the
// window keeps above the picture (Window::setTopInset) and left of the
// columns it keeps right of it (Window::setRightInset). The renderer is asked
// to wait for the vertical blank at each present (hasVsync says whether it
// does); on a machine without a graphics device it is SDL's software
// renderer, not an OpenGL emulated on the processor (the user's
// SDL_RENDER_DRIVER still decides). Without a window (or when the system gives no renderer) the screen
// memory still works and uploads are only counted. An overlay, when set, is
// drawn over the window at every present, and a present with nothing queued
// still shows a frame when the overlay wants one (so it can follow the
// mouse). A note, when set, is a line of text written over the picture in
// the window only (the screen memory keeps the game's picture): after the
// present that follows setNote and after every present whose uploads reach
// under it. Main thread only.
class Display {
public:
    Display() = default;
    /// Closes the display.
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    /// Makes a cleared screen of width × height and, when a window with a system window is given, its
    /// renderer and texture; false (error() says why) for a bad size or when the renderer cannot be made.
    bool open(Window* window, int width, int height);
    /// Frees the renderer, the texture and the screen memory.
    void close();
    /// The screen's width in pixels.
    int width() const { return m_width; }
    /// The screen's height in pixels.
    int height() const { return m_height; }
    /// The screen's pixels, rows of pitch() 16-bit pixels (null before open).
    uint16_t* pixels() { return m_pixels.empty() ? nullptr : m_pixels.data(); }
    /// The distance between rows, in pixels.
    int pitch() const { return m_width; }
    /// Whether a renderer shows the screen.
    bool hasRenderer() const { return m_texture != nullptr; }
    /// Whether the renderer says its presents wait for the display's vertical blank.
    bool hasVsync() const { return m_vsync; }
    /// The refresh rate in Hz of the monitor the window was opened on, as the system tells it (0: not known,
    /// or no window).
    int refreshRate() const { return m_refreshHz; }

    /// Queues the rectangle (right and bottom excluded; cut to the screen, nothing when empty) for upload.
    void copyRect(int left, int top, int right, int bottom);
    /// Queues the whole screen for upload (page flipping).
    void flipFrame();
    /// Uploads the queued rectangles to the texture, draws the overlay over it and shows it; nothing when
    /// nothing is queued and no overlay wants a frame. True when a frame was shown.
    bool present();
    /// Sets the overlay drawn at every present (not owned; null takes it out).
    void setOverlay(Overlay* overlay) { m_overlay = overlay; }
    /// The overlay drawn at every present, or null.
    Overlay* overlay() const { return m_overlay; }
    /// The texture's content is gone (the renderer was reset): the next present uploads the whole screen.
    void contentLost() { m_lost = true; }
    /// Writes the text over the picture with its top-left corner at (x, y) of the screen (TextStamp's font),
    /// from the next present on, in place of the note before (whose place is uploaded again); an empty text
    /// takes the note away. The same text at the same place changes nothing.
    void setNote(int x, int y, const std::string& text);
    /// The text written over the picture (empty: none).
    const std::string& note() const { return m_note; }

    /// The rectangles (left, top, right, bottom) that the last present uploaded.
    const std::vector<int>& lastUploads() const { return m_lastUploads; }
    /// How many presents have shown something since open.
    uint64_t presentCount() const { return m_presents; }
    /// Reads back what the window shows, as 0x00RRGGBB pixels of the window's output size; false when there
    /// is no renderer.
    bool readWindow(std::vector<uint32_t>& pixels, int& width, int& height);
    /// Where the picture lands in the window now.
    ScreenPlacement placement() const;
    /// Why the last open failed.
    const std::string& error() const { return m_error; }

    /// The SDL renderer, for the other parts of the platform layer (null without one).
    SDL_Renderer* renderer() const { return m_renderer; }

private:
    // Converts the rectangle of the screen into the texture.
    void upload(int left, int top, int right, int bottom);
    // Draws the texture where the picture lands and the rest of the window black.
    void drawPicture();
    // Queues the note's rectangle for upload.
    void queueNote();
    // Writes the note's pixels into the texture when an upload of the last present reached under it.
    void stampNote();

    Window* m_window = nullptr;
    Overlay* m_overlay = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    int m_width = 0;
    int m_height = 0;
    std::vector<uint16_t> m_pixels;
    std::vector<int> m_queued;       // left, top, right, bottom of each queued rectangle
    std::vector<int> m_lastUploads;
    std::string m_note;
    int m_noteX = 0;
    int m_noteY = 0;
    int m_noteWidth = 0;
    int m_noteHeight = 0;
    std::vector<uint32_t> m_notePixels;  // 0x00RRGGBB, rows of m_noteWidth
    bool m_lost = false;
    bool m_vsync = false;
    int m_refreshHz = 0;
    uint64_t m_presents = 0;
    std::string m_error;
};

} // namespace platform
