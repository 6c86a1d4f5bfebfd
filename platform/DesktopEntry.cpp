/*
 * Writes and removes per-user application entries. The command is converted to UTF-8, quoted for
 * Exec and then escaped once more as a file value before the whole text replaces the entry file.
 * Both writing and removing check the file name first, so neither can reach outside the entries
 * folder.
 */
#include "platform/DesktopEntry.h"

#include "platform/AtomicFile.h"
#include "platform/Cp1250.h"
#include "platform/UserFolders.h"

#include <filesystem>
#include <system_error>

namespace platform {

namespace {

// A value of the file: no line breaks, backslashes doubled.
std::string entryValue(const std::string& utf8) {
    std::string out;
    for (char c : utf8) {
        // A line break would end the value and let the rest be read as a key of its own.
        if (c == '\n' || c == '\r') c = ' ';
        if (c == '\\') out += '\\';
        out += c;
    }
    return out;
}

bool isEntryName(const std::string& name) {
    const std::string suffix = ".desktop";
    // With <= the bare suffix ".desktop" is refused too: a name must stand before it.
    if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    if (name.front() == '.') return false;
    for (char c : name)
        if (c == '/' || static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

} // namespace

std::string DesktopEntry::folder() {
    const std::string data = UserFolders::base("XDG_DATA_HOME", ".local/share");
    return data.empty() ? std::string() : data + "/applications";
}

std::string DesktopEntry::execLine(const std::vector<std::string>& commandUtf8) {
    std::string line;
    for (const std::string& item : commandUtf8) {
        if (!line.empty()) line += ' ';
        line += '"';
        for (char c : item) {
            if (c == '"' || c == '`' || c == '$' || c == '\\') line += '\\';
            // A single % starts a field code in Exec, so "100%" is written as "100%%".
            if (c == '%') line += '%';
            line += c;
        }
        line += '"';
    }
    return line;
}

bool DesktopEntry::write(const std::string& fileName, const std::string& titleCp1250,
                         const std::vector<std::string>& command, const std::string& workingFolder) {
    const std::string entries = folder();
    if (!isEntryName(fileName) || command.empty() || entries.empty()) return false;
    std::vector<std::string> utf8;
    for (const std::string& item : command) utf8.push_back(Cp1250::toUtf8(item));
    std::string text = "[Desktop Entry]\nType=Application\nVersion=1.0\nNoDisplay=true\nTerminal=false\n";
    text += "Name=" + entryValue(Cp1250::toUtf8(titleCp1250)) + "\n";
    // Two layers of escaping, in this order: a $ leaves execLine as \$ and the file as \\$; a
    // single backslash ends up as four.
    text += "Exec=" + entryValue(execLine(utf8)) + "\n";
    text += "Path=" + entryValue(workingFolder) + "\n";
    std::error_code error;
    std::filesystem::create_directories(entries, error);
    return AtomicFile::replace(entries + "/" + fileName, text);
}

bool DesktopEntry::remove(const std::string& fileName) {
    const std::string entries = folder();
    if (!isEntryName(fileName) || entries.empty()) return false;
    std::error_code error;
    std::filesystem::remove(entries + "/" + fileName, error);
    // The result tells what is left, not what was deleted, so an entry that never existed counts
    // as removed. The status is that of a link itself, so a dangling link still counts as present.
    return !std::filesystem::exists(std::filesystem::symlink_status(entries + "/" + fileName, error));
}

} // namespace platform
