/*
 * Builds, keeps and takes down the engine text behind a TEXT object. The definition and the binary
 * form both fill the same fields and then call build, which replaces any earlier engine text. The
 * refresh screen holds only a plain pointer to the text, so letGo takes it off the screen before
 * deleting it. The FONT belongs to someone else and is watched through m_font, whose notice makes
 * the text drop the fonts in time.
 */
#include "objects/graphic/CMC_Text.h"

#include "core/CXArchive.h"
#include "core/CXRect.h"
#include "graphics/CFontCollection.h"
#include "graphics/CMultilineText6.h"
#include "graphics/CRefreshScreen.h"
#include "objects/graphic/CMC_Font.h"
#include "objects/graphic/CMC_GraphicMethods.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_Scene.h"
#include "script/CMElement.h"
#include "script/CMProperty.h"
#include "shell/CWindow.h"

CMC_Text::CMC_Text(CMC_ObjectsContainer* container, CMElement* element) : CMC_Object(container, element, TYPE) {
    m_window = container != nullptr ? container->getWindow() : nullptr;
    // Without an element these defaults still build an engine text: empty, hidden and not queued.
    bool toCanvas = false, visible = false, hypertext = false;
    CXString text;
    if (element != nullptr) {
        toCanvas = element->getPropertyBoolValue(CXString("TOCANVAS"));
        visible = element->getPropertyBoolValue(CXString("VISIBLE"));
        text = element->getPropertyValue(CXString("TEXT"));
        hypertext = element->getPropertyBoolValue(CXString("HYPERTEXT"));
        m_vJustify = element->getPropertyValue(CXString("VJUSTIFY"));
        m_hJustify = element->getPropertyValue(CXString("HJUSTIFY"));
        m_rect = element->getPropertyValue(CXString("RECT"));
        m_priority = element->getPropertyIntValue(CXString("PRIORITY"));
        m_fontName = element->getPropertyValue(CXString("FONT"));
    }
    build(container, text, hypertext, toCanvas, visible);
    // Events are bound last, when the engine text already stands.
    initializeBehaviours(container, element);
}

CMC_Text::CMC_Text(CMC_ObjectsContainer* container) : CMC_Object(CXString("temp"), TYPE) {
    m_window = container != nullptr ? container->getWindow() : nullptr;
}

CMC_Text::~CMC_Text() {
    releaseHandles();
    // The FONT handle is dropped first, so no notice from the FONT can arrive while the text is
    // being taken down.
    m_font.reset();
    letGo();
}

// ---------------------------------------------------------------- building

_justify CMC_Text::resolveJustify(CXString name) {
    if (name.equals(CXString("LEFT"))) return JUSTIFY_LEFT;
    if (name.equals(CXString("RIGHT"))) return JUSTIFY_RIGHT;
    if (name.equals(CXString("CENTER"))) return JUSTIFY_CENTER;
    if (name.equals(CXString("TOP"))) return JUSTIFY_TOP;
    if (name.equals(CXString("BOTTOM"))) return JUSTIFY_BOTTOM;
    return JUSTIFY_CENTER;
}

CMC_Font* CMC_Text::findFont(CMC_ObjectsContainer* container, const CXString& name) {
    if (container == nullptr || !name.IsString()) return nullptr;
    auto* font = dynamic_cast<CMC_Font*>(container->getObject(name));
    // A FONT object that has no fonts counts as not found, so callers may use getFont() of the
    // result without a test.
    return font != nullptr && font->getFont() != nullptr ? font : nullptr;
}

CUnit6* CMC_Text::unitFor(CMC_ObjectsContainer* container) {
    if (container == nullptr) return nullptr;
    // The scene unit empties its list of boxes whenever a scene ends: a text that outlives the scene (an
    // episode's, the application's) would be left with boxes the unit no longer knows, so it makes none.
    const int type = container->getType();
    if (type == CMC_ObjectTypes::EPISODE || type == CMC_ObjectTypes::APPLICATION) return nullptr;
    CMC_Scene* scene = CMC_GraphicMethods::sceneOf(container);
    // The type of the scene found is checked too: anything other than a SCENE gives no unit, even
    // when the container passed the test above.
    return scene != nullptr && scene->getType() == CMC_ObjectTypes::SCENE ? scene->getUnit() : nullptr;
}

CXRect CMC_Text::resolveRect(CMC_ObjectsContainer* container) const {
    if (container != nullptr && m_rect.IsString()) {
        // The text is tried as a name first and read as numbers only when no graphics object
        // answers to it. The box is taken once, so the text does not follow the named object if
        // that moves later.
        if (CGraphicsObject* named = container->getGraphicsObject(m_rect)) return named->GetBoundingBox();
    }
    return CMProperty(CXString("RECT"), m_rect).getRectValue();
}

