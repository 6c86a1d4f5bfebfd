#pragma once
#include "core/CXObject.h"
#include "core/CXPoint.h"
#include "shell/CKeyListener.h"

#include <memory>
#include <vector>

class CControlNotifier;
class CWindow;

// The base of the engine's interactive controls: an id, an enabled flag, a
// free flags value for the owner and the notifiers (not owned) it tells of
// mouse, focus, click, action and dragging events, in the order they were
// added. Its key-listener operations keep their empty defaults.
//
// A notifier must be removed before it is destroyed; a notifier may destroy
// the control while it hears an event (the walk stops there). Main thread
// only.
class CControl : public CXObject, public CKeyListener {
public:
    /// A control of the window (may be null): id -1, enabled, flags 0, no notifiers.
    explicit CControl(CWindow* window);
    /// Forgets the notifiers (they are not freed).
    ~CControl() override;
    CControl(const CControl&) = delete;
    CControl& operator=(const CControl&) = delete;

    /// Sets the id.
    virtual void SetID(int id);
    /// The id.
    virtual int getId();
    /// Sets the enabled flag.
    virtual void Enable(bool enabled);
    /// The enabled flag.
    virtual bool IsEnabled();
    /// Appends the notifier (null: nothing; the same notifier may be added twice).
    virtual void addNotifier(CControlNotifier* notifier);
    /// Removes the notifier's first occurrence (nothing when it is not there).
    virtual void removeNotifier(CControlNotifier* notifier);
    /// The notifiers hear onControlOnMove; 0.
    virtual int onMouseMove(CXPoint point);
    /// The notifiers hear onControlFocusOn; 0.
    virtual int onFocusOn(CXPoint point);
    /// The notifiers hear onControlFocusOff; 0.
    virtual int onFocusOff(CXPoint point);
    /// The notifiers hear onControlClicked; 0.
    virtual int onClick(CXPoint point);
    /// The notifiers hear onControlReleased; 0.
    virtual int onRelease(CXPoint point);
    /// The notifiers hear onControlPopup; 0.
    virtual int onRClick(CXPoint point);
    /// The notifiers hear onControlAction.
    virtual void onAction(CXPoint point);
    /// The notifiers hear onStartDragging.
    virtual void onStartDragging(CXPoint point);
    /// The notifiers hear onDragging.
    virtual void onDragging(CXPoint point);
    /// The notifiers hear onEndDragging.
    virtual void onEndDragging(CXPoint point);

    /// The free flags value.
    int GetFlags() const { return m_flags; }
    /// Stores the free flags value.
    void SetFlags(int flags) { m_flags = flags; }
    /// The window (may be null).
    CWindow* getWindow() const { return m_window; }
    /// The notifiers in the order they were added.
    const std::vector<CControlNotifier*>& getNotifiers() const { return m_notifiers; }
    /// A flag that stays true while the control lives: a caller keeps it across a call that may destroy the
    /// control (a notifier may).
    std::shared_ptr<const bool> lifeToken() const { return m_alive; }

protected:
    // Tells every notifier, over a copy of the list in list order, the event; a notifier removed meanwhile
    // is skipped.
    void tell(void (CControlNotifier::*event)(CControl*, CXPoint), CXPoint point);

    CWindow* m_window;
    int m_id = -1;
    bool m_enabled = true;
    int m_flags = 0;
    std::vector<CControlNotifier*> m_notifiers;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);  // false from the destructor on
};
