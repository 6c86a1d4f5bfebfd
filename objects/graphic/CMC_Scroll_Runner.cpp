/*
 * Maps SCROLL's script methods onto CMC_Scroll, reading the arguments and choosing the sign and
 * axis of each scroll step. After run has checked the target, each case makes one call on the
 * object. Cases that change the viewport or shift everything then mark the window dirty, because
 * those CMC_Scroll methods do not; the four scroll steps skip this, as scroll does it itself.
 */
#include "objects/graphic/CMC_Scroll_Runner.h"

#include "core/WrapInt.h"
#include "objects/graphic/CMC_GraphicMethods.h"
#include "objects/graphic/CMC_Scroll.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_RunnerFactory.h"
#include "shell/CWindow.h"

namespace {

using M = CMC_GraphicMethods;

// The numbers must match the Method enum, which run switches on.
constexpr CMC_Runner::MethodName kNames[] = {
    {"ADD", 1},         {"REMOVE", 2},      {"SCROLLUP", 3},     {"SCROLLDOWN", 4}, {"SCROLLLEFT", 5},
    {"SCROLLRIGHT", 6}, {"SETVIEWPORT", 7}, {"MOVEVIEWPORT", 8}, {"MOVE", 9},       {"INVALIDATE", 10},
};

} // namespace

void CMC_Scroll_Runner::prepareMthHashSet() {
    CMC_Runner::prepareMthHashSet();
    registerMethods(kNames);
}

bool CMC_Scroll_Runner::registerWithFactory() {
    return CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pScrollRunner,
                                             CMC_RunnerFactory::make<CMC_Scroll_Runner>);
}

CMC_Result CMC_Scroll_Runner::run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                                  CXVector* parameters) {
    auto* scroll = dynamic_cast<CMC_Scroll*>(target);
    if (scroll == nullptr || container == nullptr || method < ADD || method > INVALIDATE)
        return CMC_Runner::run(method, target, container, parameters);
    // The steps that move the viewport or everything mark the caller's whole screen dirty.
    auto wholeScreen = [container] {
        // This is the window of the container the call came from, which may have none.
        if (CWindow* window = container->getWindow()) window->Invalidate();
    };
    auto number = [this, parameters](int i) { return M::intArg(this, parameters, i); };
    switch (method) {
        // A lookup that finds nothing hands over null, which add ignores.
        case ADD: scroll->add(container->getGraphicsObject(M::textArg(this, parameters, 0))); break;
        case REMOVE: scroll->remove(M::textArg(this, parameters, 0)); break;
        // Screen y grows downward, so up is negative: SCROLLUP with 10 moves the objects by (0,
        // -10), and SCROLLLEFT with 10 by (-10, 0).
        case SCROLLUP: scroll->scroll(0, tandrel::wrapNeg(number(0))); break;
        case SCROLLDOWN: scroll->scroll(0, number(0)); break;
        case SCROLLLEFT: scroll->scroll(tandrel::wrapNeg(number(0)), 0); break;
        case SCROLLRIGHT: scroll->scroll(number(0), 0); break;
        case SETVIEWPORT:
            scroll->setViewport(CXRect(number(0), number(1), number(2), number(3)));
            wholeScreen();
            break;
        case MOVEVIEWPORT:
            scroll->moveViewport(number(0), number(1));
            wholeScreen();
            break;
        case MOVE:
            scroll->move(number(0), number(1));
            wholeScreen();
            break;
        case INVALIDATE:
            scroll->invalidate();
            wholeScreen();
            break;
        default: break;
    }
    return nullptr;
}
