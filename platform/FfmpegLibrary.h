/*
 * Lets the movie code call FFmpeg through a table of function pointers, so the program itself does
 * not have to be linked against FFmpeg's libraries. One macro list pairs each function with its
 * library and is expanded twice: here into the members of the table, and in load() into the
 * lookups that fill them by symbol name. get() runs load() once with the sonames from
 * builtSonames() and hands the same table, or null, to every caller. A caller tests that pointer
 * and then calls through its members. Types and constants still come from the headers included
 * here, so the libraries loaded must fit those headers.
 */
#pragma once
// FFmpeg's functions as the movie decoder and encoder call them, bound from
// its libraries when a movie is first opened or written: the player's
// program maps FFmpeg (and the codec libraries it pulls in) only once it
// plays a movie. Included only by platform's own sources.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <array>
#include <string>

namespace platform {

// The functions, each with the library that holds it (an index into the sonames).
#define TANDREL_FFMPEG_FUNCTIONS(F)                                                                                   \
    F(AVFORMAT, avformat_alloc_context)                                                                               \
    F(AVFORMAT, avformat_open_input)                                                                                  \
    F(AVFORMAT, avformat_find_stream_info)                                                                            \
    F(AVFORMAT, av_find_best_stream)                                                                                  \
    F(AVFORMAT, avformat_close_input)                                                                                 \
    F(AVFORMAT, avformat_seek_file)                                                                                   \
    F(AVFORMAT, av_read_frame)                                                                                        \
    F(AVFORMAT, avio_alloc_context)                                                                                   \
    F(AVFORMAT, avio_context_free)                                                                                    \
    F(AVFORMAT, avformat_alloc_output_context2)                                                                       \
    F(AVFORMAT, avformat_new_stream)                                                                                  \
    F(AVFORMAT, avformat_free_context)                                                                                \
    F(AVFORMAT, avformat_write_header)                                                                                \
    F(AVFORMAT, av_interleaved_write_frame)                                                                           \
    F(AVFORMAT, av_write_trailer)                                                                                     \
    F(AVFORMAT, avio_open)                                                                                            \
    F(AVFORMAT, avio_closep)                                                                                          \
    F(AVCODEC, avcodec_find_decoder)                                                                                  \
    F(AVCODEC, avcodec_find_encoder)                                                                                  \
    F(AVCODEC, avcodec_alloc_context3)                                                                                \
    F(AVCODEC, avcodec_free_context)                                                                                  \
    F(AVCODEC, avcodec_parameters_to_context)                                                                         \
    F(AVCODEC, avcodec_parameters_from_context)                                                                       \
    F(AVCODEC, avcodec_open2)                                                                                         \
    F(AVCODEC, avcodec_send_packet)                                                                                   \
    F(AVCODEC, avcodec_receive_frame)                                                                                 \
    F(AVCODEC, avcodec_send_frame)                                                                                    \
    F(AVCODEC, avcodec_receive_packet)                                                                                \
    F(AVCODEC, avcodec_flush_buffers)                                                                                 \
    F(AVCODEC, av_packet_alloc)                                                                                       \
    F(AVCODEC, av_packet_free)                                                                                        \
    F(AVCODEC, av_packet_unref)                                                                                       \
    F(AVCODEC, av_packet_rescale_ts)                                                                                  \
    F(SWSCALE, sws_alloc_context)                                                                                     \
    F(SWSCALE, sws_init_context)                                                                                      \
    F(SWSCALE, sws_getCachedContext)                                                                                  \
    F(SWSCALE, sws_scale)                                                                                             \
    F(SWSCALE, sws_freeContext)                                                                                       \
    F(SWRESAMPLE, swr_alloc_set_opts2)                                                                                \
    F(SWRESAMPLE, swr_init)                                                                                           \
    F(SWRESAMPLE, swr_free)                                                                                           \
    F(SWRESAMPLE, swr_get_out_samples)                                                                                \
    F(SWRESAMPLE, swr_convert)                                                                                        \
    F(AVUTIL, av_malloc)                                                                                              \
    F(AVUTIL, av_free)                                                                                                \
    F(AVUTIL, av_freep)                                                                                               \
    F(AVUTIL, av_dict_set)                                                                                            \
    F(AVUTIL, av_dict_free)                                                                                           \
    F(AVUTIL, av_opt_set_int)                                                                                         \
    F(AVUTIL, av_rescale)                                                                                             \
    F(AVUTIL, av_rescale_q)                                                                                           \
    F(AVUTIL, av_frame_alloc)                                                                                         \
    F(AVUTIL, av_frame_free)                                                                                          \
    F(AVUTIL, av_frame_unref)                                                                                         \
    F(AVUTIL, av_frame_move_ref)                                                                                      \
    F(AVUTIL, av_frame_get_buffer)                                                                                    \
    F(AVUTIL, av_channel_layout_default)                                                                              \
    F(AVUTIL, av_channel_layout_copy)                                                                                 \
    F(AVUTIL, av_channel_layout_compare)                                                                              \
    F(AVUTIL, av_channel_layout_uninit)                                                                               \
    F(AVUTIL, av_log_get_level)                                                                                       \
    F(AVUTIL, av_log_set_level)

// A plain table of pointers: a copy of it works as well as the first, and it owns neither the
// libraries nor anything FFmpeg allocates. load() opens all the libraries before it binds anything
// and stops at the first failure, so a table it returned false for may be filled in part: if
// avcodec_find_decoder is lacking, the AVFORMAT members are set and the later ones are still null.
// That is why get() gives null and not such a table. LIBRARIES comes last so that it counts the
// enumerators before it (5) and sizes the arrays; their order must match the order in
// builtSonames().
struct FfmpegLibrary {
    /// FFmpeg's libraries, in the order of the sonames.
    enum Library { AVFORMAT, AVCODEC, SWSCALE, SWRESAMPLE, AVUTIL, LIBRARIES };
    /// The sonames of the libraries, in that order.
    using Sonames = std::array<const char*, LIBRARIES>;

// Turns F(AVUTIL, av_free) into "decltype(&::av_free) av_free = nullptr;", a pointer of exactly
// the type the header declares, so calls through the member are type-checked like direct ones and
// follow the headers without an edit here. The leading :: is needed because the member has the
// function's own name: it sends the lookup to the global C declaration and not to the member.
// decltype does not evaluate its operand, so naming the function here leaves no symbol for the
// linker to resolve. The library argument goes unused in this expansion; load() is where it
// selects the handle.
#define TANDREL_FFMPEG_FUNCTION(library, name) decltype(&::name) name = nullptr;
    // Gives one member for each entry of the list, null until load() binds it. To use another
    // FFmpeg function, add one line to the list under the library that holds it, with its header
    // included above; the member and its binding both follow from that line. A function that is
    // not listed has no member, so a call to it through the table fails to compile. A listed
    // function that the loaded library lacks does compile, but load() then returns false and get()
    // gives null for the whole of FFmpeg, not just for that one function.
    TANDREL_FFMPEG_FUNCTIONS(TANDREL_FFMPEG_FUNCTION)
#undef TANDREL_FFMPEG_FUNCTION

    /// The sonames of the libraries the build was made against.
    static Sonames builtSonames();
    /// Loads the libraries of those sonames and binds every function into into; false, with one line of
    /// why in failure, when a library does not load or lacks a function.
    static bool load(const Sonames& sonames, FfmpegLibrary& into, std::string& failure);
    /// FFmpeg, loaded by the first call (once per process, on whichever thread calls first, its messages
    /// turned down to errors); null when it cannot be loaded, which the first call tells on the debug output.
    static const FfmpegLibrary* get();
};

} // namespace platform
