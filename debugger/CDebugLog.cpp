#include "debugger/CDebugLog.h"

#include "core/CFile.h"
#include "core/CXString.h"
#include "core/CXVersion.h"
#include "platform/DebugOutput.h"
#include "platform/FileSystem.h"
#include "platform/UserFolders.h"

#include <string>

namespace {

constexpr const char* kSeparator = "============================";

// Makes each missing folder of the path, outermost first (an existing one is passed over).
void makeFolders(const std::string& path) {
    for (std::size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
        platform::FileSystem::makeDirectory(path.substr(0, at));
    platform::FileSystem::makeDirectory(path);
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
    if (!name.empty()) {
        makeFolders(name.substr(0, name.rfind('/')));
        // The engine names files the Windows way: the root is drive C:.
        std::string engineName = "C:" + name;
        for (char& c : engineName)
            if (c == '/') c = '\\';
        auto file = std::make_unique<CFile>(nullptr, CXString(engineName),
                                            CFile::MODE_WRITE | CFile::MODE_UPDATE | CFile::MODE_TEXT);
        if (file->GetHandle() != nullptr) m_file = std::move(file);
    }
    CXVersion* version = CXVersion::getCurrentVersion();
    toLog(version != nullptr ? version->toString() : CXString(), true);
    toLog(CXString(kSeparator), true);
    toLog(CXString(kSeparator), true);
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
