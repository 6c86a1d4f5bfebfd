#pragma once

#include "installer/CDirListBox.h"
#include "installer/CDriveComboBox.h"

#include <string>

class CInstallIni;

// The folder page's model: the typed path (UTF-8 Linux path), the folder
// list and the drive list. Picking a drive moves the typed path's part below
// the place that held it onto the new place; a double-click in the folder
// list puts the list's folder into the typed path. The page does not test
// the path; the flow does.
class CDirectoryDlg {
public:
    /// A page over the ini (not owned) in the language section, proposing the initial path.
    CDirectoryDlg(const CInstallIni& ini, std::string languageSection, std::string initialPath);
    /// Reads the texts, fills the drive list from this machine and the folder list at the initial path.
    void init();
    /// As init, with the drives given (for tests).
    void init(const std::vector<platform::MountTable::Mount>& mounts, const std::string& home,
              const CDriveComboBox::WritableTest& writable);
    /// A drive was picked in the drive list.
    void onDriveChosen(int index);
    /// A double-click on a folder list entry.
    void onFolderDoubleClick(int index);
    /// The typed path.
    const std::string& path() const { return m_path; }
    /// Types a path.
    void setPath(std::string path) { m_path = std::move(path); }
    /// The folder list.
    CDirListBox& folders() { return m_folders; }
    /// The drive list.
    CDriveComboBox& drives() { return m_drives; }
    /// The caption.
    const std::string& caption() const { return m_caption; }
    /// The drive label's text.
    const std::string& driveLabel() const { return m_driveLabel; }
    /// The folder label's text.
    const std::string& folderLabel() const { return m_folderLabel; }
    /// The forward button's text.
    const std::string& nextText() const { return m_next; }
    /// The back button's text.
    const std::string& backText() const { return m_back; }
private:
    void readTexts();
    void fillFolders();
    const CInstallIni& m_ini;
    std::string m_language;
    std::string m_initial;
    std::string m_path;
    CDirListBox m_folders;
    CDriveComboBox m_drives;
    std::string m_caption, m_driveLabel, m_folderLabel, m_next, m_back;
};
