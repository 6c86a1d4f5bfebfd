#include "platform/PrintPage.h"

#include "tests/support/PdfInfo.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

using platform::PrintPage;

namespace {

// A picture whose every pixel has its own colour.
std::vector<uint32_t> numberedPicture(int width, int height) {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(static_cast<uint32_t>(0x100000 * (y + 1) + 0x000500 * x + 0x07));
    return pixels;
}

constexpr uint32_t kWhite = 0xFFFFFF;

} // namespace

// The page in memory: white, with the picture stretched four times (nearest pixel) into its rectangle.
TEST(PrintPageTest, PageInMemoryIsWhiteWithThePictureStretchedIntoItsRectangle) {
    const int w = 16, h = 6, scale = 4, top = 10;
    PrintPage page(64, 44, 300);
    page.place(numberedPicture(w, h), w, h, 0, top, w * scale, h * scale);
    const std::vector<uint32_t> picture = numberedPicture(w, h);
    std::vector<uint32_t> golden(64 * 44, kWhite);
    for (int y = top; y < top + h * scale; ++y)
        for (int x = 0; x < w * scale; ++x)
            golden[static_cast<size_t>(y * 64 + x)] = picture[static_cast<size_t>((y - top) / scale * w + x / scale)];
    const std::vector<uint32_t> rendered = page.render();
    ASSERT_EQ(rendered.size(), golden.size());
    for (size_t i = 0; i < golden.size(); ++i)
        ASSERT_EQ(rendered[i], golden[i]) << "at " << i % 64 << "," << i / 64;
}

// A picture whose pixels do not match its size, an empty one or an empty rectangle leave the page blank.
TEST(PrintPageTest, PictureThatDoesNotFitItsSizeLeavesThePageBlank) {
    struct Case {
        std::vector<uint32_t> pixels;
        int width, height, w, h;
    };
    const Case cases[] = {
        {std::vector<uint32_t>(5, 0), 2, 3, 4, 6},
        {{}, 0, 0, 4, 6},
        {std::vector<uint32_t>(6, 0), 2, 3, 0, 6},
        {std::vector<uint32_t>(6, 0), -2, -3, 4, 6},
    };
    for (const Case& c : cases) {
        PrintPage page(8, 8, 300);
        page.place(c.pixels, c.width, c.height, 1, 1, c.w, c.h);
        EXPECT_EQ(page.render(), std::vector<uint32_t>(64, kWhite)) << c.width << "x" << c.height;
    }
}

// The PDF: one page, its size the page's at its resolution (A4 landscape at 300 dpi), titled as asked.
TEST(PrintPageTest, PdfIsOneLandscapePageWithItsTitle) {
    PrintPage page(3508, 2480, 300);
    page.place(numberedPicture(16, 6), 16, 6, 0, 582, 3508, 1315);
    const std::string pdf = page.pdf("DocPrint");
    ASSERT_EQ(pdf.compare(0, 5, "%PDF-"), 0);
    if (!tandrel::test::havePdfinfo()) GTEST_SKIP() << "pdfinfo is not installed (package poppler-utils)";
    tandrel::test::TempDir dir;
    const auto path = dir.write("page.pdf", pdf);
    auto info = tandrel::test::pdfinfo(path.string());
    EXPECT_EQ(info["Title"], "DocPrint");
    EXPECT_EQ(info["Pages"], "1");
    double width = 0, height = 0;
    ASSERT_EQ(std::sscanf(info["Page size"].c_str(), "%lf x %lf", &width, &height), 2) << info["Page size"];
    EXPECT_NEAR(width, 3508 * 72.0 / 300, 0.01);
    EXPECT_NEAR(height, 2480 * 72.0 / 300, 0.01);
    EXPECT_NE(info["Page size"].find("A4"), std::string::npos) << info["Page size"];
}
