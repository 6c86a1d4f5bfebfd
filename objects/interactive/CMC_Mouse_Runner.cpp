/*
 * Turns script calls on a MOUSE into work on the object, its window or the shared cursor
 * confinement. The name table gives each method its number, and run switches on that number,
 * reading the arguments through CMC_GraphicMethods. Presses and releases made by a script take
 * another way: inject hands them to the window's own button handlers and does not touch the
 * object. The button queries likewise go past the object and read the input device through the
 * window. Both need a container with a window; the first then does nothing and the second answers
 * false.
 */
#include "objects/interactive/CMC_Mouse_Runner.h"

#include "objects/graphic/CMC_GraphicMethods.h"
#include "objects/interactive/CMC_Mouse.h"
#include "platform/InputSystem.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_Variable.h"
#include "script/CMC_VariableFactory.h"
#include "shell/CWindow.h"

#include <cstddef>

namespace {

using M = CMC_GraphicMethods;

// These numbers must equal the Method enum in the header, because run picks its case by the enum
// while a script's name is turned into a number here.
constexpr CMC_Runner::MethodName kNames[] = {
    {"SHOW", 1},           {"HIDE", 2},           {"ENABLE", 3},          {"DISABLE", 4},
    {"GETPOSX", 5},        {"GETPOSY", 6},        {"GETLASTCLICKPOSX", 7}, {"GETLASTCLICKPOSY", 8},
    {"SET", 9},            {"SETPOSITION", 10},   {"MOVE", 11},           {"CLICK", 12},
    {"ENABLESIGNAL", 13},  {"DISABLESIGNAL", 14}, {"MOUSERELEASE", 15},   {"SETCLIPRECT", 16},
    {"LOCKACTIVECURSOR", 17}, {"ISLBUTTONDOWN", 18}, {"ISRBUTTONDOWN", 19}, {"SETACTIVERECT", 20},
};

// A null container and a container without a window both give null, so callers need a single test.
CWindow* windowOf(CMC_ObjectsContainer* container) { return container != nullptr ? container->getWindow() : nullptr; }

// Whether the mouse button (0 left, 1 right) is down as the system sees it.
bool buttonDown(CMC_ObjectsContainer* container, int button) {
    CWindow* window = windowOf(container);
    if (window == nullptr) return false;
    // The mouse device's state holds its eight buttons first.
    return (window->getDIIfc()->mouse().state()[static_cast<std::size_t>(button)] & 0x80) != 0;
}

} // namespace

void CMC_Mouse_Runner::prepareMthHashSet() {
    CMC_Runner::prepareMthHashSet();
    registerMethods(kNames);
}

bool CMC_Mouse_Runner::registerWithFactory() {
    return CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pMouseRunner,
                                             CMC_RunnerFactory::make<CMC_Mouse_Runner>);
}

// The point needs two arguments and the button is an optional third. The press flag only chooses
// between the down and the up handler, so CLICK and MOUSERELEASE read their arguments alike. CLICK
// alone leaves the button pressed as far as the window's handlers are told, until a MOUSERELEASE
// or a real release follows.
void CMC_Mouse_Runner::inject(bool press, CMC_ObjectsContainer* container, CXVector* parameters) {
    CWindow* window = windowOf(container);
    if (window == nullptr || M::count(parameters) < 2) return;
    const CXPoint point(M::intArg(this, parameters, 0), M::intArg(this, parameters, 1));
    // Two arguments mean the left button. A third that equals none of the three names matches no
    // branch below, and nothing is injected.
    const CXString button = M::count(parameters) > 2 ? M::textArg(this, parameters, 2) : CXString("LEFT");
    if (button.equals(CXString("LEFT"))) {
        if (press) window->OnLButtonDown(point, 0);
        else window->OnLButtonUp(point, 0);
    } else if (button.equals(CXString("MIDDLE"))) {
        if (press) window->OnMButtonDown(point, 0);
        else window->OnMButtonUp(point, 0);
    } else if (button.equals(CXString("RIGHT"))) {
        if (press) window->OnRButtonDown(point, 0);
        else window->OnRButtonUp(point, 0);
    }
}

