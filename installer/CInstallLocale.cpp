/*
 * Maps a POSIX locale name to a Windows language identifier through a fixed table. languageId()
 * finds the first usable environment variable and hands its value to fromLocaleName(). That one
 * tries the territory form, then the bare language, and keeps 0x0409 when neither is listed.
 */
#include "installer/CInstallLocale.h"

#include <cstdio>
#include <cstdlib>

namespace {

struct LanguageId {
    const char* name;  // "ll" or "ll_TT"
    unsigned id;
};

// Territory-specific forms first; a language alone takes its primary form.
constexpr LanguageId IDS[] = {
    {"en_GB", 0x0809}, {"en_AU", 0x0C09}, {"en_CA", 0x1009}, {"en_IE", 0x1809}, {"en_NZ", 0x1409},
    {"de_AT", 0x0C07}, {"de_CH", 0x0807}, {"fr_BE", 0x080C}, {"fr_CA", 0x0C0C}, {"fr_CH", 0x100C},
    {"pt_BR", 0x0416}, {"es_MX", 0x080A}, {"nl_BE", 0x0813}, {"zh_TW", 0x0404}, {"sv_FI", 0x081D},
    {"pl", 0x0415}, {"en", 0x0409}, {"de", 0x0407}, {"fr", 0x040C}, {"it", 0x0410}, {"es", 0x0C0A},
    {"cs", 0x0405}, {"sk", 0x041B}, {"hu", 0x040E}, {"ru", 0x0419}, {"uk", 0x0422}, {"be", 0x0423},
    {"lt", 0x0427}, {"lv", 0x0426}, {"et", 0x0425}, {"sl", 0x0424}, {"hr", 0x041A}, {"sr", 0x081A},
    {"ro", 0x0418}, {"bg", 0x0402}, {"el", 0x0408}, {"tr", 0x041F}, {"nl", 0x0413}, {"da", 0x0406},
    {"sv", 0x041D}, {"nb", 0x0414}, {"no", 0x0414}, {"nn", 0x0814}, {"fi", 0x040B}, {"pt", 0x0816},
    {"ja", 0x0411}, {"ko", 0x0412}, {"zh", 0x0804}, {"he", 0x040D}, {"ar", 0x0401}, {"ca", 0x0403},
    {"is", 0x040F},
};

} // namespace

std::string CInstallLocale::fromLocaleName(const std::string& name) {
    std::string base = name.substr(0, name.find_first_of(".@"));
    unsigned id = 0x0409;
    bool found = false;
    // The comparison is exact and case-sensitive. "de_CH.UTF-8" is cut to "de_CH" and gives "0807"
    // here; "pl_PL.UTF-8" finds no "pl_PL" and gets "0415" from the second search, by "pl".
    for (const LanguageId& entry : IDS) {
        if (base == entry.name) {
            id = entry.id;
            found = true;
            break;
        }
    }
    if (!found) {
        const std::string language = base.substr(0, base.find('_'));
        for (const LanguageId& entry : IDS) {
            if (language == entry.name) {
                id = entry.id;
                break;
            }
        }
    }
    char text[8];
    // The ids in IDS fit in four digits, so the buffer holds them and the closing NUL.
    std::snprintf(text, sizeof text, "%04x", id);
    return text;
}

std::string CInstallLocale::languageId(const Getenv& getenv) {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = getenv(variable);
        // An empty variable is passed over, but "C" counts as set: LC_ALL=C gives "0409" even when
        // LANG is "pl_PL".
        if (value != nullptr && value[0] != '\0') return fromLocaleName(value);
    }
    return fromLocaleName("C");
}

std::string CInstallLocale::languageId() { return languageId([](const char* name) { return std::getenv(name); }); }
