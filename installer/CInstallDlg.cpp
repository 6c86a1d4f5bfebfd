/*
 * Turns the language settled at start-up into keys and texts, then carries one install attempt
 * from the first page to a saved record. OnInitDialog has to run before OnOK, since m_language
 * picks the ini section that the later lookups of texts read. OnOK starts with a fresh m_record;
 * folder creation, the copy page, CreateProgramGroup and closingSteps add to it what they made,
 * and saveRecord writes it out. Pages and messages go through m_ui, so the flow itself does not
 * depend on a window.
 */
#include "installer/CInstallDlg.h"

#include "installer/CCopyDlg.h"
#include "installer/CDirectoryDlg.h"
#include "installer/CFileCopyJob.h"
#include "installer/CInstallIni.h"
#include "installer/CInstallPaths.h"
#include "installer/CInstallTypeDlg.h"
#include "installer/CInstallUi.h"
#include "installer/CLanguageDlg.h"
#include "installer/CLicenceDlg.h"
#include "installer/CSourceDisc.h"
#include "platform/AtomicFile.h"
#include "platform/ChildProcess.h"
#include "platform/Cp1250.h"
#include "platform/IniDocument.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

// The ini, disc, front-end and registry are kept as references, so they must outlive the dialog.
CInstallDlg::CInstallDlg(const CInstallIni& ini, const CSourceDisc& disc, CInstallUi& ui,
                         platform::RegistryStore& registry, Environment environment)
    : m_ini(ini), m_disc(disc), m_ui(ui), m_registry(registry), m_environment(std::move(environment)) {}

// Call it once per object: both keys are extended with +=, so a second call would append the name
// again. After a cancelled language page the remaining steps still run with an empty m_language;
// the false result tells the caller to stop.
bool CInstallDlg::OnInitDialog(const std::string& languageOverride, const std::string& languageId) {
    bool closing = false;
    if (!languageOverride.empty()) {
        m_language = languageOverride;
    } else {
        m_language = m_ini.get("Language", languageId);
        if (m_language.empty()) {
            CLanguageDlg page(m_ini);
            page.init();
            if (m_ui.runLanguagePage(page)) m_language = page.chosen();
            else closing = true;
        }
    }
    const std::string programName = m_ini.get("Option", "PROGRAM_NAME");
    m_installName = programName + "_" + m_language;
    m_programKey += m_installName;
    m_uninstallKey += m_installName;
    m_picture = m_disc.find(m_ini.get(m_language, "Bitmap"));
    // The cap bounds the list whatever the ini says; a zero or negative count leaves it empty.
    const int count = std::min(m_ini.getInt(m_language, "Shortcuts"), MAX_SHORTCUTS);
    m_shortcuts.clear();
    for (int n = 0; n < count; ++n) {
        const std::string i = std::to_string(n);
        m_shortcuts.push_back({m_ini.get(m_language, "Description" + i), m_ini.get(m_language, "File" + i),
                               m_ini.get(m_language, "Work" + i)});
    }
    m_company = m_ini.get(m_language, "IDS_COMPANY_NAME");
    m_program = m_ini.get(m_language, "IDS_PROGRAM_NAME");
    m_defaultFolder = m_ini.get(m_language, "IDS_DOMYSLNY_KATALOG");
    m_caption = m_ini.get(m_language, "IDS_NAZWA_GRY2");
    m_installText = m_ini.get(m_language, "IDS_DALEJ");
    m_exitText = m_ini.get(m_language, "IDS_WYJSCIE");
    return !closing;
}

// Keeps only the last part of the ini's Windows folder: "C:\Gry\Foo\" loses its trailing
// backslash, is cut after the last separator to "Foo" and gives Games/Foo below the home folder.
// "C:\" leaves nothing after the colon, so Games itself is proposed.
std::string CInstallDlg::proposedTarget() const {
    std::string last = m_defaultFolder;
    while (!last.empty() && (last.back() == '\\' || last.back() == '/')) last.pop_back();
    const std::size_t cut = last.find_last_of("\\/:");
    if (cut != std::string::npos) last = last.substr(cut + 1);
    // Joined to Games, these would mean Games itself or the home folder rather than a folder for
    // the game.
    if (last == "." || last == "..") last.clear();
    std::string folder = CInstallPaths::join(m_environment.home, "Games");
    return last.empty() ? folder : CInstallPaths::join(folder, platform::Cp1250::toUtf8(last));
}

