/*
 * Keeps an edited string, a caret index, a text graphic, a button and a blink timer in step. Key
 * and character events count only while the box is active, and clicks merely ask the scene unit to
 * move the focus, which comes back through activate. An edit changes the string and index first,
 * then redraws the text and places the caret, because both steps read the stored values. A change
 * of rectangle likewise stores it before the layout is redone. Listeners may delete the box while
 * being told of an event, so telling them comes last.
 */
#include "controls/CEditBox6.h"

#include "controls/CButton.h"
#include "core/WrapInt.h"
#include "graphics/CGraphicsObject.h"
#include "graphics/CMultilineText6.h"
#include "graphics/CRefreshScreen.h"
#include "graphics/CSimpleFont6.h"
#include "graphics/CText6.h"
#include "shell/CEditBoxNotifier.h"
#include "shell/CUnit6.h"
#include "shell/CWindow.h"
#include "shell/CXTimer.h"

#include <algorithm>
#include <cstdint>

using tandrel::wrapAdd;
using tandrel::wrapSub;

namespace {

// DirectInput codes of the editing keys.
constexpr int KEY_ESCAPE = 1;
constexpr int KEY_BACKSPACE = 14;
constexpr int KEY_ENTER = 28;
constexpr int KEY_HOME = 199;
constexpr int KEY_LEFT = 203;
constexpr int KEY_RIGHT = 205;
constexpr int KEY_END = 207;
constexpr int KEY_DELETE = 211;

// The priority of the box among the window's mouse listeners (just above the scene unit's).
constexpr int MOUSE_PRIORITY = 100001;

// The line separator of the text.
constexpr char SEPARATOR = '|';

// The int nearest to a 64-bit value.
int clampInt(int64_t value) {
    // The clamp comes before the cast, so the narrowing cannot wrap: 2147483650 becomes
    // 2147483647.
    return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

} // namespace

CEditBox6::CEditBox6(CWindow* window, CUnit6* unit, CSimpleFont6* font, CXRect rectangle, int priority,
                     const CXString& text)
    : m_window(window),
      m_unit(unit),
      m_rect(rectangle),
      m_text(text.view()),
      m_font(font),
      m_timerId(CXTimer::newId()),
      m_alive(std::make_shared<bool>(true)) {
    m_button = std::make_unique<CButton>(window, rectangle, 0, nullptr);
    // Without this entry the button's clicks would not reach onControlAction, the box's way of
    // asking for the focus.
    m_button->addNotifier(this);
    m_button->setUnit(unit);

    m_textGraphic = std::make_unique<CMultilineText6>(window, false, nullptr);
    m_textGraphic->setFont(font);
    m_textGraphic->setJustify(m_rect, JUSTIFY_LEFT, JUSTIFY_TOP);
    showText();
    m_textGraphic->Visible(true);
    m_textGraphic->SetClippingRect(CXRect(0, 0, m_rect.Width(), m_rect.Height()));
    if (CRefreshScreen* canvas = screen()) canvas->put(m_textGraphic.get(), priority);

    if (m_window != nullptr) {
        m_window->registerKeyListener(this);
        m_window->registerMouseListener(this, MOUSE_PRIORITY);
    }
}

// The flag falls first, so a notify loop further up the stack stops. The listeners, the unit and
// the timer then let go of the box before its parts are freed.
CEditBox6::~CEditBox6() {
    *m_alive = false;
    if (m_window != nullptr) {
        m_window->removeKeyListener(this);
        m_window->removeMouseListener(this);
    }
    if (m_unit != nullptr) m_unit->removeEditBox(this);
    m_unit = nullptr;
    m_active = false;
    blink(false);
    // Whoever still listens hears that the box is gone from the focus (the script object stops listening
    // before it deletes the box, so it hears nothing).
    const std::vector<CEditBoxNotifier*> notifiers = m_notifiers;
    // Called directly, because notify returns at once when the alive flag is false.
    for (CEditBoxNotifier* notifier : notifiers) notifier->onFocusOff(this);
    // Ends the watch on the caret, which outlives the box and would otherwise report its own
    // destruction to a freed watcher.
    setCursor(nullptr);
    if (m_textGraphic != nullptr) {
        m_textGraphic->Invalidate();
        // The refresh screen holds a plain pointer to the graphic, so it has to come off before
        // the reset frees it.
        if (CRefreshScreen* canvas = screen()) *canvas >> m_textGraphic.get();
        m_textGraphic.reset();
    }
    m_button.reset();
}

// ---------------------------------------------------------------- focus and state

void CEditBox6::activate(bool on) {
    m_active = on;
    if (on) {
        m_caretPos = static_cast<int>(m_text.size());
        blink(true);
        updateCaret();
        // Stays the last step: a notifier may delete the box, so no member may be touched after it
        // returns.
        notify(FOCUS_ON);
    } else {
        blink(false);
        notify(FOCUS_OFF);
    }
}

void CEditBox6::enable(bool enabled) {
    m_enabled = enabled;
    m_button->Enable(enabled);
    if (!m_active) return;
    // Cleared before the notifiers run, so isActive already reads false inside onFocusOff.
    m_active = false;
    blink(false);
    notify(FOCUS_OFF);
}

// The box and its button each keep the unit's pointer, so both are cleared together. Afterwards
// clicks ask for nothing and the destructor skips removeEditBox.
void CEditBox6::leaveUnit() {
    m_unit = nullptr;
    m_button->setUnit(nullptr);
}

void CEditBox6::blink(bool on) {
    CXTimer* timers = m_window != nullptr ? m_window->GetTimerInterface() : nullptr;
    if (timers == nullptr) return;
    // One blink timer at most, also when the focus is given twice.
    timers->remove(m_timerId);
    if (on) timers->add(m_timerId, BLINK_PERIOD, this);
}

void CEditBox6::onTimer(int) {
    if (m_caretGraphic != nullptr) m_caretGraphic->Visible(!m_caretGraphic->IsVisible());
}

// ---------------------------------------------------------------- caret

void CEditBox6::setCursor(CScreenItem* caret) {
    if (caret == m_caret) return;
    if (m_caret != nullptr) m_caret->removeWatcher(this);
    m_caret = caret;
    // Null also when the caret is no graphics object; such a caret is still placed, but onTimer
    // does not blink it.
    m_caretGraphic = dynamic_cast<CGraphicsObject*>(caret);
    if (m_caret != nullptr) m_caret->addWatcher(this);
}

// Only the pointers are dropped; the dying item needs no removeWatcher call.
void CEditBox6::onScreenItemGone(CScreenItem* item) {
    if (item != m_caret) return;
    m_caret = nullptr;
    m_caretGraphic = nullptr;
}

void CEditBox6::setCursorPos(int position) {
    m_caretPos = std::clamp(position, 0, static_cast<int>(m_text.size()));
    updateCaret();
}

// Finds the caret's line by the last separator before the index and measures just that part. With
// "ab|cde" and index 5, the text before is "ab|cd": the line starts at 3, the width is that of
// "cd" and one separator puts it one line down. A font height of 20 gives a line step of 16, so y
// is top + 1 + 16.
void CEditBox6::updateCaret() {
    if (m_caret == nullptr) return;
    m_caret->Invalidate();
    if (m_caretPos <= 0) {
        m_caret->setPosition(m_rect.left, wrapAdd(m_rect.top, 1));
    } else {
        const std::string_view before = std::string_view(m_text).substr(0, static_cast<size_t>(m_caretPos));
        const size_t bar = before.rfind(SEPARATOR);
        const size_t lineStart = bar == std::string_view::npos ? 0 : bar + 1;
        const int64_t width = widthOf(before.substr(lineStart));
        const int64_t lines = std::count(before.begin(), before.end(), SEPARATOR);
        const int64_t lineHeight = m_font != nullptr ? static_cast<int64_t>(m_font->Height()) - 4 : 0;
        // The right edge is exclusive: with left 10 and right 110, a width of 99 places the caret
        // at 109, while 100 leaves it where it was.
        if (static_cast<int64_t>(m_rect.left) + width < m_rect.right)
            m_caret->setPosition(clampInt(m_rect.left + width),
                                 clampInt(static_cast<int64_t>(m_rect.top) + 1 + lines * lineHeight));
    }
    m_caret->Invalidate();
}

// ---------------------------------------------------------------- text

void CEditBox6::setText(const CXString& text) {
    m_text = std::string(text.view());
    // The caret stays where it is, held inside the new text.
    m_caretPos = std::min(m_caretPos, static_cast<int>(m_text.size()));
    showText();
}

void CEditBox6::showText() { m_textGraphic->setText(CXString(std::string_view(m_text))); }

// The box measures with its own pointer and the graphic draws with another, so both change
// together.
void CEditBox6::setFont(CSimpleFont6* font) {
    m_font = font;
    m_textGraphic->setFont(font);
}

// Expects a piece of a single line; both callers cut the text after its last separator first.
int CEditBox6::widthOf(std::string_view text) const { return CText6::getLength(m_font, CXString(text)); }

// Replaces one character by exactly one, which lets onChar advance the index without looking at
// the result.
char CEditBox6::verify(unsigned char character) {
    if (character == '<') return '@';
    if (character == '>') return '$';
    return static_cast<char>(character);
}

// ---------------------------------------------------------------- looks and place

CRefreshScreen* CEditBox6::screen() const {
    return m_window != nullptr ? dynamic_cast<CRefreshScreen*>(m_window->GetRefreshScreenInterface()) : nullptr;
}

void CEditBox6::setVisibility(bool visible) { m_textGraphic->Visible(visible); }

void CEditBox6::setColor(int colour) {
    m_textGraphic->setColor(colour);
    m_textGraphic->Invalidate();
}

int CEditBox6::getColor() const { return m_textGraphic->getColor(); }

void CEditBox6::setPriority(int priority) {
    if (CRefreshScreen* canvas = screen()) canvas->SetPriority(m_textGraphic.get(), priority);
}

int CEditBox6::getPriority() const {
    CRefreshScreen* canvas = screen();
    return canvas != nullptr ? canvas->GetPriority(m_textGraphic.get()) : -1;
}

void CEditBox6::setPosition(CXPoint point) {
    // The size is read before m_rect is overwritten. Moving (10, 20, 110, 40) to (50, 60) gives
    // (50, 60, 150, 80).
    const int width = m_rect.Width(), height = m_rect.Height();
    m_rect = CXRect(point.x, point.y, wrapAdd(point.x, width), wrapAdd(point.y, height));
    refreshLayout();
}

void CEditBox6::move(CXPoint delta) {
    setPosition(CXPoint(wrapAdd(m_rect.left, delta.x), wrapAdd(m_rect.top, delta.y)));
}

void CEditBox6::setRect(CXRect rectangle) {
    m_rect = rectangle;
    refreshLayout();
}

// Everything here reads m_rect, so callers store the new rectangle first.
void CEditBox6::refreshLayout() {
    m_textGraphic->setJustify(m_rect, JUSTIFY_LEFT, JUSTIFY_TOP);
    m_textGraphic->SetClippingRect(CXRect(0, 0, m_rect.Width(), m_rect.Height()));
    m_textGraphic->Invalidate();
    m_button->SetActiveRect(m_rect);
    updateCaret();
}

// ---------------------------------------------------------------- notifiers

void CEditBox6::addNotifier(CEditBoxNotifier* notifier) {
    if (notifier == nullptr) return;
    if (std::find(m_notifiers.begin(), m_notifiers.end(), notifier) == m_notifiers.end())
        m_notifiers.push_back(notifier);
}

void CEditBox6::removeNotifier(CEditBoxNotifier* notifier) {
    auto at = std::find(m_notifiers.begin(), m_notifiers.end(), notifier);
    if (at != m_notifiers.end()) m_notifiers.erase(at);
}

void CEditBox6::notify(int code) {
    if (code < FOCUS_ON || code > ESC) return;
    // A notifier may remove others, or have the box deleted: the walk goes over a copy, asks only those
    // still listed, and stops once the box is gone.
    const std::shared_ptr<bool> alive = m_alive;
    const std::vector<CEditBoxNotifier*> notifiers = m_notifiers;
    for (CEditBoxNotifier* notifier : notifiers) {
        // Tested through the local pointer before m_notifiers is read, since that member is gone
        // once the box is deleted.
        if (!*alive) return;
        if (std::find(m_notifiers.begin(), m_notifiers.end(), notifier) == m_notifiers.end()) continue;
        switch (code) {
            case FOCUS_ON: notifier->onFocusOn(this); break;
            case FOCUS_OFF: notifier->onFocusOff(this); break;
            case CHANGED: notifier->onChanged(this); break;
            case ENTER: notifier->onEnter(this); break;
            case ESC: notifier->onEsc(this); break;
            default: break;
        }
    }
}

// ---------------------------------------------------------------- input

void CEditBox6::onKeyDown(int key) {
    // Edits made by these keys send no CHANGED; that code comes from onChar alone.
    if (!m_enabled || !m_active || m_readOnly || key < 1 || key > 211) return;
    const int length = static_cast<int>(m_text.size());
    switch (key) {
        case KEY_ESCAPE: notify(ESC); break;
        case KEY_BACKSPACE:
            if (m_caretPos <= 0) break;
            // With "abc" and index 2 this removes the "b" and leaves index 1. A separator is
            // erased like any character, which joins two lines.
            m_text.erase(static_cast<size_t>(m_caretPos - 1), 1);
            --m_caretPos;
            showText();
            updateCaret();
            break;
        case KEY_ENTER:
            // The separator goes at the end of the text, whichever place the caret has.
            if (!m_noNewLine) {
                m_text.push_back(SEPARATOR);
                ++m_caretPos;
                showText();
                updateCaret();
            }
            notify(ENTER);
            break;
        case KEY_HOME:
            if (m_caretPos <= 0) break;
            m_caretPos = 0;
            updateCaret();
            break;
        case KEY_LEFT:
            if (m_caretPos <= 0) break;
            --m_caretPos;
            updateCaret();
            break;
        case KEY_RIGHT:
            if (m_caretPos >= length) break;
            ++m_caretPos;
            updateCaret();
            break;
        case KEY_END:
            if (m_caretPos >= length) break;
            m_caretPos = length;
            updateCaret();
            break;
        case KEY_DELETE:
            if (m_caretPos >= length) break;
            // The index stays: "abc" with index 1 becomes "ac", and the caret now stands before
            // the "c".
            m_text.erase(static_cast<size_t>(m_caretPos), 1);
            showText();
            updateCaret();
            break;
        default: break;
    }
}

void CEditBox6::onChar(unsigned char character) {
    if (!m_enabled || !m_active || m_readOnly) return;
    // Works on a copy, so a character that is refused leaves the stored text untouched.
    std::string candidate = m_text;
    candidate.insert(static_cast<size_t>(m_caretPos), 1, verify(character));
    const size_t bar = candidate.rfind(SEPARATOR);
    const std::string_view lastLine =
        bar == std::string::npos ? std::string_view(candidate) : std::string_view(candidate).substr(bar + 1);
    const int64_t room = static_cast<int64_t>(m_rect.right) - m_rect.left;
    if (widthOf(lastLine) <= room) {
        m_text = std::move(candidate);
        ++m_caretPos;
    } else {
        // Dropped before anything is stored, so neither the index nor the notifiers see it.
        if (m_noNewLine) return;
        // The line breaks after its last space, or before the character that ends it when it has none.
        const size_t space = candidate.rfind(' ');
        // A space before the last separator belongs to an earlier line: in "a b|cdef" it does not
        // count.
        const bool spaceOnLine = space != std::string::npos && (bar == std::string::npos || space > bar);
        // If "go homes" is too wide, the space at 2 gives 3 and the text becomes "go |homes".
        // "abcd" has no space, so 3 gives "abc|d".
        const size_t at = spaceOnLine ? space + 1 : candidate.size() - 1;
        candidate.insert(at, 1, SEPARATOR);
        m_text = std::move(candidate);
        // One step for the character and one for the separator. The text grew by two as well, so
        // the index stays within it.
        m_caretPos += 2;
    }
    showText();
    updateCaret();
    notify(CHANGED);
}

void CEditBox6::onControlAction(CControl*, CXPoint) {
    // An active box asks for nothing, as another activate would send the caret to the end and
    // repeat onFocusOn.
    if (!m_active && m_unit != nullptr) m_unit->activateEditBox(this);
}

bool CEditBox6::onClick(CXPoint point) {
    if (!m_rect.IsInRect(point) && m_unit != nullptr) m_unit->activateEditBox(nullptr);
    return false;
}
