#pragma once

#include <string>

class CInstallIni;
class CSourceDisc;

// The licence page's model: its texts from the language section and the
// licence text from the disc file "IDS_LICENCE_FILE_NAME" (at most 1 MiB is
// read; a file that cannot be read leaves the text empty). Accept ends the
// page with OK, refuse with Cancel.
class CLicenceDlg {
public:
    /// The most of the licence file that is read.
    static constexpr std::size_t MAX_TEXT = 1 << 20;
    /// A page over the ini and the disc (neither owned) in the language section.
    CLicenceDlg(const CInstallIni& ini, const CSourceDisc& disc, std::string languageSection);
    /// Reads the texts and the licence.
    void init();
    /// The caption.
    const std::string& caption() const { return m_caption; }
    /// The accept button's text.
    const std::string& acceptText() const { return m_accept; }
    /// The refuse button's text.
    const std::string& refuseText() const { return m_refuse; }
    /// The licence text (Windows-1250, as in the file).
    const std::string& licence() const { return m_licence; }
private:
    const CInstallIni& m_ini;
    const CSourceDisc& m_disc;
    std::string m_language;
    std::string m_caption, m_accept, m_refuse, m_licence;
};
