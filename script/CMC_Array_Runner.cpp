/*
 * Carries out the script methods of an ARRAY: a method number arrives in run, which picks the
 * handler, and the handler reads its arguments, calls the array and returns a value or null. A
 * required argument that cannot be read ends the call, usually before the array is touched.
 * Handlers that append in a loop watch the array through a CMC_ObjectHandle, because an append may
 * run script behaviours that destroy it. Results come from the variable factory, except those of
 * PREV and NEXT, which are private copies left to the frame trash.
 */
#include "script/CMC_Array_Runner.h"

#include "core/CFile.h"
#include "core/CFolder.h"
#include "core/CReport.h"
#include "core/CXArray.h"
#include "core/CXRandom.h"
#include "core/CXVector.h"
#include "core/WrapInt.h"
#include "script/CMC_Array.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_Variable.h"
#include "script/CMC_VariableFactory.h"
#include "shell/CPath.h"
#include "script/CMC_Bool.h"
#include "script/CMC_Double.h"
#include "script/CMC_Integer.h"
#include "script/CMC_String.h"

#include <array>
#include <memory>
#include <vector>

namespace {

using Runner = CMC_Array_Runner;

// The ARRAY methods in their registration order (after the common ones).
constexpr std::array<Runner::MethodName, 54> kMethods = {{
    {"ADD", Runner::ADD},
    {"GETSIZE", Runner::GETSIZE},
    {"INSERTAT", Runner::INSERTAT},
    {"REMOVEAT", Runner::REMOVEAT},
    {"CHANGEAT", Runner::CHANGEAT},
    {"REMOVEALL", Runner::REMOVEALL},
    {"GET", Runner::GET},
    {"REMOVE", Runner::REMOVE},
    {"FIND", Runner::FIND},
    {"CONTAINS", Runner::CONTAINS},
    {"SAVEINI", Runner::SAVEINI},
    {"LOADINI", Runner::LOADINI},
    {"PREV", Runner::PREV},
    {"NEXT", Runner::NEXT},
    {"ADDCLONES", Runner::ADDCLONES},
    {"RESETMARKER", Runner::RESETMARKER},
    {"GETMARKERPOS", Runner::GETMARKERPOS},
    {"SETMARKERPOS", Runner::SETMARKERPOS},
    {"SUM", Runner::SUM},
    {"SUMA", Runner::SUMA},
    {"SUB", Runner::SUB},
    {"SUBA", Runner::SUBA},
    {"MUL", Runner::MUL},
    {"MULA", Runner::MULA},
    {"DIV", Runner::DIV},
    {"DIVA", Runner::DIVA},
    {"MIN", Runner::MIN},
    {"MAX", Runner::MAX},
    {"GETSUMVALUE", Runner::GETSUMVALUE},
    {"SORT", Runner::SORT},
    {"LOAD", Runner::LOAD},
    {"SAVE", Runner::SAVE},
    {"REVERSEFIND", Runner::REVERSEFIND},
    {"MULAT", Runner::MULAT},
    {"DIVAT", Runner::DIVAT},
    {"ADDAT", Runner::ADDAT},
    {"SUBAT", Runner::SUBAT},
    {"MODAT", Runner::MODAT},
    {"CLAMPAT", Runner::CLAMPAT},
    {"DIR", Runner::DIR},
    {"COMPARE", Runner::COMPARE},
    {"SENDONCHANGE", Runner::SENDONCHANGE},
    {"SHIFTLEFT", Runner::SHIFTLEFT},
    {"SHIFTRIGHT", Runner::SHIFTRIGHT},
    {"ROTATELEFT", Runner::ROTATELEFT},
    {"ROTATERIGHT", Runner::ROTATERIGHT},
    {"SWAP", Runner::SWAP},
    {"FINDALL", Runner::FINDALL},
    {"SORTMANY", Runner::SORTMANY},
    {"MAXD", Runner::MAXD},
    {"MIND", Runner::MIND},
    {"COPYTO", Runner::COPYTO},
    {"FILL", Runner::FILL},
    {"RANDOMFILL", Runner::RANDOMFILL},
}};

// The start values of MIN, MAX, MIND and MAXD.
constexpr int kMinStart = 1000000;
constexpr double kMinDoubleStart = 1000000.0;

// A copy of a value that no pool can hand out again while a long walk runs behaviours; null for a value
// that makes no copy (the value itself is used then).
std::unique_ptr<CMC_Variable> privateCopy(CMC_Variable* value) {
    // The cast can fail on an object that is no CMC_Variable; that clone is deleted here, since
    // nobody else would own it. Deleting null does nothing, so a clone that was never made needs
    // no test of its own.
    CXObject* made = value->clone();
    auto* copy = dynamic_cast<CMC_Variable*>(made);
    if (copy == nullptr) delete made;
    return std::unique_ptr<CMC_Variable>(copy);
}

// What PREV and NEXT give for the element the marker reached (null for none).
CMC_Variable* walkResult(CMC_Variable* element) {
    // The element's own copy (its name and clone mark kept), from no pool. It belongs to nobody: the frame
    // trash destroys it at the next frame step, as the pools take their values back after the frame.
    if (element == nullptr) return nullptr;
    std::unique_ptr<CMC_Variable> copy = privateCopy(element);
    if (copy == nullptr) return nullptr;
    // The unique_ptr holds the copy until discard has marked it; release then gives up ownership,
    // because the frame trash destroys the object and a second delete would follow otherwise.
    copy->discard();
    return copy.release();
}

} // namespace

