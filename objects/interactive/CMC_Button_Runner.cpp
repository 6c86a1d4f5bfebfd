/*
 * Carries out script calls on a BUTTON by turning method numbers into calls on its engine button.
 * prepareMthHashSet registers the names with their numbers, and run takes such a number, finds the
 * CButton behind the target and reads the arguments through the CMC_GraphicMethods helpers.
 * Graphics travel as object names in both directions: graphicArg turns a name into a graphic,
 * ownerName a graphic into a name. Changes reach the engine button alone, not the definition the
 * BUTTON keeps for its stored form.
 */
#include "objects/interactive/CMC_Button_Runner.h"

#include "controls/CButton.h"
#include "core/CXRect.h"
#include "graphics/CGraphicsObject.h"
#include "objects/graphic/CMC_GraphicMethods.h"
#include "objects/interactive/CMC_Button.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_Variable.h"
#include "script/CMC_VariableFactory.h"

namespace {

using M = CMC_GraphicMethods;

// The numbers must equal those of the Method enum, because run switches on them.
constexpr CMC_Runner::MethodName kNames[] = {
    {"SETRECT", 1},       {"ENABLE", 2},      {"DISABLE", 3},     {"ENABLEDRAGGING", 4},
    {"DISABLEDRAGGING", 5}, {"DISABLEBUTVISIBLE", 6}, {"ACCENT", 7}, {"SETSTD", 8},
    {"SETONMOVE", 9},     {"SETONCLICK", 10}, {"SETPRIORITY", 11}, {"GETPRIORITY", 12},
    {"GETSTD", 13},       {"GETONMOVE", 14},  {"GETONCLICK", 15}, {"SYN", 16},
};

// The graphic of the script object named by argument i, looked up from the calling statement's container.
CGraphicsObject* graphicArg(CMC_Runner* runner, CMC_ObjectsContainer* container, CXVector* arguments, int i) {
    // An empty name or a missing container gives null, which the setters below hand to the engine
    // button as it is.
    const CXString name = M::textArg(runner, arguments, i);
    return container != nullptr && name.IsString() ? container->getGraphicsObject(name) : nullptr;
}

// The name of the object that shows the graphic ("UNKNOWN" for none).
CMC_Result ownerName(CMC_ObjectsContainer* container, CGraphicsObject* graphic) {
    return CMC_VariableFactory::pooledText(container != nullptr ? container->getGraphicsObjectName(graphic, true)
                                                                : CXString("UNKNOWN"));
}

} // namespace

// The common names go in first; the base run handles the numbers that belong to them.
void CMC_Button_Runner::prepareMthHashSet() {
    CMC_Runner::prepareMthHashSet();
    registerMethods(kNames);
}

bool CMC_Button_Runner::registerWithFactory() {
    return CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pButtonRunner,
                                             CMC_RunnerFactory::make<CMC_Button_Runner>);
}

CMC_Result CMC_Button_Runner::run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                                  CXVector* parameters) {
    auto* object = dynamic_cast<CMC_Button*>(target);
    // The range test relies on SETRECT being the lowest number and SYN the highest, so a method
    // numbered above SYN would go to the base run until this bound is moved.
    if (object == nullptr || method < SETRECT || method > SYN)
        return CMC_Runner::run(method, target, container, parameters);
    CButton* button = object->getButton();
    // The GET methods still answer with a value of their usual type, so a script that uses the
    // result gets 0 or a text; the other methods return no value.
    if (button == nullptr) {
        // A BUTTON that CREATE made has nothing to act on.
        if (method == GETPRIORITY) return CMC_VariableFactory::pooledInteger(0);
        if (method == GETSTD || method == GETONMOVE || method == GETONCLICK)
            return CMC_VariableFactory::pooledText(CXString("UNKNOWN"));
        return nullptr;
    }
    const int count = M::count(parameters);
    switch (method) {
        case SETRECT:
            // One argument names a graphic whose bounding box becomes the clickable area; if none
            // is found, the area becomes empty. Four or more are read as numbers, of which the
            // first four count, while none, two or three leave the area as it was.
            if (count == 1) {
                CGraphicsObject* shape = graphicArg(this, container, parameters, 0);
                button->SetActiveRect(shape != nullptr ? shape->GetBoundingBox() : CXRect(0, 0, 0, 0));
            } else if (count >= 4) {
                button->SetActiveRect(CXRect(M::intArg(this, parameters, 0), M::intArg(this, parameters, 1),
                                             M::intArg(this, parameters, 2), M::intArg(this, parameters, 3)));
            }
            return nullptr;
        case ENABLE: button->Enable(true); return nullptr;
        case DISABLE: button->Enable(false); return nullptr;
        case ENABLEDRAGGING: button->EnableDragging(true); return nullptr;
        case DISABLEDRAGGING: button->EnableDragging(false); return nullptr;
        case DISABLEBUTVISIBLE: button->DisableButVisible(); return nullptr;
        case ACCENT:
            if (count < 1) return nullptr;
            // The second argument is optional and counts as false when left out.
            button->Accent(graphicArg(this, container, parameters, 0), count > 1 && M::boolArg(this, parameters, 1));
            return nullptr;
        case SETSTD: {
            if (count < 1) return nullptr;
            // The previous face leaves the screen unless told otherwise; the hit test is pixel-exact by default.
            const bool removeOld = count > 1 ? M::boolArg(this, parameters, 1) : true;
            // Left out, this is false. A call with just a name therefore passes removeOld true and
            // boxOnly false, the same values createButton uses for the standard face.
            const bool boxOnly = count > 2 && M::boolArg(this, parameters, 2);
            button->Set(graphicArg(this, container, parameters, 0), nullptr, removeOld, boxOnly);
            return nullptr;
        }
        case SETONMOVE:
            if (count < 1) return nullptr;
            // SetOnMove takes face and sound together, so the current sound is read back and
            // passed again; otherwise changing the face would drop it. SETONCLICK does the same
            // with the click sound.
            button->SetOnMove(graphicArg(this, container, parameters, 0), button->GetSOOnMove());
            return nullptr;
        case SETONCLICK:
            if (count < 1) return nullptr;
            button->SetOnClick(graphicArg(this, container, parameters, 0), button->GetSOOnClick());
            return nullptr;
        case SETPRIORITY:
            if (count >= 1) button->setPriority(M::intArg(this, parameters, 0));
            return nullptr;
        case GETPRIORITY: return CMC_VariableFactory::pooledInteger(button->getPriority());
        // The engine button knows only the graphic, so the answer is the name of the script object
        // found for it from the calling container, which need not be the name a script once passed
        // in.
        case GETSTD: return ownerName(container, button->GetStandard());
        case GETONMOVE: return ownerName(container, button->GetOnMove());
        case GETONCLICK: return ownerName(container, button->GetOnClick());
        case SYN: button->SYN(); return nullptr;
        default: return nullptr;
    }
}
