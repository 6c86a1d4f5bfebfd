#include "script/CMC_ArraySearch.h"

#include "script/CMC_ObjectTypes.h"
#include "script/CMC_Variable.h"
#include "script/CMC_VariableFactory.h"
#include "script/CMC_Bool.h"
#include "script/CMC_Integer.h"

CMC_ArraySearch::CMC_ArraySearch(CMC_Variable* value) : m_value(value) {}

CMC_ArraySearch::~CMC_ArraySearch() {
    for (std::size_t type = 1; type < m_forms.size(); ++type) {
        if (m_made[type]) CMC_VariableFactory::free(m_forms[type]);
    }
}

bool CMC_ArraySearch::matches(CMC_Variable* element) {
    if (element == nullptr) return false;
    const int type = element->getType();
    if (!CMC_ObjectTypes::isBasicValue(type)) return element->equals(m_value);
    const auto kind = static_cast<std::size_t>(type);
    if (!m_converted[kind]) {
        m_converted[kind] = true;
        m_forms[kind] = m_value->convert(type);
        m_made[kind] = m_forms[kind] != nullptr && m_forms[kind] != m_value;
    }
    CMC_Variable* form = m_forms[kind];
    // Without a form of the element's kind the element's equals is false.
    if (form == nullptr) return false;
    // Two INTEGERs or two BOOLs are equal when their values are: that is what their equals compares. (A value
    // object of a basic type number is of that type's class.)
    if (type == CMC_ObjectTypes::INTEGER) return static_cast<CMC_Integer*>(element)->getValue() == static_cast<CMC_Integer*>(form)->getValue();
    if (type == CMC_ObjectTypes::BOOL) return static_cast<CMC_Bool*>(element)->getValue() == static_cast<CMC_Bool*>(form)->getValue();
    return element->equals(form);
}
