#pragma once

#include <functional>
#include <string>

// The system's language as a Windows language identifier written as four
// hexadecimal digits ("0415" Polish, "0409" US English), taken from the
// first of LC_ALL, LC_MESSAGES and LANG that is set and not empty.
class CInstallLocale {
public:
    /// Reads an environment variable (null when unset).
    using Getenv = std::function<const char*(const char*)>;
    /// The identifier for this process's environment.
    static std::string languageId();
    /// The identifier for an environment.
    static std::string languageId(const Getenv& getenv);
    /// The identifier for a locale name such as "pl_PL.UTF-8", "en_US", "C"; "0409" when unknown.
    static std::string fromLocaleName(const std::string& name);
};