CInstallDlg::Outcome CInstallDlg::OnOK() {
    const std::string finalText = m_ini.get(m_language, "IDS_KONIEC_INST");
    const std::string boxCaption = m_ini.get(m_language, "IDS_NAZWA_GRY");

    if (m_ini.isTrue("Option", "show_licence")) {
        CLicenceDlg licence(m_ini, m_disc, m_language);
        licence.init();
        if (!m_ui.runLicencePage(licence)) return Outcome::Cancelled;
    }
    std::string installType = "std";
    if (m_ini.isTrue("Option", "show_install_mode")) {
        CInstallTypeDlg typePage(m_ini, m_language);
        typePage.init();
        // When this page returns false the attempt goes on with "std", whereas the licence and
        // folder pages end it.
        if (m_ui.runInstallTypePage(typePage)) installType = typePage.type();
    }
    CDirectoryDlg folderPage(m_ini, m_language, proposedTarget());
    folderPage.init();
    if (!m_ui.runDirectoryPage(folderPage)) return Outcome::Cancelled;

    std::error_code error;
    // A retry must not inherit what the previous attempt made.
    m_record = CInstallRecord();
    m_target = folderPage.path();
    while (m_target.size() > 1 && m_target.back() == '/') m_target.pop_back();
    if (m_target.empty()) {
        m_ui.showMessage(boxCaption, m_ini.get(m_language, "IDS_E_CREATING_DIR") + " (no folder given)", CInstallUi::Icon::Stop);
        return Outcome::Failed;
    }
    // Normalising can bring a trailing slash back ("/a/b/." becomes "/a/b/"), hence the second
    // trim; the size test keeps "/" itself.
    m_target = fs::absolute(m_target, error).lexically_normal().string();
    while (m_target.size() > 1 && m_target.back() == '/') m_target.pop_back();
    if (!fs::is_directory(m_target, error)) {
        if (!m_ui.askCreateFolder(boxCaption, m_ini.get(m_language, "IDS_E_DIR_DOESNOT_EXIST")))
            return Outcome::Cancelled;
        std::string why;
        // Levels made before a failing one are already in m_record.folders when this returns
        // false.
        if (!CreatePathLevels(m_target, &why, &m_record.folders)) {
            m_ui.showMessage(boxCaption, m_ini.get(m_language, "IDS_E_CREATING_DIR") + " (" + why + ")",
                             CInstallUi::Icon::Stop);
            return Outcome::Failed;
        }
    }

    CCopyDlg copy(m_ini, m_disc, m_target, m_language);
    copy.SetInstallType(installType);
    copy.init();
    const bool copied = m_ui.runCopyPage(copy);
    m_record.target = m_target;
    // Taken over before the result is tested, so record() also shows what a failed or aborted copy
    // reports as made.
    m_record.files.insert(copy.madeFiles().begin(), copy.madeFiles().end());
    m_record.folders.insert(copy.madeFolders().begin(), copy.madeFolders().end());
    if (!copied) {
        m_ui.showMessage(m_ini.get(m_language, "IDS_E_COPYING_FILES"), copy.GetLastErrorText(), CInstallUi::Icon::Stop);
        return copy.wasAborted() ? Outcome::Cancelled : Outcome::Failed;
    }

    std::string why;
    const bool grouped = CreateProgramGroup(m_target, &why);
    // From here the uninstall entry exists: the record tells its removal what to take.
    saveRecord();
    // The copied files stay in place here, and "Program" is written because CreateProgramGroup
    // reaches "ProgramPath" only when the whole group succeeds.
    if (!grouped) {
        m_ui.showMessage(boxCaption, m_ini.get(m_language, "IDS_E_CREATING_SHORTCUT") + " (" + why + ")",
                         CInstallUi::Icon::Stop);
        WriteProgramValues(m_target);
        return Outcome::Failed;
    }
    m_ui.showMessage(m_caption, finalText, CInstallUi::Icon::Information);
    closingSteps();
    // Saved again because closingSteps adds the ini and the picture; the earlier save means a
    // record is already written while the optional programs are being waited for.
    saveRecord();
    return Outcome::Installed;
}

void CInstallDlg::closingSteps() {
    if (m_ui.isInteractive()) OpenProgramGroup();
    // The disc's "install.ini" goes into the target with the language used.
    const std::string ini = m_disc.find("install.ini");
    if (!ini.empty()) {
        std::ifstream in(ini, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        platform::IniDocument document(text.str());
        if (in && document.set("Option", "Language", m_language)) {
            const std::string copy = CInstallPaths::join(m_target, "install.ini");
            if (CInstallPaths::staysInside(m_target, copy) && platform::AtomicFile::replace(copy, document.text())) {
                // Recorded only after the write succeeded, so the removal is not told of a file
                // this step failed to make.
                m_record.files.insert(copy);
                std::error_code error;
                fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, error);
            }
        }
    }
    // The picture goes along too.
    const std::string bitmap = m_ini.get(m_language, "Bitmap");
    // The name comes from the ini, so it must be a plain relative path before it is joined to the
    // target; the joined path is then checked as well.
    if (!m_picture.empty() && CInstallPaths::isPlainRelative(bitmap)) {
        const std::string copy = CInstallPaths::join(m_target, CInstallPaths::toLinux(bitmap));
        if (CInstallPaths::staysInside(m_target, copy) && CFileCopyJob::copyWhole(m_picture, copy))
            m_record.files.insert(copy);
    }
    RunOtherPrograms();
    if (m_ui.isInteractive()) {
        const std::string readme = m_disc.find("readme.txt");
        if (!readme.empty()) platform::ChildProcess::startDetached("xdg-open", {"xdg-open", readme});
    }
    // The disc's DirectX question has no counterpart: nothing needs installing for it here.
}

void CInstallDlg::saveRecord() {
    const std::string path = CInstallRecord::pathFor(m_environment.dataHome, m_installName);
    // OnOK fills in the record's target only after the copy page, so a record without one
    // describes no installation.
    if (path.empty() || m_record.target.empty()) return;
    CInstallRecord earlier;
    // Merging keeps what an earlier save for the same target listed, which a plain overwrite would
    // lose.
    if (earlier.load(path)) m_record.mergeEarlier(earlier);
    m_record.save(path);
}
