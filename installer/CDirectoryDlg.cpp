/*
 * Ties together three views of one place: the typed path, the folder list and the drive list. Both
 * init() forms read the texts, fill the drives and then the folders, because a drive can be
 * selected only once the entries exist. After that, onDriveChosen() changes all three, a
 * double-click carries the list's folder into the typed path, and onKey() routes each key by the
 * control in m_focus.
 */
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
    // The typed path keeps the proposed folder even if it does not exist yet, while the list shows
    // the nearest existing ancestor and the drive is chosen from that.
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
    // Worked out from the typed path, not from the selected drive, since the two can differ after
    // typing.
    const std::string oldPlace = m_drives.driveOf(m_path);
    m_drives.select(index);
    const std::string newPlace = m_drives.GetSelectedDrive();
    if (newPlace.empty()) return;
    m_folders.ChangeDirectory(newPlace);
    // The folder list may have ended up elsewhere than asked, so the drive selection follows what
    // it really shows.
    m_drives.SelectDrive(m_folders.GetPath());
    if (m_path.empty()) return;
    // The part of the typed path below its old place moves onto the new one.
    std::string rest = m_path;
    // With "/home/anna/games" typed, old place "/home/anna" and new place "/mnt/data", this leaves
    // "/games"; the slash is then stripped and the result is "/mnt/data/games". Without an old
    // place the whole typed path goes below the new one.
    if (!oldPlace.empty()) rest = oldPlace == "/" ? m_path.substr(1) : m_path.substr(oldPlace.size());
    while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
    m_path = newPlace == "/" ? "/" + rest : (rest.empty() ? newPlace : newPlace + "/" + rest);
}

void CDirectoryDlg::onFolderDoubleClick(int index) {
    m_folders.select(index);
    m_folders.activate();
    m_path = m_folders.GetPath();
}

CDirectoryDlg::KeyEnd CDirectoryDlg::onKey(Key key) {
    constexpr int CONTROLS = 5;
    auto move = [this](int step) {
        // CONTROLS must equal the number of Control values. Adding it keeps the sum from going
        // negative: back from Path is (0 - 1 + 5) % 5 = 4, the Back button.
        m_focus = static_cast<Control>((static_cast<int>(m_focus) + step + CONTROLS) % CONTROLS);
        return KeyEnd::Stay;
    };
    // The folder list asks for every key; elsewhere Tab and Shift+Tab go round the controls.
    if (m_focus != Control::Folders && key == Key::Tab) return move(1);
    if (m_focus != Control::Folders && key == Key::ShiftTab) return move(-1);
    switch (m_focus) {
    case Control::Path:
        return KeyEnd::Stay;
    case Control::Folders: {
        using ListKey = CDirListBox::Key;
        ListKey listKey = ListKey::Enter;
        switch (key) {
        case Key::Enter: listKey = ListKey::Enter; break;
        case Key::Escape: listKey = ListKey::Escape; break;
        case Key::Up: listKey = ListKey::Up; break;
        case Key::Down: listKey = ListKey::Down; break;
        case Key::Tab: listKey = ListKey::Tab; break;
        case Key::ShiftTab: listKey = ListKey::ShiftTab; break;
        // The list has no key for Space, so it is dropped here.
        case Key::Space: return KeyEnd::Stay;
        }
        switch (m_folders.onKey(listKey)) {
        case CDirListBox::KeyResult::Cancel: return KeyEnd::Cancel;
        case CDirListBox::KeyResult::NextControl: return move(1);
        case CDirListBox::KeyResult::PreviousControl: return move(-1);
        case CDirListBox::KeyResult::Done: return KeyEnd::Stay;
        }
        return KeyEnd::Stay;
    }
    case Control::Drives: {
        if (key == Key::Escape) return KeyEnd::Cancel;
        const int count = static_cast<int>(m_drives.entries().size());
        const int at = m_drives.selected();
        int wanted = at;
        if (key == Key::Up) wanted = at < 0 ? 0 : at - 1;
        if (key == Key::Down) wanted = at < 0 ? 0 : at + 1;
        // Up on the first entry gives -1 and Down on the last gives count; both fail the range
        // test, so the selection stops at the ends instead of wrapping.
        if (wanted != at && wanted >= 0 && wanted < count) onDriveChosen(wanted);
        return KeyEnd::Stay;
    }
    case Control::Next:
        if (key == Key::Enter || key == Key::Space) return KeyEnd::Ok;
        return key == Key::Escape ? KeyEnd::Cancel : KeyEnd::Stay;
    case Control::Back:
        return key == Key::Enter || key == Key::Space || key == Key::Escape ? KeyEnd::Cancel : KeyEnd::Stay;
    }
    return KeyEnd::Stay;
}
