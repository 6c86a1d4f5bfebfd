#pragma once
#include <cstdint>
#include <string>

namespace platform {

class Display;

// A test hook, not a player's switch: when the environment variable
// TANDREL_TEST_FRAMES names a folder, save() writes the picture of the open
// display there as "<NN>-<label>.bmp" (NN counting the saves of the process
// from 01), a 24-bit Windows bitmap whose 5-6-5 pixels widen by repeating
// their top bits, so reading it back as 5-6-5 gives the frame exactly. The
// engine saves the frame on screen each time a scene ends (a switch, or the
// game's end). Without the variable nothing is written. Main thread only.
class FrameCapture {
public:
    /// The display whose picture save() writes (Display::open calls it).
    static void attach(Display* display);
    /// Forgets the display when it is the attached one (Display::close calls it).
    static void detach(Display* display);
    /// The folder named by TANDREL_TEST_FRAMES; empty when the hook is off.
    static std::string folder();
    /// Writes the attached display's picture under the label (letters, digits, '-' and '_' kept, any other
    /// character becomes '_'); false when the hook is off, no display is attached or the file is not written.
    static bool save(const std::string& label);
    /// Writes width × height 5-6-5 pixels (rows of pitch pixels) as a 24-bit bitmap file; true when written.
    static bool writeBitmap(const std::string& path, const uint16_t* pixels, int width, int height, int pitch);

private:
    static Display* s_display;
    static int s_saved;
};

} // namespace platform
