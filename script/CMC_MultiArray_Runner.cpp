/*
 * Carries out script calls on a grid object. run() takes the method number, passes numbers outside
 * its own range to the base runner, checks that the target really is a grid, and then turns the
 * parameters into coordinates, values or text for the grid's methods. Reading a cell goes through
 * get(), which hands out a copy or a fallback, so a script does not hold the grid's own cell. The
 * runner keeps no state of its own between calls; all data lives in the target.
 */
#include "script/CMC_MultiArray_Runner.h"

#include "core/CReport.h"
#include "script/CMC_Integer.h"
#include "script/CMC_MultiArray.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_String.h"
#include "script/CMC_VariableFactory.h"

#include <array>

namespace {

using Runner = CMC_MultiArray_Runner;

constexpr std::array<Runner::MethodName, 7> kMethods = {{
    {"SET", Runner::SET},
    {"GET", Runner::GET},
    {"GETSIZE", Runner::GETSIZE},
    {"COUNT", Runner::COUNT},
    {"LOAD", Runner::LOAD},
    {"SAVE", Runner::SAVE},
    {"SAFEGET", Runner::SAFEGET},
}};

} // namespace

CMC_MultiArray_Runner::CMC_MultiArray_Runner() = default;

CMC_MultiArray_Runner::~CMC_MultiArray_Runner() = default;

void CMC_MultiArray_Runner::prepareMthHashSet() {
    CMC_Runner::prepareMthHashSet();
    registerMethods(kMethods);
}

std::span<const CMC_MultiArray_Runner::MethodName> CMC_MultiArray_Runner::methodNames() { return kMethods; }

bool CMC_MultiArray_Runner::registerWithFactory() {
    return CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pMultiArrayRunner,
                                             CMC_RunnerFactory::make<CMC_MultiArray_Runner>);
}

// Appends to the list, so callers pass an empty one. Stops at the first argument without an
// integer form, leaving the earlier ones in the list. With no arguments it succeeds with an empty
// list; the number of coordinates is for the grid to judge.
bool CMC_MultiArray_Runner::readCoordinates(CXVector* parameters, int end, std::vector<int64_t>* coordinates) {
    for (int i = 0; i < end; ++i) {
        CMC_Integer* value = getParameterInteger(parameters, i);
        if (value == nullptr) return false;
        coordinates->push_back(value->getValue());
    }
    return true;
}

CMC_Result CMC_MultiArray_Runner::run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                                      CXVector* parameters) {
    if (target == nullptr) return nullptr;
    // Relies on the method numbers being contiguous from SET to SAFEGET. It comes before the type
    // check, so the common methods are reached for a target of any type.
    if (method < SET || method > SAFEGET) return CMC_Runner::run(method, target, container, parameters);
    auto* grid = target->getType() == 3006 ? dynamic_cast<CMC_MultiArray*>(target) : nullptr;
    if (grid == nullptr) return nullptr;
    const int count = parameterCount(parameters);
    CXString text;
    switch (method) {
        case SET: {
            std::vector<int64_t> coordinates;
            CMC_Variable* value = getParameter(parameters, count - 1);
            // Three is the least: two coordinates and the value. In SET(1, 2, v) the count is 3,
            // arguments 0 and 1 become coordinates and argument 2 is stored.
            if (count >= 3 && value != nullptr && readCoordinates(parameters, count - 1, &coordinates))
                grid->set(coordinates, value);
            return nullptr;
        }
        case GET:
            return get(grid, parameters, false);
        case SAFEGET:
            return get(grid, parameters, true);
        case GETSIZE: {
            CMC_Integer* dimension = getParameterInteger(parameters, 0);
            return CMC_VariableFactory::pooledInteger(dimension != nullptr ? grid->getSize(dimension->getValue()) : 0);
        }
        case COUNT: {
            CMC_Variable* value = getParameter(parameters, 0);
            return CMC_VariableFactory::pooledInteger(value != nullptr ? grid->count(value) : 0);
        }
        case LOAD:
            if (parameterText(parameters, 0, &text)) grid->load(text);
            return nullptr;
        // Only SAVE can arrive here, since the range check above has turned away other numbers.
        default:
            if (parameterText(parameters, 0, &text)) grid->save(text);
            return nullptr;
    }
}

CMC_Variable* CMC_MultiArray_Runner::get(CMC_MultiArray* grid, CXVector* parameters, bool safe) {
    std::vector<int64_t> coordinates;
    CMC_Variable* cell = nullptr;
    // With bad coordinates the cell stays null and takes the same path as an empty one; so does a
    // cell whose copy could not be made.
    if (readCoordinates(parameters, parameterCount(parameters), &coordinates)) cell = grid->get(coordinates);
    CMC_Variable* copy = cell != nullptr ? CMC_VariableFactory::copyVariable(cell) : nullptr;
    if (copy != nullptr) return copy;
    if (safe) return CMC_VariableFactory::pooledInteger(0);
    // Only GET reports a miss, as SAFEGET has returned by now. An argument with no integer form is
    // shown as 0.
    if (CReport::isOn()) {
        CXString text("Attempting to access NULL element at position ( ");
        for (int i = 0; i < parameterCount(parameters); ++i) {
            CMC_Integer* index = getParameterInteger(parameters, i);
            text += index != nullptr ? static_cast<int>(index->getValue()) : 0;
            text += ' ';
        }
        text += " ) from array ";
        text += grid->getName();
        CReport::show(text, true);
    }
    CMC_String* nothing = CMC_VariableFactory::allocString();
    // The script gets a STRING holding the text NULL, not a null result; a null pointer comes back
    // only when no string could be allocated.
    if (nothing != nullptr) nothing->setValue(CXString("NULL"));
    return nothing;
}
