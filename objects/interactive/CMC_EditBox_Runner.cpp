/*
 * Maps the EDITBOX method names to numbers and runs them on the object's engine edit box. A call
 * passes three gates in turn before the switch: the target's type and the method's range, the
 * presence of a box, and the number of arguments. The cases can therefore read their arguments
 * without further tests. GETTEXT alone returns a value; the other methods return null.
 */
#include "objects/interactive/CMC_EditBox_Runner.h"

#include "controls/CEditBox6.h"
#include "core/CXRect.h"
#include "graphics/CRefreshScreen.h"
#include "objects/graphic/CMC_GraphicMethods.h"
#include "objects/interactive/CMC_EditBox.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_Variable.h"
#include "script/CMC_VariableFactory.h"

namespace {

using M = CMC_GraphicMethods;

// The numbers are written out here but named in the Method enum, and run() uses the enum, so the
// two must be changed together.
constexpr CMC_Runner::MethodName kNames[] = {
    {"SETTEXT", 1},     {"GETTEXT", 2},      {"ACTIVE", 3},        {"DEACTIVE", 4},  {"ENABLE", 5},
    {"DISABLE", 6},     {"ADDTEXT", 7},      {"MOVE", 8},          {"SETPOSITION", 9}, {"SETPRIORITY", 10},
    {"SETCURSORPOS", 11}, {"SETRECT", 12},   {"SETCOLOR", 13},     {"SETREADONLY", 14}, {"ENABLENL", 15},
};

// The arguments each method needs.
int needed(int method) {
    // A method not listed counts as needing no arguments, so a new one that reads arguments must
    // be added here or run() will read them unchecked.
    switch (method) {
        case CMC_EditBox_Runner::SETTEXT:
        case CMC_EditBox_Runner::ADDTEXT:
        case CMC_EditBox_Runner::SETPRIORITY:
        case CMC_EditBox_Runner::SETCURSORPOS:
        case CMC_EditBox_Runner::SETREADONLY:
        case CMC_EditBox_Runner::ENABLENL: return 1;
        case CMC_EditBox_Runner::MOVE:
        case CMC_EditBox_Runner::SETPOSITION: return 2;
        case CMC_EditBox_Runner::SETCOLOR: return 3;
        case CMC_EditBox_Runner::SETRECT: return 4;
        default: return 0;
    }
}

} // namespace

void CMC_EditBox_Runner::prepareMthHashSet() {
    CMC_Runner::prepareMthHashSet();
    registerMethods(kNames);
}

bool CMC_EditBox_Runner::registerWithFactory() {
    return CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pEditBoxRunner,
                                             CMC_RunnerFactory::make<CMC_EditBox_Runner>);
}

CMC_Result CMC_EditBox_Runner::run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                                   CXVector* parameters) {
    auto* object = dynamic_cast<CMC_EditBox*>(target);
    // The range test relies on SETTEXT being the lowest number, 1, and ENABLENL the highest, 15;
    // 16 would go to the common run.
    if (object == nullptr || method < SETTEXT || method > ENABLENL)
        return CMC_Runner::run(method, target, container, parameters);
    CEditBox6* box = object->getEditBox();
    if (box == nullptr) {
        // A script that uses the result still gets a text value when there is no box, not a null
        // result.
        if (method == GETTEXT) return CMC_VariableFactory::pooledText(CXString());
        return nullptr;
    }
    // A short call is dropped whole, not filled up with defaults: SETRECT with three arguments
    // gives 3 < 4 and leaves the rectangle alone. Extra arguments are ignored.
    if (M::count(parameters) < needed(method)) return nullptr;
    auto integer = [&](int i) { return M::intArg(this, parameters, i); };
    switch (method) {
        case SETTEXT: box->setText(M::textArg(this, parameters, 0)); return nullptr;
        case GETTEXT: return CMC_VariableFactory::pooledText(box->getText());
        case ACTIVE: box->activate(true); return nullptr;
        case DEACTIVE: box->activate(false); return nullptr;
        case ENABLE: box->enable(true); return nullptr;
        case DISABLE: box->enable(false); return nullptr;
        // Appending replaces the whole text: with "ab" in the box and "cd" as argument, setText()
        // gets "abcd", so whatever setText() does to a new text applies here too.
        case ADDTEXT: box->setText(box->getText() + M::textArg(this, parameters, 0)); return nullptr;
        case MOVE: box->move(CXPoint(integer(0), integer(1))); return nullptr;
        case SETPOSITION: box->setPosition(CXPoint(integer(0), integer(1))); return nullptr;
        case SETPRIORITY: box->setPriority(integer(0)); return nullptr;
        case SETCURSORPOS: box->setCursorPos(integer(0)); return nullptr;
        case SETRECT: box->setRect(CXRect(integer(0), integer(1), integer(2), integer(3))); return nullptr;
        case SETCOLOR: {
            // The pixel format follows the screen depth at the time of the call. Only a depth of
            // 15 selects the 15-bit packing; another depth, or no screen, selects the 16-bit one.
            // Components wrap and are not clamped: 300 becomes 44 and -1 becomes 255.
            CRefreshScreen* screen = M::screenOf(container);
            const bool fifteen = screen != nullptr && screen->GetBpp() == 15;
            // Only the low eight bits of each component count; the 16-bit value goes on sign-extended.
            box->setColor(M::packColour(integer(0) & 0xFF, integer(1) & 0xFF, integer(2) & 0xFF, fifteen));
            return nullptr;
        }
        case SETREADONLY: box->setReadOnly(M::boolArg(this, parameters, 0)); return nullptr;
        case ENABLENL: box->enableNewLine(M::boolArg(this, parameters, 0)); return nullptr;
        default: return nullptr;
    }
}
