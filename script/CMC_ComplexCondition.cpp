/*
 * Evaluates two named conditions and joins their results, firing the event of the combined result
 * when asked. The constructor or serialize supplies the texts and resolves the operator; valid
 * then finds both parts by name and evaluates them. No pointer to a part is kept between
 * evaluations, so a condition replaced under its name is picked up the next time.
 */
#include "script/CMC_ComplexCondition.h"

#include "core/CDepthBudget.h"
#include "core/CXArchive.h"
#include "script/CMC_Condition.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMElement.h"

CMC_ComplexCondition::CMC_ComplexCondition(CMC_ObjectsContainer* container, CMElement* element)
    : CMC_BasicCondition(container, element, kType), m_operator(AND) {
    if (element != nullptr) {
        m_operatorText = element->getPropertyValue(CXString("OPERATOR"));
        m_condition1 = element->getPropertyValue(CXString("CONDITION1"));
        m_condition2 = element->getPropertyValue(CXString("CONDITION2"));
    }
    // m_operator is already AND, so a missing or unknown OPERATOR text leaves AND in force.
    resolveOperator();
}

CMC_ComplexCondition::CMC_ComplexCondition(CMC_ObjectsContainer* container)
    : CMC_BasicCondition(container, kType), m_operator(AND) {}

CMC_ComplexCondition::~CMC_ComplexCondition() = default;

void CMC_ComplexCondition::serialize(CXArchive* archive) {
    if (archive == nullptr) return;
    CMC_BasicCondition::serialize(archive);
    if (archive->isStoring()) {
        *archive << m_condition1 << m_condition2 << m_operatorText;
    } else {
        *archive >> &m_condition1 >> &m_condition2 >> &m_operatorText;
        resolveOperator();
    }
}

bool CMC_ComplexCondition::valid(bool fire) {
    bool result = false;
    {
        // The parts nest on the stack: a condition that names itself, directly or through others, ends
        // where the depth budget has no more room, false and without events.
        CDepthBudget::Level level("condition");
        if (!level) return false;
        // Both parts are found before either is evaluated, so a missing second part also keeps the
        // first one's events from running.
        CMC_BasicCondition* first = part(m_condition1);
        CMC_BasicCondition* second = part(m_condition2);
        if (first == nullptr || second == nullptr) return false;
        result = first->valid(true);
        // With OR a true first part is the result, with AND a false one is. Otherwise the second
        // part's value replaces it: AND with true then false gives false.
        if (m_operator == OR ? !result : result) result = second->valid(true);
    }
    // The block above has ended, so the depth level is given back before the event runs.
    if (fire) fireResult(result);
    return result;
}

void CMC_ComplexCondition::registerType() {
    CMC_ObjectsContainer::registerCreator(CXString("COMPLEXCONDITION"),
                                          [](CMC_ObjectsContainer* owner, CMElement* element) -> CMC_Object* {
                                              return new CMC_ComplexCondition(owner, element);
                                          });
}

void CMC_ComplexCondition::resolveOperator() {
    if (m_operatorText.equals(CXString("AND"))) m_operator = AND;
    else if (m_operatorText.equals(CXString("OR"))) m_operator = OR;
}

CMC_BasicCondition* CMC_ComplexCondition::part(const CXString& name) {
    CMC_ObjectsContainer* container = getScene();
    if (container == nullptr) return nullptr;
    CMC_Object* object = container->getObject(name);
    if (object == nullptr) return nullptr;
    // Only conditions take part; anything else of that name counts as missing.
    int type = object->getType();
    // Allowing this class's own type lets complex conditions nest.
    if (type != CMC_Condition::kType && type != kType) return nullptr;
    return dynamic_cast<CMC_BasicCondition*>(object);
}
