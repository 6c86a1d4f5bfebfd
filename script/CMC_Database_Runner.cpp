/*
 * Lets scripts call a database's methods: it registers the method names, and run turns a method
 * code and its parameter list into one call on the database. Arguments are read and checked here
 * before the database is touched, so a call with a missing or unsuitable one is dropped without an
 * error. Methods that answer with a number return a pooled integer; the others return null.
 */
#include "script/CMC_Database_Runner.h"

#include "script/CMC_Database.h"
#include "script/CMC_Integer.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_String.h"
#include "script/CMC_Structure_Runner.h"
#include "script/CMC_VariableFactory.h"

#include <array>

namespace {

using Runner = CMC_Database_Runner;

// A new method needs its name here and its code in run; the array's size must grow with it.
constexpr std::array<Runner::MethodName, 13> kMethods = {{
    {"ADD", Runner::ADD},
    {"REMOVE", Runner::REMOVE},
    {"LOAD", Runner::LOAD},
    {"SAVE", Runner::SAVE},
    {"REMOVEALL", Runner::REMOVEALL},
    {"FIND", Runner::FIND},
    {"SELECT", Runner::SELECT},
    {"NEXT", Runner::NEXT},
    {"PREV", Runner::PREV},
    {"GETROWSNO", Runner::GETROWSNO},
    {"REMOVEAT", Runner::REMOVEAT},
    {"INSERTAT", Runner::INSERTAT},
    {"GETCURSORPOS", Runner::GETCURSORPOS},
}};

} // namespace

CMC_Database_Runner::CMC_Database_Runner() = default;

CMC_Database_Runner::~CMC_Database_Runner() = default;

void CMC_Database_Runner::prepareMthHashSet() {
    // The general method names are registered too, because run passes codes outside the database's
    // own range to the base class.
    CMC_Runner::prepareMthHashSet();
    registerMethods(kMethods);
}

std::span<const CMC_Database_Runner::MethodName> CMC_Database_Runner::methodNames() { return kMethods; }

bool CMC_Database_Runner::registerWithFactory() {
    return CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pDatabaseRunner,
                                             CMC_RunnerFactory::make<CMC_Database_Runner>);
}

// On failure the output is left as it was, so callers must test the result before using the value.
bool CMC_Database_Runner::readInteger(CXVector* parameters, int index, int* value) {
    CMC_Integer* argument = getParameterInteger(parameters, index);
    if (argument == nullptr) return false;
    *value = argument->getValue();
    return true;
}

bool CMC_Database_Runner::readText(CXVector* parameters, int index, CXString* value) {
    return parameterText(parameters, index, value);
}

CMC_Result CMC_Database_Runner::run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                                    CXVector* parameters) {
    if (target == nullptr) return nullptr;
    // The range test relies on ADD being the lowest and GETCURSORPOS the highest of the database's
    // codes; a method numbered outside them would go to the base class.
    if (method < ADD || method > GETCURSORPOS) return CMC_Runner::run(method, target, container, parameters);
    // The type number is compared first, and a target that is not a database gives null without
    // running anything.
    auto* database = target->getType() == 3003 ? dynamic_cast<CMC_Database*>(target) : nullptr;
    if (database == nullptr) return nullptr;
    bool given = false;
    int position = 0;
    CXString text;
    switch (method) {
        case ADD:
            // A null structure needs no test here, since add ignores it. The flag is required by
            // the helper but not looked at afterwards.
            database->add(CMC_Structure_Runner::structureArgument(this, container, parameters, 0, &given));
            return nullptr;
        case REMOVE: {
            // Both the field name and the value must be present. The database compares with its
            // own copy of the value, so this one is only needed until the call copies it.
            CMC_Variable* value = getParameter(parameters, 1);
            if (readText(parameters, 0, &text) && value != nullptr) database->remove(text, value);
            return nullptr;
        }
        case LOAD:
            if (readText(parameters, 0, &text)) database->load(text);
            return nullptr;
        case SAVE:
            if (readText(parameters, 0, &text)) database->save(text);
            return nullptr;
        case REMOVEALL:
            database->removeAll();
            return nullptr;
        case FIND:
            return find(database, parameters);
        case SELECT:
            if (readInteger(parameters, 0, &position)) database->select(position);
            return nullptr;
        case NEXT:
            database->next();
            return nullptr;
        case PREV:
            database->prev();
            return nullptr;
        case GETROWSNO:
            return CMC_VariableFactory::pooledInteger(database->getRows());
        case REMOVEAT:
            if (readInteger(parameters, 0, &position)) database->removeAt(position);
            return nullptr;
        case INSERTAT:
            // The position is read first, so the structure argument is not asked for when the
            // position is missing.
            if (readInteger(parameters, 0, &position))
                database->insertAt(position, CMC_Structure_Runner::structureArgument(this, container, parameters, 1, &given));
            return nullptr;
        // GETCURSORPOS arrives here, as it has no case of its own.
        default:
            return CMC_VariableFactory::pooledInteger(database->getCursorPos());
    }
}

// A result is returned in every case: -1 stands both for no matching row and for a missing
// argument.
CMC_Variable* CMC_Database_Runner::find(CMC_Database* database, CXVector* parameters) {
    CXString name;
    int start = 0;
    CMC_Variable* value = getParameter(parameters, 1);
    int found = -1;
    // The start is required as the third parameter. With matching rows 1 and 4, a start of 2 gives
    // 4 and a start of -3 gives 1.
    if (readText(parameters, 0, &name) && value != nullptr && readInteger(parameters, 2, &start))
        found = database->find(name, value, start);
    return CMC_VariableFactory::pooledInteger(found);
}
