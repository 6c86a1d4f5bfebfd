/*
 * Checks and converts the names the installer is given before they are used as paths. The
 * plain-name checks and staysInside() guard different things: the first judge only the spelling of
 * a name, the second asks the file system where a path really leads. Between them, toLinux() and
 * join() build the path. The functions keep no state, and those that can fail answer false.
 */
#include "installer/CInstallPaths.h"

#include "platform/Cp1250.h"

#include <filesystem>
#include <iterator>
#include <system_error>

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

} // namespace

bool CInstallPaths::isPlainRelative(std::string_view name) {
    if (name.empty() || isSeparator(name.front())) return false;
    if (name.find(':') != std::string_view::npos || name.find('\0') != std::string_view::npos) return false;
    // Goes through the parts between separators. Empty parts pass, so "a\\\\b" and a trailing
    // separator are accepted; "a\\..\\b" fails at its second part.
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = start;
        while (end < name.size() && !isSeparator(name[end])) ++end;
        const std::string_view part = name.substr(start, end - start);
        if (part == "..") return false;
        // Windows drops trailing dots and blanks, so "..." or ".. " would climb as well.
        if (!part.empty() && part.find_first_not_of(". ") == std::string_view::npos && part.find("..") != std::string_view::npos)
            return false;
        start = end + 1;
    }
    return true;
}

bool CInstallPaths::isPlainFileName(std::string_view name) {
    if (!isPlainRelative(name) || name == ".") return false;
    for (char c : name)
        if (isSeparator(c)) return false;
    return true;
}

std::string CInstallPaths::lower(std::string_view cp1250) {
    std::string out(cp1250);
    for (char& ch : out) {
        const unsigned char c = static_cast<unsigned char>(ch);
        unsigned char l = c;
        // Most capitals lie a fixed distance below their small letters, 0x20 from 0xC0 on and 0x10
        // for 0x8A to 0x8F; the others are paired singly. 0xD7 is the multiplication sign and has
        // no small form.
        if (c >= 'A' && c <= 'Z') l = static_cast<unsigned char>(c + 32);
        else if (c == 0x8A || c == 0x8C || c == 0x8D || c == 0x8E || c == 0x8F) l = static_cast<unsigned char>(c + 0x10);
        else if (c == 0xA3) l = 0xB3;
        else if (c == 0xA5) l = 0xB9;
        else if (c == 0xAA) l = 0xBA;
        else if (c == 0xAF) l = 0xBF;
        else if (c == 0xBC) l = 0xBE;
        else if (c >= 0xC0 && c <= 0xDE && c != 0xD7) l = static_cast<unsigned char>(c + 0x20);
        ch = static_cast<char>(l);
    }
    return out;
}

std::string CInstallPaths::toLinux(std::string_view cp1250) {
    std::string slashed(cp1250);
    for (char& c : slashed)
        if (c == '\\') c = '/';
    return platform::Cp1250::toUtf8(slashed);
}

std::string CInstallPaths::join(const std::string& root, const std::string& relative) {
    if (root.empty()) return relative;
    if (relative.empty()) return root;
    if (root.back() == '/') return root + relative;
    return root + "/" + relative;
}

bool CInstallPaths::staysInside(const std::string& root, const std::string& path) {
    if (root.empty() || path.empty()) return false;
    std::error_code error;
    // weakly_canonical follows the links in the part that exists and only tidies the rest, so a
    // target not yet made can be checked.
    const std::filesystem::path base = std::filesystem::weakly_canonical(root, error);
    if (error) return false;
    const std::filesystem::path full = std::filesystem::weakly_canonical(path, error);
    if (error) return false;
    // Compares whole components, not characters: "/opt/app2" is not inside "/opt/app", though its
    // text begins the same.
    auto b = base.begin(), f = full.begin();
    for (; b != base.end(); ++b, ++f) {
        if (b->empty() && std::next(b) == base.end()) break;  // a trailing separator
        if (f == full.end() || *b != *f) return false;
    }
    // Something must be left after the root; the root itself, with or without a trailing
    // separator, is not inside.
    for (; f != full.end(); ++f)
        if (!f->empty()) return true;
    return false;
}

bool CInstallPaths::endsWithWav(std::string_view name) {
    return name.size() >= 4 && (name.substr(name.size() - 4) == ".wav" || name.substr(name.size() - 4) == ".WAV");
}

std::string CInstallPaths::replaceAll(std::string text, std::string_view from, std::string_view to) {
    if (from.empty()) return text;
    std::size_t at = 0;
    // The search resumes behind the inserted text, so replacing "a" by "aa" ends. An empty from
    // would match everywhere, hence the early return.
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
    return text;
}
