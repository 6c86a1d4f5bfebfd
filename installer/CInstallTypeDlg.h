#pragma once

#include <string>

class CInstallIni;

// The install-type page's model: its texts from the language section and
// the chosen type, "std" until one of the three is picked.
class CInstallTypeDlg {
public:
    /// A page over the ini (not owned) in the language section.
    CInstallTypeDlg(const CInstallIni& ini, std::string languageSection);
    /// Reads the texts and checks "std".
    void init();
    /// Picks a type by its button: 0 "min", 1 "std", 2 "max" (others ignored).
    void pick(int button);
    /// The chosen type: "min", "std" or "max".
    const std::string& type() const { return m_type; }
    /// The chosen button (0, 1 or 2).
    int picked() const;
    /// The caption.
    const std::string& caption() const { return m_caption; }
    /// The group box's text.
    const std::string& groupText() const { return m_group; }
    /// The texts of the three choices.
    const std::string& choiceText(int button) const { return m_choices[button < 0 || button > 2 ? 1 : button]; }
    /// The forward button's text.
    const std::string& nextText() const { return m_next; }
    /// The back button's text.
    const std::string& backText() const { return m_back; }
private:
    const CInstallIni& m_ini;
    std::string m_language;
    std::string m_type = "std";
    std::string m_caption, m_group, m_choices[3], m_next, m_back;
};
