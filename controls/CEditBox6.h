#pragma once
#include "core/CXObject.h"
#include "core/CXPoint.h"
#include "core/CXRect.h"
#include "core/CXString.h"
#include "shell/CControlNotifier.h"
#include "shell/CEditBoxIfc.h"
#include "shell/CKeyListener.h"
#include "shell/CMouseListener.h"
#include "shell/CScreenItem.h"
#include "shell/CTimerNotificator.h"

#include <memory>
#include <string>
#include <vector>

class CButton;
class CEditBoxNotifier;
class CGraphicsObject;
class CMultilineText6;
class CRefreshScreen;
class CSimpleFont6;
class CUnit6;
class CWindow;

// A text input field of a scene: a rectangle showing its text in a bitmap
// font (a multi-line text on the refresh screen), a caret graphic that
// blinks every 400 ms while the box has the input focus, editing by the
// window's key and character events, and notifications to its notifiers
// when it gains or loses the focus, when a typed character changes its
// text, and when Enter or Escape is pressed. Lines are separated by '|'; a
// line that would grow wider than the box breaks after its last space (or
// before the character typed when it has none). The scene unit decides which
// box has the focus: a click on the box's button asks it for the focus, a
// click outside the box gives it to none.
//
// Two flags of its own: read-only (keys and characters are ignored, the
// focus and its events stay) and no new lines (Enter appends no '|' and a
// character that does not fit is dropped). The caret index always lies
// within the text (0 … length).
//
// The box belongs to whoever asked the unit for it. The caret graphic and
// the font are not owned: the caret is watched (its destruction drops it);
// the font's owner takes it away with setFont(nullptr) before it goes.
// Main thread only.
class CEditBox6 : public CXObject,
                  public CEditBoxIfc,
                  public CKeyListener,
                  public CControlNotifier,
                  public CMouseListener,
                  public CTimerNotificator,
                  public CScreenItemWatcher {
public:
    /// The caret's blinking period in milliseconds.
    static constexpr int BLINK_PERIOD = 400;
    /// The notification codes of notify.
    enum Code { FOCUS_ON = 1, FOCUS_OFF = 2, CHANGED = 3, ENTER = 4, ESC = 5 };

    /// A box of the window's scene unit in the rectangle: its button over the rectangle (hot spot in the
    /// unit), its text shown in the font from the rectangle's top-left corner, clipped to its size, on the
    /// refresh screen at the priority; a key listener and a mouse listener of priority 100001. Inactive,
    /// enabled, editable, accepting new lines, caret index 0.
    CEditBox6(CWindow* window, CUnit6* unit, CSimpleFont6* font, CXRect rectangle, int priority,
              const CXString& text);
    /// Leaves the listeners and the unit's list, stops blinking, tells every notifier onFocusOff, takes
    /// the text off the refresh screen and frees it and the button. The caret is not freed.
    ~CEditBox6() override;
    CEditBox6(const CEditBox6&) = delete;
    CEditBox6& operator=(const CEditBox6&) = delete;

    // ----- CEditBoxIfc
    /// On: the caret goes to the end of the text, blinks, is placed, the notifiers hear onFocusOn. Off: the
    /// blinking stops, the notifiers hear onFocusOff. Either way also when the box had that state already.
    void activate(bool on) override;
    /// Whether the box is enabled.
    bool isEnabled() override { return m_enabled; }
    /// The caret graphic (null: none; watched, not owned); placed at the next caret update.
    void setCursor(CScreenItem* caret) override;
    /// The unit let go of the box: it asks the unit for nothing any more.
    void leaveUnit() override;

    // ----- Text and caret
    /// A copy of the text.
    CXString getText() const { return CXString(std::string_view(m_text)); }
    /// The text, shown; the caret index is kept (cut to the new length), the caret not moved, nobody told.
    void setText(const CXString& text);
    /// The caret index.
    int getCursorPos() const { return m_caretPos; }
    /// The caret index := the position held to 0 … length; the caret is placed.
    void setCursorPos(int position);
    /// The caret graphic, or null.
    CScreenItem* getCursor() const { return m_caret; }
    /// The font the text is drawn with (null: none; the text then measures 0).
    void setFont(CSimpleFont6* font);
    /// The font, or null.
    CSimpleFont6* getFont() const { return m_font; }

    // ----- State
    /// Enabled flag and the button's; the box loses the focus when it has it (whatever the value).
    void enable(bool enabled);
    /// Whether the box has the input focus.
    bool isActive() const { return m_active; }
    /// Keys and characters are ignored while on.
    void setReadOnly(bool on) { m_readOnly = on; }
    /// Whether the box is read-only.
    bool isReadOnly() const { return m_readOnly; }
    /// Whether Enter appends '|' and a character that does not fit breaks the line (on by default).
    void enableNewLine(bool on) { m_noNewLine = !on; }
    /// Whether new lines are allowed.
    bool isNewLineEnabled() const { return !m_noNewLine; }
    /// Shows or hides the text (not the caret).
    void setVisibility(bool visible);
    /// The text's colour (a pixel value), redrawn.
    void setColor(int colour);
    /// The text's colour.
    int getColor() const;
    /// The text's drawing priority on the refresh screen.
    void setPriority(int priority);
    /// The text's drawing priority, -1 when it is not on the refresh screen.
    int getPriority() const;
    /// Does nothing: the text has no length limit.
    void setMaxLen(int) {}

    // ----- Place
    /// The rectangle's top-left corner goes to the point (size kept); the layout follows.
    virtual void setPosition(CXPoint point);
    /// setPosition of the top-left corner plus the delta.
    virtual void move(CXPoint delta);
    /// The rectangle := the argument; the layout follows.
    void setRect(CXRect rectangle);
    /// The rectangle.
    CXRect getBoundingRect() const { return m_rect; }

    // ----- Notifiers
    /// Appends the notifier unless it is listed already.
    void addNotifier(CEditBoxNotifier* notifier);
    /// Removes the notifier's first entry.
    void removeNotifier(CEditBoxNotifier* notifier);
    /// Every notifier, in order, hears the event of the code (Code); other codes do nothing.
    void notify(int code);

    /// The text graphic (owned).
    CMultilineText6* getTextGraphic() const { return m_textGraphic.get(); }
    /// The button over the rectangle (owned).
    CButton* getButton() const { return m_button.get(); }
    /// The unit, or null once it let go of the box.
    CUnit6* getUnit() const { return m_unit; }

    // ----- Events
    /// Editing keys while enabled, active and not read-only (DirectInput codes 1 … 211): Escape, Backspace,
    /// Enter, Home, Left, Right, End, Delete.
    void onKeyDown(int key) override;
    /// A typed character while enabled, active and not read-only: inserted at the caret ("<" as "@", ">"
    /// as "$"), the line broken when it no longer fits; the notifiers hear onChanged.
    void onChar(unsigned char character) override;
    /// The box's button was clicked: an inactive box asks the unit for the focus.
    void onControlAction(CControl* control, CXPoint point) override;
    /// A left press outside the rectangle asks the unit to give the focus to no box. False: never consumed.
    bool onClick(CXPoint point) override;
    using CMouseListener::onClick;
    /// The blink: the caret graphic's visibility toggles.
    void onTimer(int id) override;
    /// The caret is being destroyed: it is dropped.
    void onScreenItemGone(CScreenItem* item) override;

    /// The character a typed one is stored as: "<" as "@", ">" as "$" (the text reads angle brackets as
    /// codes), any other as itself.
    static char verify(unsigned char character);

private:
    // The window's refresh screen, or null.
    CRefreshScreen* screen() const;
    // The text graphic shows the text.
    void showText();
    // The text graphic laid out in the rectangle and clipped to it, the button moved, the caret placed.
    void refreshLayout();
    // Places the caret graphic after the character before the caret index.
    void updateCaret();
    // Starts (true) or stops the caret's blinking.
    void blink(bool on);
    // The width of a plain text in the font.
    int widthOf(std::string_view text) const;

    CWindow* m_window;
    CUnit6* m_unit;
    bool m_active = false;
    int m_caretPos = 0;
    CScreenItem* m_caret = nullptr;         // watched, not owned
    CGraphicsObject* m_caretGraphic = nullptr;  // the same item as a graphics object (for its visibility)
    CXRect m_rect;
    std::string m_text;
    std::unique_ptr<CButton> m_button;
    CSimpleFont6* m_font;  // not owned
    std::unique_ptr<CMultilineText6> m_textGraphic;
    std::vector<CEditBoxNotifier*> m_notifiers;  // not owned
    bool m_enabled = true;
    bool m_readOnly = false;
    bool m_noNewLine = false;
    int m_timerId;  // the blink timer's id, a counter
    std::shared_ptr<bool> m_alive;  // false once the destructor began: a notification loop stops
};
