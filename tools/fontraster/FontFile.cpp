#include "tools/fontraster/FontFile.h"

#include "core/CWholeFileWriter.h"
#include "core/CXString.h"
#include "media/CSimpleFontMaker.h"

#include <filesystem>

namespace tandrel::fontraster {

bool writeFontFile(const std::vector<LetterFrame>& letters, const std::string& fontFile) {
    if (letters.empty()) return false;
    const std::string animation = fontFile + ".letters.ann";
    bool made = false;
    {
        auto animo = letterAnimation(letters);
        CWholeFileWriter ann{CXString(animation.c_str())};
        made = animo->Save3(&ann, COMPRESSION_NONE) == 0 && ann.commit() &&
               CSimpleFontMaker::create(nullptr, CXString(animation.c_str()), CXString(fontFile.c_str()));
    }
    std::error_code error;
    std::filesystem::remove(animation, error);
    return made;
}

} // namespace tandrel::fontraster
