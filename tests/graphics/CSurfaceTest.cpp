// The display surfaces: the screen object over the display's memory, the
// copies between surfaces, dirty uploads and pixel-exact read-back on SDL's
// dummy video driver, and a screenshot saved as IMG.
#include "graphics/CDirectDrawSurface.h"
#include "graphics/CImage.h"
#include "graphics/CScreenSetup.h"
#include "graphics/CSurface.h"

#include "core/CFile.h"
#include "platform/Display.h"
#include "platform/Window.h"
#include "tests/graphics/PixelTestSupport.h"
#include "shell/CWindow.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using tandrel::test::TempDir;

// Each pixel is 0x0841 above the one before, which adds 1 to red, 2 to green and 1 to blue in 565.
// The cast wraps the sum at 16 bits. As the step is odd, no value comes twice within 65536 pixels,
// so a copy shifted by a column or a row can't compare equal by chance.
std::vector<uint16_t> numbered(int w, int h, uint16_t base) {
    std::vector<uint16_t> pixels(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint16_t>(base + i * 0x0841);
    return pixels;
}

// A surface of its own memory holding the pixels.
std::unique_ptr<CDirectDrawSurface> surfaceOf(int w, int h, const std::vector<uint16_t>& pixels) {
    auto surface = std::make_unique<CDirectDrawSurface>(nullptr, CXSize(w, h), 16, false);
    // One copy fills the whole surface, so it relies on rows that lie without padding and on a
    // vector of exactly w * h pixels. A longer vector would write past the surface's memory.
    std::memcpy(surface->GetDataPtr(), pixels.data(), pixels.size() * 2);
    return surface;
}

uint16_t at(CDirectDrawSurface& s, int x, int y) {
    // The pitch is multiplied after the cast to 16-bit pixels, so it counts pixels here, not
    // bytes.
    return reinterpret_cast<uint16_t*>(s.GetDataPtr())[y * s.GetPitch() + x];
}

TEST(CDirectDrawSurfaceTest, ASourceSmallerThanTheRectangleIsCentredAtTheOrigin) {
    auto target = surfaceOf(10, 8, std::vector<uint16_t>(80, 0));
    auto source = surfaceOf(4, 2, numbered(4, 2, 1));
    // The rectangle is 8 by 6 and the source 4 by 2, so two pixels are left over on every side.
    // The picture lands in columns 2 to 5 and rows 2 to 3.
    CXRect rect(0, 0, 8, 6);
    target->Blt(source.get(), 5, 5, &rect);  // x and y are not used: (8-4)/2, (6-2)/2
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= 2 && x < 6 && y >= 2 && y < 4;
            EXPECT_EQ(at(*target, x, y), inside ? at(*source, x - 2, y - 2) : 0) << x << "," << y;
        }
}

TEST(CDirectDrawSurfaceTest, RedrawCopiesTheVisiblePartIntoTheDestiny) {
    auto destiny = surfaceOf(20, 10, std::vector<uint16_t>(200, 0));
    auto surface = surfaceOf(16, 4, numbered(16, 4, 7));
    surface->SetDestiny(destiny.get());
    // At x = -10 the first ten of the sixteen columns fall off the left edge. Columns 10 to 15
    // show at 0 to 5, and the four rows at 5 to 8.
    surface->SetPosition(-10, 5);
    surface->Redraw();
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool inside = x < 6 && y >= 5 && y < 9;
            EXPECT_EQ(at(*destiny, x, y), inside ? at(*surface, x + 10, y - 5) : 0) << x << "," << y;
        }
    // Wholly outside: nothing.
    auto empty = surfaceOf(20, 10, std::vector<uint16_t>(200, 0));
    surface->SetDestiny(empty.get());
    // x = 20 is the first column past the destiny's right edge, the nearest position at which
    // nothing may be copied.
    surface->SetPosition(20, 0);
    surface->Redraw();
    EXPECT_EQ(pixeltest::pixelsOf(*empty), std::vector<uint16_t>(200, 0));
}