CMC_Result CMC_Mouse_Runner::run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                                 CXVector* parameters) {
    auto* mouse = dynamic_cast<CMC_Mouse*>(target);
    // The cast gives null for a null target as well as for another type. The range test relies on
    // SHOW being the lowest number and SETACTIVERECT the highest, so a method numbered 21 would go
    // to the common run until this bound is moved.
    if (mouse == nullptr || method < SHOW || method > SETACTIVERECT)
        return CMC_Runner::run(method, target, container, parameters);
    const int count = M::count(parameters);
    switch (method) {
        case SHOW: mouse->show(); return nullptr;
        case HIDE: mouse->hide(); return nullptr;
        case ENABLE: mouse->enable(); return nullptr;
        case DISABLE: mouse->disable(); return nullptr;
        case GETPOSX: return CMC_VariableFactory::pooledInteger(mouse->getPosition().x);
        case GETPOSY: return CMC_VariableFactory::pooledInteger(mouse->getPosition().y);
        case GETLASTCLICKPOSX: return CMC_VariableFactory::pooledInteger(mouse->getLastClickPosition().x);
        case GETLASTCLICKPOSY: return CMC_VariableFactory::pooledInteger(mouse->getLastClickPosition().y);
        case SET:
            if (count < 1) return nullptr;
            // The argument's type picks the overload: the integer 2 and the text "WAIT" both ask
            // for the wait cursor.
            if (M::isIntegerArg(this, parameters, 0)) mouse->set(M::intArg(this, parameters, 0));
            else mouse->set(M::textArg(this, parameters, 0));
            return nullptr;
        case SETPOSITION:
            if (count >= 2) mouse->setPosition(M::intArg(this, parameters, 0), M::intArg(this, parameters, 1));
            return nullptr;
        case MOVE:
            if (count >= 2) mouse->move(CXPoint(M::intArg(this, parameters, 0), M::intArg(this, parameters, 1)));
            return nullptr;
        case CLICK: inject(true, container, parameters); return nullptr;
        case MOUSERELEASE: inject(false, container, parameters); return nullptr;
        case ENABLESIGNAL: mouse->enableSignal(); return nullptr;
        case DISABLESIGNAL: mouse->disableSignal(); return nullptr;
        case SETCLIPRECT: {
            if (count < 4) return nullptr;
            const int l = M::intArg(this, parameters, 0), t = M::intArg(this, parameters, 1);
            const int r = M::intArg(this, parameters, 2), b = M::intArg(this, parameters, 3);
            // Four zeros lift the confinement and also clear the stored rectangle, so a later
            // restore finds nothing to apply. One value other than zero is enough to miss this
            // case: 0, 0, 0, 10 goes to setClipRect.
            if (l == 0 && t == 0 && r == 0 && b == 0) CMC_Mouse::reset(true);
            else mouse->setClipRect(l, t, r, b);
            return nullptr;
        }
        case LOCKACTIVECURSOR:
            if (count >= 1 && windowOf(container) != nullptr)
                windowOf(container)->lockActiveCursor(M::boolArg(this, parameters, 0));
            return nullptr;
        // Both queries read the device's state, not the last button the MOUSE recorded, so they do
        // not depend on its being enabled or on its signals.
        case ISLBUTTONDOWN: return CMC_VariableFactory::pooledBool(buttonDown(container, 0));
        case ISRBUTTONDOWN: return CMC_VariableFactory::pooledBool(buttonDown(container, 1));
        case SETACTIVERECT:
            // Four zeros need no case of their own here, unlike in SETCLIPRECT: they are stored as
            // they are, and an empty rectangle filters nothing.
            if (count >= 4)
                mouse->setActiveRect(CXRect(M::intArg(this, parameters, 0), M::intArg(this, parameters, 1),
                                            M::intArg(this, parameters, 2), M::intArg(this, parameters, 3)));
            return nullptr;
        default: return nullptr;
    }
}
