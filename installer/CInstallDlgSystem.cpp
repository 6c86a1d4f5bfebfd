// CInstallDlg's work outside the target folder: folders, registry values,
// the uninstall entry, the program group's menu entries, optional programs.
// Every folder and menu entry it makes goes into the installation's record.
#include "installer/CInstallDlg.h"

#include "installer/CInstallIni.h"
#include "installer/CInstallPaths.h"
#include "installer/CInstallUi.h"
#include "installer/CSourceDisc.h"
#include "platform/AtomicFile.h"
#include "platform/ChildProcess.h"
#include "platform/Cp1250.h"
#include "platform/NameCase.h"
#include "platform/PathResolver.h"
#include "platform/RegistryStore.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// A value of a desktop entry: backslashes doubled, line breaks impossible (ini values are single lines).
std::string entryValue(const std::string& utf8) { return CInstallPaths::replaceAll(utf8, "\\", "\\\\"); }

// One argument of an Exec line: quoted, with '"', '`', '$' and '\' escaped inside the quotes, '%' doubled.
std::string execArgument(const std::string& utf8) {
    std::string quoted = "\"";
    for (char c : utf8) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    return quoted + "\"";
}

// The menu entry's file name: the description less its extension.
std::string withoutExtension(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// The removal's Exec line: the program with "--uninstall" and the installation's name.
std::string uninstallExec(const std::string& program, const std::string& nameCp1250) {
    return execArgument(program) + " --uninstall " + execArgument(platform::Cp1250::toUtf8(nameCp1250));
}

bool endsWithExe(const std::string& name) {
    return name.size() >= 4 && platform::NameCase::equal(std::string_view(name).substr(name.size() - 4), ".exe");
}

} // namespace

bool CInstallDlg::CreatePathLevels(const std::string& path, std::string* error, std::set<std::string>* made) {
    if (path.empty()) {
        if (error != nullptr) *error = "no folder given";
        return false;
    }
    fs::path built;
    for (const fs::path& part : fs::path(path)) {
        built /= part;
        if (part.empty()) continue;
        std::error_code code;
        if (fs::create_directory(built, code)) {
            if (made != nullptr) made->insert(built.string());
            continue;
        }
        if (fs::is_directory(built)) continue;
        if (error != nullptr) *error = code ? code.message() : std::string("File exists");
        return false;
    }
    return true;
}

std::string CInstallDlg::windowsForm(const std::string& linuxPath) const {
    const std::string windows = platform::PathResolver::instance().toWindows(linuxPath);
    return windows.empty() ? platform::Cp1250::fromUtf8(linuxPath) : windows;
}

bool CInstallDlg::ReadRegistryString(const std::string& key, const std::string& name, std::string& out) const {
    const std::optional<std::string> value = m_registry.getString(key, name);
    if (!value || value->size() + 1 > 200) return false;
    out = *value;
    return true;
}

bool CInstallDlg::WriteProgramPathValues() {
    std::string old;
    if (ReadRegistryString(m_programKey, "ProgramPath", old)) m_registry.deleteValue(m_programKey, "ProgramPath");
    m_registry.setString(m_programKey, "ProgramPath", windowsForm(m_target));
    if (ReadRegistryString(m_programKey, "Lang", old)) m_registry.deleteValue(m_programKey, "Lang");
    m_registry.setString(m_programKey, "Lang", m_language);
    return true;
}

bool CInstallDlg::WriteProgramValues(const std::string& target) {
    std::string old;
    if (ReadRegistryString(m_programKey, "Program", old)) m_registry.deleteValue(m_programKey, "Program");
    m_registry.setString(m_programKey, "Program", windowsForm(target));
    if (ReadRegistryString(m_programKey, "Lang", old)) m_registry.deleteValue(m_programKey, "Lang");
    m_registry.setString(m_programKey, "Lang", m_language);
    return true;
}

std::string CInstallDlg::programGroupFolder() const {
    std::string folder = CInstallPaths::join(m_environment.dataHome, "applications");
    for (const std::string& level : {m_company, m_program})
        if (!level.empty()) folder = CInstallPaths::join(folder, platform::Cp1250::toUtf8(level));
    return folder;
}

std::string CInstallDlg::uninstallCommand() const {
    const std::string& program = m_environment.installProgram;
    const std::string shown = !program.empty() && program.front() == '/' ? windowsForm(program) : program;
    return "\"" + shown + "\" --uninstall \"" + m_installName + "\"";
}

std::string CInstallDlg::uninstallEntryName() const {
    return "tandrel-install-" + platform::Cp1250::toUtf8(m_installName) + ".desktop";
}

bool CInstallDlg::isUninstaller(const Shortcut& shortcut) const {
    const std::string uninstaller = m_ini.get("Option", "DEINSTALLEXE_NAME");
    return !uninstaller.empty() && platform::NameCase::equal(shortcut.file, uninstaller);
}

