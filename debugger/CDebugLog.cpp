#include "debugger/CDebugLog.h"

#include "core/CFile.h"
#include "core/CXString.h"
#include "core/CXVersion.h"
#include "platform/Cp1250.h"
#include "platform/DebugOutput.h"
#include "platform/FileSystem.h"
#include "platform/PathResolver.h"
#include "platform/UserFolders.h"

#include <string>

namespace {

constexpr const char* kSeparator = "============================";

// Makes each missing folder of a Windows-style name ("C:\a\b"), outermost first (an existing one is passed over).
void makeFolders(const std::string& windowsName) {
    for (std::size_t at = windowsName.find('\\', 3); at != std::string::npos; at = windowsName.find('\\', at + 1))
        platform::FileSystem::makeDirectory(windowsName.substr(0, at));
    platform::FileSystem::makeDirectory(windowsName);
}

} // namespace

CDebugLog::CDebugLog() = default;

CDebugLog::~CDebugLog() { stop(); }

std::string CDebugLog::fileName() {
    const std::string state = platform::UserFolders::base("XDG_STATE_HOME", ".local/state");
    return state.empty() ? std::string() : state + "/tandrel/Tandrel.log";
}

void CDebugLog::start() {
    stop();
    m_enabled = true;
    const std::string name = fileName();
    // The engine names files and folders the Windows way, in Windows-1250: the drive that holds the file and
    // the names converted. A name Windows-1250 cannot spell would lead elsewhere: no file then.
    const std::string engineName = name.empty() ? std::string() : platform::PathResolver::instance().toWindows(name);
    const bool spelled = platform::Cp1250::toUtf8(platform::Cp1250::fromUtf8(name)) == name;
    if (!engineName.empty() && spelled) {
        makeFolders(engineName.substr(0, engineName.rfind('\\')));
        auto file = std::make_unique<CFile>(nullptr, CXString(engineName),
                                            CFile::MODE_WRITE | CFile::MODE_UPDATE | CFile::MODE_TEXT);
        if (file->GetHandle() != nullptr) m_file = std::move(file);
    }
    // The header: each text on a line of its own in the file too, so that the first logged text starts a
    // line of its own (the three texts written back to back ran into it).
    CXVersion* version = CXVersion::getCurrentVersion();
    for (const CXString& text : {version != nullptr ? version->toString() : CXString(), CXString(kSeparator),
                                 CXString(kSeparator)}) {
        platform::DebugOutput::write(text.view());
        platform::DebugOutput::write("\n");
        toFile(text + "\n");
    }
}

void CDebugLog::stop() {
    m_enabled = false;
    m_file.reset();
}

void CDebugLog::toLog(const CXString& text, bool debugOutput) {
    if (!m_enabled) return;
    if (debugOutput) {
        platform::DebugOutput::write(text.view());
        platform::DebugOutput::write("\n");
    }
    toFile(text);
}

void CDebugLog::toFile(const CXString& text) {
    if (m_file == nullptr) return;
    if (text.GetLength() > 0) m_file->Write(text.c_str(), text.GetLength());
    std::fflush(m_file->GetHandle());
}
