#pragma once
#include "core/CXRect.h"
#include "core/CXString.h"
#include "script/CMC_Object.h"
#include "script/CMC_ObjectHandle.h"
#include "shell/CEditBoxNotifier.h"

#include <memory>

class CEditBox6;
class CMC_Font;
class CMC_ObjectsContainer;
class CMElement;
class CUnit6;
class CXArchive;

// EDITBOX (type 2009): a text-input field of the shared scene unit. The
// object owns one engine edit box, made by the unit from the definition
// (RECT: a graphics object's bounding box or four numbers; PRIORITY; TEXT;
// FONT, the FONT whose collection draws the text; CURSOR, a graphics object
// shown as the caret instead of the unit's), and turns what the box tells
// its notifiers into "ONFOCUSON", "ONFOCUSOFF", "ONCHANGED", "ONENTER" and
// "ONESC". The stored form keeps the font name, the box's rectangle and text
// as they stand, and the cursor name; reading it builds the box at priority 0.
//
// A FONT that names no FONT with fonts builds no box: the methods then do
// nothing and GETTEXT gives "". The FONT is held through a handle, and its
// end takes its fonts off the box. CLONE makes nothing.
class CMC_EditBox : public CMC_Object, public CEditBoxNotifier {
public:
    /// The script type number.
    static constexpr int TYPE = 2009;

    /// From a definition element: the keys read, the box made by the shared scene unit, the element's
    /// events bound last.
    CMC_EditBox(CMC_ObjectsContainer* container, CMElement* element);
    /// An empty EDITBOX named "temp" without a box (its stored form builds one).
    explicit CMC_EditBox(CMC_ObjectsContainer* container);
    /// Stops listening to the box first (so no "ONFOCUSOFF" fires), then takes it out of the unit and
    /// deletes it.
    ~CMC_EditBox() override;

    using CMC_Object::onSignal;

    /// Takes the box out of the game (it leaves the unit and the listeners, loses the focus quietly and is
    /// hidden; it is deleted with the object) and lets go of the FONT, then the common done ("ONDONE").
    bool done(bool flag) override;
    /// The eight events of the type.
    CXString** getBehavioursList() override;
    /// The common head, the font name, the box's rectangle, its text and the cursor name; reading builds
    /// the box from them.
    void serialize(CXArchive* archive) override;

    /// The engine box, or null (no FONT, before the stored form is read, or once finished).
    CEditBox6* getEditBox() const { return m_box.get(); }
    /// The FONT value.
    const CXString& getFontName() const { return m_fontName; }
    /// The CURSOR value.
    const CXString& getCursorName() const { return m_cursorName; }

    /// Fires "ONFOCUSON" when bound.
    void onFocusOn(CEditBox6* box) override;
    /// Fires "ONFOCUSOFF" when bound.
    void onFocusOff(CEditBox6* box) override;
    /// Fires "ONCHANGED" when bound.
    void onChanged(CEditBox6* box) override;
    /// Fires "ONENTER" when bound.
    void onEnter(CEditBox6* box) override;
    /// Fires "ONESC" when bound.
    void onEsc(CEditBox6* box) override;

private:
    // Event indexes in the order of getBehavioursList.
    enum Event { ONINIT, ONDONE, ONSIGNAL, ONFOCUSON, ONFOCUSOFF, ONCHANGED, ONENTER, ONESC };

    // A handle to the FONT whose end takes its fonts off the box.
    class FontHandle : public CMC_ObjectHandle {
    public:
        explicit FontHandle(CMC_EditBox* owner) : m_owner(owner) {}
    protected:
        void objectDestroyed() override;
    private:
        CMC_EditBox* m_owner;
    };

    // The rectangle of a RECT text: the bounding box of the graphics object of that name, else four numbers.
    static CXRect resolveRect(CMC_ObjectsContainer* container, const CXString& rect);
    // Builds the box from the names, the rectangle, the priority and the text (nothing without a FONT).
    void build(CMC_ObjectsContainer* container, CXRect rectangle, int priority, const CXString& text);
    // Takes the box out of the unit and deletes it, without telling this object.
    void letGo();
    // Fires the event under its plain name when a binding was made for it.
    void fire(Event event, const char* name);

    std::unique_ptr<CEditBox6> m_box;
    CXString m_fontName;
    CXString m_cursorName;
    FontHandle m_font{this};
};
