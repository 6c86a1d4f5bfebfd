#pragma once
// Helpers the web-download tests share: game archives made by the engine's
// own archive writer, a downloader stand-in, and a private home for the
// registry store and the desktop entries.

#include "core/CSelfExtract.h"
#include "net/CDownloadManagerIfc.h"
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tandrel::test {

// Writes the files (relative names with '/', contents) below a staging folder and packs every top
// folder they name into an archive at out; false when the archive could not be made.
inline bool makeGameArchive(const std::map<std::string, std::string>& files, const std::filesystem::path& out) {
    TempDir staging;
    std::vector<std::string> tops;
    for (const auto& [name, contents] : files) {
        staging.write(name, contents);
        const std::string top = name.substr(0, name.find('/'));
        if (std::find(tops.begin(), tops.end(), top) == tops.end()) tops.push_back(top);
    }
    CurrentFolderGuard inside(staging.path());
    CSelfExtract writer;
    for (const std::string& top : tops) writer.AddDirectory(CXString(top.c_str()));
    if (!writer.CreateArchive(CXString(), CXString("pack.qar"))) return false;
    std::error_code error;
    std::filesystem::create_directories(out.parent_path(), error);
    return std::filesystem::copy_file(staging / "pack.qar", out, std::filesystem::copy_options::overwrite_existing,
                                      error);
}

// A downloader that puts a prepared archive into "temp" of the current folder, or fails.
class FakeDownloader : public CDownloadManagerIfc {
public:
    bool download(CXString remoteName, CXString server) override {
        calls.push_back(remoteName.str() + "@" + server.str());
        if (!succeed) return false;
        if (!archive.empty()) {
            std::error_code error;
            std::filesystem::create_directories("temp", error);
            std::filesystem::copy_file(archive, std::filesystem::path("temp") / remoteName.str(),
                                       std::filesystem::copy_options::overwrite_existing, error);
        }
        return true;
    }
    bool succeed = true;
    std::filesystem::path archive;
    std::vector<std::string> calls;
};

// Points XDG_CONFIG_HOME and XDG_DATA_HOME into a folder of their own while it lives.
class PrivateHome {
public:
    PrivateHome() {
        remember("XDG_CONFIG_HOME");
        remember("XDG_DATA_HOME");
        setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (m_dir / "data").c_str(), 1);
    }
    ~PrivateHome() {
        for (const auto& [name, value] : m_saved) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
    }
    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;

    /// The desktop entries' folder.
    std::filesystem::path applications() const { return m_dir / "data" / "applications"; }

private:
    void remember(const std::string& name) {
        const char* value = std::getenv(name.c_str());
        m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    TempDir m_dir;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

} // namespace tandrel::test