CMC_Array_Runner::CMC_Array_Runner() = default;

CMC_Array_Runner::~CMC_Array_Runner() = default;

void CMC_Array_Runner::prepareMthHashSet() {
    // The common methods are registered first, so the base call must stay ahead of the table for
    // the registration order to hold.
    CMC_Runner::prepareMthHashSet();
    registerMethods(kMethods);
}

std::span<const CMC_Array_Runner::MethodName> CMC_Array_Runner::methodNames() { return kMethods; }

bool CMC_Array_Runner::registerWithFactory() {
    return CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pArrayRunner, CMC_RunnerFactory::make<CMC_Array_Runner>);
}

CMC_Result CMC_Array_Runner::run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                                 CXVector* parameters) {
    if (target == nullptr) return nullptr;
    // Two ranges mark the numbers handled here; a number outside them, such as one between DIV and
    // DIVA, goes to the common runner. The ranges rest on the order of the enumerators, so a
    // method numbered after RANDOMFILL would reach its case only once the upper bound moves too.
    const bool own = (method >= ADD && method <= DIV) || (method >= DIVA && method <= RANDOMFILL);
    if (!own) return CMC_Runner::run(method, target, container, parameters);
    // Type number and class must both fit. Another kind of object gives null instead of a handler
    // call, so the handlers use array without a null test of their own.
    auto* array = target->getType() == CMC_ObjectTypes::ARRAY ? dynamic_cast<CMC_Array*>(target) : nullptr;
    if (array == nullptr) return nullptr;
    switch (method) {
        case ADD: return add(array, container, parameters);
        case GETSIZE: return getSize(array, container, parameters);
        case INSERTAT: return insertAt(array, container, parameters);
        case REMOVEAT: return removeAt(array, container, parameters);
        case CHANGEAT: return changeAt(array, container, parameters);
        case REMOVEALL: return removeAll(array, container, parameters);
        case GET: return get(array, container, parameters);
        case REMOVE: return remove(array, container, parameters);
        case FIND: return find(array, container, parameters);
        case CONTAINS: return contains(array, container, parameters);
        case SAVEINI: return saveINI(array, container, parameters);
        case LOADINI: return loadINI(array, container, parameters);
        case PREV: return prev(array, container, parameters);
        case NEXT: return next(array, container, parameters);
        case ADDCLONES: return addClones(array, container, parameters);
        case RESETMARKER: return resetMarker(array, container, parameters);
        case GETMARKERPOS: return getMarkerPos(array, container, parameters);
        case SETMARKERPOS: return setMarkerPos(array, container, parameters);
        case SUM: return sum(array, container, parameters);
        case SUMA: return suma(array, container, parameters);
        case SUB: return sub(array, container, parameters);
        case SUBA: return suba(array, container, parameters);
        case MUL: return mul(array, container, parameters);
        case MULA: return mula(array, container, parameters);
        case DIV: return div(array, container, parameters);
        case DIVA: return diva(array, container, parameters);
        case MIN: return _min(array, container, parameters);
        case MAX: return _max(array, container, parameters);
        case GETSUMVALUE: return getSumValue(array, container, parameters);
        case SORT: return sort(array, container, parameters);
        case LOAD: return load(array, container, parameters);
        case SAVE: return save(array, container, parameters);
        case REVERSEFIND: return reversefind(array, container, parameters);
        case MULAT: return mulat(array, container, parameters);
        case DIVAT: return divat(array, container, parameters);
        case ADDAT: return addat(array, container, parameters);
        case SUBAT: return subat(array, container, parameters);
        case MODAT: return modat(array, container, parameters);
        case CLAMPAT: return clampAt(array, container, parameters);
        case DIR: return dir(array, container, parameters);
        case COMPARE: return compare(array, container, parameters);
        case SENDONCHANGE: return sendOnChange(array, container, parameters);
        case SHIFTLEFT: return shiftLeft(array, container, parameters);
        case SHIFTRIGHT: return shiftRight(array, container, parameters);
        case ROTATELEFT: return rotateLeft(array, container, parameters);
        case ROTATERIGHT: return rotateRight(array, container, parameters);
        case SWAP: return swap(array, container, parameters);
        case FINDALL: return findAll(array, container, parameters);
        case SORTMANY: return sortMany(array, container, parameters);
        case MAXD: return maxd(array, container, parameters);
        case MIND: return mind(array, container, parameters);
        case COPYTO: return copyTo(array, container, parameters);
        case FILL: return fill(array, container, parameters);
        case RANDOMFILL: return randomFill(array, container, parameters);
        default: return nullptr;
    }
}

