#pragma once
#include "script/CMC_Runner.h"

#include <span>

class CMC_Class;

// The runner of script classes (type 3004). NEW (instance name, arguments)
// makes an instance of the class object in the calling container and runs
// its "CONSTRUCTOR" with all the arguments; DELETE (instance name,
// arguments) runs the instance's "DESTRUCTOR" with them, finalises the
// instance at once, unregisters it and leaves it to the frame's trash. Any other name is a class method: the behaviour of that name found
// from the object runs with the object as THIS and the arguments' texts,
// and gives the value of "__RETURN__" found from the object. The common
// method numbers do nothing on classes.
class CMC_Class_Runner : public CMC_Runner {
public:
    /// The script method numbers.
    enum Method { NEW = 1, DELETE = 2 };

    CMC_Class_Runner();
    ~CMC_Class_Runner() override;

    /// The common methods first, then NEW and DELETE.
    void prepareMthHashSet() override;
    /// NEW or DELETE; any other number does nothing and gives nothing.
    CMC_Result run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                   CXVector* parameters) override;
    /// A name of the table runs by its number; any other name runs as a class method (runClass).
    CMC_Result run(const CXString& method, CMC_Object* target, CMC_ObjectsContainer* container,
                   CXVector* parameters) override;
    /// Runs the behaviour of that name found from the class object with the parameters' texts as arguments
    /// (its owner container is the object for the run only); a copy of "__RETURN__" found from the object,
    /// or null when nothing ran or there is no such value.
    virtual CMC_Variable* runClass(CMC_Object* object, CMC_ObjectsContainer* container, CXVector* parameters,
                                   const CXString& method);

    /// The class methods in the order they are registered.
    static std::span<const MethodName> methodNames();
    /// Gives the runner factory the maker of this runner for the slot of type 3004 (pClassRunner).
    static bool registerWithFactory();
    /// Registers the "CLASS" definition keyword's creator.
    static void registerType();

private:
    CMC_Result runNew(CMC_Class* cls, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Result runDelete(CMC_ObjectsContainer* container, CXVector* parameters);
};
