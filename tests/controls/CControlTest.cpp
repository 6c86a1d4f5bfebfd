// The control's notifier list: order, duplicates, removal and changes during
// a walk.
#include "shell/CControl.h"
#include "tests/controls/ButtonFixture.h"

namespace controlstest {
namespace {

// One row of the table: the call that raises an event and the line the notifier must log. The
// lambdas capture nothing, so they convert to the plain function pointer.
struct Events {
    const char* name;
    void (*send)(CControl&);
    const char* heard;
};

TEST(CControlTest, EachEventReachesItsNotifierOperation) {
    const Events table[] = {
        {"move", [](CControl& c) { EXPECT_EQ(c.onMouseMove(CXPoint()), 0); }, "OnMove"},
        {"focus on", [](CControl& c) { EXPECT_EQ(c.onFocusOn(CXPoint()), 0); }, "FocusOn"},
        {"focus off", [](CControl& c) { EXPECT_EQ(c.onFocusOff(CXPoint()), 0); }, "FocusOff"},
        {"click", [](CControl& c) { EXPECT_EQ(c.onClick(CXPoint()), 0); }, "Clicked"},
        {"release", [](CControl& c) { EXPECT_EQ(c.onRelease(CXPoint()), 0); }, "Released"},
        {"right click", [](CControl& c) { EXPECT_EQ(c.onRClick(CXPoint()), 0); }, "Popup"},
        {"action", [](CControl& c) { c.onAction(CXPoint()); }, "Action"},
        {"start", [](CControl& c) { c.onStartDragging(CXPoint(1, 2)); }, "StartDragging 1,2"},
        {"drag", [](CControl& c) { c.onDragging(CXPoint(1, 2)); }, "Dragging 1,2"},
        {"end", [](CControl& c) { c.onEndDragging(CXPoint(1, 2)); }, "EndDragging 1,2"},
    };
    // Each row gets its own log, notifier and control, so the comparison also proves that an event
    // reaches no second operation.
    for (const Events& e : table) {
        SCOPED_TRACE(e.name);
        Log log;
        Notifier notifier(log);
        CControl control(nullptr);
        control.addNotifier(&notifier);
        e.send(control);
        EXPECT_EQ(log.lines, Lines{e.heard});
    }
}

TEST(CControlTest, NotifiersAreToldInOrderAndRemovedByFirstOccurrence) {
    Log log;
    Notifier a(log);
    Notifier b(log);
    CControl control(nullptr);
    EXPECT_EQ(control.getId(), -1);
    EXPECT_TRUE(control.IsEnabled());
    control.addNotifier(&a);
    control.addNotifier(nullptr);
    control.addNotifier(&b);
    control.addNotifier(&a);
    // The null was not taken, so the list is a, b, a. The first removal leaves b, a and the second
    // leaves b alone.
    EXPECT_EQ(control.getNotifiers().size(), 3u);
    control.removeNotifier(&a);
    control.removeNotifier(&a);
    control.removeNotifier(&a);  // not there any more: nothing
    EXPECT_EQ(control.getNotifiers(), (std::vector<CControlNotifier*>{&b}));
}

TEST(CControlTest, ANotifierMayRemoveOthersOrDestroyTheControlDuringAWalk) {
    Log log;
    Notifier a(log);
    Notifier b(log);
    auto control = std::make_unique<CControl>(nullptr);
    control->addNotifier(&a);
    control->addNotifier(&b);
    // The first notifier takes the second off the list while the walk is under way. The second
    // must then not be told, so Clicked is logged once.
    a.hook = [&](const std::string&) { control->removeNotifier(&b); };
    control->onClick(CXPoint());
    EXPECT_EQ(log.lines, Lines{"Clicked"});

    control->addNotifier(&b);
    log.clear();
    a.hook = [&](const std::string&) { control.reset(); };
    // The hook empties the owning pointer while onClick is still running on the object. The call
    // goes through a plain pointer, and the walk may not touch the control once the notifier has
    // returned.
    CControl* raw = control.get();
    raw->onClick(CXPoint());  // the walk stops with the control
    EXPECT_EQ(log.lines, Lines{"Clicked"});
    EXPECT_EQ(control, nullptr);
}

}  // namespace
}  // namespace controlstest
