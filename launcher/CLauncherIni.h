#pragma once
#include "core/CXString.h"

class CCommandLine6;

// The launcher's own settings: section "MAIN" of "Tandrel.ini" in the
// current folder at the time it is read (the folder the launcher was started
// in, or a web game's folder). Missing or empty keys take their defaults.
class CLauncherIni {
public:
    /// The launcher's ini file, in the current folder.
    static constexpr const char* FILE_NAME = "Tandrel.ini";
    /// The window title without "TITLE".
    static constexpr const char* DEFAULT_TITLE = "Orvenstead";
    /// The game's ini file without "INI".
    static constexpr const char* DEFAULT_INI = "Tandrel.ini";

    /// Reads "TITLE", "ICON", "INI" and "SUBDIR" of section "MAIN" from the current folder's "Tandrel.ini"
    /// and applies the defaults: an empty TITLE becomes DEFAULT_TITLE, an empty INI DEFAULT_INI.
    void read();
    /// Gives the command line SUBDIR as its game path when SUBDIR is not empty and the command line names none.
    void applyTo(CCommandLine6& commandLine) const;

    /// The window title.
    CXString getTitle() const { return m_title; }
    /// The icon file for the window ("" when none is named).
    CXString getIconFile() const { return m_iconFile; }
    /// The game's ini file name, handed to the engine application.
    CXString getIniFile() const { return m_iniFile; }
    /// The game path used when the command line gives none ("" when none is named).
    CXString getSubDir() const { return m_subDir; }

private:
    CXString m_title;
    CXString m_iconFile;
    CXString m_iniFile;
    CXString m_subDir;
};
