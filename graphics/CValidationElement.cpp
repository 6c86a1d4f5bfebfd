/*
 * Orders drawing-queue entries by priority alone.
 */
#include "graphics/CValidationElement.h"

CValidationElement::CValidationElement(CGraphicsObject* object, int priority)
    : m_object(object), m_priority(priority) {}

int CValidationElement::compare(CXObject* other) {
    auto* element = dynamic_cast<CValidationElement*>(other);
    if (element == nullptr) return 0;
    // Priorities 5 and 3 give 1 - 0 = 1; unlike a subtraction, this cannot overflow.
    return (m_priority > element->m_priority) - (m_priority < element->m_priority);
}
