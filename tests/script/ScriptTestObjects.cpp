/*
 * Provides script objects that report what happens to them as text lines in one list shared by the
 * whole process, so that a test can check the order of events. RecordingBehaviour logs a run in
 * place of executing script code, while TestObject and TestScene log and then pass the call on to
 * their base. The remaining functions turn definition text into elements and list names for
 * comparison.
 */
#include "tests/script/ScriptTestObjects.h"

#include "core/CXArray.h"
#include "core/CXVector.h"
#include "script/CMElement.h"
#include "script/CMElements.h"
#include "script/CMElementsLoader.h"
#include "script/CTextFileReader.h"

namespace tandrel::test {

namespace {

// The list is created on first use and outlives each test, so lines stay until ScriptLog::clear()
// is called.
std::vector<std::string>& logLines() {
    static std::vector<std::string> lines;
    return lines;
}

} // namespace

void ScriptLog::add(std::string line) { logLines().push_back(std::move(line)); }

const std::vector<std::string>& ScriptLog::lines() { return logLines(); }

void ScriptLog::clear() { logLines().clear(); }

RecordingBehaviour::RecordingBehaviour(CMC_ObjectsContainer* container, const char* name)
    : CMC_Behaviour(container, CXString(name), CXString()) {}

RecordingBehaviour::~RecordingBehaviour() = default;

// The condition flag is ignored, so a run is logged whether or not a condition would hold.
// Arguments "1" and "x" give "run B on X (1,x)"; an empty array still gives " ()", a null one no
// parentheses.
bool RecordingBehaviour::run(CMC_Object* object, CXArray* arguments, bool useCondition) {
    std::string line = "run " + getName().str() + " on " + (object != nullptr ? object->getName().str() : "-");
    if (arguments != nullptr) {
        line += " (";
        for (int i = 0; i < arguments->getSize(); ++i) line += (i > 0 ? "," : "") + arguments->stringAt(i)->str();
        line += ")";
    }
    ScriptLog::add(line);
    // Comes after the logging, so lines added by the action, such as those of a nested run, follow
    // this run's own line.
    if (action != nullptr) action(this, object, arguments);
    return false;
}

TestObject::TestObject(const char* name, int type) : CMC_Object(CXString(name), type) {}

TestObject::TestObject(CMC_ObjectsContainer* container, CMElement* element, int type)
    : CMC_Object(container, element, type) {
    // Virtual calls reach TestObject's overrides, such as its event list, only once the base
    // constructor has finished, hence the call here.
    initializeBehaviours(container, element);
}

TestObject::~TestObject() { ScriptLog::add("destroy " + getName().str()); }

CXString** TestObject::getBehavioursList() {
    return newEventList({"ONINIT", "ONDONE", "ONSIGNAL", "ONCLICK", "ONUPDATE", "ONUPDATED", "ONFRAMECHANGED"});
}

// Only name and type carry over; the copy's "first" is false again, whatever the source had.
CXObject* TestObject::clone() { return new TestObject(getName().c_str(), getType()); }

bool TestObject::done(bool flag) {
    ScriptLog::add("done " + getName().str());
    return CMC_Object::done(flag);
}

TestScene::TestScene(const char* name, int type) : CMC_ObjectsContainer(nullptr, nullptr, CXString(name), type) {
    setScene(this);
}

TestScene::~TestScene() = default;

CMC_Object* TestScene::resolveEx(CMElement* element) {
    if (element->getPropertyValue(CXString("TYPE")) != "EXT") return nullptr;
    return new TestObject(this, element, 10002);
}

bool TestScene::done(bool flag) {
    ScriptLog::add("done " + getName().str());
    return CMC_ObjectsContainer::done(flag);
}

CMElements* parseDefinitions(std::string_view text) {
    // The reader takes the last byte as a line end, so the text ends with one.
    std::string copy(text);
    copy += '\n';
    // The size includes the added line end: "A=B" is passed as 4 bytes.
    return CMElementsLoader::load(nullptr, new CTextFileReader(nullptr, copy.data(), static_cast<int>(copy.size())));
}

std::vector<std::string> namesOf(CMC_ObjectsContainer* container) {
    std::vector<std::string> names;
    for (int i = 0; i < container->getElementsNo(); ++i) names.push_back(container->getObject(i)->getName().str());
    return names;
}

std::vector<std::string> namesOf(CMElements* elements) {
    std::vector<std::string> names;
    // A null list gives an empty result here, whereas the container overload needs a real
    // container.
    for (int i = 0; elements != nullptr && i < elements->getSize(); ++i) names.push_back(elements->getAt(i)->getName().str());
    return names;
}

} // namespace tandrel::test
