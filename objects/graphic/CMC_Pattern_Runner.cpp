/*
 * Carries out PATTERN's script methods by turning a method number and a parameter list into calls
 * on the object's CPattern. Control enters at run, which checks the target, fetches the pattern
 * and either calls it directly or goes through a helper that fills in optional arguments. Objects
 * named in a call are looked up in the caller's container. Single answers come from the variable
 * factory's pool, while the multi-value ones are appended to an ARRAY the script names. Appending
 * can set off script reactions, so the helpers finish reading the pattern before the first value
 * goes in.
 */
#include "objects/graphic/CMC_Pattern_Runner.h"

#include "core/WrapInt.h"
#include "graphics/CPattern.h"
#include "objects/graphic/CMC_GraphicMethods.h"
#include "objects/graphic/CMC_Pattern.h"
#include "script/CMC_Array.h"
#include "script/CMC_Behaviour_Entry.h"
#include "script/CMC_Integer.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_String.h"
#include "script/CMC_VariableFactory.h"

#include <cstdint>
#include <vector>

namespace {

using M = CMC_GraphicMethods;
using tandrel::wrapAdd;
using tandrel::wrapMul;
using tandrel::wrapSub;

// The numbers must agree with the Method enum, since run switches on the enum while scripts arrive
// through these names. A method added after SETPOSITION also needs the upper bound of run's range
// check moved, or its number falls through to the common run.
constexpr CMC_Runner::MethodName kNames[] = {
    {"ADD", 1},        {"SETGRID", 2},      {"MOVE", 3},         {"GETGRAPHICSAT", 4},
    {"REMOVE", 5},     {"GETALIASAT", 6},   {"GETINFOAT", 7},    {"GETALIASINFO", 8},
    {"GETCELLCORD", 9}, {"GETALIASATCELL", 10}, {"SETPOSITION", 11},
};

// One value to append to an ARRAY: a text or a number.
struct Value {
    // Selects the member that counts: text when true, number when false. The other one is ignored
    // by appendAll.
    bool isText;
    int number;
    CXString text;
};

// Appends the values, in order, to the ARRAY of that name; anything else of that name, or nothing, is left
// alone. The array's change handling may end it between two values: the rest are then dropped.
void appendAll(CMC_ObjectsContainer* container, const CXString& name, const std::vector<Value>& values) {
    // The type is compared before the cast in the loop, which has no check of its own.
    CMC_Object* found = container->getObject(name);
    if (found == nullptr || found->getType() != CMC_ObjectTypes::ARRAY) return;
    CMC_ObjectHandle hold(found);
    for (const Value& v : values) {
        // The pointer is fetched from the handle anew on each turn, because the add of the turn
        // before may have ended the array. A pointer kept from before the loop could dangle.
        auto* array = static_cast<CMC_Array*>(hold.get());
        if (array == nullptr) return;
        if (v.isText) {
            CMC_String* text = CMC_VariableFactory::allocString();
            // A failed allocation stops the whole append; values added before it stay in the
            // array.
            if (text == nullptr) return;
            text->setValue(v.text);
            array->add(text);
        } else {
            CMC_Integer* number = CMC_VariableFactory::allocInteger();
            if (number == nullptr) return;
            number->setValue(v.number);
            array->add(number);
        }
    }
}

// A division that truncates toward zero, 0 for a divisor of 0, wrapped to 32 bits (INT_MIN / -1 included).
int divide(int a, int b) {
    if (b == 0) return 0;
    // Dividing in 64 bits avoids the overflow of INT_MIN / -1: the quotient 2147483648 fits there
    // and wraps back to INT_MIN. Truncation means -5 / 32 gives 0 and -40 / 32 gives -1.
    return static_cast<int>(static_cast<uint32_t>(static_cast<int64_t>(a) / b));
}

// Turns a missing text into the word "NULL", so a script asking for an alias gets a text in either
// case.
CMC_Variable* textOrNull(const CXString* text) {
    return CMC_VariableFactory::pooledText(text != nullptr ? *text : CXString("NULL"));
}

} // namespace

void CMC_Pattern_Runner::prepareMthHashSet() {
    CMC_Runner::prepareMthHashSet();
    registerMethods(kNames);
}