TEST(CDirectDrawSurfaceTest, StretchingCopyPicksTheNearestPixel) {
    auto target = surfaceOf(4, 4, std::vector<uint16_t>(16, 0));
    auto source = surfaceOf(2, 2, {1, 2, 3, 4});
    // Null rectangles stand for the whole of both surfaces, so 2 by 2 is stretched to 4 by 4 and
    // each source pixel covers a block of two by two.
    target->Blt(source.get(), nullptr, nullptr);
    EXPECT_EQ(pixeltest::pixelsOf(*target), (std::vector<uint16_t>{1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4}));
}

TEST(CSurfaceTest, TheScreenObjectIsTheDisplaysMemoryAt16BitsInBothModes) {
    CXSize size(32, 24);
    // The constructor takes the depth by reference and writes back the one it really uses: 15 goes
    // in and 16 comes out.
    int bpp = 15;
    CSurface full(nullptr, size, bpp, nullptr, true);
    EXPECT_EQ(full.getDisplayResult(), 0);
    EXPECT_EQ(bpp, 16);
    EXPECT_TRUE(full.IsFlippingEnabled());
    ASSERT_NE(full.GetScreenObject(), nullptr);
    EXPECT_EQ(full.GetScreenObject()->GetBpp(), 16);
    EXPECT_EQ(full.GetScreenObject()->GetDataPtr(),
              reinterpret_cast<char*>(full.GetBackBufferInterface()->pixels()));
    // The refresh screen clears the pointer before a frame; it is found again.
    full.GetScreenObject()->SetDataPtr(nullptr);
    EXPECT_EQ(full.GetScreenObject()->GetDataPtr(),
              reinterpret_cast<char*>(full.GetBackBufferInterface()->pixels()));

    CSurface window(nullptr, nullptr, CXSize(32, 24));
    EXPECT_EQ(window.getDisplayBpp(), 16);
    EXPECT_FALSE(window.IsFlippingEnabled());
    // A width of zero fails with -998 and leaves no screen object, so a caller has to look at the
    // display result before using the screen.
    CSurface bad(nullptr, nullptr, CXSize(0, 24));
    EXPECT_EQ(bad.getDisplayResult(), -998);
    EXPECT_EQ(bad.getScreenObject(), nullptr);
}

class CSurfaceWindowTest : public testing::Test {
protected:
    // The window has the same 48 by 32 size as the surface under test, so a pixel index in the
    // frame is the same index in what is read back. A fatal failure here keeps the test body from
    // running.
    void SetUp() override { ASSERT_TRUE(system.create("surface", 48, 32, false)) << system.error(); }
    platform::Window system;
};

TEST_F(CSurfaceWindowTest, AFrameDrawnIntoTheScreenIsShownPixelExactAndOnlyDirtyRectanglesGoUp) {
    CSurface surface(nullptr, &system, CXSize(48, 32));
    ASSERT_EQ(surface.getDisplayResult(), 0);
    CDirectDrawSurface& screen = *surface.GetScreenObject();
    platform::Display& display = *surface.GetBackBufferInterface();
    ASSERT_TRUE(display.hasRenderer());

    // A picture drawn by the ordinary graphics-object path into the screen object.
    std::unique_ptr<CGraphicsObject> picture(pixeltest::makeObject(48, 32, 16, numbered(48, 32, 3)));
    picture->SetPosition(0, 0);
    picture->redraw(&screen);
    // The picture is only in the screen object's memory so far. The flip and then the presenting
    // of copies bring it to the window, and both come before the read-back.
    surface.flipFrame();
    surface.presentCopies();
    std::vector<uint32_t> shown;
    int w = 0, h = 0;
    ASSERT_TRUE(display.readWindow(shown, w, h));
    ASSERT_EQ(w, 48);
    ASSERT_EQ(h, 32);
    const std::vector<uint16_t> frame = pixeltest::pixelsOf(screen);
    for (int i = 0; i < w * h; ++i) {
        const uint32_t p = shown[i];
        // The window gives 8 bits a channel, so the top 5, 6 and 5 bits are packed back into 565.
        // Pure red 0xFF0000 gives 31 << 11, which is 0xF800.
        ASSERT_EQ(((p >> 19) & 31) << 11 | ((p >> 10) & 63) << 5 | ((p >> 3) & 31), frame[i]) << i;
    }

    // Two dirty rectangles: only they are uploaded.
    surface.copyRect(CXRect(1, 2, 5, 6));
    CXRect part(0, 0, 4, 4);
    auto small = surfaceOf(4, 4, numbered(4, 4, 9));
    surface.Blt(small.get(), 40, 28, &part);
    surface.presentCopies();
    EXPECT_EQ(display.lastUploads(), (std::vector<int>{1, 2, 5, 6, 40, 28, 44, 32}));
    EXPECT_EQ(at(screen, 40, 28), at(*small, 0, 0));
}

