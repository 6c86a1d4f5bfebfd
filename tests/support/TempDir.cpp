/*
 * TempDir makes its folder on construction, resolves names inside it for writing and reading, and
 * deletes it on destruction. CurrentFolderGuard switches the process's current folder and switches
 * back, so a guard on a TempDir should be declared after it and thus be undone first.
 */
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>

namespace tandrel::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tandrel-test-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so the string must be writable and then holds the real
    // name.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    // The real path, so it compares equal to what the system reports (getcwd, realpath).
    m_path = std::filesystem::canonical(pattern);
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::filesystem::path TempDir::write(std::string_view relative, std::string_view contents) const {
    // The name must be relative: joining an absolute path would drop m_path.
    const std::filesystem::path file = m_path / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    EXPECT_TRUE(out.good()) << "cannot write " << file;
    return file;
}

std::filesystem::path TempDir::makeFolder(std::string_view relative) const {
    const std::filesystem::path folder = m_path / relative;
    std::filesystem::create_directories(folder);
    return folder;
}

std::string TempDir::read(std::string_view relative) const {
    std::ifstream in(m_path / relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

CurrentFolderGuard::CurrentFolderGuard(const std::filesystem::path& folder)
    : m_previous(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
}

CurrentFolderGuard::~CurrentFolderGuard() {
    // The error_code overload keeps a failed change from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::current_path(m_previous, ignored);
}

} // namespace tandrel::test