// --- Arguments ----------------------------------------------------------------------------------

bool CMC_Array_Runner::readInteger(Parameters parameters, int index, int* value, bool handBack) {
    // On failure the output keeps its previous value, here and in the three readers below. Callers
    // rely on that: they set a default first and then test only the result.
    CMC_Integer* argument = getParameterInteger(parameters, index);
    if (argument == nullptr) return false;
    *value = argument->getValue();
    // The value is already copied out, so the argument can be handed back now; it must not be used
    // after this line.
    if (handBack) CMC_Object::flush(argument, false);
    return true;
}

bool CMC_Array_Runner::readDouble(Parameters parameters, int index, double* value) {
    CMC_Double* argument = getParameterDouble(parameters, index);
    if (argument == nullptr) return false;
    *value = argument->getValue();
    return true;
}

bool CMC_Array_Runner::readBool(Parameters parameters, int index, bool* value) {
    CMC_Bool* argument = getParameterBool(parameters, index);
    if (argument == nullptr) return false;
    *value = argument->getValue();
    return true;
}

bool CMC_Array_Runner::readText(Parameters parameters, int index, CXString* value, bool handBack) {
    CMC_String* argument = getParameterString(parameters, index);
    if (argument == nullptr) return false;
    *value = argument->getValue();
    if (handBack) CMC_Object::flush(argument, false);
    return true;
}

// Two outcomes must stay apart: found false means argument 0 gave no text, while found true with a
// null result means the text names no ARRAY in the container, or there is no container. COMPARE
// and FINDALL answer false and 0 in the second case and null in the first.
CMC_Array* CMC_Array_Runner::namedArray(Container container, Parameters parameters, bool* found) {
    CXString name;
    *found = readText(parameters, 0, &name, false);
    if (!*found || container == nullptr) return nullptr;
    CMC_Object* object = container->getObject(name);
    return object != nullptr && object->getType() == CMC_ObjectTypes::ARRAY ? dynamic_cast<CMC_Array*>(object) : nullptr;
}

// Reads the index before the value and hands neither argument back; value receives the pointer
// getParameter gives, not a copy made here. The index range is not checked: callers either test it
// with writableIndex or pass it on to the array.
bool CMC_Array_Runner::readIndexAndValue(Parameters parameters, int* index, CMC_Variable** value) {
    if (!readInteger(parameters, 0, index, false)) return false;
    *value = getParameter(parameters, 1);
    return *value != nullptr;
}

bool CMC_Array_Runner::readRange(CMC_Array* array, Parameters parameters, int* first, int* last) {
    // Argument 0 names an object that takes no part in the calculation; it must be there all the same.
    CXString unused;
    if (!readText(parameters, 0, &unused, true)) return false;
    *first = 0;
    *last = array->getSize() - 1;
    // Both ends are inclusive and -1 keeps the default end. With 5 elements, the arguments X, -1,
    // 2 give 0 to 2 and X, 1, -1 give 1 to 4; an empty array gives 0 to -1. Other numbers go to
    // the caller unchecked.
    int value = 0;
    if (parameterCount(parameters) > 1) {
        if (!readInteger(parameters, 1, &value, true)) return false;
        if (value != -1) *first = value;
    }
    if (parameterCount(parameters) > 2) {
        if (!readInteger(parameters, 2, &value, true)) return false;
        if (value != -1) *last = value;
    }
    return true;
}

// --- Elements -----------------------------------------------------------------------------------

CMC_Variable* CMC_Array_Runner::add(CMC_Array* array, Container, Parameters parameters) {
    // The handle is tested before each append because an append can run a behaviour that destroys
    // the array; without the test the next pass would use a dead pointer.
    CMC_ObjectHandle self(array);
    for (int i = 0; self && i < parameterCount(parameters); ++i) array->add(getParameter(parameters, i));
    return nullptr;
}

CMC_Variable* CMC_Array_Runner::getSize(CMC_Array* array, Container, Parameters) {
    return CMC_VariableFactory::pooledInteger(array->getSize());
}

