#pragma once
// The pieces the test extension modules share: a log the tests read through
// the module's exported "moduleLog", an object type of the module's own with
// a runner of its own, and its stored form (the common head, then its value).
#include "core/CXArchive.h"
#include "script/CMC_ExternObject.h"
#include "script/CMC_Object.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_Runner.h"
#include "script/CMC_Integer.h"
#include "script/CMC_VariableFactory.h"
#include "script/CMElement.h"

#include <string>

namespace testmodule {

inline std::string& journal() {
    static std::string text;
    return text;
}

// A runner with GETVALUE (1, the object's number) and SETVALUE (2); other numbers are the common methods.
class Runner : public CMC_Runner {
public:
    void prepareMthHashSet() override {
        CMC_Runner::prepareMthHashSet();
        registerMethod("GETVALUE", 1);
        registerMethod("SETVALUE", 2);
    }
    using CMC_Runner::run;
    CMC_Result run(int method, CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters) override;
};

// An object of the module's own type: a number, stored after the common head.
class Object : public CMC_Object {
public:
    Object(CMC_ObjectsContainer* scene, CMElement* element, int type, Runner* runner)
        : CMC_Object(scene, element, type), m_runner(runner) {
        if (element != nullptr) m_value = element->getPropertyValue(CXString("VALUE")).toNumber();
    }
    Object(int type, Runner* runner) : CMC_Object(CXString(), type), m_runner(runner) {}
    ~Object() override { journal() += "~" + std::string(getName().c_str()) + "|"; }
    CMC_Runner* getRunner() override { return m_runner; }
    void serialize(CXArchive* archive) override {
        CMC_Object::serialize(archive);
        if (archive->isStoring()) {
            *archive << m_value;
        } else {
            *archive >> &m_value;
        }
    }
    int m_value = 0;

private:
    Runner* m_runner;
};

inline CMC_Result Runner::run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                              CXVector* parameters) {
    auto* object = dynamic_cast<Object*>(target);
    if (object == nullptr || (method != 1 && method != 2)) return CMC_Runner::run(method, target, container, parameters);
    if (method == 1) return CMC_VariableFactory::pooledInteger(object->m_value);
    if (CMC_Integer* value = getParameterInteger(parameters, 0)) object->m_value = value->getValue();
    return nullptr;
}

// An interface that makes objects of one keyword and type number.
class Interface : public CMC_ExternObject {
public:
    Interface(const char* tag, const char* keyword, int type) : m_tag(tag), m_keyword(keyword), m_type(type) {}
    void moduleOperation1() override {}
    void moduleOperation2() override {}
    CMC_Object* resolveObject(CMC_ObjectsContainer* scene, CMElement* element) override {
        if (element == nullptr || element->getPropertyValue(CXString("TYPE")) != CXString(m_keyword)) return nullptr;
        journal() += m_tag + std::string(".resolve|");
        return new Object(scene, element, m_type, runner);
    }
    CMC_Object* serializeObject(int type, CXArchive* archive) override {
        if (type != m_type) return nullptr;
        journal() += m_tag + std::string(".read|");
        auto* object = new Object(m_type, runner);
        object->serialize(archive);
        return object;
    }
    // The runner lives while any scene has the module loaded (a scene and the binary writer's copy of it
    // may hold it at once).
    void acquire() {
        if (m_users++ == 0) {
            runner = new Runner();
            runner->prepareMthHashSet();
        }
    }
    void letGo() {
        if (m_users > 0 && --m_users == 0) {
            delete runner;
            runner = nullptr;
        }
    }
    Runner* runner = nullptr;

private:
    int m_users = 0;
    const char* m_tag;
    const char* m_keyword;
    int m_type;
};

} // namespace testmodule
