#pragma once
#include "script/CMC_Object.h"

#include <memory>

class CMC_ObjectsContainer;
class CMElement;
class CXDialog;

// DIALOG (type 2013): a panel of images, animations, texts and buttons of a
// scene that the player drags by a strip along the top of its background and
// that scripts show and hide as a whole. The object owns one engine dialog
// (CXDialog), which its methods fill, show and hide. It has no properties of
// its own besides its event bindings, fires only the common events, and its
// stored form is the common head alone (the dialog's contents are not
// stored): one read from a scene's binary form starts with an empty engine
// dialog, as one built from a definition does. It makes no copies.
class CMC_Dialog : public CMC_Object {
public:
    /// The script type number.
    static constexpr int TYPE = 2013;

    /// Made from a definition element: an empty engine dialog over the container, the element's events
    /// bound last.
    CMC_Dialog(CMC_ObjectsContainer* container, CMElement* element);
    /// An object named "temp" with an empty engine dialog over the container, which the binary form then
    /// names and binds.
    explicit CMC_Dialog(CMC_ObjectsContainer* container);
    /// Deletes the engine dialog (its strip leaves the window; the items stay with their owners).
    ~CMC_Dialog() override;

    /// Deletes the engine dialog (nothing reaches it any more), then the common done ("ONDONE").
    bool done(bool flag) override;
    /// "ONINIT", "ONDONE", "ONSIGNAL".
    CXString** getBehavioursList() override;
    /// The engine dialog, or null once the object is done.
    CXDialog* getDialog() const { return m_dialog.get(); }

private:
    std::unique_ptr<CXDialog> m_dialog;
};