namespace {

// Whether the index names an element; when it does not, the development edition reports the write.
bool writableIndex(CMC_Array* array, int index) {
    // Valid indexes are 0 to size - 1, so an empty array has none and an index equal to the size
    // is refused: with 3 elements, 2 passes and 3 does not.
    if (index >= 0 && index < array->getSize()) return true;
    if (CReport::isOn()) {
        CXString text("Attempting to set element at index (out of bounds) ");
        text += index;
        text += " from array ";
        text += array->getName();
        CReport::show(text);
    }
    return false;
}

} // namespace

CMC_Variable* CMC_Array_Runner::insertAt(CMC_Array* array, Container, Parameters parameters) {
    int index = 0;
    CMC_Variable* value = nullptr;
    if (!readIndexAndValue(parameters, &index, &value)) return nullptr;
    // Only before an existing element: INSERTAT never appends.
    if (writableIndex(array, index)) array->insertAt(index, value);
    return nullptr;
}

CMC_Variable* CMC_Array_Runner::removeAt(CMC_Array* array, Container, Parameters parameters) {
    int index = 0;
    // The index argument is handed back as soon as it is read, and the range test runs only if the
    // read succeeded, so a missing argument is not reported as a bad index.
    if (readInteger(parameters, 0, &index, true) && writableIndex(array, index)) array->removeAt(index);
    return nullptr;
}

CMC_Variable* CMC_Array_Runner::changeAt(CMC_Array* array, Container, Parameters parameters) {
    int index = 0;
    CMC_Variable* value = nullptr;
    if (readIndexAndValue(parameters, &index, &value) && writableIndex(array, index)) array->changeAt(index, value);
    return nullptr;
}

CMC_Variable* CMC_Array_Runner::removeAll(CMC_Array* array, Container, Parameters) {
    array->removeAll();
    return nullptr;
}

CMC_Variable* CMC_Array_Runner::get(CMC_Array* array, Container, Parameters parameters) {
    int index = 0;
    if (!readInteger(parameters, 0, &index, true)) return nullptr;
    // A missing index has given null above, while an index outside the array gives a STRING with
    // the text NULL, so the two failures differ for the caller.
    if (index < 0 || index >= array->getSize()) {
        if (CReport::isOn()) {
            CXString text("Attempting to access element at index ");
            text += index;
            text += " from array ";
            text += array->getName();
            CReport::show(text);
        }
        return CMC_VariableFactory::pooledText(CXString("NULL"));
    }
    return CMC_VariableFactory::copyVariable(array->get(index));
}

CMC_Variable* CMC_Array_Runner::remove(CMC_Array* array, Container, Parameters parameters) {
    if (CMC_Variable* value = getParameter(parameters, 0)) array->remove(value);
    return nullptr;
}

CMC_Variable* CMC_Array_Runner::find(CMC_Array* array, Container, Parameters parameters) {
    CMC_Variable* value = getParameter(parameters, 0);
    return value != nullptr ? CMC_VariableFactory::pooledInteger(array->find(value)) : nullptr;
}

CMC_Variable* CMC_Array_Runner::contains(CMC_Array* array, Container, Parameters parameters) {
    CMC_Variable* value = getParameter(parameters, 0);
    return value != nullptr ? CMC_VariableFactory::pooledBool(array->contains(value)) : nullptr;
}

CMC_Variable* CMC_Array_Runner::reversefind(CMC_Array* array, Container, Parameters parameters) {
    CMC_Variable* value = getParameter(parameters, 0);
    return value != nullptr ? CMC_VariableFactory::pooledInteger(array->reversefind(value)) : nullptr;
}

CMC_Variable* CMC_Array_Runner::addClones(CMC_Array* array, Container container, Parameters parameters) {
    CXString name;
    if (!readText(parameters, 0, &name, true) || container == nullptr) return nullptr;
    CMC_Object* object = container->getObject(name);
    if (object == nullptr) return nullptr;
    // The clone numbers run from 1 to the object's clone count by default, so an object with 4
    // clones gives 1 to 4. The defaults are set before the optional arguments are read; an
    // argument that is present but unreadable cancels the call instead of falling back to its
    // default.
    int first = 1;
    int last = object->getClonesNo();
    if (parameterCount(parameters) > 1 && !readInteger(parameters, 1, &first, true)) return nullptr;
    if (parameterCount(parameters) > 2 && !readInteger(parameters, 2, &last, true)) return nullptr;
    array->addClones(name, first, last);
    return nullptr;
}

CMC_Variable* CMC_Array_Runner::swap(CMC_Array* array, Container, Parameters parameters) {
    int i = 0;
    int j = 0;
    if (readInteger(parameters, 0, &i, false) && readInteger(parameters, 1, &j, false)) array->swap(i, j);
    return nullptr;
}

