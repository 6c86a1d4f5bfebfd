// CXArray::containsString reads the array's elements as STRING values,
// which only exist above the core library; its body therefore lives with
// the value types, and programs that call it link them.
#include "core/CXArray.h"
#include "script/CMC_ObjectTypes.h"
#include "values/CMC_String.h"

bool CXArray::containsString(const CXString& text) {
    for (int i = 0; i < getSize(); ++i) {
        // The elements are value objects; only STRING values take part.
        auto* value = static_cast<CMC_Variable*>(at(i));
        if (value == nullptr || value->getType() != CMC_ObjectTypes::STRING) continue;
        if (static_cast<CMC_String*>(value)->getValue().equalsIgnoreCase(text)) return true;
    }
    return false;
}
