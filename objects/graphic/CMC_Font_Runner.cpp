/*
 * Carries out FONT's script methods on a CMC_Font. The table built by prepareMthHashSet gives each
 * name its number, and run checks target and number before it acts. A colour change goes through
 * the object to its fonts and then repaints the window, while the other setters touch only the
 * collection.
 */
#include "objects/graphic/CMC_Font_Runner.h"

#include "graphics/CFontCollection.h"
#include "graphics/CRefreshScreen.h"
#include "objects/graphic/CMC_Font.h"
#include "objects/graphic/CMC_GraphicMethods.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_Variable.h"
#include "script/CMC_VariableFactory.h"
#include "shell/CWindow.h"

namespace {

using M = CMC_GraphicMethods;

// Kept equal to enum Method; run also relies on SETCOLOR being the lowest number and GETHEIGHT the
// highest.
constexpr CMC_Runner::MethodName kNames[] = {
    {"SETCOLOR", 1}, {"SETSTYLE", 2}, {"SETFAMILY", 3}, {"SETSIZE", 4}, {"GETHEIGHT", 5},
};

} // namespace

void CMC_Font_Runner::prepareMthHashSet() {
    CMC_Runner::prepareMthHashSet();
    registerMethods(kNames);
}

bool CMC_Font_Runner::registerWithFactory() {
    return CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pFontRunner, CMC_RunnerFactory::make<CMC_Font_Runner>);
}

CMC_Result CMC_Font_Runner::run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                                CXVector* parameters) {
    auto* object = dynamic_cast<CMC_Font*>(target);
    // A target that is not a FONT goes to the common run too, even with a number from 1 to 5.
    if (object == nullptr || method < SETCOLOR || method > GETHEIGHT)
        return CMC_Runner::run(method, target, container, parameters);
    if (method == GETHEIGHT) return CMC_VariableFactory::pooledInteger(object->getHeight());
    // Null once the FONT is finished or before its binary form is read; the setters that use it
    // then do nothing.
    CFontCollection* collection = object->getFont();
    switch (method) {
        case SETCOLOR: {
            CRefreshScreen* screen = M::screenOf(container);
            // The colour is packed for the screen's depth at the time of the call. Without a
            // screen the flag is false, as for any depth other than 15.
            const bool fifteen = screen != nullptr && screen->GetBpp() == 15;
            object->setDefaultColor(M::packColour(M::intArg(this, parameters, 0), M::intArg(this, parameters, 1),
                                                  M::intArg(this, parameters, 2), fifteen));
            // No area is given, since texts using the font may stand anywhere in the window.
            if (container != nullptr && container->getWindow() != nullptr) container->getWindow()->Invalidate();
            return nullptr;
        }
        case SETSTYLE:
            if (collection != nullptr) collection->setFamily(M::textArg(this, parameters, 0));
            return nullptr;
        case SETFAMILY:
            if (collection != nullptr) collection->setStyle(M::textArg(this, parameters, 0));
            return nullptr;
        case SETSIZE:
            if (collection != nullptr) collection->setSize(M::intArg(this, parameters, 0));
            return nullptr;
        default: return nullptr;
    }
}
