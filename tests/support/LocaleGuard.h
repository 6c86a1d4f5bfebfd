#pragma once
#include <string>

namespace tandrel::test {

// Switches the process to a locale for the life of the guard. Tests that
// prove the engine ignores the user's locale use the Polish one, whose
// decimal separator is ','.
class LocaleGuard {
public:
    /// Sets LC_ALL to the named locale; available() tells whether that worked.
    explicit LocaleGuard(const char* name);
    /// Restores the locale that was in force before.
    ~LocaleGuard();
    LocaleGuard(const LocaleGuard&) = delete;
    LocaleGuard& operator=(const LocaleGuard&) = delete;

    /// Whether the requested locale is now in force.
    bool available() const { return m_available; }

private:
    std::string m_previous;
    bool m_available;
};

// The locale that writes numbers with a decimal comma.
inline constexpr const char* kPolishLocale = "pl_PL.UTF-8";

} // namespace tandrel::test

// Enters the Polish locale for the rest of the scope, failing the test when
// the machine lacks it (it would otherwise pass without proving anything).
#define TANDREL_IN_POLISH_LOCALE()                                                          \
    ::tandrel::test::LocaleGuard tandrelPolishLocale(::tandrel::test::kPolishLocale);        \
    ASSERT_TRUE(tandrelPolishLocale.available())                                             \
        << "locale " << ::tandrel::test::kPolishLocale << " is missing: generate it (.ci/run does)"
