#pragma once
#include "graphics/_justify.h"
#include "script/CMC_Object.h"
#include "script/CMC_ObjectHandle.h"

#include <memory>

class CMC_Font;
class CMC_ObjectsContainer;
class CMElement;
class CMultilineText6;
class CRefreshScreen;
class CUnit6;
class CWindow;
class CXArchive;
class CXRect;

// TEXT (type 2006): a block of formatted, word-wrapped text placed in a
// rectangle by a horizontal and a vertical justification, drawn with the
// fonts of a FONT object. The object owns its engine text (a multi-line
// text), queues it on the window's refresh screen when the definition says
// TOCANVAS, and offers it as its graphics object, so that other objects'
// methods can name the TEXT. The definition's VJUSTIFY, HJUSTIFY, RECT,
// PRIORITY and FONT are kept as written; the binary form stores them with
// the queued and visible flags and the text, and reading it builds the
// engine text from them as the definition does.
//
// The FONT is held through a handle: when it is finished or destroyed the
// text drops its collection (it then measures 0 and draws nothing), so no
// text ever draws with fonts that are gone. Edit-box codes make boxes of the
// scene unit only for a text of a scene (or of an object inside one);
// texts of an episode or the application have no unit and make none.
class CMC_Text : public CMC_Object {
public:
    /// The type number.
    static constexpr int TYPE = 2006;

    /// From a definition element: reads the keys, builds the engine text, queues it (TOCANVAS), binds events.
    CMC_Text(CMC_ObjectsContainer* container, CMElement* element);
    /// An empty object named "temp" without engine text (the binary form fills it).
    explicit CMC_Text(CMC_ObjectsContainer* container);
    /// Invalidates the engine text's area, takes it off the refresh screen and deletes it.
    ~CMC_Text() override;

    /// Takes the engine text off the refresh screen (its area repainted) and deletes it, drops the FONT,
    /// then the common done ("ONDONE").
    bool done(bool flag) override;
    /// "ONINIT", "ONDONE", "ONSIGNAL", "ONCOLLISION", "ONCOLLISIONFINISHED" (the last two never fire).
    CXString** getBehavioursList() override;
    /// The common head, VJUSTIFY, HJUSTIFY, RECT, PRIORITY, FONT, queued, visible and the text; reading builds
    /// the engine text from them.
    void serialize(CXArchive* archive) override;
    /// The engine text.
    CGraphicsObject* graphicsObject() override;

    /// The engine text, or null (before the binary form is read, or once finished).
    CMultilineText6* getText() const { return m_text.get(); }
    /// The FONT whose collection the text draws with, or null.
    CMC_Font* getFontObject() const;
    /// Draws with the collection of the FONT of that name in the container; a name that finds no FONT with
    /// fonts changes nothing. Whether the font was set.
    bool setFont(CMC_ObjectsContainer* container, const CXString& name);
    /// The window's refresh screen, or null.
    CRefreshScreen* refreshScreen() const;

    /// The justification of a name, compared exactly: LEFT, RIGHT, CENTER, TOP, BOTTOM; anything else CENTER.
    static _justify resolveJustify(CXString name);

    /// The definition's VJUSTIFY text.
    const CXString& getVJustifyField() const { return m_vJustify; }
    /// The definition's HJUSTIFY text.
    const CXString& getHJustifyField() const { return m_hJustify; }
    /// The definition's RECT text.
    const CXString& getRectField() const { return m_rect; }
    /// The definition's PRIORITY.
    int getPriorityField() const { return m_priority; }
    /// The definition's FONT text.
    const CXString& getFontField() const { return m_fontName; }

private:
    // A handle to the FONT whose end takes its collection off the engine text.
    class FontHandle : public CMC_ObjectHandle {
    public:
        explicit FontHandle(CMC_Text* text) : m_text(text) {}
    protected:
        void objectDestroyed() override;
    private:
        CMC_Text* m_text;
    };

    // Builds the engine text from the fields, the text and the flags (the definition's steps).
    void build(CMC_ObjectsContainer* container, const CXString& text, bool hypertext, bool queued, bool visible);
    // The rectangle of the RECT text: the bounding box of the graphics object of that name, else four numbers.
    CXRect resolveRect(CMC_ObjectsContainer* container) const;
    // The FONT of that name with its fonts, or null.
    static CMC_Font* findFont(CMC_ObjectsContainer* container, const CXString& name);
    // The unit that makes the text's edit boxes: the scene unit for a scene's objects, else null.
    static CUnit6* unitFor(CMC_ObjectsContainer* container);
    // Invalidates the engine text, takes it off the screen and deletes it.
    void letGo();

    CWindow* m_window = nullptr;
    std::unique_ptr<CMultilineText6> m_text;
    CXString m_vJustify;
    CXString m_hJustify;
    CXString m_rect;
    int m_priority = 0;
    CXString m_fontName;
    FontHandle m_font{this};
};
