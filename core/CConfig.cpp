#include "core/CConfig.h"

#include "platform/NumberText.h"
#include "platform/PrivateProfile.h"

#include <string>

CConfig::CConfig() = default;

CConfig::CConfig(const CXString& fileName) : m_fileName(fileName) {}

CConfig::~CConfig() = default;

int CConfig::GetInt(const CXString& section, const CXString& key) {
    return platform::PrivateProfile::getInt(section.view(), key.view(), 0, m_fileName.view());
}

CXString CConfig::GetString(const CXString& section, const CXString& key) {
    std::string value = platform::PrivateProfile::getString(section.view(), key.view(), "", m_fileName.view());
    if (value.size() > static_cast<std::size_t>(MAX_VALUE)) value.resize(MAX_VALUE);
    // The value ends at its first zero byte: to the engine an ini value is a terminated text.
    return CXString(value.c_str());
}

bool CConfig::PutInt(const CXString& section, const CXString& key, int value) {
    return PutString(section, key, CXString(platform::NumberText::itoa(value)));
}

bool CConfig::PutString(const CXString& section, const CXString& key, const CXString& value) {
    return platform::PrivateProfile::writeString(section.view(), key.view(), value.view(), m_fileName.view());
}
