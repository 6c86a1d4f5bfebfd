#pragma once
#include "core/CXObject.h"
#include "core/CXString.h"
#include "graphics/CInvalidateObserver.h"

#include <memory>

class CFilter;
class CFilterState;
class CGraphicsObject;

// The record a filter keeps for one linked graphics object: the object, the
// working state of the filter's kind, and the name and type of the script
// object named at LINK (never a pointer to it). The entry watches its
// graphics object: when that object is destroyed, the entry leaves its
// filter at once, without any event.
class CFilterEntry : public CXObject, public CInvalidateObserver {
public:
    /// An entry of the filter for the object, watching it; the state is owned (may be null).
    CFilterEntry(CFilter* filter, CGraphicsObject* object, std::unique_ptr<CFilterState> state,
                 const CXString& scriptName, int scriptType);
    /// Stops watching the object and destroys the state.
    ~CFilterEntry() override;

    /// The linked graphics object (it exists as long as the entry does).
    CGraphicsObject* getObject() const { return m_object; }
    /// The working state (null for a kind that keeps none).
    CFilterState* getState() const { return m_state.get(); }
    /// The name of the script object named at LINK ("" when none was found).
    const CXString& getScriptName() const { return m_scriptName; }
    /// The type of the script object named at LINK (0 when none was found).
    int getScriptType() const { return m_scriptType; }

    /// Nothing: dirty rectangles of the object do not concern the filter.
    void onInvalidate(CGraphicsObject* source, CXRect* rectangle) override;
    /// The object is going: the entry leaves its filter (and is destroyed) without any event.
    void onDestroy(CGraphicsObject* source) override;

private:
    CFilter* m_filter;  // the owner of this entry
    CGraphicsObject* m_object;
    std::unique_ptr<CFilterState> m_state;
    CXString m_scriptName;
    int m_scriptType;
};