bool CMC_Pattern_Runner::registerWithFactory() {
    return CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pPatternRunner,
                                             CMC_RunnerFactory::make<CMC_Pattern_Runner>);
}

CMC_Result CMC_Pattern_Runner::run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                                   CXVector* parameters) {
    auto* object = dynamic_cast<CMC_Pattern*>(target);
    // A target of another type, a missing container or a number outside 1 to 11 goes to the common
    // run. Past this point the cases can use the container without checking it.
    if (object == nullptr || container == nullptr || method < ADD || method > SETPOSITION)
        return CMC_Runner::run(method, target, container, parameters);
    CPattern* pattern = object->getPattern();
    // An object built for the binary form has no pattern at first; a method called on it then does
    // nothing and answers no value.
    if (pattern == nullptr) return nullptr;
    // Both helpers read an argument at the moment they are called, so a case touches just the
    // arguments it names.
    auto number = [this, parameters](int i) { return M::intArg(this, parameters, i); };
    auto flag = [this, parameters](int i) { return M::boolArg(this, parameters, i); };
    switch (method) {
        case ADD: add(pattern, container, parameters); return nullptr;
        case SETGRID: pattern->setGrid(CXSize(number(0), number(1))); return nullptr;
        case MOVE: pattern->move(number(0), number(1)); return nullptr;
        case GETGRAPHICSAT: return getGraphicsAt(pattern, container, parameters);
        case REMOVE: remove(pattern, parameters); return nullptr;
        case GETALIASAT:
            return textOrNull(pattern->getGraphicsObjectAlias(number(0), number(1), flag(2), flag(3)));
        case GETINFOAT:
            appendInfo(pattern, pattern->getEntryAt(number(0), number(1), 0, flag(2), flag(3)), container,
                       M::textArg(this, parameters, 4));
            return nullptr;
        case GETALIASINFO:
            appendInfo(pattern, pattern->getAliasEntry(M::textArg(this, parameters, 0)), container,
                       M::textArg(this, parameters, 1));
            return nullptr;
        case GETCELLCORD: return getCellCord(pattern, container, parameters);
        case GETALIASATCELL: {
            // The layer is optional and falls back to 0, as it does for ADD and REMOVE.
            const int layer = M::count(parameters) >= 3 ? number(2) : 0;
            CPatternEntry* entry = pattern->get(number(0), number(1), layer);
            return textOrNull(entry != nullptr ? &entry->getAlias() : nullptr);
        }
        case SETPOSITION: pattern->SetPosition(number(0), number(1)); return nullptr;
        default: return nullptr;
    }
}

void CMC_Pattern_Runner::add(CPattern* pattern, CMC_ObjectsContainer* container, CXVector* parameters) {
    const CXString alias = M::textArg(this, parameters, 0);
    const int column = M::intArg(this, parameters, 1);
    const int row = M::intArg(this, parameters, 2);
    const CXString name = M::textArg(this, parameters, 3);
    const int order = M::intArg(this, parameters, 4);
    const int layer = M::count(parameters) >= 6 ? M::intArg(this, parameters, 5) : 0;
    CGraphicsObject* object = container->getGraphicsObject(name);
    // A name without a graphics object leaves the grid as it was, and the script gets no sign of
    // it.
    if (object != nullptr) pattern->add(alias, column, row, layer, object, order, CXString());
}

void CMC_Pattern_Runner::remove(CPattern* pattern, CXVector* parameters) {
    // The first argument is read once: an INTEGER names a cell, anything else an alias.
    CMC_Variable* first = getParameter(parameters, 0);
    // Without a first argument there is no alias to remove.
    if (first == nullptr) return;
    // The variable's type decides, not its content: REMOVE(2, 1) empties column 2, row 1 of layer
    // 0, while REMOVE("2") looks for the alias "2".
    if (first->getType() == CMC_ObjectTypes::INTEGER) {
        const int column = static_cast<CMC_Integer*>(first)->getValue();
        const int layer = M::count(parameters) >= 3 ? M::intArg(this, parameters, 2) : 0;
        pattern->remove(column, M::intArg(this, parameters, 1), layer);
        return;
    }
    pattern->remove(CMC_Behaviour_Entry::getStringValue(first));
}

