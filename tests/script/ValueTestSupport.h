#pragma once
#include "core/CXString.h"
#include "script/CMC_VariableFactory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

class CMC_Variable;
class CXArchive;

namespace tandrel::test {

// Builds the value pools for each test and tears them down after it.
class PoolsTest : public ::testing::Test {
protected:
    void SetUp() override { CMC_VariableFactory::initialize(); }
    void TearDown() override { CMC_VariableFactory::done(); }
};

// Bytes from small numbers, for expected binary forms.
std::string bytes(std::initializer_list<int> values);
// The bytes an archive writes for the given calls.
std::string archived(const std::function<void(CXArchive&)>& write);
// Runs the reader on a reading archive over the bytes; whether the archive failed.
bool fromArchive(const std::string& data, const std::function<void(CXArchive&)>& read);
// The network buffer form of a value (exactly getBufferLen bytes).
std::string netForm(CMC_Variable* value);
// The text of a value as std::string.
std::string text(CMC_Variable* value);

} // namespace tandrel::test
