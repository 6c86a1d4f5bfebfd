#include "installer/CDirectoryDlg.h"

#include "installer/CInstallIni.h"
#include "platform/Cp1250.h"

CDirectoryDlg::CDirectoryDlg(const CInstallIni& ini, std::string languageSection, std::string initialPath)
    : m_ini(ini), m_language(std::move(languageSection)), m_initial(std::move(initialPath)) {}

void CDirectoryDlg::readTexts() {
    m_caption = m_ini.get(m_language, "IDS_NAZWA_GRY");
    m_driveLabel = m_ini.get(m_language, "IDS_DYSK");
    m_folderLabel = m_ini.get(m_language, "IDS_KATALOG_NAME");
    m_next = m_ini.get(m_language, "IDS_DALEJ");
    m_back = m_ini.get(m_language, "IDS_POWROT");
}

void CDirectoryDlg::fillFolders() {
    m_folders.Fill(m_initial);
    m_path = m_initial;
    m_drives.SelectDrive(m_folders.GetPath());
}

void CDirectoryDlg::init() {
    readTexts();
    m_drives.Fill();
    fillFolders();
}

void CDirectoryDlg::init(const std::vector<platform::MountTable::Mount>& mounts, const std::string& home,
                         const CDriveComboBox::WritableTest& writable) {
    readTexts();
    m_drives.Fill(mounts, home, writable);
    fillFolders();
}

void CDirectoryDlg::onDriveChosen(int index) {
    const std::string oldPlace = m_drives.driveOf(m_path);
    m_drives.select(index);
    const std::string newPlace = m_drives.GetSelectedDrive();
    if (newPlace.empty()) return;
    m_folders.ChangeDirectory(newPlace);
    m_drives.SelectDrive(m_folders.GetPath());
    if (m_path.empty()) return;
    // The part of the typed path below its old place moves onto the new one.
    std::string rest = m_path;
    if (!oldPlace.empty()) rest = oldPlace == "/" ? m_path.substr(1) : m_path.substr(oldPlace.size());
    while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
    m_path = newPlace == "/" ? "/" + rest : (rest.empty() ? newPlace : newPlace + "/" + rest);
}

void CDirectoryDlg::onFolderDoubleClick(int index) {
    m_folders.select(index);
    m_folders.activate();
    m_path = m_folders.GetPath();
}
