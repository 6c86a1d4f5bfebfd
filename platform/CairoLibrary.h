#pragma once
// cairo's functions as the printed page calls them, bound from the library
// when a page is first drawn: the player's program maps cairo (and what it
// pulls in) only once it prints. Included only by platform's own sources.
#include <cairo-pdf.h>
#include <cairo.h>

#include <string>

namespace platform {

#define TANDREL_CAIRO_FUNCTIONS(F)                                                                                    \
    F(cairo_create)                                                                                                   \
    F(cairo_destroy)                                                                                                  \
    F(cairo_status)                                                                                                   \
    F(cairo_save)                                                                                                     \
    F(cairo_restore)                                                                                                  \
    F(cairo_set_source_rgb)                                                                                           \
    F(cairo_set_source_surface)                                                                                       \
    F(cairo_get_source)                                                                                               \
    F(cairo_pattern_set_filter)                                                                                       \
    F(cairo_pattern_set_extend)                                                                                       \
    F(cairo_rectangle)                                                                                                \
    F(cairo_fill)                                                                                                     \
    F(cairo_clip)                                                                                                     \
    F(cairo_paint)                                                                                                    \
    F(cairo_translate)                                                                                                \
    F(cairo_scale)                                                                                                    \
    F(cairo_show_page)                                                                                                \
    F(cairo_format_stride_for_width)                                                                                  \
    F(cairo_image_surface_create)                                                                                     \
    F(cairo_image_surface_create_for_data)                                                                            \
    F(cairo_image_surface_get_data)                                                                                   \
    F(cairo_image_surface_get_stride)                                                                                 \
    F(cairo_surface_status)                                                                                           \
    F(cairo_surface_flush)                                                                                            \
    F(cairo_surface_finish)                                                                                           \
    F(cairo_surface_destroy)                                                                                          \
    F(cairo_pdf_surface_create_for_stream)                                                                            \
    F(cairo_pdf_surface_set_metadata)

struct CairoLibrary {
#define TANDREL_CAIRO_FUNCTION(name) decltype(&::name) name = nullptr;
    TANDREL_CAIRO_FUNCTIONS(TANDREL_CAIRO_FUNCTION)
#undef TANDREL_CAIRO_FUNCTION

    /// The soname of the library the build was made against.
    static const char* builtSoname();
    /// Loads the library of that soname and binds every function into into; false, with one line of why in
    /// failure, when it does not load or lacks a function.
    static bool load(const char* soname, CairoLibrary& into, std::string& failure);
    /// cairo, loaded by the first call (once per process, on whichever thread calls first); null when it
    /// cannot be loaded, which the first call tells on the debug output.
    static const CairoLibrary* get();
};

} // namespace platform
