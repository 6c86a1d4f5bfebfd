#pragma once
#include "core/CXObject.h"

#include <cstdint>

class CGraphicsObject;

// One entry of a drawing queue: a graphics object (not owned) with its
// drawing priority. Entries order by priority.
class CValidationElement : public CXObject {
public:
    /// The entry of that object with that priority; flags 0, not drawn.
    CValidationElement(CGraphicsObject* object, int priority);

    /// This entry's priority compared with the other's (> 0: this one goes after); 0 for anything that is
    /// no entry.
    int compare(CXObject* other) override;

    /// The object (not owned).
    CGraphicsObject* getObject() const { return m_object; }
    /// The drawing priority.
    int getPriority() const { return m_priority; }
    /// The flags word.
    int getFlags() const { return m_flags; }
    /// Stores the flags word.
    void setFlags(int flags) { m_flags = flags; }
    /// Whether the object was drawn whole during the current repaint.
    bool isDrawn() const { return m_drawn != 0; }
    /// Sets or clears the drawn mark.
    void setDrawn(bool drawn) { m_drawn = drawn ? 1 : 0; }

private:
    CGraphicsObject* m_object;
    int32_t m_priority;
    int32_t m_flags = 0;
    uint8_t m_drawn = 0;
};
