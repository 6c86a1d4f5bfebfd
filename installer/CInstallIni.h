#pragma once

#include "platform/IniDocument.h"

#include <initializer_list>
#include <string>
#include <string_view>

// "install.ini" as the installer reads it: a private-profile file whose
// values are cut to 259 characters, numbers read as decimal integers and
// yes/no options true only for "true" in any case. A missing file reads as
// empty.
class CInstallIni {
public:
    /// The longest value the installer keeps.
    static constexpr std::size_t MAX_VALUE = 259;
    /// An empty file.
    CInstallIni() = default;
    /// A file of the given text.
    explicit CInstallIni(std::string_view text);
    /// Reads the file at a Linux path; false (empty) when it cannot be read.
    bool load(const std::string& linuxPath);
    /// The value of a key, cut to 259 characters; "" when missing.
    std::string get(std::string_view section, std::string_view key) const;
    /// The value read as a decimal integer (0 when missing or not a number).
    int getInt(std::string_view section, std::string_view key) const;
    /// Whether the value equals "true" ignoring case.
    bool isTrue(std::string_view section, std::string_view key) const;
    /// One more than the highest n for which the section holds a key named a prefix followed by n in decimal
    /// (as "%d" writes it; the prefix matched ignoring case), 0 when it holds none: how many numbered records
    /// the file can name.
    int numberedCount(std::string_view section, std::initializer_list<std::string_view> prefixes) const;
    /// The whole file text as read.
    const std::string& text() const { return m_text; }
private:
    std::string m_text;
    platform::IniDocument m_document;
};