TEST(CSurfaceScreenshotTest, AScreenshotSavedAsImgReadsBackEqual) {
    TempDir dir;
    // The picture is saved under a bare file name, so the current folder has to be the temporary
    // one. Declared after the directory, the guard is destroyed before it.
    tandrel::test::CurrentFolderGuard here{dir.path()};
    CSurface surface(nullptr, nullptr, CXSize(40, 30));
    CDirectDrawSurface& screen = *surface.GetScreenObject();
    const std::vector<uint16_t> frame = numbered(40, 30, 5);
    std::memcpy(screen.GetDataPtr(), frame.data(), frame.size() * 2);
    const CXString name("shot.img");
    ASSERT_EQ(screen.Save(name, COMPRESSION_NONE), 0);
    CImage image(nullptr, name);
    ASSERT_EQ(image.LastError(), 0);
    EXPECT_EQ(image.Width(), 40);
    EXPECT_EQ(image.Height(), 30);
    EXPECT_EQ(image.GetBpp(), 16);
    EXPECT_EQ(pixeltest::pixelsOf(image), frame);
}

// The shared tables go with what holds the display: a surface frees the conversion table when it goes, and
// the window frees the alpha table when it releases its graphics; the next user builds them again.
TEST(CSurfaceTest, TheSharedTablesAreFreedWithTheSurfaceAndTheWindow) {
    // The table is built before any surface exists, which shows that a surface's end frees it
    // whoever asked for it.
    CSurface::prepareBppConversionTable();
    ASSERT_NE(CSurface::getBppConversionTable(), nullptr);
    {
        CSurface surface(nullptr, nullptr, CXSize(8, 8));
        EXPECT_EQ(surface.getDisplayResult(), 0);
    }
    EXPECT_EQ(CSurface::getBppConversionTable(), nullptr);
    CSurface::prepareBppConversionTable();
    EXPECT_EQ(CSurface::getBppConversionTable()[0xFFFF], CSurface::convert565(0xFFFF));

    // The screen factory is static and shared by every window, so the one in force is kept here
    // and put back at the end for the tests that follow.
    CScreenFactory* before = CWindow::getScreenFactory();
    CWindow::setScreenFactory(&CScreenSetup::instance());
    {
        CWindow window(nullptr, CXString());
        ASSERT_EQ(window.CreateSurface(nullptr), 0);
        // Declared after the window it belongs to, the picture is destroyed first. Making it is
        // enough to have the alpha table built.
        CGraphicsObject picture(&window, CXSize(4, 4), 16);
        EXPECT_NE(CGraphicsObject::__get_mul_array(), nullptr);
    }
    EXPECT_EQ(CGraphicsObject::__get_mul_array(), nullptr);
    EXPECT_EQ(CSurface::getBppConversionTable(), nullptr);  // the window's surface went too
    // An object with no window at all builds the alpha table again, so the table doesn't depend on
    // a window being there.
    CGraphicsObject again(nullptr, CXSize(4, 4), 16);
    EXPECT_NE(CGraphicsObject::__get_mul_array(), nullptr);
    CWindow::setScreenFactory(before);
}

} // namespace
