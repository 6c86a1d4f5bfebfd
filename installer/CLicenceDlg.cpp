/*
 * Loads the licence page's labels from the language section first, so a missing or unreadable
 * licence file costs the page only its text.
 */
#include "installer/CLicenceDlg.h"

#include "installer/CInstallIni.h"
#include "installer/CSourceDisc.h"

#include <fstream>

CLicenceDlg::CLicenceDlg(const CInstallIni& ini, const CSourceDisc& disc, std::string languageSection)
    : m_ini(ini), m_disc(disc), m_language(std::move(languageSection)) {}

void CLicenceDlg::init() {
    m_caption = m_ini.get(m_language, "IDS_LICENCJA");
    m_accept = m_ini.get(m_language, "IDS_AKCEPT_UMOWE");
    m_refuse = m_ini.get(m_language, "IDS_NIE");
    m_licence.clear();
    const std::string path = m_disc.find(m_ini.get(m_language, "IDS_LICENCE_FILE_NAME"));
    if (path.empty()) return;
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    // The buffer takes its full limit first and is then cut to gcount, the bytes that really
    // arrived; a file longer than 1048576 bytes loses its tail without an error.
    m_licence.resize(MAX_TEXT);
    in.read(m_licence.data(), static_cast<std::streamsize>(MAX_TEXT));
    m_licence.resize(static_cast<std::size_t>(in.gcount()));
    // The text ends at its first zero byte, as a C string would.
    if (const std::size_t zero = m_licence.find('\0'); zero != std::string::npos) m_licence.resize(zero);
}
