/*
 * Maps the system locale, or a locale text given later, to a language id and a folder for
 * localised files. The environment's language code selects a table row; its id is stored, and the
 * folder is derived from that id. File names are then redirected into that folder, and the
 * keyboard picks its character mapper again whenever the language is set.
 */
#include "shell/CLanguageOSVer.h"

#include "platform/StdioFile.h"
#include "shell/CKeyboard.h"
#include "shell/CWindow.h"

#include <cstdlib>
#include <string>

namespace {

struct Language {
    const char* localeText;
    int id;
    const char* folder;
    const char* code;  // the language part of a POSIX locale name
};

constexpr Language LANGUAGES[] = {
    {"0415", 1, "POL", "pl"}, {"0405", 2, "CZE", "cs"}, {"0402", 3, "BUL", "bg"}, {"0418", 4, "ROM", "ro"},
    {"0419", 5, "RUS", "ru"}, {"040E", 6, "HUN", "hu"}, {"041B", 7, "SLO", "sk"},
};

// No table row has this id, so the folder stays empty and file names pass through unchanged.
constexpr int OTHER_LANGUAGE = 9;

} // namespace

CLanguageOSVer::CLanguageOSVer() : m_lang(OTHER_LANGUAGE) {
    CXString text = systemLocaleText();
    text.Upper();
    if (text.IsString()) setLanguageFolder(text);
    setFolder();
}

void CLanguageOSVer::setLanguageFolder(const CXString& localeText) {
    // Unknown text keeps the current id. The id must be settled before initLanguage, which reads
    // it back through the window.
    if (localeText.IsString())
        for (const Language& language : LANGUAGES)
            if (localeText == language.localeText) m_lang = language.id;
    setFolder();
    CKeyboard* keyboard = m_window != nullptr ? m_window->getKeyboardInterface() : nullptr;
    if (keyboard != nullptr) keyboard->initLanguage();
}

void CLanguageOSVer::setFolder() {
    m_folder = "";
    for (const Language& language : LANGUAGES)
        if (language.id == m_lang) m_folder = language.folder;
}

CXString CLanguageOSVer::getLocalFileName(const CXString& name) const {
    if (!m_folder.IsString()) return name;
    const int slash = name.FindLast('\\');
    // A bare name is not checked for existence: with POL, "a.txt" gives "POL\a.txt".
    if (slash < 0) return m_folder + "\\" + name;
    const CXString local = name.Left(slash + 1) + m_folder + name.Right(slash);
    platform::StdioFile file;
    return file.open(local.view(), "r") ? local : name;
}

CXString CLanguageOSVer::systemLocaleText() {
    // The locale that names the language of messages, as POSIX orders them.
    std::string locale;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            locale = value;
            break;
        }
    }
    // "pl_PL.UTF-8" is cut to "pl" and gives "0415"; "C" matches no row and gives an empty string.
    const std::string code = locale.substr(0, locale.find_first_of("_.@"));
    for (const Language& language : LANGUAGES)
        if (code == language.code) return CXString(language.localeText);
    return CXString();
}
