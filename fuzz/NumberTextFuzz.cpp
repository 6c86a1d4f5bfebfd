// Number text as scripts and data files hand it over: any bytes must read as
// a number (or 0) without fault, and what the engine writes must read back.
#include "platform/NumberText.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    int whole = platform::NumberText::atoi(text.c_str());
    double real = platform::NumberText::atof(text.c_str());

    if (platform::NumberText::atoi(platform::NumberText::itoa(whole).c_str()) != whole) std::abort();

    int point = 0;
    bool negative = false;
    std::string digits = platform::NumberText::fcvt(real, 5, &point, &negative);
    if (!std::isfinite(real) && !digits.empty()) std::abort();
    std::string shortForm = platform::NumberText::gcvt(real, 9);
    if (std::isfinite(real) && real != 0.0) {
        double back = platform::NumberText::atof(shortForm.c_str());
        if (std::fabs(back - real) > std::fabs(real) * 1e-8 && !(std::fabs(real) < 1e-300)) std::abort();
    }
    return 0;
}
