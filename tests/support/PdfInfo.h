#pragma once
#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <sys/wait.h>

namespace tandrel::test {

// What poppler's pdfinfo says of a PDF document: its "Key: value" lines by key.
// An empty map when pdfinfo is missing (havePdfinfo) or refuses the file.
inline bool havePdfinfo() { return std::system("command -v pdfinfo >/dev/null 2>&1") == 0; }

inline std::map<std::string, std::string> pdfinfo(const std::string& path) {
    std::map<std::string, std::string> fields;
    const std::string command = "pdfinfo '" + path + "' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return fields;
    std::string text;
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe) != nullptr) text += buffer.data();
    if (::pclose(pipe) != 0) return {};
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::size_t value = line.find_first_not_of(' ', colon + 1);
            fields[line.substr(0, colon)] = value == std::string::npos ? "" : line.substr(value);
        }
        start = end + 1;
    }
    return fields;
}

} // namespace tandrel::test