CMC_Variable* CMC_Array_Runner::fill(CMC_Array* array, Container, Parameters parameters) {
    int count = 0;
    if (parameterCount(parameters) < 2) {
        if (CReport::isOn()) CReport::show(CXString("Insuficient args in call to CMC_Array::fill"));
        return nullptr;
    }
    CMC_Variable* value = getParameter(parameters, 1);
    // Both arguments are read before the array is emptied, so an unusable call leaves the old
    // elements in place.
    if (value == nullptr || !readInteger(parameters, 0, &count, false)) return nullptr;
    // The copy must come before removeAll and the appends: behaviours run in between could
    // otherwise put a pooled argument to another use while the loop still adds it. The unique_ptr
    // keeps the copy alive to the end of the function.
    std::unique_ptr<CMC_Variable> own = privateCopy(value);
    if (own != nullptr) value = own.get();
    array->removeAll();
    CMC_ObjectHandle self(array);
    for (int i = 0; self && i < count; ++i) array->add(value);
    return nullptr;
}

CMC_Variable* CMC_Array_Runner::randomFill(CMC_Array* array, Container, Parameters parameters) {
    int count = 0;
    int first = 0;
    int span = 0;
    bool distinct = false;
    if (!readInteger(parameters, 0, &count, false) || !readInteger(parameters, 1, &first, false) ||
        !readInteger(parameters, 2, &span, false) || !readBool(parameters, 3, &distinct))
        return nullptr;
    // Emptying comes after the arguments are read but before the count is judged, so a readable
    // call with count 0 clears the array, whereas one with a missing argument changes nothing.
    array->removeAll();
    // The core's buffer holds kVectorSize values; a count it cannot supply leaves the array empty.
    if (count <= 0 || count > CXRandom::kVectorSize) return nullptr;
    // The values are taken out of the shared buffer first: a behaviour the appends run may fill it again.
    const int* drawn = CXRandom::random_vector(first, span, count, distinct);
    const std::vector<int> values(drawn, drawn + count);
    CMC_ObjectHandle self(array);
    for (int value : values) {
        if (!self) break;
        CMC_Integer temporary(value);
        array->add(&temporary);
    }
    return nullptr;
}

// --- Marker -------------------------------------------------------------------------------------

CMC_Variable* CMC_Array_Runner::prev(CMC_Array* array, Container, Parameters parameters) {
    // Without an argument the marker moves one step; an argument that cannot be read ends the call
    // before the marker moves.
    int steps = 1;
    if (parameterCount(parameters) >= 1 && !readInteger(parameters, 0, &steps, true)) return nullptr;
    return walkResult(array->prev(steps));
}

CMC_Variable* CMC_Array_Runner::next(CMC_Array* array, Container, Parameters parameters) {
    int steps = 1;
    if (parameterCount(parameters) >= 1 && !readInteger(parameters, 0, &steps, true)) return nullptr;
    return walkResult(array->next(steps));
}

CMC_Variable* CMC_Array_Runner::resetMarker(CMC_Array* array, Container, Parameters) {
    array->resetMarker();
    return nullptr;
}

CMC_Variable* CMC_Array_Runner::getMarkerPos(CMC_Array* array, Container, Parameters) {
    return CMC_VariableFactory::pooledInteger(array->getMarkerPos());
}

CMC_Variable* CMC_Array_Runner::setMarkerPos(CMC_Array* array, Container, Parameters parameters) {
    int position = 0;
    if (readInteger(parameters, 0, &position, true)) array->setMarkerPos(position);
    return nullptr;
}

// --- Arithmetic and figures ---------------------------------------------------------------------
// The figures consider the elements of one type by its number: a value object of a basic type number is of
// that type's class (only those classes are made with those numbers).

CMC_Variable* CMC_Array_Runner::sum(CMC_Array* array, Container, Parameters parameters) {
    // SUM, SUB, MUL and DIV share one shape: the operand is argument 0 and the array does the
    // arithmetic on its elements. Without an operand the call does nothing; a value such as zero
    // is passed on untested.
    if (CMC_Variable* value = getParameter(parameters, 0)) array->sum(value);
    return nullptr;
}

CMC_Variable* CMC_Array_Runner::sub(CMC_Array* array, Container, Parameters parameters) {
    if (CMC_Variable* value = getParameter(parameters, 0)) array->sub(value);
    return nullptr;
}

CMC_Variable* CMC_Array_Runner::mul(CMC_Array* array, Container, Parameters parameters) {
    if (CMC_Variable* value = getParameter(parameters, 0)) array->mul(value);
    return nullptr;
}

CMC_Variable* CMC_Array_Runner::div(CMC_Array* array, Container, Parameters parameters) {
    if (CMC_Variable* value = getParameter(parameters, 0)) array->div(value);
    return nullptr;
}

CMC_Variable* CMC_Array_Runner::suma(CMC_Array* array, Container, Parameters parameters) {
    int first = 0;
    int last = 0;
    // SUMA, SUBA, MULA and DIVA take their range from readRange, so the ends are inclusive and -1
    // stands for the default end. For an empty array the default range is 0 to -1, which reaches
    // the array as it is.
    if (readRange(array, parameters, &first, &last)) array->suma(first, last);
    return nullptr;
}

