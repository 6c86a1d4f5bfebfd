/*
 * Passes reads and writes to the private-profile functions together with the bound file name, the
 * object's one piece of state. PutInt turns its number into text and goes through PutString, while
 * PutInts gathers its pairs and hands them over in a single call.
 */
#include "core/CConfig.h"

#include "platform/NumberText.h"
#include "platform/PrivateProfile.h"

#include <string>
#include <string_view>
#include <vector>

CConfig::CConfig() = default;

CConfig::CConfig(const CXString& fileName) : m_fileName(fileName) {}

CConfig::~CConfig() = default;

int CConfig::GetInt(const CXString& section, const CXString& key) {
    // The default of 0 makes a missing key look the same as a stored 0.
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

bool CConfig::PutInts(const CXString& section, std::initializer_list<std::pair<CXString, int>> values) {
    // The pairs below hold views, not copies, so these strings must live until writeStrings
    // returns. They are all made before the first view is taken, because a growing vector would
    // move them and leave views dangling.
    std::vector<std::string> texts;
    texts.reserve(values.size());
    for (const auto& entry : values) texts.push_back(platform::NumberText::itoa(entry.second));
    std::vector<std::pair<std::string_view, std::string_view>> pairs;
    pairs.reserve(values.size());
    std::size_t i = 0;
    for (const auto& entry : values) pairs.emplace_back(entry.first.view(), texts[i++]);
    return platform::PrivateProfile::writeStrings(section.view(), pairs, m_fileName.view());
}
