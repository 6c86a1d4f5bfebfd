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

CMC_ObjectMakers::Maker CMC_ObjectMakers::s_makers[CMC_ObjectMakers::kSlots] = {};

bool CMC_ObjectMakers::registerMaker(int type, Maker maker) {
    if (type < 0 || type >= kSlots) return false;
    s_makers[type] = maker;
    return true;
}

CMC_ObjectMakers::Maker CMC_ObjectMakers::getMaker(int type) {
    if (type < 0 || type >= kSlots) return nullptr;
    return s_makers[type];
}

bool CMC_ObjectMakers::isNeverStored(int type) {
    return type == CMC_ObjectTypes::APPLICATION || type == CMC_ObjectTypes::EPISODE ||
           type == CMC_ObjectTypes::SCENE || type == 102 || type == 11000 || type == 12000;
}

void CMC_ObjectMakers::registerScriptTypes() {
    registerMaker(1, [](CMC_ObjectsContainer*) -> CMC_Object* { return new CMC_Integer(CXString()); });
    registerMaker(2, [](CMC_ObjectsContainer*) -> CMC_Object* { return new CMC_String(CXString()); });
    registerMaker(3, [](CMC_ObjectsContainer*) -> CMC_Object* { return new CMC_Bool(CXString()); });
    registerMaker(4, [](CMC_ObjectsContainer*) -> CMC_Object* { return new CMC_Double(CXString()); });
    registerMaker(10, [](CMC_ObjectsContainer* c) -> CMC_Object* { return new CMC_Condition(c); });
    registerMaker(11, [](CMC_ObjectsContainer* c) -> CMC_Object* { return new CMC_ComplexCondition(c); });
    registerMaker(12, [](CMC_ObjectsContainer* c) -> CMC_Object* { return new CMC_Expression(c, CXString()); });
    registerMaker(13, [](CMC_ObjectsContainer* c) -> CMC_Object* { return new CMC_Behaviour(c); });
    registerMaker(2018, [](CMC_ObjectsContainer* c) -> CMC_Object* { return new CMC_Fifo(c); });
    registerMaker(2019, [](CMC_ObjectsContainer* c) -> CMC_Object* { return new CMC_Lifo(c); });
    registerMaker(3000, [](CMC_ObjectsContainer* c) -> CMC_Object* { return new CMC_Groupped(CXString(), c); });
    registerMaker(3001, [](CMC_ObjectsContainer* c) -> CMC_Object* { return new CMC_Array(c, CXString("temp")); });
}
