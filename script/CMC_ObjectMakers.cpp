/*
 * Finds the constructor for a stored type number by direct indexing into one static table of plain
 * function pointers. registerScriptTypes fills the slots of the script layer's types, and until it
 * has run getMaker gives null for them unless registerMaker was called for them separately.
 * Registration and lookup share the table without locking.
 */
#include "script/CMC_ObjectMakers.h"

#include "script/CMC_Array.h"
#include "script/CMC_Behaviour.h"
#include "script/CMC_Bool.h"
#include "script/CMC_ComplexCondition.h"
#include "script/CMC_Condition.h"
#include "script/CMC_Double.h"
#include "script/CMC_Expression.h"
#include "script/CMC_Groupped.h"
#include "script/CMC_Integer.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_Quene.h"
#include "script/CMC_String.h"

// Null pointers are set before any dynamic initialisation runs, so a registration made from
// another static initialiser is not wiped afterwards.
CMC_ObjectMakers::Maker CMC_ObjectMakers::s_makers[CMC_ObjectMakers::kSlots] = {};

bool CMC_ObjectMakers::registerMaker(int type, Maker maker) {
    if (type < 0 || type >= kSlots) return false;
    // A later registration of the same number silently replaces the earlier one and still returns
    // true.
    s_makers[type] = maker;
    return true;
}

CMC_ObjectMakers::Maker CMC_ObjectMakers::getMaker(int type) {
    // Without this check, type 65536 would read one slot past the end.
    if (type < 0 || type >= kSlots) return nullptr;
    return s_makers[type];
}

bool CMC_ObjectMakers::isNeverStored(int type) {
    // The table is not consulted: registering a maker for 102 leaves this answer true.
    return type == CMC_ObjectTypes::APPLICATION || type == CMC_ObjectTypes::EPISODE ||
           type == CMC_ObjectTypes::SCENE || type == 102 || type == 11000 || type == 12000;
}

void CMC_ObjectMakers::registerScriptTypes() {
    // The lambdas capture nothing, which lets them convert to the plain pointer type Maker. The
    // first four ignore the container passed in.
    registerMaker(CMC_ObjectTypes::INTEGER, [](CMC_ObjectsContainer*) -> CMC_Object* { return new CMC_Integer(CXString()); });
    registerMaker(CMC_ObjectTypes::STRING, [](CMC_ObjectsContainer*) -> CMC_Object* { return new CMC_String(CXString()); });
    registerMaker(CMC_ObjectTypes::BOOL, [](CMC_ObjectsContainer*) -> CMC_Object* { return new CMC_Bool(CXString()); });
    registerMaker(CMC_ObjectTypes::DOUBLE, [](CMC_ObjectsContainer*) -> CMC_Object* { return new CMC_Double(CXString()); });
    registerMaker(10, [](CMC_ObjectsContainer* c) -> CMC_Object* { return new CMC_Condition(c); });
    registerMaker(11, [](CMC_ObjectsContainer* c) -> CMC_Object* { return new CMC_ComplexCondition(c); });
    registerMaker(CMC_ObjectTypes::EXPRESSION, [](CMC_ObjectsContainer* c) -> CMC_Object* { return new CMC_Expression(c, CXString()); });
    registerMaker(CMC_ObjectTypes::BEHAVIOUR, [](CMC_ObjectsContainer* c) -> CMC_Object* { return new CMC_Behaviour(c); });
    registerMaker(2018, [](CMC_ObjectsContainer* c) -> CMC_Object* { return new CMC_Fifo(c); });
    registerMaker(2019, [](CMC_ObjectsContainer* c) -> CMC_Object* { return new CMC_Lifo(c); });
    registerMaker(CMC_ObjectTypes::GROUP, [](CMC_ObjectsContainer* c) -> CMC_Object* { return new CMC_Groupped(CXString(), c); });
    registerMaker(CMC_ObjectTypes::ARRAY, [](CMC_ObjectsContainer* c) -> CMC_Object* { return new CMC_Array(c, CXString("temp")); });
}
