/*
 * Carries out script calls on a DIALOG by passing them to the engine dialog the object owns. SHOW
 * and HIDE act on it directly, while SETBACKGROUND and ADD first look up the object named by their
 * first argument in the calling container and pass on its engine picture, button or text. The
 * engine dialog is fetched anew on each call, so nothing is kept between calls.
 */
#include "objects/interactive/CMC_Dialog_Runner.h"

#include "controls/CXDialog.h"
#include "graphics/CImage.h"
#include "graphics/CMultilineText6.h"
#include "media/CAnimo6.h"
#include "objects/graphic/CMC_Animo.h"
#include "objects/graphic/CMC_GraphicMethods.h"
#include "objects/graphic/CMC_Image.h"
#include "objects/graphic/CMC_Text.h"
#include "objects/interactive/CMC_Button.h"
#include "objects/interactive/CMC_Dialog.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_RunnerFactory.h"

namespace {

using M = CMC_GraphicMethods;

// Each name is paired with the number that run() switches on. A further method needs a row here,
// an enumerator, a wider range test in run() and its own case there, because ADD is handled by the
// default branch.
constexpr CMC_Runner::MethodName kNames[] = {
    {"SHOW", CMC_Dialog_Runner::SHOW},
    {"HIDE", CMC_Dialog_Runner::HIDE},
    {"SETBACKGROUND", CMC_Dialog_Runner::SETBACKGROUND},
    {"ADD", CMC_Dialog_Runner::ADD},
};

// The object named by the first argument in the container, or null.
CMC_Object* namedObject(CMC_Runner* runner, CMC_ObjectsContainer* container, CXVector* parameters) {
    // The count is tested before the argument is read, so a call without arguments gives null,
    // just as a call without a container does.
    if (container == nullptr || M::count(parameters) < 1) return nullptr;
    return container->getObject(M::textArg(runner, parameters, 0));
}

// The picture an IMAGE or ANIMO shows, or null for other objects.
CGraphicsObject* pictureOf(CMC_Object* object) {
    // dynamic_cast turns a null object into null, so a failed lookup passes through both tests and
    // comes out as null.
    if (auto* image = dynamic_cast<CMC_Image*>(object)) return image->getImage();
    if (auto* animo = dynamic_cast<CMC_Animo*>(object)) return animo->getAnimo();
    return nullptr;
}

} // namespace

void CMC_Dialog_Runner::prepareMthHashSet() {
    CMC_Runner::prepareMthHashSet();
    registerMethods(kNames);
}

bool CMC_Dialog_Runner::registerWithFactory() {
    return CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pDialogRunner,
                                             CMC_RunnerFactory::make<CMC_Dialog_Runner>);
}

CMC_Result CMC_Dialog_Runner::run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                                  CXVector* parameters) {
    auto* object = dynamic_cast<CMC_Dialog*>(target);
    // SHOW is 1 and ADD is 4, so 0 or 5 goes to the common run, as does a target that is no
    // DIALOG.
    if (object == nullptr || method < SHOW || method > ADD)
        return CMC_Runner::run(method, target, container, parameters);
    CXDialog* dialog = object->getDialog();
    // The engine dialog is gone once the DIALOG is done, yet script calls may still name the
    // object.
    if (dialog == nullptr) return nullptr;
    switch (method) {
        case SHOW: dialog->show(); return nullptr;
        case HIDE: dialog->hide(); return nullptr;
        case SETBACKGROUND: {
            CGraphicsObject* picture = pictureOf(namedObject(this, container, parameters));
            // When the name gives no picture, the present background stays; it is not cleared.
            if (picture != nullptr) dialog->setBackground(picture);
            return nullptr;
        }
        default: {
            CMC_Object* item = namedObject(this, container, parameters);
            // Each kind hands over a different engine object, so the type is tested step by step.
            // A null item fails all the tests and adds nothing.
            if (auto* button = dynamic_cast<CMC_Button*>(item)) {
                dialog->add(button->getButton());
            } else if (auto* text = dynamic_cast<CMC_Text*>(item)) {
                dialog->add(text->getText());
            } else if (CGraphicsObject* picture = pictureOf(item)) {
                dialog->add(picture);
            }
            return nullptr;
        }
    }
}
