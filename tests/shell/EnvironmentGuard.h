#pragma once
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tandrel::test {

// Sets environment variables for the life of the guard, then puts back what was there.
class EnvironmentGuard {
public:
    /// One variable and its value (empty: unset).
    struct Setting {
        const char* name;
        const char* value;
    };

    /// Remembers the variables, then sets each to its value.
    EnvironmentGuard(std::initializer_list<Setting> settings) {
        for (const Setting& setting : settings) {
            const char* old = std::getenv(setting.name);
            m_saved.emplace_back(setting.name, old ? std::optional<std::string>(old) : std::nullopt);
            if (*setting.value == '\0')
                unsetenv(setting.name);
            else
                setenv(setting.name, setting.value, 1);
        }
    }
    ~EnvironmentGuard() {
        for (const auto& [name, value] : m_saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

} // namespace tandrel::test
