#pragma once

#include "installer/CDirListBox.h"
#include "installer/CDriveComboBox.h"

#include <string>

class CInstallIni;

// The folder page's model: the typed path (UTF-8 Linux path), the folder
// list and the drive list. Picking a drive moves the typed path's part below
// the place that held it onto the new place; a double-click in the folder
// list puts the list's folder into the typed path, Enter in it changes only
// the list. The page does not test the path; the flow does. The keyboard
// focus goes round its controls in the dialog's order: the typed path, the
// folder list, the drive list, the forward and the back button.
class CDirectoryDlg {
public:
    /// The page's controls, in their focus order.
    enum class Control { Path, Folders, Drives, Next, Back };
    /// The keys the page takes.
    enum class Key { Enter, Escape, Tab, ShiftTab, Up, Down, Space };
    /// How a key leaves the page.
    enum class KeyEnd { Stay, Ok, Cancel };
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
    /// A key for the control that has the focus: the folder list takes its own keys (Enter changes its folder,
    /// Esc cancels, Tab and Shift+Tab move the focus on or back); Up and Down choose another drive in the drive
    /// list; Enter and Space press a focused button; Esc cancels from any control but the typed path, which
    /// keeps its keys except Tab and Shift+Tab.
    KeyEnd onKey(Key key);
    /// The control that has the keyboard focus.
    Control focus() const { return m_focus; }
    /// Gives a control the keyboard focus (a click on it).
    void setFocus(Control control) { m_focus = control; }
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
    Control m_focus = Control::Path;
    std::string m_caption, m_driveLabel, m_folderLabel, m_next, m_back;
};