CMC_Variable* CMC_Array_Runner::suba(CMC_Array* array, Container, Parameters parameters) {
    int first = 0;
    int last = 0;
    if (readRange(array, parameters, &first, &last)) array->suba(first, last);
    return nullptr;
}

CMC_Variable* CMC_Array_Runner::mula(CMC_Array* array, Container, Parameters parameters) {
    int first = 0;
    int last = 0;
    if (readRange(array, parameters, &first, &last)) array->mula(first, last);
    return nullptr;
}

CMC_Variable* CMC_Array_Runner::diva(CMC_Array* array, Container, Parameters parameters) {
    int first = 0;
    int last = 0;
    if (readRange(array, parameters, &first, &last)) array->diva(first, last);
    return nullptr;
}

CMC_Variable* CMC_Array_Runner::mulat(CMC_Array* array, Container, Parameters parameters) {
    int index = 0;
    CMC_Variable* value = nullptr;
    // The five calls from MULAT to MODAT pass the index on without writableIndex, so an index
    // outside the array is not reported here; the array's own method receives it.
    if (readIndexAndValue(parameters, &index, &value)) array->mulat(index, value);
    return nullptr;
}

CMC_Variable* CMC_Array_Runner::divat(CMC_Array* array, Container, Parameters parameters) {
    int index = 0;
    CMC_Variable* value = nullptr;
    if (readIndexAndValue(parameters, &index, &value)) array->divat(index, value);
    return nullptr;
}

CMC_Variable* CMC_Array_Runner::addat(CMC_Array* array, Container, Parameters parameters) {
    int index = 0;
    CMC_Variable* value = nullptr;
    if (readIndexAndValue(parameters, &index, &value)) array->addat(index, value);
    return nullptr;
}

CMC_Variable* CMC_Array_Runner::subat(CMC_Array* array, Container, Parameters parameters) {
    int index = 0;
    CMC_Variable* value = nullptr;
    if (readIndexAndValue(parameters, &index, &value)) array->subat(index, value);
    return nullptr;
}

CMC_Variable* CMC_Array_Runner::modat(CMC_Array* array, Container, Parameters parameters) {
    int index = 0;
    CMC_Variable* value = nullptr;
    if (readIndexAndValue(parameters, &index, &value)) array->modat(index, value);
    return nullptr;
}

CMC_Variable* CMC_Array_Runner::clampAt(CMC_Array* array, Container, Parameters parameters) {
    int index = 0;
    if (!readInteger(parameters, 0, &index, false)) return nullptr;
    // No range test comes first: a null from get ends the call. The setValue calls below act on
    // the very object get returned, so the clamp happens in place.
    CMC_Variable* element = array->get(index);
    if (element == nullptr) return nullptr;
    // Low is tested first, so with low above high a value below low becomes low.
    if (auto* number = element->getType() == CMC_ObjectTypes::INTEGER ? dynamic_cast<CMC_Integer*>(element) : nullptr) {
        int low = 0;
        int high = 0;
        // Both limits are read before the element changes, so a missing one leaves it as it was.
        // Value 7 with limits 0 and 5 becomes 5; with limits 10 and 5 it is below 10 and becomes
        // 10, not 5.
        if (!readInteger(parameters, 1, &low, false) || !readInteger(parameters, 2, &high, false)) return nullptr;
        if (number->getValue() < low) {
            number->setValue(low);
        } else if (number->getValue() > high) {
            number->setValue(high);
        }
    } else if (auto* real = element->getType() == CMC_ObjectTypes::DOUBLE ? dynamic_cast<CMC_Double*>(element) : nullptr) {
        double low = 0;
        double high = 0;
        if (!readDouble(parameters, 1, &low) || !readDouble(parameters, 2, &high)) return nullptr;
        // A NaN compares false both ways, so a NaN element stays NaN and a NaN limit has no
        // effect.
        if (real->getValue() < low) {
            real->setValue(low);
        } else if (real->getValue() > high) {
            real->setValue(high);
        }
    }
    return nullptr;
}

CMC_Variable* CMC_Array_Runner::_min(CMC_Array* array, Container, Parameters) {
    // The start value is also a ceiling: an array with no INTEGER gives 1000000, and so does one
    // whose INTEGERs are all larger. INTEGER 40, STRING "7" and INTEGER 12 give 12, since other
    // types are skipped, not converted.
    int result = kMinStart;
    for (int i = 0; i < array->getSize(); ++i) {
        CMC_Variable* element = array->get(i);
        if (element->getType() != CMC_ObjectTypes::INTEGER) continue;
        const int value = static_cast<CMC_Integer*>(element)->getValue();
        if (value < result) result = value;
    }
    return CMC_VariableFactory::pooledInteger(result);
}

