#pragma once

#include "installer/CInstallRecord.h"

#include <string>
#include <vector>

class CInstallIni;
class CInstallUi;
class CSourceDisc;
namespace platform {
class RegistryStore;
}

// The installer's main dialog and its flow: it reads the game's texts and
// shortcut records from "install.ini", and its install button walks the
// pages (licence, install type, folder), copies the files, writes the
// registry values, the uninstall entry and the program group's menu
// entries, and ends with the closing steps. Every failure is told through
// the front-end and leaves the main window ready for another attempt.
// Nothing the disc names is written outside the target folder and the
// program group. What an installation writes is kept in its record
// (CInstallRecord), and its uninstall entry (a registry value, a hidden menu
// entry and the disc's uninstaller shortcut) runs this program's removal
// ("tandrel-install --uninstall NAME", CUninstaller). There is no DirectX
// step: nothing needs installing for it here.
class CInstallDlg {
public:
    /// How an install attempt ended.
    enum class Outcome { Installed, Failed, Cancelled };
    /// One shortcut record.
    struct Shortcut {
        std::string description;  // the menu entry's file name, with its extension
        std::string file;         // relative to the target folder
        std::string work;         // kept; the entry always starts in the target folder
    };
    /// The most shortcut records.
    static constexpr int MAX_SHORTCUTS = 10;
    /// Where menu entries go and what they run.
    struct Environment {
        std::string dataHome;        // $XDG_DATA_HOME (or ~/.local/share)
        std::string tandrelProgram;  // the program that runs a game (for ".exe" targets)
        std::string home;            // the user's home folder
        std::string installProgram = "tandrel-install";  // the program that removes an installation
    };

    /// A dialog over the ini, the disc, the front-end and the registry store (none owned).
    CInstallDlg(const CInstallIni& ini, const CSourceDisc& disc, CInstallUi& ui, platform::RegistryStore& registry,
                Environment environment);

    /// Initialisation: the language section (the given one, else the one listed for the language id, else the
    /// language page's choice), the keys, the picture, the shortcut records and the texts; false when the
    /// language page was cancelled (the installer ends).
    bool OnInitDialog(const std::string& languageOverride, const std::string& languageId);
    /// The install button: the whole flow; how it ended.
    Outcome OnOK();

    /// The language section in use.
    const std::string& languageSection() const { return m_language; }
    /// The program key ("Software\Orvenstead\" + PROGRAM_NAME + "_" + language).
    const std::string& programKey() const { return m_programKey; }
    /// The uninstall key, under "HKEY_LOCAL_MACHINE\".
    const std::string& uninstallKey() const { return m_uninstallKey; }
    /// The installation's name: PROGRAM_NAME + "_" + language (the last part of both keys).
    const std::string& installName() const { return m_installName; }
    /// The command that removes the installation, as the uninstall entry's "UninstallString" holds it.
    std::string uninstallCommand() const;
    /// The file name of the hidden menu entry that stands for the uninstall entry.
    std::string uninstallEntryName() const;
    /// The proposed target folder (a Linux path below ~/Games).
    std::string proposedTarget() const;
    /// The target folder chosen by the last attempt (Linux path).
    const std::string& targetFolder() const { return m_target; }
    /// The Linux path of the picture file on the disc, or "".
    const std::string& picturePath() const { return m_picture; }
    /// The window's caption, install and exit button texts.
    const std::string& caption() const { return m_caption; }
    const std::string& installText() const { return m_installText; }
    const std::string& exitText() const { return m_exitText; }
    /// The shortcut records read.
    const std::vector<Shortcut>& shortcuts() const { return m_shortcuts; }
    /// The program group's folder (Linux path).
    std::string programGroupFolder() const;

    /// Creates every missing folder of a Linux path, adding each one made to made (when given); false (why in
    /// error) when one cannot be made.
    static bool CreatePathLevels(const std::string& path, std::string* error = nullptr,
                                 std::set<std::string>* made = nullptr);
    /// The registry values, the uninstall entry, the program group and its menu entries; false (why in
    /// error) when the group or an entry cannot be made.
    bool CreateProgramGroup(const std::string& target, std::string* error = nullptr);
    /// "ProgramPath" and "Lang".
    bool WriteProgramPathValues();
    /// "Program" and "Lang" (after a failed program group).
    bool WriteProgramValues(const std::string& target);
    /// Offers the optional programs and runs the accepted ones from the disc, waiting for each.
    void RunOtherPrograms();
    /// Opens the program group in the file manager (for a person watching).
    void OpenProgramGroup();
    /// The text of one menu entry for a shortcut record (UTF-8); the uninstaller's record runs the removal.
    std::string desktopEntry(const Shortcut& shortcut, const std::string& target) const;
    /// What the last attempt wrote so far.
    const CInstallRecord& record() const { return m_record; }
    /// Reads a registry string value the way the installer reads one (at most 199 bytes); false when missing or longer.
    bool ReadRegistryString(const std::string& key, const std::string& name, std::string& out) const;
private:
    std::string windowsForm(const std::string& linuxPath) const;
    void closingSteps();
    // Whether the shortcut record is the disc's uninstaller.
    bool isUninstaller(const Shortcut& shortcut) const;
    // The hidden menu entry that stands for the uninstall entry (UTF-8).
    std::string uninstallEntry(const std::string& target) const;
    // Writes the record, merged with an earlier one of the same target.
    void saveRecord();
    const CInstallIni& m_ini;
    const CSourceDisc& m_disc;
    CInstallUi& m_ui;
    platform::RegistryStore& m_registry;
    Environment m_environment;
    std::string m_language;
    std::string m_programKey = "Software\\Orvenstead\\";
    std::string m_uninstallKey = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
    std::string m_picture;
    std::vector<Shortcut> m_shortcuts;
    std::string m_company, m_program, m_defaultFolder;
    std::string m_caption, m_installText, m_exitText;
    std::string m_target;
    std::string m_installName;
    CInstallRecord m_record;
};