void CMC_Text::build(CMC_ObjectsContainer* container, const CXString& text, bool hypertext, bool queued,
                     bool visible) {
    // From here until the new engine text is made, getText() and graphicsObject() give null.
    letGo();
    m_font.reset();
    const _justify horizontal = resolveJustify(m_hJustify);
    const _justify vertical = resolveJustify(m_vJustify);
    CMC_Font* font = findFont(container, m_fontName);
    const CXRect rectangle = resolveRect(container);
    m_text = std::make_unique<CMultilineText6>(m_window, hypertext, unitFor(container));
    // Rectangle, justification and font are in place before the text is set, and the text is
    // complete before it is queued and shown.
    m_text->setJustify(rectangle, horizontal, vertical);
    if (font != nullptr) {
        // The handle is set along with the fonts: without it the end of the FONT would go
        // unnoticed and the text would keep drawing with fonts that are gone.
        m_font.reset(font);
        m_text->setFont(font->getFont());
    }
    m_text->setText(text);
    CRefreshScreen* screen = refreshScreen();
    // A text that is not queued, or has no screen, still exists and can be reached by other
    // objects through graphicsObject().
    if (queued && screen != nullptr) screen->put(m_text.get(), m_priority);
    m_text->Visible(visible);
}

// ---------------------------------------------------------------- the font

CMC_Font* CMC_Text::getFontObject() const { return static_cast<CMC_Font*>(m_font.get()); }

bool CMC_Text::setFont(CMC_ObjectsContainer* container, const CXString& name) {
    CMC_Font* font = findFont(container, name);
    // Both tests come before any change, so on failure the text keeps its old FONT and the handle
    // to it.
    if (font == nullptr || m_text == nullptr) return false;
    m_font.reset(font);
    m_text->setFont(font->getFont());
    return true;
}

void CMC_Text::FontHandle::objectDestroyed() {
    // The FONT's fonts are about to go: the text stops drawing with them, and its old area is repainted.
    CMultilineText6* text = m_text->m_text.get();
    if (text == nullptr) return;
    // This must come before the font is taken away: without fonts the text measures 0, and the
    // area it used to cover could no longer be told.
    text->Invalidate();
    text->setFont(nullptr);
}

// ---------------------------------------------------------------- lifetime

CRefreshScreen* CMC_Text::refreshScreen() const { return CMC_GraphicMethods::windowScreen(m_window); }

void CMC_Text::letGo() {
    // Ownership moves to a local, so m_text is already null while the steps below run, and a
    // second call finds nothing to do. The engine text is deleted when the local goes at the end
    // of the function.
    std::unique_ptr<CMultilineText6> text = std::move(m_text);
    if (text == nullptr) return;
    // What it covered is repainted without it.
    text->Invalidate();
    // The screen must forget the pointer before the text is deleted, or it would go on drawing
    // freed memory.
    if (CRefreshScreen* screen = refreshScreen()) *screen >> text.get();
}

bool CMC_Text::done(bool flag) {
    // Off the screen and out of whatever draws it; nothing can reach it any more.
    letGo();
    m_font.reset();
    return CMC_Object::done(flag);
}

CXString** CMC_Text::getBehavioursList() {
    return newEventList({"ONINIT", "ONDONE", "ONSIGNAL", "ONCOLLISION", "ONCOLLISIONFINISHED"});
}

CGraphicsObject* CMC_Text::graphicsObject() { return m_text.get(); }

void CMC_Text::serialize(CXArchive* archive) {
    if (archive == nullptr) return;
    CMC_Object::serialize(archive);
    if (archive->isStoring()) {
        CRefreshScreen* screen = refreshScreen();
        // The flag comes from the screen as it is now, where -1 means not queued, and not from the
        // definition's TOCANVAS; visibility and text are likewise the current ones.
        const bool queued = m_text != nullptr && screen != nullptr && screen->GetPriority(m_text.get()) != -1;
        const bool visible = m_text != nullptr && m_text->IsVisible();
        const CXString text = m_text != nullptr ? m_text->getText() : CXString();
        *archive << m_vJustify << m_hJustify << m_rect << m_priority << m_fontName << queued << visible << text;
        return;
    }
    // Everything is read into locals, in exactly the order it was stored, and taken over only when
    // the whole read succeeded. A failed read leaves these fields and the present engine text
    // alone.
    CXString vJustify, hJustify, rect, fontName, text;
    int priority = 0;
    bool queued = false, visible = false;
    *archive >> &vJustify >> &hJustify >> &rect >> &priority >> &fontName >> &queued >> &visible >> &text;
    if (archive->failed()) return;
    m_vJustify = vJustify;
    m_hJustify = hJustify;
    m_rect = rect;
    m_priority = priority;
    m_fontName = fontName;
    CMC_ObjectsContainer* container = getScene();
    // The window given at construction is kept; the scene's is used only when there was none.
    if (m_window == nullptr && container != nullptr) m_window = container->getWindow();
    build(container, text, false, queued, visible);
}