CMC_Variable* CMC_Array_Runner::_max(CMC_Array* array, Container, Parameters) {
    // Starting from 0 makes 0 the lowest answer: -5 and -3 give 0, as does an array with no
    // INTEGER.
    int result = 0;
    for (int i = 0; i < array->getSize(); ++i) {
        CMC_Variable* element = array->get(i);
        if (element->getType() != CMC_ObjectTypes::INTEGER) continue;
        const int value = static_cast<CMC_Integer*>(element)->getValue();
        if (value > result) result = value;
    }
    return CMC_VariableFactory::pooledInteger(result);
}

CMC_Variable* CMC_Array_Runner::mind(CMC_Array* array, Container, Parameters) {
    // Looks at DOUBLEs only, so INTEGER 3 beside DOUBLE 4.5 gives 4.5. A NaN never replaces the
    // result, because value < result is false for it.
    double result = kMinDoubleStart;
    for (int i = 0; i < array->getSize(); ++i) {
        CMC_Variable* element = array->get(i);
        if (element->getType() != CMC_ObjectTypes::DOUBLE) continue;
        const double value = static_cast<CMC_Double*>(element)->getValue();
        if (value < result) result = value;
    }
    return CMC_VariableFactory::pooledDouble(result);
}

CMC_Variable* CMC_Array_Runner::maxd(CMC_Array* array, Container, Parameters) {
    double result = 0.0;
    for (int i = 0; i < array->getSize(); ++i) {
        CMC_Variable* element = array->get(i);
        if (element->getType() != CMC_ObjectTypes::DOUBLE) continue;
        const double value = static_cast<CMC_Double*>(element)->getValue();
        if (value > result) result = value;
    }
    return CMC_VariableFactory::pooledDouble(result);
}

CMC_Variable* CMC_Array_Runner::getSumValue(CMC_Array* array, Container, Parameters) {
    // An array without INTEGERs sums to 0. The elements 2147483647 and 1 give -2147483648, which
    // plain int addition could not promise, as its overflow is undefined in C++.
    int result = 0;
    for (int i = 0; i < array->getSize(); ++i) {
        CMC_Variable* element = array->get(i);
        if (element->getType() != CMC_ObjectTypes::INTEGER) continue;
        // 32-bit arithmetic that wraps on overflow.
        result = tandrel::wrapAdd(result, static_cast<CMC_Integer*>(element)->getValue());
    }
    return CMC_VariableFactory::pooledInteger(result);
}

// --- Order --------------------------------------------------------------------------------------

CMC_Variable* CMC_Array_Runner::sort(CMC_Array* array, Container, Parameters parameters) {
    // The argument is required: without a readable BOOL the order stays as it is, and the false
    // set here never serves as a default.
    bool ascending = false;
    if (readBool(parameters, 0, &ascending)) array->sort(ascending);
    return nullptr;
}

CMC_Variable* CMC_Array_Runner::sortMany(CMC_Array*, Container, Parameters) { return nullptr; }

CMC_Variable* CMC_Array_Runner::shiftLeft(CMC_Array* array, Container, Parameters) {
    array->shiftLeft();
    return nullptr;
}

CMC_Variable* CMC_Array_Runner::shiftRight(CMC_Array* array, Container, Parameters) {
    array->shiftRight();
    return nullptr;
}

CMC_Variable* CMC_Array_Runner::rotateLeft(CMC_Array* array, Container, Parameters) {
    array->rotateLeft();
    return nullptr;
}

CMC_Variable* CMC_Array_Runner::rotateRight(CMC_Array* array, Container, Parameters) {
    array->rotateRight();
    return nullptr;
}

// --- Stored forms and listings ------------------------------------------------------------------

CMC_Variable* CMC_Array_Runner::saveINI(CMC_Array* array, Container, Parameters) {
    array->saveINI();
    return nullptr;
}

CMC_Variable* CMC_Array_Runner::loadINI(CMC_Array* array, Container, Parameters) {
    array->loadINI();
    return nullptr;
}

CMC_Variable* CMC_Array_Runner::load(CMC_Array* array, Container, Parameters parameters) {
    CXString name;
    if (readText(parameters, 0, &name, false)) array->load(name);
    return nullptr;
}

CMC_Variable* CMC_Array_Runner::save(CMC_Array* array, Container, Parameters parameters) {
    CXString name;
    if (readText(parameters, 0, &name, false)) array->save(name);
    return nullptr;
}

