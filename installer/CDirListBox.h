#pragma once

#include <functional>
#include <string>
#include <vector>

// The folder list's model on Linux paths: the current folder as a chain of
// its path parts ("/", "home/", "user/", each with its depth), followed by
// its sub-folders sorted ignoring case (hidden ones, whose names begin with
// '.', left out). A path whose last folders do not exist shows its deepest
// existing ancestor. Activating a part goes up to it, activating a
// sub-folder goes down into it. Names are UTF-8.
class CDirListBox {
public:
    /// One entry of the list.
    struct Item {
        std::string name;     // a path part with its trailing '/', or a sub-folder's name
        bool isPathPart = false;
        int level = 0;        // depth: 0 for "/", sub-folders one below the last part
    };
    /// Asked when a folder cannot be listed: true to try again (Retry), false to give up (Cancel).
    using RetryQuestion = std::function<bool(const std::string& folder)>;
    /// The keys the list takes itself (it asks the dialog for every key).
    enum class Key { Enter, Escape, Tab, ShiftTab, Up, Down };
    /// What a key asks of the page that holds the list.
    enum class KeyResult { Done, Cancel, NextControl, PreviousControl };

    /// An empty list; the question defaults to giving up.
    CDirListBox() = default;
    /// Sets who answers the Retry/Cancel question.
    void setRetryQuestion(RetryQuestion question) { m_retry = std::move(question); }
    /// Fills the list for a folder (see the class); false, the list empty, when not even "/" can be listed.
    bool Fill(const std::string& path);
    /// Fills for a new folder, asking Retry/Cancel when it cannot be listed; Cancel falls back to the folder
    /// shown before.
    void ChangeDirectory(const std::string& path);
    /// The current folder: the path parts joined, ending in '/'.
    std::string GetPath() const;
    /// The selected entry's folder: the parts up to it, or the current folder plus the selected sub-folder;
    /// "" when nothing is selected.
    std::string GetSelectedPath() const;
    /// Activation (double-click or Enter): changes to the selected entry's folder and selects it there;
    /// nothing without a selection.
    void activate();
    /// A key while the list has the focus: Enter activates (as a double-click does, without telling the page),
    /// Esc asks the page to cancel, Tab and Shift+Tab ask it to move the focus to the next or the previous
    /// control, Up and Down move the selection (to the first entry when there is none).
    KeyResult onKey(Key key);
    /// Selects an entry (-1 for none).
    void select(int index) { m_selected = index >= 0 && index < static_cast<int>(m_items.size()) ? index : -1; }
    /// The selected entry, or -1.
    int selected() const { return m_selected; }
    /// The entries.
    const std::vector<Item>& items() const { return m_items; }
private:
    int addPathParts(std::string& path);
    std::vector<Item> m_items;
    std::string m_current;
    int m_selected = -1;
    RetryQuestion m_retry;
};