std::string CInstallDlg::uninstallEntry(const std::string& target) const {
    std::string text = "[Desktop Entry]\nType=Application\nVersion=1.0\nNoDisplay=true\n";
    text += "Name=" + entryValue(platform::Cp1250::toUtf8(m_program.empty() ? m_installName : m_program)) + "\n";
    text += "Exec=" + entryValue(uninstallExec(m_environment.installProgram, m_installName)) + "\n";
    text += "Path=" + entryValue(target) + "\n";
    text += "Terminal=false\n";
    return text;
}

std::string CInstallDlg::desktopEntry(const Shortcut& shortcut, const std::string& target) const {
    const std::string file = CInstallPaths::join(target, CInstallPaths::toLinux(shortcut.file));
    std::string text = "[Desktop Entry]\nType=Application\nVersion=1.0\n";
    text += "Name=" + entryValue(platform::Cp1250::toUtf8(withoutExtension(shortcut.description))) + "\n";
    if (isUninstaller(shortcut)) text += "Exec=" + entryValue(uninstallExec(m_environment.installProgram, m_installName)) + "\n";
    else if (endsWithExe(shortcut.file)) text += "Exec=" + entryValue(execArgument(m_environment.tandrelProgram)) + "\n";
    else text += "Exec=xdg-open " + entryValue(execArgument(file)) + "\n";
    text += "Path=" + entryValue(target) + "\n";
    text += "Terminal=false\n";
    return text;
}

bool CInstallDlg::CreateProgramGroup(const std::string& target, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error != nullptr) *error = why;
        return false;
    };
    // The uninstall entry runs this program's removal of the installation; its record names what to remove.
    m_registry.setString(m_uninstallKey, "DisplayName", m_program);
    m_registry.setString(m_uninstallKey, "UninstallString", uninstallCommand());
    const bool removable = CInstallRecord::isRecordName(m_installName);

    const std::string applications = CInstallPaths::join(m_environment.dataHome, "applications");
    if (removable) {
        // As the web edition's: a hidden menu entry stands for the uninstall entry.
        const std::string entry = CInstallPaths::join(applications, uninstallEntryName());
        if (CreatePathLevels(applications) && CInstallPaths::staysInside(applications, entry) &&
            platform::AtomicFile::replace(entry, uninstallEntry(target)))
            m_record.entries.insert(entry);
    }
    for (const std::string& level : {m_company, m_program})
        if (!level.empty() && !CInstallPaths::isPlainFileName(level)) return fail("folder name refused: " + level);
    const std::string group = programGroupFolder();
    std::string why;
    if (!CreatePathLevels(group, &why, &m_record.folders)) return fail(why);
    for (const Shortcut& shortcut : m_shortcuts) {
        // The disc's uninstaller has no counterpart here unless the installation can be removed.
        if (isUninstaller(shortcut) && !removable) continue;
        if (!CInstallPaths::isPlainFileName(shortcut.description) || !CInstallPaths::isPlainRelative(shortcut.file))
            return fail("shortcut refused: " + shortcut.description);
        const std::string entry =
            CInstallPaths::join(group, platform::Cp1250::toUtf8(withoutExtension(shortcut.description)) + ".desktop");
        if (!CInstallPaths::staysInside(applications, entry)) return fail("shortcut refused: " + shortcut.description);
        if (!platform::AtomicFile::replace(entry, desktopEntry(shortcut, target)))
            return fail("cannot write " + entry);
        m_record.entries.insert(entry);
    }
    return WriteProgramPathValues();
}

void CInstallDlg::OpenProgramGroup() {
    platform::ChildProcess::startDetached("xdg-open", {"xdg-open", programGroupFolder()});
}

void CInstallDlg::RunOtherPrograms() {
    const std::string count = m_ini.get(m_language, "OTHERFILES");
    if (count.empty()) return;
    // A damaged count (two thousand million, say) would keep the installer asking for a very long time about
    // programs the file cannot name: it goes no further than the last "Message%d" or "Exe%d" the section holds.
    const int programs = std::min(m_ini.getInt(m_language, "OTHERFILES"), m_ini.numberedCount(m_language, {"Message", "Exe"}));
    for (int n = 0; n < programs; ++n) {
        const std::string message = m_ini.get(m_language, "Message" + std::to_string(n));
        if (!m_ui.askOptionalProgram(n, "Uwaga !", message)) continue;
        const std::string exe = m_ini.get(m_language, "Exe" + std::to_string(n));
        // Only a program on the disc runs; the name never leads elsewhere.
        const std::string path = m_disc.find(exe);
        std::error_code error;
        if (path.empty() || !fs::is_regular_file(path, error)) continue;
        platform::ChildProcess::runAndWait(path, {path, exe});
    }
}
