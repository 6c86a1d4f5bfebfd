#pragma once
#include "tests/script/ScriptTestObjects.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>

class CMC_Variable;
class CMElements;

namespace tandrel::test {

// A scene in which definition text makes real values, conditions and
// expressions: the value pools, the creators of INTEGER, STRING, BOOL,
// DOUBLE, CONDITION, COMPLEXCONDITION and EXPRESSION, and the runner
// factory with the condition runner. The recording behaviours BT and BF are
// registered for binding result events.
class ConditionSceneTest : public ::testing::Test {
protected:
    ConditionSceneTest();
    ~ConditionSceneTest() override;

    /// Creates and registers the objects of the definition text, then initialises every object.
    void load(std::string_view text);
    /// The object of that name in the scene, or null.
    CMC_Object* object(const char* name);
    /// The value's text, "<none>" for null.
    static std::string text(CMC_Variable* value);

    TestScene scene;

private:
    std::map<std::string, CMC_ObjectsContainer::Creator> m_saved;
    std::unique_ptr<CMElements> m_elements;
};

} // namespace tandrel::test
