/*
 * Reads the launcher's settings from one ini section and lends the command line a game path when
 * it has none.
 */
#include "launcher/CLauncherIni.h"

#include "core/CConfig.h"
#include "shell/CCommandLine6.h"
#include "shell/CPath.h"

void CLauncherIni::read() {
    // The folder is looked up at each call, so a web game's folder must be made current before
    // read().
    const CPath here(nullptr);
    CConfig ini(here.GetFullPath(CXString(FILE_NAME)));
    const CXString section("MAIN");
    m_title = ini.GetString(section, CXString("TITLE"));
    m_iconFile = ini.GetString(section, CXString("ICON"));
    m_iniFile = ini.GetString(section, CXString("INI"));
    m_subDir = ini.GetString(section, CXString("SUBDIR"));
    if (!m_iniFile.IsString()) m_iniFile = CXString(DEFAULT_INI);
    if (!m_title.IsString()) m_title = CXString(DEFAULT_TITLE);
}

void CLauncherIni::applyTo(CCommandLine6& commandLine) const {
    if (m_subDir.IsString() && !commandLine.getPath().IsString()) commandLine.setPath(m_subDir);
}