CMC_Variable* CMC_Array_Runner::dir(CMC_Array* array, Container container, Parameters parameters) {
    CXString folder;
    CXString pattern;
    if (!readText(parameters, 0, &folder, false) || !readText(parameters, 1, &pattern, false)) return nullptr;
    CWindow* window = container != nullptr ? container->getWindow() : nullptr;
    // The folder as every script file name resolves, accepted only inside the game's folder; an empty
    // name stands for the current folder.
    CXString resolved;
    // IsString is tested first so that an empty folder name skips the resolving and leaves
    // resolved empty; the choice of walker and the prefix of the entries below both depend on
    // that.
    if (folder.IsString() && !CPath::resolveGameFileName(window, folder, &resolved)) return nullptr;

    // The working directory belongs to the whole process and a walker enters the folder it lists,
    // so the directory is noted before a walker exists and restored after its block has closed. A
    // return between the two would leave later relative paths pointing elsewhere.
    const CXString current = CFile::getCurrentDirectory();
    CXArray* names = nullptr;
    if (resolved.IsString()) {
        CFolder walker(window, resolved);
        names = walker.list(pattern);  // nothing when the folder could not be entered
    } else {
        CFolder walker(window);
        names = walker.list(pattern);
    }
    CFile::chDir(current);

    // The names are copied and the list is released before the first append, so the list is not
    // held while behaviours run. An entry is the resolved folder directly followed by the name;
    // with an empty folder it is the name alone.
    std::vector<CXString> entries;
    for (int i = 0; i < names->getSize(); ++i) entries.push_back(resolved + *names->stringAt(i));
    CFolder::releaseFilesList(names);

    CMC_ObjectHandle self(array);
    for (const CXString& entry : entries) {
        if (!self) break;
        CMC_String text(CXString("temp"), entry);
        array->add(&text);
    }
    return nullptr;
}

// --- Other arrays and the flag ------------------------------------------------------------------

CMC_Variable* CMC_Array_Runner::compare(CMC_Array* array, Container container, Parameters parameters) {
    bool named = false;
    CMC_Array* other = namedArray(container, parameters, &named);
    if (!named) return nullptr;
    // A name that leads to no ARRAY counts as different and gives false; compareArr is not reached
    // with null because && stops first.
    return CMC_VariableFactory::pooledBool(other != nullptr && array->compareArr(other));
}

CMC_Variable* CMC_Array_Runner::findAll(CMC_Array* array, Container container, Parameters parameters) {
    bool named = false;
    CMC_Array* target = namedArray(container, parameters, &named);
    if (!named) return nullptr;
    int total = 0;
    // The target and the searched array are watched apart, because either may go while the other
    // lives; they may also be the same object.
    CMC_ObjectHandle held(target);
    CMC_ObjectHandle self(array);
    // Values are searched in argument order: over 5, 7, 5 the values 5 and 7 append 0, 2 and then
    // 1. If the target is the array itself, the search for a later value also sees the indexes
    // appended for an earlier one. With no target the loop does not run and the total is 0.
    for (int a = 1; target != nullptr && a < parameterCount(parameters); ++a) {
        CMC_Variable* value = getParameter(parameters, a);
        // A missing value is skipped and the arguments after it still count; once the searched
        // array is gone, each further pass is skipped too.
        if (value == nullptr || !self) continue;
        // The indexes are all taken before anything is appended: the target may be the array itself.
        std::vector<int> indexes;
        total = tandrel::wrapAdd(total, array->findAll(value, indexes));
        for (int index : indexes) {
            // Only the appends stop when the target is gone; later searches go on, so the total
            // still covers them.
            if (!held) break;
            CMC_Integer temporary(index);
            target->add(&temporary);
        }
    }
    return CMC_VariableFactory::pooledInteger(total);
}

CMC_Variable* CMC_Array_Runner::copyTo(CMC_Array* array, Container container, Parameters parameters) {
    bool named = false;
    CMC_Array* target = namedArray(container, parameters, &named);
    if (target == nullptr) return nullptr;
    // The elements present at the call, also when the target is the array itself.
    const int count = array->getSize();
    CMC_ObjectHandle held(target);
    CMC_ObjectHandle self(array);
    // The count must not be read anew in the loop: when an array 1, 2 is copied to itself, each
    // append makes it longer and i would never catch up with the size. With the fixed count the
    // result is 1, 2, 1, 2.
    for (int i = 0; i < count && held && self; ++i) {
        CMC_Variable* element = array->get(i);
        // A behaviour may have removed elements during the copy, so get can give null before count
        // is reached; the copy then ends with what it has appended.
        if (element == nullptr) break;
        target->add(element);
    }
    return nullptr;
}

CMC_Variable* CMC_Array_Runner::sendOnChange(CMC_Array* array, Container, Parameters parameters) {
    // Called without arguments the method switches the flag on; an argument that is given but
    // unreadable leaves the flag as it was.
    bool send = true;
    if (parameterCount(parameters) > 0 && !readBool(parameters, 0, &send)) return nullptr;
    array->setSendOnChange(send);
    return nullptr;
}
