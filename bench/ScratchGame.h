#pragma once
// A game folder made for one benchmark: created under /tmp, its files written
// by the benchmark, the current folder moved into it while the game runs, and
// everything removed (the current folder given back) when it goes.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class ScratchGame {
public:
    /// A new, empty folder "/tmp/<stem>.XXXXXX"; ok() tells whether it could be made.
    explicit ScratchGame(const std::string& stem) {
        std::string pattern = "/tmp/" + stem + ".XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) m_root = pattern;
        m_previous = std::filesystem::current_path();
    }
    /// Gives the current folder back and removes the folder with everything in it.
    ~ScratchGame() {
        std::filesystem::current_path(m_previous);
        if (!m_root.empty()) std::filesystem::remove_all(m_root);
    }
    ScratchGame(const ScratchGame&) = delete;
    ScratchGame& operator=(const ScratchGame&) = delete;

    /// Whether the folder exists.
    bool ok() const { return !m_root.empty(); }
    /// The folder.
    const std::filesystem::path& root() const { return m_root; }
    /// Writes the text as the file at that path below the folder (its folders made as needed).
    void write(const std::string& relative, const std::string& text) const {
        const std::filesystem::path path = m_root / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    /// Makes the folder below it ("" for the folder itself) the current folder.
    void enter(const std::string& relative = "") const { std::filesystem::current_path(m_root / relative); }

private:
    std::filesystem::path m_root;
    std::filesystem::path m_previous;
};