CMC_Variable* CMC_Pattern_Runner::getGraphicsAt(CPattern* pattern, CMC_ObjectsContainer* container,
                                                CXVector* parameters) {
    const int count = M::count(parameters);
    // Without a fifth argument the layer passed is -1, not the 0 that the methods addressing a
    // cell use. Keep the two defaults apart when sharing code between them.
    const int layer = count >= 5 ? M::intArg(this, parameters, 4) : -1;
    const int threshold = count >= 6 ? M::intArg(this, parameters, 5) : 0;
    CGraphicsObject* hit = pattern->getGraphicsObject(M::intArg(this, parameters, 0), M::intArg(this, parameters, 1),
                                                      M::boolArg(this, parameters, 2), M::boolArg(this, parameters, 3),
                                                      layer, threshold);
    // The answer is the object's name as the container knows it, not the alias it was added under;
    // GETALIASAT answers the alias.
    return CMC_VariableFactory::pooledText(hit != nullptr ? container->getGraphicsObjectName(hit, true)
                                                          : CXString("NULL"));
}

CMC_Variable* CMC_Pattern_Runner::getCellCord(CPattern* pattern, CMC_ObjectsContainer* container,
                                              CXVector* parameters) {
    const CXPoint at = pattern->GetPosition();
    // The point becomes relative to the pattern's corner. With the pattern at (100, 50), cells of
    // 32 by 32 and the point (170, 90), x is 70 and y is 40, which gives column 2 and row 1.
    const int x = wrapSub(M::intArg(this, parameters, 0), at.x);
    const int y = wrapSub(M::intArg(this, parameters, 1), at.y);
    // Both far edges count as on the pattern.
    const bool on = x >= 0 && x <= pattern->Width() && y >= 0 && y <= pattern->Height();
    // A cell size of 0 (SETGRID) gives 0 for its axis.
    const CXSize cell = pattern->getGrid();
    // These numbers can name a cell that does not exist. On a pattern 320 wide with cells of 32, x
    // = 320 still counts as on the pattern but gives column 10, one past the ten columns 0 to 9.
    // An x of -5 gives column 0 although the answer is false.
    const int column = divide(x, cell.width), row = divide(y, cell.height);
    // The answer is taken before the ARRAY hears of anything.
    CMC_Variable* answer = CMC_VariableFactory::pooledBool(on);
    // Column and row are appended even when the point is off the pattern, so the array grows by
    // two whatever the answer.
    appendAll(container, M::textArg(this, parameters, 2), {{false, column, {}}, {false, row, {}}});
    return answer;
}

void CMC_Pattern_Runner::appendInfo(CPattern* pattern, CPatternEntry* entry, CMC_ObjectsContainer* container,
                                    const CXString& arrayName) {
    // No entry means no values: the array keeps its length, which is how a script can tell that
    // nothing was found.
    if (entry == nullptr) return;
    // Everything is read before the first value goes in: the array's change handling may change the grid.
    CGraphicsObject* object = entry->getObject();
    const CXPoint at = pattern->GetPosition();
    const CXSize cell = pattern->getGrid();
    const int width = object->getWidth(), height = object->getHeight();
    const int column = entry->getColumn(), row = entry->getRow();
    // The centre is worked out from the cell, taking the picture to start at the cell's corner;
    // the picture's own position is not read. With the pattern at x = 100, column 2, cells 32 wide
    // and a picture 21 wide, it is 100 + 64 + 10 = 174.
    const int centreX = wrapAdd(wrapAdd(at.x, wrapMul(column, cell.width)), width / 2);
    const int centreY = wrapAdd(wrapAdd(at.y, wrapMul(row, cell.height)), height / 2);
    // Scripts depend on this order: alias, column, row, width, height, centre x, centre y. Values
    // already in the array stay in front of them.
    appendAll(container, arrayName,
              {{true, 0, entry->getAlias()}, {false, column, {}}, {false, row, {}}, {false, width, {}},
               {false, height, {}}, {false, centreX, {}}, {false, centreY, {}}});
}
