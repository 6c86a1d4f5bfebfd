#pragma once
#include "graphics/CGraphicsObject.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

// Readable failure messages for rectangles and points.
inline std::ostream& operator<<(std::ostream& out, const CXRect& r) {
    return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
inline std::ostream& operator<<(std::ostream& out, const CXPoint& p) { return out << "(" << p.x << ", " << p.y << ")"; }

// One line per call that the recorders below hear, in the order heard.
using CallLog = std::vector<std::string>;

inline std::string describe(const CXRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// A canvas that records the rectangles handed to it and the objects that leave it.
class RecordingCanvas : public CGraphicsObject {
public:
    RecordingCanvas(CallLog* log, const std::string& name) : CGraphicsObject(nullptr), m_log(log), m_name(name) {}
    using CGraphicsObject::Invalidate;
    void Invalidate(CXRect* rect) override {
        m_log->push_back(m_name + ".Invalidate " + (rect != nullptr ? describe(*rect) : std::string("null")));
        rects.push_back(rect != nullptr ? *rect : CXRect());
    }
    void onDestroy(CGraphicsObject* source) override {
        m_log->push_back(m_name + ".onDestroy");
        CGraphicsObject::onDestroy(source);
    }
    std::vector<CXRect> rects;

private:
    CallLog* m_log;
    std::string m_name;
};

// An invalidate observer that records what it hears and can run an action when told.
class RecordingObserver : public CInvalidateObserver {
public:
    RecordingObserver(CallLog* log, const std::string& name) : m_log(log), m_name(name) {}
    void onInvalidate(CGraphicsObject* source, CXRect* rectangle) override {
        m_log->push_back(m_name + ".onInvalidate " + describe(*rectangle));
        if (onInvalidateAction) onInvalidateAction();
    }
    void onDestroy(CGraphicsObject* source) override {
        m_log->push_back(m_name + ".onDestroy");
        if (onDestroyAction) onDestroyAction();
    }
    std::function<void()> onInvalidateAction;
    std::function<void()> onDestroyAction;

private:
    CallLog* m_log;
    std::string m_name;
};

// A graphics object that records the objects it is drawn into instead of drawing.
class RecordingObject : public CGraphicsObject {
public:
    RecordingObject(CallLog* log, const std::string& name, CXSize size = CXSize(), int bpp = 16)
        : CGraphicsObject(nullptr, size, bpp), m_log(log), m_name(name) {}
    void redraw(CGraphicsObject* destination) override {
        auto* recorded = dynamic_cast<RecordingObject*>(destination);
        m_log->push_back(m_name + ".redraw into " + (recorded != nullptr ? recorded->m_name : std::string("other")));
    }
    const std::string& name() const { return m_name; }

private:
    CallLog* m_log;
    std::string m_name;
};
