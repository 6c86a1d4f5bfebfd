#include "installer/CInstallIni.h"

#include "platform/NameCase.h"
#include "platform/PrivateProfile.h"

#include <fstream>
#include <sstream>

CInstallIni::CInstallIni(std::string_view text) : m_text(text), m_document(text) {}

bool CInstallIni::load(const std::string& linuxPath) {
    std::ifstream in(linuxPath, std::ios::binary);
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
