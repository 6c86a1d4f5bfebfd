/*
 * Fills the tables by which the script layer gets from a keyword or a type number to an object,
 * and from there to the runner that carries out its methods. registerAll first enters the creators
 * used for definition files, then the makers of empty objects for the binary reader, then the
 * runner makers. It ends by giving the engine application the session maker, which is what
 * connects the shell to all of these types.
 */
#include "script/CMC_ScriptTypes.h"

#include "script/CMC_Application_Runner.h"
#include "script/CMC_Array.h"
#include "script/CMC_Array_Runner.h"
#include "script/CMC_BasicCondition_Runner.h"
#include "script/CMC_Behaviour_Runner.h"
#include "script/CMC_CNVLoader_Runner.h"
#include "script/CMC_Class_Runner.h"
#include "script/CMC_ComplexCondition.h"
#include "script/CMC_Condition.h"
#include "script/CMC_Dummy_Runner.h"
#include "script/CMC_Episode_Runner.h"
#include "script/CMC_Expression.h"
#include "script/CMC_Database.h"
#include "script/CMC_Database_Runner.h"
#include "script/CMC_Groupped.h"
#include "script/CMC_Groupped_Runner.h"
#include "script/CMC_MultiArray.h"
#include "script/CMC_MultiArray_Runner.h"
#include "script/CMC_Quene.h"
#include "script/CMC_Quene_Runner.h"
#include "script/CMC_Rand_Runner.h"
#include "script/CMC_System_Runner.h"
#include "script/CMC_Vector.h"
#include "script/CMC_Vector_Runner.h"
#include "script/CMC_Structure.h"
#include "script/CMC_Structure_Runner.h"
#include "script/CMC_ObjectMakers.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_Bool.h"
#include "script/CMC_Double.h"
#include "script/CMC_Integer.h"
#include "script/CMC_String.h"
#include "script/CMC_ScriptSession.h"
#include "script/CMC_Scene_Runner.h"
#include "script/CMC_Variable_Runner.h"
#include "shell/CApplication.h"

namespace {

// The creator of a value type from its definition element.
template <typename Value>
CMC_Object* makeValue(CMC_ObjectsContainer* owner, CMElement* element) {
    // One template gives each value type a plain function of the same signature, so they all fit
    // one table. A type used here needs a constructor taking the container and the element, as
    // CMC_String has.
    return new Value(owner, element);
}

// An empty VECTOR that the binary form fills.
CMC_Object* makeStoredVector(CMC_ObjectsContainer* container) { return new CMC_Vector(container); }

} // namespace

// The session maker passed on at the end is a function-local static, so that pointer stays valid
// until the program exits and must not be deleted.
void CMC_ScriptTypes::registerAll() {
    // Object types made from definition files.
    CMC_ObjectsContainer::registerCreator(CXString("INTEGER"), makeValue<CMC_Integer>);
    // For example, an element of type STRING leads to makeValue<CMC_String>, whose constructor
    // then reads VALUE and DEFAULT from that element.
    CMC_ObjectsContainer::registerCreator(CXString("STRING"), makeValue<CMC_String>);
    CMC_ObjectsContainer::registerCreator(CXString("BOOL"), makeValue<CMC_Bool>);
    CMC_ObjectsContainer::registerCreator(CXString("DOUBLE"), makeValue<CMC_Double>);
    CMC_ObjectsContainer::registerCreator(CXString("ARRAY"), makeValue<CMC_Array>);
    CMC_ObjectsContainer::registerCreator(CXString("STRUCT"), makeValue<CMC_Structure>);
    CMC_ObjectsContainer::registerCreator(CXString("GROUP"), makeValue<CMC_Groupped>);
    CMC_ObjectsContainer::registerCreator(CXString("FIFO"), makeValue<CMC_Fifo>);
    CMC_ObjectsContainer::registerCreator(CXString("LIFO"), makeValue<CMC_Lifo>);
    CMC_ObjectsContainer::registerCreator(CXString("DATABASE"), makeValue<CMC_Database>);
    CMC_ObjectsContainer::registerCreator(CXString("MULTIARRAY"), makeValue<CMC_MultiArray>);
    CMC_ObjectsContainer::registerCreator(CXString("VECTOR"), makeValue<CMC_Vector>);
    // These four classes register themselves, so their keywords are found in their own
    // registerType and not in this list.
    CMC_Condition::registerType();
    CMC_ComplexCondition::registerType();
    CMC_Expression::registerType();
    CMC_Class_Runner::registerType();
    // Empty objects for the binary reader, by type number.
    CMC_ObjectMakers::registerScriptTypes();
    // The maker receives only the container, since a stored object has no definition element to
    // read.
    CMC_ObjectMakers::registerMaker(CMC_Vector::TYPE, makeStoredVector);

    // Runners of the factory's slots.
    CMC_Dummy_Runner::registerWithFactory();
    CMC_BasicCondition_Runner::registerRunner();
    CMC_Behaviour_Runner::registerWithFactory();
    CMC_Application_Runner::registerWithFactory();
    CMC_Episode_Runner::registerWithFactory();
    CMC_Scene_Runner::registerWithFactory();
    // INTEGER, STRING, BOOL and DOUBLE each have a creator above, but no runner of their own is
    // registered in this list.
    CMC_Variable_Runner::registerWithFactory();
    CMC_Array_Runner::registerWithFactory();
    CMC_Structure_Runner::registerWithFactory();
    CMC_Groupped_Runner::registerWithFactory();
    CMC_Quene_Runner::registerWithFactory();
    CMC_Database_Runner::registerWithFactory();
    CMC_MultiArray_Runner::registerWithFactory();
    CMC_CNVLoader_Runner::registerWithFactory();
    // Separate from the registerType call above: that one is for the type, this one fills the
    // runner slot.
    CMC_Class_Runner::registerWithFactory();
    CMC_Vector_Runner::registerWithFactory();
    CMC_Rand_Runner::registerWithFactory();
    CMC_System_Runner::registerWithFactory();

    // The engine application builds its games through the script layer.
    CApplication::setScriptSessionMaker(&CMC_ScriptSessionMaker::instance());
}
