/*
 * Links the outcome of a condition to two script events. Two flags remember whether each event had
 * a binding when last looked up, so a result without one costs no lookup. When a flag is set,
 * fireResult passes the key to runFirstBinding, which fetches the binding again and runs its
 * behaviour.
 */
#include "script/CMC_BasicCondition.h"

#include "core/CXArray.h"
#include "script/CMC_Behaviour.h"
#include "script/CMC_ObjectTypes.h"

namespace {

const char kSuccess[] = "ONRUNTIMESUCCESS";
const char kFailure[] = "ONRUNTIMEFAILED";

} // namespace

CMC_BasicCondition::CMC_BasicCondition(CMC_ObjectsContainer* container, CMElement* element, int type)
    : CMC_Object(container, element, type), m_hasSuccess(false), m_hasFailure(false) {
    initializeBehaviours(container, element);
    // Has to follow initializeBehaviours, since the lookup finds only events already bound.
    m_hasSuccess = getSingleBehaviour(CXString(kSuccess), 0) != nullptr;
    m_hasFailure = getSingleBehaviour(CXString(kFailure), 0) != nullptr;
}

// Both flags start false here, so fireResult runs nothing until noteResultBindings has been
// called.
CMC_BasicCondition::CMC_BasicCondition(CMC_ObjectsContainer* container, int type)
    : CMC_Object(CXString("temp"), type), m_hasSuccess(false), m_hasFailure(false) {
    setScene(container);
}

CMC_BasicCondition::~CMC_BasicCondition() = default;

CXString** CMC_BasicCondition::getBehavioursList() {
    return newEventList({"ONINIT", "ONDONE", "ONSIGNAL", kSuccess, kFailure});
}

void CMC_BasicCondition::serialize(CXArchive* archive) { CMC_Object::serialize(archive); }

void CMC_BasicCondition::noteResultBindings() {
    m_hasSuccess = getSingleBehaviour(CXString(kSuccess), 0) != nullptr;
    m_hasFailure = getSingleBehaviour(CXString(kFailure), 0) != nullptr;
}

// With only the success event bound, fireResult(false) does nothing. A binding added later is
// ignored until the flags are refreshed.
void CMC_BasicCondition::fireResult(bool result) {
    if (result && m_hasSuccess) runFirstBinding(kSuccess);
    if (!result && m_hasFailure) runFirstBinding(kFailure);
}

void CMC_BasicCondition::runFirstBinding(const char* key) {
    // The binding is read afresh: a script may have removed or replaced it since the condition was built.
    CMC_Binding* binding = getSingleBehaviour(CXString(key), 0);
    if (binding == nullptr) return;
    CMC_Object* object = binding->getBehaviour();
    // A binding whose object is absent or not a behaviour is skipped silently.
    if (object == nullptr || object->getType() != CMC_ObjectTypes::BEHAVIOUR) return;
    auto* behaviour = dynamic_cast<CMC_Behaviour*>(object);
    if (behaviour == nullptr) return;
    // The behaviour may take the binding away while it runs, so it gets its own copy of the arguments.
    CXArray* arguments = copyArguments(binding->getArguments());
    behaviour->run(this, arguments, true);
    CXString::releaseToVector(arguments);
}
