#pragma once

#include <string>
#include <vector>

class CInstallIni;

// The language page's model: the languages that section "Language" offers
// ("Nr" entries "0" to Nr-1, duplicates ignoring case left out), the first
// one selected; on OK the chosen text (a listed one or whatever was typed)
// names the language section. Its own texts are fixed English ones.
class CLanguageDlg {
public:
    /// A page over the ini (not owned).
    explicit CLanguageDlg(const CInstallIni& ini) : m_ini(ini) {}
    /// Fills the list and selects the first language.
    void init();
    /// The languages offered, in order.
    const std::vector<std::string>& languages() const { return m_languages; }
    /// The chosen (or typed) language.
    const std::string& chosen() const { return m_chosen; }
    /// Chooses or types a language.
    void setChosen(std::string language) { m_chosen = std::move(language); }
    /// The page's fixed texts.
    static constexpr const char* CAPTION = "LANGUAGE";
    static constexpr const char* PROMPT = "Choose language:";
    static constexpr const char* NEXT = "Next";
    static constexpr const char* CANCEL = "Cancel";
private:
    const CInstallIni& m_ini;
    std::vector<std::string> m_languages;
    std::string m_chosen;
};
