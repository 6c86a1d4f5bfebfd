/*
 * Carries out CANVASOBSERVER's script methods on the refresh screen its object is registered with.
 * run checks the target and the number, takes the screen from the object and switches on the
 * method; once the object is done there is no screen, and these methods answer nothing. Names in
 * the arguments are looked up in the container passed to run. SETBACKGROUND, MOVEBKG and SETBKGPOS
 * mark the whole screen for repainting, while REDRAW also asks the window to redraw.
 */
#include "objects/graphic/CMC_CanvasObserver_Runner.h"

#include "graphics/CRefreshScreen.h"
#include "objects/graphic/CMC_CanvasObserver.h"
#include "objects/graphic/CMC_Canvas_Runner.h"
#include "objects/graphic/CMC_GraphicMethods.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_Variable.h"
#include "script/CMC_VariableFactory.h"
#include "shell/CWindow.h"

namespace {

using M = CMC_GraphicMethods;

// The numbers must agree with the Method enum, since run switches on the enum while scripts reach
// the methods by these names.
constexpr CMC_Runner::MethodName kNames[] = {
    {"REFRESH", 1}, {"ADD", 2},     {"REMOVE", 3},        {"SETBACKGROUND", 4}, {"GETGRAPHICSAT", 5},
    {"MOVEBKG", 6}, {"SETBKGPOS", 7}, {"SAVE", 8},        {"ENABLENOTIFY", 9},  {"REDRAW", 10},
    {"GETBPP", 11}, {"PASTE", 12},  {"GETGRAPHICSAT2", 13},
};

// The cast selects the overload of Invalidate that takes a rectangle pointer; null there means no
// limit to a part of the screen.
void wholeScreen(CRefreshScreen* screen) { screen->Invalidate(static_cast<CXRect*>(nullptr)); }

} // namespace

void CMC_CanvasObserver_Runner::prepareMthHashSet() {
    CMC_Runner::prepareMthHashSet();
    registerMethods(kNames);
}

bool CMC_CanvasObserver_Runner::registerWithFactory() {
    return CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pCORunner,
                                             CMC_RunnerFactory::make<CMC_CanvasObserver_Runner>);
}

CMC_Result CMC_CanvasObserver_Runner::run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                                          CXVector* parameters) {
    auto* object = dynamic_cast<CMC_CanvasObserver*>(target);
    // The range test relies on REFRESH and GETGRAPHICSAT2 being the lowest and highest numbers. A
    // method added above 13 needs the upper bound moved, or it would go to the common run.
    if (object == nullptr || container == nullptr || method < REFRESH || method > GETGRAPHICSAT2)
        return CMC_Runner::run(method, target, container, parameters);
    CRefreshScreen* screen = object->getCanvas();
    if (screen == nullptr) return nullptr;
    auto number = [this, parameters](int i) { return M::intArg(this, parameters, i); };
    auto name = [this, parameters](int i) { return M::textArg(this, parameters, i); };
    switch (method) {
        case REFRESH: wholeScreen(screen); return nullptr;
        case ADD: {
            // The screen itself (a CANVASOBSERVER's name) is never queued on itself.
            CGraphicsObject* graphic = container->getGraphicsObject(name(0));
            // With just a name the graphic is queued at priority 1000; a second argument of 5
            // queues it at 5.
            if (graphic != screen) screen->put(graphic, M::count(parameters) > 1 ? number(1) : 1000);
            return nullptr;
        }
        case REMOVE:
            if (CGraphicsObject* graphic = container->getGraphicsObject(name(0))) *screen >> graphic;
            return nullptr;
        case SETBACKGROUND: {
            const CXString named = name(0);
            // A graphic of that name known to the container wins. Only when there is none is the
            // name itself handed to the screen.
            CGraphicsObject* graphic = container->getGraphicsObject(named);
            if (graphic == screen) return nullptr;
            if (graphic != nullptr) screen->SetBackground(graphic);
            else screen->SetBackground(named);
            wholeScreen(screen);
            return nullptr;
        }
        case GETGRAPHICSAT: return graphicsAt(object, container, parameters, false);
        case GETGRAPHICSAT2: return graphicsAt(object, container, parameters, true);
        case MOVEBKG:
            if (CGraphicsObject* background = screen->getBackgroundIfc()) {
                background->Move(number(0), number(1));
                wholeScreen(screen);
            }
            return nullptr;
        case SETBKGPOS:
            if (CGraphicsObject* background = screen->getBackgroundIfc()) {
                background->setPosition(number(0), number(1));
                wholeScreen(screen);
            }
            return nullptr;
        // The picture saved is the one the last repaint drew into. Before the first repaint it is
        // null, and saveCopy returns at once.
        case SAVE: CMC_Canvas_Runner::saveCopy(screen->getLastDestination(), this, container, parameters); return nullptr;
        case ENABLENOTIFY: object->enableNotify(M::boolArg(this, parameters, 0)); return nullptr;
        case REDRAW:
            wholeScreen(screen);
            // From inside a repaint (ONUPDATE, ONUPDATED) the frame being drawn takes the whole screen.
            if (!screen->isRepainting())
                if (CWindow* window = container->getWindow()) window->Redraw(false);
            return nullptr;
        case GETBPP: return CMC_VariableFactory::pooledInteger(screen->GetBpp());
        case PASTE: paste(screen, container, parameters); return nullptr;
        default: return nullptr;
    }
}

CMC_Variable* CMC_CanvasObserver_Runner::graphicsAt(CMC_CanvasObserver* object, CMC_ObjectsContainer* container,
                                                    CXVector* parameters, bool withParents) {
    const int count = M::count(parameters);
    const bool visibleOnly = count > 2 && M::boolArg(this, parameters, 2);
    // The two limits count only as a pair. Arguments (10, 20, TRUE, 5) search with -1 and -1,
    // while (10, 20, TRUE, 5, 9) search with 5 and 9.
    const int minPriority = count > 4 ? M::intArg(this, parameters, 3) : -1;
    const int maxPriority = count > 4 ? M::intArg(this, parameters, 4) : -1;
    const bool boxOnly = count > 5 && M::boolArg(this, parameters, 5);
    const CXString found = object->getGraphicsAt(container, M::intArg(this, parameters, 0), M::intArg(this, parameters, 1),
                                                 visibleOnly, minPriority, maxPriority, boxOnly, withParents);
    // A script gets the text NULL instead of an empty string when no name was found.
    return CMC_VariableFactory::pooledText(found.GetLength() > 0 ? found : CXString("NULL"));
}

void CMC_CanvasObserver_Runner::paste(CRefreshScreen* screen, CMC_ObjectsContainer* container, CXVector* parameters) {
    CGraphicsObject* background = screen->getBackgroundIfc();
    CGraphicsObject* graphic = container->getGraphicsObject(M::textArg(this, parameters, 0));
    // The background cannot be drawn onto itself, and the screen, which is the graphic of a
    // CANVASOBSERVER, cannot be pasted either.
    if (background == nullptr || graphic == nullptr || graphic == background || graphic == screen) return;
    const CXPoint position = graphic->GetPosition();
    // The graphic is drawn at its own position, so it is moved for the stamp and then put back.
    // One standing at (50, 60) and pasted at (10, 20) is set to (10, 20), drawn, and set to (50,
    // 60) again.
    graphic->setPosition(M::intArg(this, parameters, 1), M::intArg(this, parameters, 2));
    graphic->redraw(background);
    graphic->setPosition(position.x, position.y);
}
