#pragma once
#include "core/CXObject.h"
#include "core/CXPoint.h"
#include "shell/CControlNotifier.h"
#include "shell/CScreenItem.h"

#include <cstdint>
#include <memory>
#include <vector>

class CButton;
class CGraphicsObject;
class CMC_ObjectsContainer;
class CRefreshScreen;
class CXRect;
class CWindow;

// A panel of a scene drawn above everything else: a background graphic that
// the player drags by its top strip, and graphics and buttons that follow
// it and are shown, hidden, enabled and disabled together. The strip is a
// button of its own with dragging switched on in the shared scene unit; the
// dialog hears that button's dragging and moves its items by the same steps.
//
// Priorities on the window's refresh screen: the background draws at
// BACKGROUND_PRIORITY; an added graphic, and each face of an added button,
// is lifted by LIFT above the priority it had when it was added.
//
// Ownership: the dialog owns its strip only. The background, the graphics
// and the buttons belong to their owners; the dialog watches them, so one
// that is destroyed leaves the dialog, and a destroyed background takes the
// strip along. Main thread only.
class CXDialog : public CXObject, public CControlNotifier, public CScreenItemWatcher {
public:
    /// The background's priority on the refresh screen.
    static constexpr int BACKGROUND_PRIORITY = 100000;
    /// What an added graphic or button face is lifted by.
    static constexpr int LIFT = 100001;
    /// The height of the strip along the background's top edge.
    static constexpr int STRIP_HEIGHT = 30;
    /// The control id of the strip.
    static constexpr int STRIP_ID = 214290;

    /// An empty dialog of the container (may be null), whose window it draws on: no background, no strip,
    /// no items.
    explicit CXDialog(CMC_ObjectsContainer* container);
    /// Frees the strip and stops watching; the background, graphics and buttons stay as they are.
    ~CXDialog() override;
    CXDialog(const CXDialog&) = delete;
    CXDialog& operator=(const CXDialog&) = delete;

    /// The graphic (null: nothing) becomes the background at BACKGROUND_PRIORITY with a new strip over its top
    /// STRIP_HEIGHT pixels (no cursor change, dragging on, the default scene unit); a strip made before is
    /// freed first.
    virtual void setBackground(CGraphicsObject* graphic);
    /// A button not yet in the dialog joins it, each of its faces lifted by LIFT (null: nothing).
    virtual void add(CButton* button);
    /// A graphic not yet in the dialog joins it, lifted by LIFT (null: nothing).
    virtual void add(CGraphicsObject* graphic);
    /// Every graphic shown and every button enabled; the background is not touched.
    virtual void show();
    /// Every graphic hidden, every button disabled, the background hidden; the strip stays active.
    virtual void hide();
    /// Every graphic and every button moves by (dx, dy); the background and the strip stay.
    virtual void move(int dx, int dy);

    /// The strip's drag starts at the point.
    void onStartDragging(CControl* control, CXPoint point) override;
    /// The items move by the point's offset from the last point seen. A drag of the strip keeps the strip
    /// reachable inside the window's picture: its whole height and at least KEPT_INSIDE pixels of its width
    /// (all of a narrower one) stay inside; beyond, the background and the items stop at the edge.
    void onDragging(CControl* control, CXPoint point) override;
    /// How much of the strip's width a drag keeps inside the picture.
    static constexpr int KEPT_INSIDE = 30;
    /// The strip goes back over the top of the background's bounding box.
    void onEndDragging(CControl* control, CXPoint point) override;
    /// A watched graphic is being destroyed: it leaves the dialog; the background takes the strip along.
    void onScreenItemGone(CScreenItem* item) override;

    /// The background, or null.
    CGraphicsObject* getBackground() const { return m_background.graphic; }
    /// The strip, or null.
    CButton* getDragBar() const { return m_dragBar; }
    /// The graphics in the order added.
    std::vector<CGraphicsObject*> getGraphics() const;
    /// The buttons that still exist, in the order added.
    std::vector<CButton*> getButtons();
    /// The last point seen while dragging.
    CXPoint getDragPoint() const { return m_dragPoint; }

private:
    // A graphic and the screen item it is, taken while it lives (a dying one is known by the item only).
    struct HeldGraphic {
        CGraphicsObject* graphic;
        CScreenItem* item;
    };
    // A button and the flag that tells whether it still exists.
    struct HeldButton {
        CButton* button;
        std::shared_ptr<const bool> alive;
    };

    // The container's window, or null.
    CWindow* window() const;
    // The window's refresh screen, or null.
    CRefreshScreen* screen() const;
    // Takes the graphic off the refresh screen and puts it back at its priority + LIFT.
    void lift(CRefreshScreen* screen, CGraphicsObject* graphic);
    // Forgets the buttons destroyed meanwhile.
    void dropGoneButtons();
    // Frees the strip (a drag it carries ends).
    void freeDragBar();
    // The strip along the top of a background's bounding box.
    static CXRect stripOf(const CXRect& box);
    // Stops watching the item unless the dialog still holds it.
    void unwatch(CScreenItem* item);
    // Where the background's top-left corner may lie for the strip to stay reachable, the nearest to wanted.
    // (x, y) is where the pointer would take it; width is the background's.
    CXPoint keptInside(int64_t x, int64_t y, int64_t width) const;

    CMC_ObjectsContainer* m_container;
    CButton* m_dragBar = nullptr;
    HeldGraphic m_background{nullptr, nullptr};
    CXPoint m_dragPoint;
    int64_t m_grabX = 0;     // the background's top-left corner less the point where the strip's drag started
    int64_t m_grabY = 0;
    CXPoint m_backgroundAt;  // the background's top-left corner at the last step of the strip's drag
    std::vector<HeldGraphic> m_graphics;
    std::vector<HeldButton> m_buttons;
};
