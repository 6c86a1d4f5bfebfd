#pragma once
#include "core/CXString.h"
#include "script/CMC_Object.h"
#include "script/CMC_ObjectHandle.h"
#include "shell/CControlNotifier.h"

class CButton;
class CMC_ObjectsContainer;
class CMC_Scene;
class CMC_Sound;
class CMElement;
class CXArchive;

// BUTTON (type 2001): a clickable button made of graphics and sounds that
// other script objects own (IMAGE, ANIMO, ... and SOUND). The object owns one
// engine button, which shows the standard, on-move and pressed faces, plays
// the sounds and carries drags through the shared scene unit; the object is
// one of its control notifiers and turns what it hears into events under
// their plain names ("ONFOCUSON", "ONCLICKED", "ONSTARTDRAGGING", ...). At a
// drag's start the scene records the name of the object that owns the
// dragged graphic, and forgets it at the end.
//
// The definition (the nine names, ENABLE, DRAGGABLE, PRIORITY) is read when
// the engine button is built and written to the stored form as it stands;
// the methods change the engine button only. The engine button borrows its
// graphics and sounds: it never takes them off the screen or frees them.
// A graphic that its owner frees leaves the engine button by itself (it
// watches its graphics); the engine button holds a SOUND's sound as lent
// through that SOUND, whose end clears it, so the button never plays what
// is gone.
class CMC_Button : public CMC_Object, public CControlNotifier {
public:
    /// The script type number.
    static constexpr int TYPE = 2001;

    /// What the definition gave, kept for the stored form.
    struct Definition {
        CXString accent, standard, onMove, onClick;
        CXString soundStandard, soundOnMove, soundOnClick;
        CXString drag, rect;
        bool enabled = false;
        bool draggable = false;
        int priority = 0;
    };

    /// Built from a definition element: the keys read, the engine button built and tested against the
    /// mouse, the element's events bound last.
    CMC_Button(CMC_ObjectsContainer* container, CMElement* element);
    /// An empty BUTTON without owner or engine button (its stored form builds one; CREATE never does).
    explicit CMC_Button(CMC_ObjectsContainer* container);
    /// Wraps an engine button made elsewhere (taken over, deleted with the object) under the name, owned by
    /// the container, listening to it.
    CMC_Button(CMC_ObjectsContainer* container, CButton* button, const CXString& name);
    /// Deletes the engine button (its hot spot leaves the window); the borrowed graphics and sounds stay.
    ~CMC_Button() override;

    using CMC_Object::clone;
    using CMC_Object::onSignal;

    /// Takes the engine button out of the game (its hot spot routes nothing, it plays no sound, this object
    /// hears nothing from it; it is deleted with the object), then the common done ("ONDONE").
    bool done(bool flag) override;

    /// A BUTTON named "cloned" around a copy of the engine button (same looks and sounds, priority 71, no
    /// clickable area, no unit); null without an engine button.
    CXObject* clone() override;
    /// The twelve events of the type.
    CXString** getBehavioursList() override;
    /// The definition fields of the stored form, written or read by the archive's direction; reading builds
    /// the engine button.
    void serialize(CXArchive* archive) override;

    /// The engine button, or null.
    CButton* getButton() const { return m_button; }
    /// The definition as read.
    const Definition& definition() const { return m_definition; }

    /// The scene's CREATEOBJECT "BUTTON": an enabled engine button with no area, in the scene's unit and
    /// telling it its events, wrapped under the name (not yet registered in the scene); null without a scene.
    static CMC_Button* createForScene(CMC_Scene* scene, const CXString& name);

    /// Nothing (a move over the button has no event of its own).
    void onControlOnMove(CControl* control, CXPoint point) override;
    /// Fires "ONFOCUSON".
    void onControlFocusOn(CControl* control, CXPoint point) override;
    /// Fires "ONFOCUSOFF".
    void onControlFocusOff(CControl* control, CXPoint point) override;
    /// Fires "ONCLICKED".
    void onControlClicked(CControl* control, CXPoint point) override;
    /// Fires "ONRELEASED".
    void onControlReleased(CControl* control, CXPoint point) override;
    /// Fires "ONACTION".
    void onControlAction(CControl* control, CXPoint point) override;
    /// Nothing (a right press has no event).
    void onControlPopup(CControl* control, CXPoint point) override;
    /// Records the dragged graphic's owner as the scene's dragged name, then fires "ONSTARTDRAGGING".
    void onStartDragging(CControl* control, CXPoint point) override;
    /// Fires "ONDRAGGING".
    void onDragging(CControl* control, CXPoint point) override;
    /// Fires "ONENDDRAGGING", then clears the scene's dragged name while this object lives.
    void onEndDragging(CControl* control, CXPoint point) override;

private:
    // Event indexes in the order of getBehavioursList.
    enum Event {
        ONINIT, ONDONE, ONSIGNAL, ONFOCUSON, ONFOCUSOFF, ONPAUSED, ONCLICKED, ONRELEASED, ONACTION,
        ONSTARTDRAGGING, ONDRAGGING, ONENDDRAGGING
    };

    // Builds the engine button from the definition.
    void createButton();
    // The SOUND of that name through the owner and its parents, or null.
    CMC_Sound* findSound(const CXString& name);
    // Fires the event under its plain name when a binding was made for it.
    void fire(Event event, const char* name);
    // The scene of the owning container, or null.
    CMC_Scene* ownerScene();

    CButton* m_button = nullptr;
    Definition m_definition;
};
