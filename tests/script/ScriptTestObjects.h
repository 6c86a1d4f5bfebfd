#pragma once
#include "script/CMC_Behaviour.h"
#include "script/CMC_ObjectsContainer.h"

#include <string>
#include <string_view>
#include <vector>

class CMElement;
class CMElements;
class CXArray;

namespace tandrel::test {

// What the test objects did, in order, as short lines ("run B1 on T", "done X", "destroy X").
class ScriptLog {
public:
    /// Appends a line.
    static void add(std::string line);
    /// Every line since the last clear.
    static const std::vector<std::string>& lines();
    /// Forgets every line.
    static void clear();
};

// A behaviour that records each run: its name, the object, and the argument texts.
class RecordingBehaviour : public CMC_Behaviour {
public:
    /// A behaviour of that name owned by (not registered in) the container.
    RecordingBehaviour(CMC_ObjectsContainer* container, const char* name);
    ~RecordingBehaviour() override;
    /// Logs "run <name> on <object>[ (<arg>,<arg>)]", then does the extra action when one is set.
    bool run(CMC_Object* object, CXArray* arguments, bool useCondition) override;
    /// An action run after logging, inside the run.
    void (*action)(RecordingBehaviour* self, CMC_Object* object, CXArray* arguments) = nullptr;
};

// An object type with its own events, a copy operation, and logged done and destruction.
class TestObject : public CMC_Object {
public:
    /// The type number tests use for it unless they give another.
    static constexpr int kType = 2000;

    /// An object of that name and type in no container.
    TestObject(const char* name, int type = kType);
    /// An object from a definition element, its events bound with the container.
    TestObject(CMC_ObjectsContainer* container, CMElement* element, int type = kType);
    ~TestObject() override;

    /// ONINIT, ONDONE, ONSIGNAL, ONCLICK, ONUPDATE, ONUPDATED, ONFRAMECHANGED.
    CXString** getBehavioursList() override;
    using CMC_Object::clone;
    /// A new object of the same name and type.
    CXObject* clone() override;
    /// The configured answer.
    bool doneFirst() override { return first; }
    /// Logs "done <name>", then the base done.
    bool done(bool flag) override;

    bool first = false;
};

// A container whose extension modules know the type "EXT".
class TestScene : public CMC_ObjectsContainer {
public:
    /// An empty container of that name and type, its own scene.
    TestScene(const char* name, int type);
    ~TestScene() override;
    /// A TestObject for an element of type "EXT", else null.
    CMC_Object* resolveEx(CMElement* element) override;
    /// Logs "done <name>", then the base done.
    bool done(bool flag) override;
};

/// The elements of a definition text (a new owning list).
CMElements* parseDefinitions(std::string_view text);
/// The names of the container's objects in registration order.
std::vector<std::string> namesOf(CMC_ObjectsContainer* container);
/// The names of the elements of a list, in order.
std::vector<std::string> namesOf(CMElements* elements);

} // namespace tandrel::test
