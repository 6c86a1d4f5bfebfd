/*
 * Switches the whole process locale and puts the earlier one back on destruction.
 */
#include "tests/support/LocaleGuard.h"

#include <clocale>

namespace tandrel::test {

LocaleGuard::LocaleGuard(const char* name) {
    const char* current = std::setlocale(LC_ALL, nullptr);
    // Copied, because a later setlocale call may overwrite the returned string.
    m_previous = current ? current : "C";
    m_available = std::setlocale(LC_ALL, name) != nullptr;
}

LocaleGuard::~LocaleGuard() { std::setlocale(LC_ALL, m_previous.c_str()); }

} // namespace tandrel::test
