/*
 * Gives forgiving lookups in an ini text: a missing key reads as an empty string and an overlong
 * value is cut, so callers need no error path. getInt and isTrue build on get and share both
 * rules, while numberedCount looks at key names instead of values.
 */
#include "installer/CInstallIni.h"

#include "platform/NameCase.h"
#include "platform/PrivateProfile.h"

#include <algorithm>
#include <fstream>
#include <sstream>

CInstallIni::CInstallIni(std::string_view text) : m_text(text), m_document(text) {}

bool CInstallIni::load(const std::string& linuxPath) {
    std::ifstream in(linuxPath, std::ios::binary);
    // A failed open also clears what was held, so texts of an earlier file cannot be read by
    // mistake.
    if (!in) {
        *this = CInstallIni();
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    *this = CInstallIni(text.str());
    return true;
}

std::string CInstallIni::get(std::string_view section, std::string_view key) const {
    std::string value = m_document.get(section, key).value_or(std::string());
    if (value.size() > MAX_VALUE) value.resize(MAX_VALUE);
    return value;
}

int CInstallIni::getInt(std::string_view section, std::string_view key) const {
    return platform::PrivateProfile::toInt(get(section, key));
}

bool CInstallIni::isTrue(std::string_view section, std::string_view key) const {
    return platform::NameCase::equal(get(section, key), "true");
}

// Returns the highest number plus one, not how many keys exist: "Message0" and "Exe4" give 5, and
// no match gives 0.
int CInstallIni::numberedCount(std::string_view section, std::initializer_list<std::string_view> prefixes) const {
    int count = 0;
    for (const std::string& key : m_document.keyNames(section))
        for (std::string_view prefix : prefixes) {
            // A key that is just the prefix has no number; skipping it also keeps an empty string
            // from std::stoi.
            if (key.size() <= prefix.size() || !platform::NameCase::equal(key.substr(0, prefix.size()), prefix)) continue;
            const std::string_view digits = std::string_view(key).substr(prefix.size());
            // "%d" writes no sign, no leading zero and at most the digits of the largest int.
            if (digits.size() > 9 || (digits.size() > 1 && digits.front() == '0')) continue;
            if (digits.find_first_not_of("0123456789") != std::string_view::npos) continue;
            // At most nine digits get here, so even 999999999 plus one fits an int.
            count = std::max(count, std::stoi(std::string(digits)) + 1);
        }
    return count;
}
