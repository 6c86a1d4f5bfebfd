// The launcher's command line, which comes from outside (the words of argv
// joined with blanks): any text must split and parse without fault, the
// screen size must stay sane, and every word must answer the parameter
// lookups.
#include "shell/CCommandLine6.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool sane(int side, int fallback) {
    return side == fallback || (side >= CCommandLine6::MIN_SIDE && side <= CCommandLine6::MAX_SIDE);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The launcher hands over a C string: a zero byte ends it, as it would end argv's words.
    const std::string text(reinterpret_cast<const char*>(data), size);
    CCommandLine6 line(text.c_str());

    std::size_t words = 0;
    bool inWord = false;
    for (const char c : std::string(text.c_str())) {
        if (c != ' ' && !inWord) ++words;
        inWord = c != ' ';
    }
    if (line.getNoArgs() < 0 || static_cast<std::size_t>(line.getNoArgs()) > words) std::abort();

    const CXSize screen = line.getResolution();
    if (!sane(screen.width, CCommandLine6::DEFAULT_WIDTH) || !sane(screen.height, CCommandLine6::DEFAULT_HEIGHT)) std::abort();
    if (line.isSecondaryDisplayEnabled() != (line.getDelay() > 0)) std::abort();
    if (line.isToPack() && line.getPackDir() != line.getPath()) std::abort();
    if (line.getFullName().Find('_') >= 0) std::abort();
    (void)line.getVersion();
    (void)line.getPlayer();
    (void)line.getServer();

    // Every word of the line, bare and without its first character, as the SYSTEM object may ask for it.
    std::size_t start = 0;
    const std::string kept(text.c_str());
    for (int asked = 0; start < kept.size() && asked < 64; ++asked) {
        std::size_t end = kept.find(' ', start);
        if (end == std::string::npos) end = kept.size();
        const std::string word = kept.substr(start, end - start);
        start = end + 1;
        if (word.empty()) continue;
        const CXString bare(std::string_view(word).substr(1));
        // While every word is kept, a word "-x" or "/x" makes x a parameter.
        const bool isSwitch = word.size() > 1 && (word[0] == '-' || word[0] == '/');
        if (isSwitch && line.getNoArgs() == static_cast<int>(words) && !line.isParameter(bare)) std::abort();
        (void)line.getParameter(CXString(std::string_view(word)));
        (void)line.getParameter(bare);
    }
    return 0;
}
