// The part of the value pools that knows the four value types: building
// their members and handing them out with their own classes. The pools'
// bookkeeping lives with the script core (script/CMC_VariableFactory.cpp).
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_VariableFactory.h"
#include "script/CMC_Bool.h"
#include "script/CMC_Double.h"
#include "script/CMC_Integer.h"
#include "script/CMC_String.h"

namespace {

// Every member and extra is named "f" and knows its index.
const CXString kMemberName("f");

} // namespace

void CMC_VariableFactory::initialize() {
    build(CMC_ObjectTypes::BOOL, [](int index) -> CMC_Variable* { return new CMC_Bool(kMemberName, index); });
    build(CMC_ObjectTypes::DOUBLE, [](int index) -> CMC_Variable* { return new CMC_Double(kMemberName, index); });
    build(CMC_ObjectTypes::INTEGER, [](int index) -> CMC_Variable* { return new CMC_Integer(kMemberName, index); });
    build(CMC_ObjectTypes::STRING, [](int index) -> CMC_Variable* { return new CMC_String(kMemberName, index); });
}

CMC_Bool* CMC_VariableFactory::allocBool() { return static_cast<CMC_Bool*>(alloc(CMC_ObjectTypes::BOOL)); }

CMC_Double* CMC_VariableFactory::allocDouble() { return static_cast<CMC_Double*>(alloc(CMC_ObjectTypes::DOUBLE)); }

CMC_Integer* CMC_VariableFactory::allocInteger() {
    return static_cast<CMC_Integer*>(alloc(CMC_ObjectTypes::INTEGER));
}

CMC_String* CMC_VariableFactory::allocString() { return static_cast<CMC_String*>(alloc(CMC_ObjectTypes::STRING)); }

CMC_Variable* CMC_VariableFactory::pooledInteger(int value) {
    CMC_Integer* result = allocInteger();
    if (result != nullptr) result->setValue(value);
    return result;
}

CMC_Variable* CMC_VariableFactory::pooledDouble(double value) {
    CMC_Double* result = allocDouble();
    if (result != nullptr) result->setValue(value);
    return result;
}

CMC_Variable* CMC_VariableFactory::pooledBool(bool value) {
    CMC_Bool* result = allocBool();
    if (result != nullptr) result->setValue(value);
    return result;
}

CMC_Variable* CMC_VariableFactory::pooledText(const CXString& text) {
    CMC_String* result = allocString();
    if (result != nullptr) result->setValue(text);
    return result;
}
