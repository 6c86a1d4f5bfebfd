#include "platform/FfmpegLibrary.h"

#include "platform/DebugOutput.h"
#include "platform/SharedLibrary.h"

namespace platform {

FfmpegLibrary::Sonames FfmpegLibrary::builtSonames() {
    return {TANDREL_SONAME_AVFORMAT, TANDREL_SONAME_AVCODEC, TANDREL_SONAME_SWSCALE, TANDREL_SONAME_SWRESAMPLE,
            TANDREL_SONAME_AVUTIL};
}

bool FfmpegLibrary::load(const Sonames& sonames, FfmpegLibrary& into, std::string& failure) {
    std::array<SharedLibrary, LIBRARIES> libraries;
    for (size_t i = 0; i < libraries.size(); ++i) {
        if (!libraries[i].openSystem(sonames[i] != nullptr ? sonames[i] : "")) {
            failure = libraries[i].error();
            return false;
        }
    }
    // The libraries stay mapped when their handles go; the functions stay callable for the process.
#define TANDREL_FFMPEG_BIND(library, name)                                                                            \
    if (!libraries[library].bind(into.name, #name)) {                                                                 \
        failure = libraries[library].error();                                                                         \
        return false;                                                                                                 \
    }
    TANDREL_FFMPEG_FUNCTIONS(TANDREL_FFMPEG_BIND)
#undef TANDREL_FFMPEG_BIND
    return true;
}

const FfmpegLibrary* FfmpegLibrary::get() {
    // Loaded once: a failure is kept too, so nothing tries again per movie or per frame. The table holds
    // only pointers, so it stays usable by threads that still decode while the process ends.
    static const struct Loaded {
        FfmpegLibrary functions;
        bool ok = false;
    } loaded = [] {
        Loaded result;
        std::string failure;
        result.ok = load(builtSonames(), result.functions, failure);
        if (result.ok) {
            // FFmpeg's warnings (a scaler's note on every RGB movie, a damaged packet) would go to the
            // player's terminal; only its errors are kept. Tools and the fuzz target silence it completely.
            if (result.functions.av_log_get_level() > AV_LOG_ERROR) result.functions.av_log_set_level(AV_LOG_ERROR);
        } else {
            DebugOutput::write("tandrel: FFmpeg cannot be loaded (" + failure + "); movies do not play\n");
        }
        return result;
    }();
    return loaded.ok ? &loaded.functions : nullptr;
}

} // namespace platform
