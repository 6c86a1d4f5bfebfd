/*
 * Draws one page through cairo, either into memory or as a PDF document. place stores the picture
 * and its rectangle; render and pdf each make their own surface and pass it to the shared
 * paintPage, which works in printer dots. render then copies the rows out of the image surface,
 * while pdf scales dots to points and collects the bytes cairo streams through appendTo. Both
 * return an empty result when cairo is absent or reports an error.
 */
#include "platform/PrintPage.h"

#include "platform/CairoLibrary.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

constexpr double kPointsPerInch = 72.0;

// Appends what cairo writes to the string the closure points at.
cairo_status_t appendTo(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

PrintPage::PrintPage(int width, int height, int dotsPerInch)
    : m_width(std::max(width, 1)), m_height(std::max(height, 1)), m_dotsPerInch(std::max(dotsPerInch, 1)) {}

void PrintPage::place(std::vector<uint32_t> pixels, int width, int height, int x, int y, int w, int h) {
    // The product is taken in size_t, so large sizes do not overflow int. A picture that does not
    // fit replaces the earlier one with nothing, which leaves the page white.
    const bool fits = width > 0 && height > 0 &&
                      pixels.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    m_pixels = fits ? std::move(pixels) : std::vector<uint32_t>();
    m_pictureWidth = fits ? width : 0;
    m_pictureHeight = fits ? height : 0;
    m_x = x;
    m_y = y;
    m_w = w;
    m_h = h;
}

namespace {

// Draws the page in dots: white, then the picture in its rectangle.
void paintPage(const CairoLibrary* cairo, cairo_t* cr, int pageWidth, int pageHeight,
               const std::vector<uint32_t>& pixels, int pictureWidth, int pictureHeight, int x, int y, int w, int h) {
    cairo->cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
    cairo->cairo_rectangle(cr, 0, 0, pageWidth, pageHeight);
    cairo->cairo_fill(cr);
    if (pixels.empty() || w <= 0 || h <= 0) return;
    // RGB24 rows are whole 32-bit pixels, the same layout as ours.
    const int stride = cairo->cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, pictureWidth);
    // cairo answers -1 for a width it cannot handle, so that case also ends here with a white
    // page.
    if (stride != pictureWidth * 4) return;
    // The surface borrows these pixels instead of copying them, so the vector must outlive it. The
    // cast is only for cairo's signature: a surface used as a source is read, not written.
    auto* data = reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(pixels.data()));
    cairo_surface_t* picture =
        cairo->cairo_image_surface_create_for_data(data, CAIRO_FORMAT_RGB24, pictureWidth, pictureHeight, stride);
    if (cairo->cairo_surface_status(picture) == CAIRO_STATUS_SUCCESS) {
        cairo->cairo_save(cr);
        // The clip confines the paint below, which would otherwise cover the whole page with the
        // picture's repeated edge pixels.
        cairo->cairo_rectangle(cr, x, y, w, h);
        cairo->cairo_clip(cr);
        cairo->cairo_translate(cr, x, y);
        // Scaling comes after the move, so x and y stay in dots. A picture 320 pixels wide in a
        // rectangle of 960 dots gets a factor of 3, three dots for each pixel.
        cairo->cairo_scale(cr, static_cast<double>(w) / pictureWidth, static_cast<double>(h) / pictureHeight);
        cairo->cairo_set_source_surface(cr, picture, 0, 0);
        // Filter and extend belong to the current source pattern, so they are set after the
        // source. Padding keeps the picture's border from blending with the transparency outside
        // it.
        cairo->cairo_pattern_set_filter(cairo->cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo->cairo_pattern_set_extend(cairo->cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo->cairo_paint(cr);
        cairo->cairo_restore(cr);
    }
    cairo->cairo_surface_destroy(picture);
}

} // namespace

std::vector<uint32_t> PrintPage::render() const {
    // Without cairo the page cannot be made.
    const CairoLibrary* cairo = CairoLibrary::get();
    if (cairo == nullptr) return {};
    cairo_surface_t* surface = cairo->cairo_image_surface_create(CAIRO_FORMAT_RGB24, m_width, m_height);
    std::vector<uint32_t> page;
    // cairo hands back a surface in an error state rather than null, so the status is what tells,
    // and the surface is destroyed in either case.
    if (cairo->cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        cairo_t* cr = cairo->cairo_create(surface);
        paintPage(cairo, cr, m_width, m_height, m_pixels, m_pictureWidth, m_pictureHeight, m_x, m_y, m_w, m_h);
        // Drawing errors stick to the context, so one check after all the drawing is enough, but
        // it has to come before the context is destroyed.
        const bool drawn = cairo->cairo_status(cr) == CAIRO_STATUS_SUCCESS;
        cairo->cairo_destroy(cr);
        cairo->cairo_surface_flush(surface);
        if (drawn) {
            page.resize(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height));
            const unsigned char* rows = cairo->cairo_image_surface_get_data(surface);
            // cairo's rows may be longer than the pixels in them, so each row is found by the
            // stride and copied into the tightly packed page.
            const int stride = cairo->cairo_image_surface_get_stride(surface);
            const auto width = static_cast<std::size_t>(m_width);
            for (int row = 0; row < m_height; ++row) {
                uint32_t* line = page.data() + static_cast<std::size_t>(row) * width;
                std::memcpy(line, rows + static_cast<std::size_t>(row) * static_cast<std::size_t>(stride), width * 4);
                // The unused top byte of RGB24 is not defined: clear it.
                for (std::size_t x = 0; x < width; ++x) line[x] &= 0x00FFFFFFu;
            }
        }
    }
    cairo->cairo_surface_destroy(surface);
    return page;
}

std::string PrintPage::pdf(const std::string& title) const {
    const CairoLibrary* cairo = CairoLibrary::get();
    if (cairo == nullptr) return std::string();
    std::string document;
    // At 300 dots per inch the factor is 0.24, so a page 2480 dots wide becomes 595.2 points.
    const double scale = kPointsPerInch / m_dotsPerInch;
    cairo_surface_t* surface =
        cairo->cairo_pdf_surface_create_for_stream(&appendTo, &document, m_width * scale, m_height * scale);
    if (cairo->cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo->cairo_surface_destroy(surface);
        return std::string();
    }
    cairo->cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
    cairo_t* cr = cairo->cairo_create(surface);
    cairo->cairo_scale(cr, scale, scale);
    paintPage(cairo, cr, m_width, m_height, m_pixels, m_pictureWidth, m_pictureHeight, m_x, m_y, m_w, m_h);
    cairo->cairo_show_page(cr);
    const bool drawn = cairo->cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo->cairo_destroy(cr);
    // Finishing makes cairo write the rest of the document into the string, so the status and the
    // bytes are complete only after this call.
    cairo->cairo_surface_finish(surface);
    const bool finished = cairo->cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo->cairo_surface_destroy(surface);
    return drawn && finished ? document : std::string();
}

} // namespace platform
