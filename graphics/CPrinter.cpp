/*
 * Carries one print job from question to document inside the constructor. Once the dialog is
 * confirmed, print takes the pixels with capture, lays them out with makePage and fitOnPage, and
 * turns the page into PDF bytes for a queue or a file. The rectangle comes back from capture
 * clamped, and its size then describes the pixel vector, so capture has to run before the page is
 * made.
 */
#include "graphics/CPrinter.h"

#include "graphics/CGraphicsObject.h"
#include "graphics/CPrintDialog.h"
#include "graphics/CPrintService.h"
#include "platform/AtomicFile.h"
#include "platform/PrintSystem.h"
#include "shell/CScreenIfc.h"
#include "shell/CWindow.h"

#include <algorithm>

namespace {

constexpr char kDocument[] = "DocPrint";

// A screen pixel as 0x00RRGGBB, the low bits of each channel repeating its high ones.
uint32_t fromRgb565(uint16_t p) {
    const uint32_t r = (p >> 11) & 31u, g = (p >> 5) & 63u, b = p & 31u;
    // Repeating the high bits makes full intensity reach 255: red 31 gives 248 | 7 = 255, green 63
    // gives 252 | 3 = 255. So 0xF800 becomes 0xFF0000.
    return (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
}

uint32_t fromRgb555(uint16_t p) {
    // Green has five bits here and the top bit is ignored, so pure red is 0x7C00 instead of
    // 0xF800.
    const uint32_t r = (p >> 10) & 31u, g = (p >> 5) & 31u, b = p & 31u;
    return (r << 3 | r >> 2) << 16 | (g << 3 | g >> 2) << 8 | (b << 3 | b >> 2);
}

} // namespace

CPrinter::CPrinter(CWindow* window, CXRect rect, CPrintService& service) : m_window(window) {
    // Without a presenter no dialog can be answered: nothing is asked of the print system either.
    CPrintDialogPresenter* presenter = service.getPresenter();
    if (presenter == nullptr) return;
    CPrintDialog dialog(platform::PrintSystem(service.getServer()).queues());
    presenter->present(dialog);
    // A dialog left OPEN is treated like CANCEL: print is not called and the outcome keeps its
    // initial CANCELLED.
    if (dialog.getAnswer() == CPrintDialog::Answer::PRINT || dialog.getAnswer() == CPrintDialog::Answer::SAVE)
        print(rect, dialog, service);
}

CXRect CPrinter::fitOnPage(CXSize picture, CXSize page) {
    if (picture.width <= 0 || picture.height <= 0 || page.width <= 0 || page.height <= 0) return CXRect(0, 0, 0, 0);
    // The 64-bit products let the proportions be compared without rounding or int overflow. For
    // 800 x 600 on 3508 x 2480, 1984000 is not above 2104800, so the height is filled: width 2480
    // * 800 / 600 = 3306, left (3508 - 3306) / 2 = 101, giving (101, 0, 3407, 2480).
    const int64_t w = picture.width, h = picture.height, pw = page.width, ph = page.height;
    int64_t width = pw, height = ph;
    // Wider in proportion than the page: the page's width; otherwise its height (w / h > pw / ph, exactly).
    if (w * ph > pw * h)
        height = pw * h / w;
    else
        width = ph * w / h;
    const int left = static_cast<int>((pw - width) / 2);
    const int top = static_cast<int>((ph - height) / 2);
    return CXRect(left, top, left + static_cast<int>(width), top + static_cast<int>(height));
}

std::vector<uint32_t> CPrinter::capture(CWindow* window, CXRect& rect) {
    std::vector<uint32_t> pixels;
    if (window == nullptr || window->GetSurface() == nullptr) return pixels;
    // The window shows the current frame first.
    window->Invalidate();
    window->Redraw(true);
    auto* screen = dynamic_cast<CGraphicsObject*>(window->GetSurface()->getScreenObject());
    if (screen == nullptr) return pixels;
    const int bpp = screen->GetBpp();
    const auto* data = reinterpret_cast<const uint16_t*>(screen->GetDataPtr());
    if (data == nullptr || (bpp != 15 && bpp != 16)) return pixels;
    // The clamp keeps the row reads inside the picture: (-20, 10, 900, 700) on an 800 x 600 screen
    // becomes (0, 10, 800, 600). The caller's rectangle is overwritten so that it matches the
    // pixels returned.
    rect = CXRect(std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, screen->Width()),
                  std::min(rect.bottom, screen->Height()));
    if (rect.right <= rect.left || rect.bottom <= rect.top) return pixels;
    const std::size_t pitch = static_cast<std::size_t>(screen->GetPitch());
    pixels.reserve(static_cast<std::size_t>(rect.Width()) * static_cast<std::size_t>(rect.Height()));
    for (int y = rect.top; y < rect.bottom; ++y) {
        // The pitch counts 16-bit pixels here, not bytes, because it is added to a uint16_t
        // pointer.
        const uint16_t* row = data + static_cast<std::size_t>(y) * pitch;
        for (int x = rect.left; x < rect.right; ++x)
            pixels.push_back(bpp == 16 ? fromRgb565(row[x]) : fromRgb555(row[x]));
    }
    return pixels;
}

platform::PrintPage CPrinter::makePage(std::vector<uint32_t> pixels, CXSize size) {
    const CXRect place = fitOnPage(size, CXSize(PAGE_WIDTH, PAGE_HEIGHT));
    platform::PrintPage page(PAGE_WIDTH, PAGE_HEIGHT, DOTS_PER_INCH);
    page.place(std::move(pixels), size.width, size.height, place.left, place.top, place.Width(), place.Height());
    return page;
}

void CPrinter::print(CXRect rect, const CPrintDialog& dialog, CPrintService& service) {
    // Set before any work, so each early return below reports a failure; only a positive job
    // number or a non-empty saved path replaces it.
    m_outcome = Outcome::FAILED;
    std::vector<uint32_t> pixels = capture(m_window, rect);
    if (pixels.empty()) return;
    const std::string document = makePage(std::move(pixels), CXSize(rect.Width(), rect.Height())).pdf(kDocument);
    if (document.empty()) return;
    if (const platform::PrintQueue* queue = dialog.getQueue()) {
        platform::PrintSystem system(service.getServer());
        m_job = system.printDocument(*queue, document, kDocument);
        if (m_job > 0) m_outcome = Outcome::PRINTED;
        return;
    }
    const std::string folder = service.getSaveFolder();
    if (folder.empty()) return;
    m_savedPath = platform::AtomicFile::createNew(folder, kDocument, ".pdf", document);
    if (!m_savedPath.empty()) m_outcome = Outcome::SAVED;
}
