#pragma once
#include "core/CXString.h"

class CWindow;

// Which language the game's localised files are taken from. The system's
// language (LC_ALL, else LC_MESSAGES, else LANG) picks one of seven ids,
// each with a folder name; the file search tries a name inside that folder
// before the common one.
//
//   id  Windows language   folder   locale
//   1   "0415"             POL      pl
//   2   "0405"             CZE      cs
//   3   "0402"             BUL      bg
//   4   "0418"             ROM      ro
//   5   "0419"             RUS      ru
//   6   "040E"             HUN      hu
//   7   "041B"             SLO      sk
//   9   anything else      (none)
class CLanguageOSVer {
public:
    /// The language of the system's locale (id 9, no folder, for any other).
    CLanguageOSVer();

    /// The language id (1..7, or 9).
    int getLang() const { return m_lang; }
    /// Selects the language of a Windows language text ("0415", exact case); any other text keeps the current one.
    /// The window's keyboard (when the window is known) then takes the keyboard rules of the language.
    void setLanguageFolder(const CXString& localeText);
    /// Makes the window known (not owned; null forgets it); the launcher sets it once the window exists.
    void setWindowIfc(CWindow* window) { m_window = window; }
    /// The window set by setWindowIfc, or null.
    CWindow* getWindowIfc() const { return m_window; }
    /// The language folder ("" for none).
    CXString getLanguageFolder() const { return m_folder; }
    /// The name with the language folder put in before its file name, when that file opens for reading
    /// (a name without "\" gets it in front untested); otherwise, and without a folder, the name itself.
    CXString getLocalFileName(const CXString& name) const;

    /// The Windows language text of the system's locale ("0415" for pl_PL.UTF-8); "" for other languages.
    static CXString systemLocaleText();

private:
    // Sets the folder from the id.
    void setFolder();

    int m_lang;
    CXString m_folder;
    CWindow* m_window = nullptr;
};
