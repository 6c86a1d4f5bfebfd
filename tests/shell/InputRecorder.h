#pragma once
#include "core/CXPoint.h"
#include "core/CXRect.h"
#include "shell/CHotSpot.h"
#include "shell/CKeyListener.h"
#include "shell/CMCListener.h"
#include "shell/CMouseListener.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tandrel::test {

// One list of what the listeners of a test were told, as lines like
// "A onClick(1,2)", "A onClick0(1,2)" (the numbered form with its button),
// "K onKeyDown 30" or "K onChar 97".
struct InputLog {
    std::vector<std::string> lines;

    void add(const std::string& line) { lines.push_back(line); }
    void clear() { lines.clear(); }
};

inline std::string pointText(CXPoint p) { return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")"; }

// A mouse listener that writes every call to the log and answers true for the operations named in takes
// ("onMouseMove", "onClick", "onClick0", "onClick1", "onClick2", "onRelease", "onRelease0", ...,
// "onDblClick"). A hook, when set, runs after the call is logged.
class RecordingMouseListener : public CMouseListener {
public:
    RecordingMouseListener(std::string name, InputLog& log, std::set<std::string> takes = {})
        : m_name(std::move(name)), m_log(log), m_takes(std::move(takes)) {}

    bool onMouseMove(CXPoint p) override { return record("onMouseMove", p); }
    bool onClick(int button, CXPoint p) override { return record("onClick" + std::to_string(button), p); }
    bool onClick(CXPoint p) override { return record("onClick", p); }
    bool onRelease(int button, CXPoint p) override { return record("onRelease" + std::to_string(button), p); }
    bool onRelease(CXPoint p) override { return record("onRelease", p); }
    bool onDblClick(CXPoint p) override { return record("onDblClick", p); }
    void onSetFocus() override { m_log.add(m_name + " onSetFocus"); }
    void onLooseFocus() override { m_log.add(m_name + " onLooseFocus"); }

    std::function<void()> hook;

private:
    bool record(const std::string& operation, CXPoint p) {
        m_log.add(m_name + " " + operation + pointText(p));
        const bool taken = m_takes.count(operation) > 0;
        if (hook) hook();
        return taken;
    }

    std::string m_name;
    InputLog& m_log;
    std::set<std::string> m_takes;
};

// A key listener that writes every call to the log; a hook, when set, runs after each call.
class RecordingKeyListener : public CKeyListener {
public:
    RecordingKeyListener(std::string name, InputLog& log) : m_name(std::move(name)), m_log(log) {}

    void onKeyUp(int key) override { record("onKeyUp " + std::to_string(key)); }
    void onKeyDown(int key) override { record("onKeyDown " + std::to_string(key)); }
    void onChar(unsigned char c) override { record("onChar " + std::to_string(int(c))); }

    std::function<void()> hook;

private:
    void record(const std::string& line) {
        m_log.add(m_name + " " + line);
        if (hook) hook();
    }

    std::string m_name;
    InputLog& m_log;
};

// A per-frame script hook that writes "<name> flush" to the log; a hook, when set, runs after.
class RecordingMCListener : public CMCListener {
public:
    RecordingMCListener(std::string name, InputLog& log) : m_name(std::move(name)), m_log(log) {}

    void flush() override {
        m_log.add(m_name + " flush");
        if (hook) hook();
    }

    std::function<void()> hook;

private:
    std::string m_name;
    InputLog& m_log;
};

// A hot spot over a rectangle that writes every router call to the log ("H OnLButtonDown(1,2)") and
// answers what answers holds for the operation (0 when absent). A hook, when set, runs after each call.
class RecordingHotSpot : public CHotSpot {
public:
    RecordingHotSpot(CWindow* window, std::string name, InputLog& log, CXRect area, int priority = 0)
        : CHotSpot(window), m_name(std::move(name)), m_log(log) {
        SetActiveRect(area, 0, 0);
        setPriority(priority);
    }

    int OnMouseMove(CXPoint p, int, CXObject*) override { return record("OnMouseMove", p); }
    int OnLButtonDown(CXPoint p, int, CXObject*) override { return record("OnLButtonDown", p); }
    int OnLButtonUp(CXPoint p, int, CXObject*) override { return record("OnLButtonUp", p); }
    int OnRButtonDown(CXPoint p, int, CXObject*) override { return record("OnRButtonDown", p); }
    int OnFocusOn(CXPoint p, int, CXObject*) override { return record("OnFocusOn", p); }
    int OnFocusOff(CXPoint p, int, CXObject*) override { return record("OnFocusOff", p); }

    std::map<std::string, int> answers;
    std::function<void()> hook;

private:
    int record(const std::string& operation, CXPoint p) {
        m_log.add(m_name + " " + operation + pointText(p));
        const auto it = answers.find(operation);
        const int answer = it != answers.end() ? it->second : 0;
        if (hook) hook();
        return answer;
    }

    std::string m_name;
    InputLog& m_log;
};

} // namespace tandrel::test
