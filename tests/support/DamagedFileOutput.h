#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace tandrel::test {

// Checks what a test captured from the standard error stream: exactly one
// line, the damaged-file report of that kind ("picture", "sound") naming a
// file whose name ends with fileName.
inline void expectOneDamagedFileReport(const std::string& told, const std::string& kind, const std::string& fileName) {
    EXPECT_NE(told.find("the " + kind + " \""), std::string::npos) << told;
    EXPECT_NE(told.find(fileName + "\" is damaged"), std::string::npos) << told;
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
}

} // namespace tandrel::test
