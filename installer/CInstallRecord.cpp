/*
 * Keeps an installation's record as a text file: a header line, then one line for each path with
 * its kind in front. load() and save() share that format and the isAbsolutePath() check, so what
 * save() writes load() accepts again. Paths stay in sets, which makes duplicates harmless and the
 * order of lines unimportant.
 */
#include "installer/CInstallRecord.h"

#include "installer/CInstallPaths.h"
#include "platform/AtomicFile.h"
#include "platform/Cp1250.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace {

const char* const HEADER = "tandrel-install record 1";
// A record larger than this is not one of ours.
constexpr std::uintmax_t MAX_RECORD_BYTES = 64u << 20;

// A line break would split a path over two lines of the record, so a path holding one is refused,
// as is one with a NUL.
bool isAbsolutePath(const std::string& path) {
    return !path.empty() && path.front() == '/' && path.find('\0') == std::string::npos &&
           path.find('\n') == std::string::npos;
}

} // namespace

bool CInstallRecord::isRecordName(const std::string& nameCp1250) {
    if (!CInstallPaths::isPlainFileName(nameCp1250)) return false;
    for (char c : nameCp1250)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    return true;
}

std::string CInstallRecord::pathFor(const std::string& dataHome, const std::string& nameCp1250) {
    if (dataHome.empty() || !isRecordName(nameCp1250)) return std::string();
    return CInstallPaths::join(CInstallPaths::join(dataHome, "tandrel-install"),
                               platform::Cp1250::toUtf8(nameCp1250) + ".list");
}

bool CInstallRecord::load(const std::string& path) {
    *this = CInstallRecord();
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > MAX_RECORD_BYTES) return false;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line) || line != HEADER) return false;
    // Filled apart and moved into this object only at the end, so a damaged line halfway leaves
    // the record empty, not half read.
    CInstallRecord read;
    while (std::getline(in, line)) {
        // Only the first blank divides the line: "file /opt/My Game/a.txt" gives "file" and
        // "/opt/My Game/a.txt".
        const std::size_t blank = line.find(' ');
        if (blank == std::string::npos) return false;
        const std::string kind = line.substr(0, blank);
        const std::string value = line.substr(blank + 1);
        if (!isAbsolutePath(value)) return false;
        // A second target line matches no branch and makes the file count as damaged.
        if (kind == "target" && read.target.empty()) read.target = value;
        else if (kind == "file") read.files.insert(value);
        else if (kind == "folder") read.folders.insert(value);
        else if (kind == "entry") read.entries.insert(value);
        else return false;
    }
    if (in.bad() || read.target.empty()) return false;
    *this = std::move(read);
    return true;
}

bool CInstallRecord::save(const std::string& path) const {
    if (path.empty() || !isAbsolutePath(target)) return false;
    std::string text = std::string(HEADER) + "\ntarget " + target + "\n";
    auto add = [&text](const char* kind, const std::set<std::string>& paths) {
        for (const std::string& p : paths)
            if (isAbsolutePath(p)) text += std::string(kind) + " " + p + "\n";
    };
    add("file", files);
    add("folder", folders);
    add("entry", entries);
    std::error_code error;
    // The error is not looked at here: without the folder, the write below fails and reports it.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    return platform::AtomicFile::replace(path, text);
}

void CInstallRecord::mergeEarlier(const CInstallRecord& earlier) {
    if (earlier.target != target) return;
    files.insert(earlier.files.begin(), earlier.files.end());
    folders.insert(earlier.folders.begin(), earlier.folders.end());
    entries.insert(earlier.entries.begin(), earlier.entries.end());
}
