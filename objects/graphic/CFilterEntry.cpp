#include "objects/graphic/CFilterEntry.h"

#include "graphics/CGraphicsObject.h"
#include "objects/graphic/CFilter.h"
#include "objects/graphic/CFilterState.h"

CFilterEntry::CFilterEntry(CFilter* filter, CGraphicsObject* object, std::unique_ptr<CFilterState> state,
                           const CXString& scriptName, int scriptType)
    : m_filter(filter), m_object(object), m_state(std::move(state)), m_scriptName(scriptName),
      m_scriptType(scriptType) {
    if (m_object != nullptr) m_object->addInvalidateObserver(this);
}

CFilterEntry::~CFilterEntry() { leaveAllSubjects(); }

void CFilterEntry::onInvalidate(CGraphicsObject*, CXRect*) {}

void CFilterEntry::onDestroy(CGraphicsObject* source) {
    if (source != m_object) return;
    // Nothing of the object may be touched from here on (the state frees only what it holds itself).
    leaveAllSubjects();
    m_filter->forgetEntry(this);
}
