/*
 * Fills the language list from the ini, keeping the first spelling of each name, and preselects
 * its first entry, or an empty string when there is none; a repeated init drops an earlier choice.
 */
#include "installer/CLanguageDlg.h"

#include "installer/CInstallIni.h"
#include "platform/NameCase.h"

#include <algorithm>

void CLanguageDlg::init() {
    m_languages.clear();
    const int count = m_ini.getInt("Language", "Nr");
    for (int i = 0; i < count; ++i) {
        std::string language = m_ini.get("Language", std::to_string(i));
        const bool listed = std::any_of(m_languages.begin(), m_languages.end(), [&](const std::string& known) {
            return platform::NameCase::equal(known, language);
        });
        if (!listed) m_languages.push_back(std::move(language));
    }
    m_chosen = m_languages.empty() ? std::string() : m_languages.front();
}
