/*
 * Holds the install-type page's texts and choice apart from any drawing. The choice is stored as
 * its name, and TYPES ties names to button numbers in both directions, so its order must match
 * that of m_choices.
 */
#include "installer/CInstallTypeDlg.h"

#include "installer/CInstallIni.h"

namespace {
const char* const TYPES[3] = {"min", "std", "max"};
}

CInstallTypeDlg::CInstallTypeDlg(const CInstallIni& ini, std::string languageSection)
    : m_ini(ini), m_language(std::move(languageSection)) {}

void CInstallTypeDlg::init() {
    m_caption = m_ini.get(m_language, "IDS_RODZAJ_INST");
    m_group = m_ini.get(m_language, "IDS_WYBIERZ_INST");
    m_choices[0] = m_ini.get(m_language, "IDS_WERSJA_MIN");
    m_choices[1] = m_ini.get(m_language, "IDS_WERSJA_STD");
    m_choices[2] = m_ini.get(m_language, "IDS_WERSJA_MAX");
    m_next = m_ini.get(m_language, "IDS_DALEJ");
    m_back = m_ini.get(m_language, "IDS_POWROT");
    // Showing the page afresh drops an earlier pick.
    m_type = "std";
}

void CInstallTypeDlg::pick(int button) {
    if (button >= 0 && button <= 2) m_type = TYPES[button];
}

int CInstallTypeDlg::picked() const {
    for (int i = 0; i < 3; ++i)
        if (m_type == TYPES[i]) return i;
    return 1;
}
