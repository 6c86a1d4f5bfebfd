#include "script/CMC_Behaviour.h"

#include "script/CMC_ObjectsContainer.h"
#include "script/CMElement.h"

namespace {
constexpr int kBehaviourType = 13;
}

CMC_Behaviour::CMC_Behaviour(CMC_ObjectsContainer* container)
    : CMC_Object(CXString(), kBehaviourType), m_condition(nullptr) {
    setScene(container);
}

CMC_Behaviour::CMC_Behaviour(CMC_ObjectsContainer* container, CMElement* element)
    : CMC_Object(container, element, kBehaviourType), m_condition(nullptr) {
    if (element != nullptr) {
        m_code = element->getPropertyValue(CXString("CODE"));
        m_conditionName = element->getPropertyValue(CXString("CONDITION"));
    }
    initializeBehaviours(container, element);
}

CMC_Behaviour::CMC_Behaviour(CMC_ObjectsContainer* container, const CXString& name, const CXString& code)
    : CMC_Object(name, kBehaviourType), m_code(code), m_condition(nullptr) {
    setScene(container);
}

CMC_Behaviour::~CMC_Behaviour() = default;

CXString** CMC_Behaviour::getBehavioursList() { return newEventList({"ONINIT", "ONDONE", "ONSIGNAL"}); }

bool CMC_Behaviour::run(CMC_Object*, CXArray*, bool) { return false; }

void CMC_Behaviour::resolveCondition() {
    m_condition = nullptr;
    CMC_ObjectsContainer* container = getScene();
    if (container != nullptr && m_conditionName.GetLength() > 0) m_condition = container->getObject(m_conditionName);
}
