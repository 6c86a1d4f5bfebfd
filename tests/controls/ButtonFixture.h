// A headless window with a refresh screen and an active scene unit, and
// faces, sounds and notifiers that write what happens to them into one log.
#pragma once
#include "controls/CButton.h"
#include "controls/CButtonHotSpot.h"
#include "graphics/CGraphicsObject.h"
#include "graphics/CRefreshScreen.h"
#include "graphics/CScreenSetup.h"
#include "media/CSound4.h"
#include "shell/CApplication.h"
#include "shell/CControlNotifier.h"
#include "shell/CUnit6.h"
#include "shell/CWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace controlstest {

using Lines = std::vector<std::string>;

struct Log {
    Lines lines;
    void add(const std::string& line) { lines.push_back(line); }
    void clear() { lines.clear(); }
};

// A 16-bit picture over the rectangle that logs "<name> show" / "<name> hide".
class Face : public CGraphicsObject {
public:
    Face(CWindow* window, Log& log, std::string name, CXRect rect)
        : CGraphicsObject(window, CXSize(rect.Width(), rect.Height()), 16), m_log(log), m_name(std::move(name)) {
        SetPosition(rect.left, rect.top);
    }
    void Visible(bool visible) override {
        m_log.add(m_name + (visible ? " show" : " hide"));
        CGraphicsObject::Visible(visible);
    }

private:
    Log& m_log;
    std::string m_name;
};

// A sound without a file that logs "<name> play" / "<name> stop" and plays until stopped.
class Sound : public CSound4 {
public:
    Sound(CWindow* window, Log& log, std::string name) : CSound4(window), m_log(log), m_name(std::move(name)) {}
    void Play() override {
        m_log.add(m_name + " play");
        m_playing = true;
    }
    void Stop() override {
        if (m_playing) m_log.add(m_name + " stop");
        m_playing = false;
    }
    bool IsPlaying() override { return m_playing; }

private:
    Log& m_log;
    std::string m_name;
    bool m_playing = false;
};

// Logs every control event by name; an optional hook runs after each.
class Notifier : public CControlNotifier {
public:
    explicit Notifier(Log& log) : m_log(log) {}
    std::function<void(const std::string&)> hook;
    void onControlOnMove(CControl*, CXPoint) override { note("OnMove"); }
    void onControlFocusOn(CControl*, CXPoint) override { note("FocusOn"); }
    void onControlFocusOff(CControl*, CXPoint) override { note("FocusOff"); }
    void onControlClicked(CControl*, CXPoint) override { note("Clicked"); }
    void onControlReleased(CControl*, CXPoint) override { note("Released"); }
    void onControlAction(CControl*, CXPoint) override { note("Action"); }
    void onControlPopup(CControl*, CXPoint) override { note("Popup"); }
    void onStartDragging(CControl*, CXPoint p) override { note("StartDragging " + at(p)); }
    void onDragging(CControl*, CXPoint p) override { note("Dragging " + at(p)); }
    void onEndDragging(CControl*, CXPoint p) override { note("EndDragging " + at(p)); }

private:
    static std::string at(CXPoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
    void note(const std::string& event) {
        m_log.add(event);
        if (hook) hook(event);
    }
    Log& m_log;
};

// Sets the graphics screen factory for the window made after it.
struct ScreenFactoryGuard {
    ScreenFactoryGuard() { CWindow::setScreenFactory(&CScreenSetup::instance()); }
    ~ScreenFactoryGuard() { CWindow::setScreenFactory(nullptr); }
};

class ButtonTest : public ::testing::Test {
protected:
    ButtonTest() {
        window.CreateSurface(nullptr);
        unit.initialize(nullptr, nullptr);
        unit.onInitialUpdate();
    }
    ~ButtonTest() override { unit.done(nullptr, nullptr); }

    CRefreshScreen* screen() { return dynamic_cast<CRefreshScreen*>(window.GetRefreshScreenInterface()); }
    // A face over the rectangle (owned by whoever takes it).
    Face* face(const std::string& name, CXRect rect) { return new Face(&window, log, name, rect); }
    // A button over the rectangle with the notifier, in the unit.
    std::unique_ptr<CButton> button(CXRect rect) {
        auto made = std::make_unique<CButton>(&window, rect, 7, nullptr);
        made->addNotifier(&notifier);
        made->setUnit(&unit);
        return made;
    }
    void move(int x, int y) { window.OnMouseMove(CXPoint(x, y), 0); }
    void press(int x, int y) { window.OnLButtonDown(CXPoint(x, y), 0); }
    void release(int x, int y) { window.OnLButtonUp(CXPoint(x, y), 0); }
    void rightPress(int x, int y) { window.OnRButtonDown(CXPoint(x, y), 0); }

    Log log;
    ScreenFactoryGuard factory;
    CWindow window{nullptr, CXString()};
    CApplication application{&window, nullptr};
    CUnit6 unit{&window, CXString("Default")};
    Notifier notifier{log};
    Sound moveSound{&window, log, "moveSound"};
    Sound clickSound{&window, log, "clickSound"};
};

}  // namespace controlstest
