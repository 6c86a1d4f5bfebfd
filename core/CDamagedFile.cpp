#include "core/CDamagedFile.h"

#include "core/CFile.h"
#include "platform/Cp1250.h"
#include "platform/DebugOutput.h"
#include "platform/NameCase.h"
#include "platform/PathResolver.h"

std::mutex CDamagedFile::s_lock;
std::set<std::string> CDamagedFile::s_told;

std::string CDamagedFile::message(const CXString& name, const char* kind) {
    // A full name is shown as the player finds it on the disk.
    std::string shown = name.GetLength() > 2 && name.GetAt(1) == ':' ? platform::PathResolver::instance().resolve(name.view()) : "";
    if (shown.empty()) shown = platform::Cp1250::toUtf8(name.str());
    return std::string("tandrel: the ") + (kind != nullptr ? kind : "file") + " \"" + shown +
           "\" is damaged or of an unknown form; the game goes on without it";
}

bool CDamagedFile::report(const CXString& name, const char* kind) {
    // The same file whatever the case of its name, as the engine compares names.
    const std::string key = platform::NameCase::fold(name.view());
    {
        std::lock_guard<std::mutex> held(s_lock);
        if (!s_told.insert(key).second) return false;
    }
    platform::DebugOutput::write(message(name, kind) + "\n");
    return true;
}

bool CDamagedFile::report(const CFile& file, const CXString& name, const char* kind) {
    return report(file.getFileName().IsString() ? file.getFileName() : name, kind);
}

void CDamagedFile::reset() {
    std::lock_guard<std::mutex> held(s_lock);
    s_told.clear();
}
