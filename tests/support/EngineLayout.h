#pragma once
// The web edition's layout in a test's folder: the folder stands for the
// program's and the engine library's (platform::EngineFiles answers with it
// while the guard lives), with a program file, a library file, the updater
// and "modules" holding a module. Games and the ini go into the same folder.
// Header only: every test program that uses it links the platform layer.

#include "platform/EngineFiles.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

namespace tandrel::test {

class EngineLayout {
public:
    /// Makes the engine's files in the folder and points the engine's folder lookups at it.
    explicit EngineLayout(const std::filesystem::path& folder) : m_folder(folder) {
        std::filesystem::create_directories(folder / "modules");
        for (const char* name : {"tandrel", "libTandrelWEB.so", "copy.exe", "modules/moda.so"})
            std::ofstream(folder / name, std::ios::binary) << "engine file " << name;
        platform::EngineFiles::setEngineFolderForTesting(folder.string());
        platform::EngineFiles::setModulesFolder(std::string());
    }
    /// The engine's folder lookups are found from the system again.
    ~EngineLayout() {
        platform::EngineFiles::setEngineFolderForTesting(std::string());
        platform::EngineFiles::setModulesFolder(std::string());
    }
    EngineLayout(const EngineLayout&) = delete;
    EngineLayout& operator=(const EngineLayout&) = delete;

    /// The modules folder.
    std::filesystem::path modules() const { return m_folder / "modules"; }
    /// The engine's own files as they are now: every file directly in the folder and every entry below
    /// "modules", by relative name, with the contents of files.
    std::map<std::string, std::string> files() const {
        std::map<std::string, std::string> out;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder, error)) {
            if (!entry.is_directory()) out[entry.path().filename().string()] = contents(entry.path());
        }
        for (const auto& entry : std::filesystem::recursive_directory_iterator(modules(), error)) {
            const std::string name = std::filesystem::relative(entry.path(), m_folder).string();
            out[name] = entry.is_directory() ? std::string("<folder>") : contents(entry.path());
        }
        return out;
    }

private:
    // A short file's text, or a longer one's length and hash (a failure report stays readable).
    static std::string contents(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (text.size() <= 64) return text;
        return "<" + std::to_string(text.size()) + " bytes, hash " + std::to_string(std::hash<std::string>{}(text)) + ">";
    }

    std::filesystem::path m_folder;
};

} // namespace tandrel::test
