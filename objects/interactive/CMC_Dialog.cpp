#include "objects/interactive/CMC_Dialog.h"

#include "controls/CXDialog.h"
#include "script/CMC_ObjectsContainer.h"

CMC_Dialog::CMC_Dialog(CMC_ObjectsContainer* container, CMElement* element)
    : CMC_Object(container, element, TYPE), m_dialog(std::make_unique<CXDialog>(container)) {
    initializeBehaviours(container, element);
}

CMC_Dialog::CMC_Dialog(CMC_ObjectsContainer* container)
    : CMC_Object(CXString("temp"), TYPE), m_dialog(std::make_unique<CXDialog>(container)) {
    setScene(container);
}

CMC_Dialog::~CMC_Dialog() {
    releaseHandles();
    m_dialog.reset();
}

bool CMC_Dialog::done(bool flag) {
    // Nothing the dialog's strip or methods do calls back into scripts, so it may go at once.
    m_dialog.reset();
    return CMC_Object::done(flag);
}

CXString** CMC_Dialog::getBehavioursList() { return newEventList({"ONINIT", "ONDONE", "ONSIGNAL"}); }
