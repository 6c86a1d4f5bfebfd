/*
 * Turns controller snapshots into script events in two stages. tick compares a snapshot with the
 * stored button states and last reported axis positions and queues a record for each change it
 * reports; flushSignals later takes the whole queue and fires it in order. The queue m_pending is
 * shared by the two stages and belongs under the window's lock. leaveWindow ends both stages and
 * is reached from done as well as from the destructor.
 */
#include "objects/interactive/CMC_Joystick.h"

#include "platform/InputSystem.h"
#include "platform/Joysticks.h"
#include "script/CMC_ObjectHandle.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMElement.h"
#include "shell/CWindow.h"

#include <cstdlib>
#include <mutex>
#include <string>

namespace {

const char* const kAxisNames[3] = {"X", "Y", "Z"};

} // namespace

CMC_Joystick::CMC_Joystick(CMC_ObjectsContainer* container, CMElement* element)
    : CMC_Object(container, element, TYPE) {
    m_window = container != nullptr ? container->getWindow() : nullptr;
    // The thresholds in tick measure from this -1 until a first report: an X of 49 is 50 away and
    // stays silent, an X of 50 is 51 away and is reported.
    for (std::atomic<int>& last : m_last) last.store(-1);
    if (element != nullptr && element->getPropertyValue(CXString("PORT")).IsString())
        m_port = element->getPropertyIntValue(CXString("PORT"));
    if (m_window != nullptr) {
        platform::Joysticks& joysticks = m_window->getDIIfc()->joysticks();
        m_device = joysticks.open(m_port);
        if (m_device != 0) {
            m_buttonCount = joysticks.buttonCount(m_device);
            // The device id and the button count are set before this call because tick reads both
            // on the polling thread once the poller is listed.
            m_window->addIPoller(this);
            m_polling = true;
        }
    }
    initializeBehaviours(container, element);
}

CMC_Joystick::~CMC_Joystick() {
    releaseHandles();
    leaveWindow();
}

bool CMC_Joystick::done(bool flag) {
    leaveWindow();
    return CMC_Object::done(flag);
}

// May run twice, from done and then from the destructor: m_polling and m_device are cleared, so
// the second pass neither removes nor closes again. The mutex has to be recursive, since a
// behaviour fired by flushSignals under the same lock can finish the object. The controller is
// closed after the poller has left the list, so no tick reads a closed id.
void CMC_Joystick::leaveWindow() {
    if (m_window == nullptr) return;
    {
        // Once the poller is out of the list under the lock, no poll of it runs or starts.
        std::lock_guard<std::recursive_mutex> guard(m_window->getCriticalSectionHandle());
        if (m_polling) m_window->removeIPoller(this);
        m_polling = false;
        m_pending.clear();
    }
    if (m_device != 0) m_window->getDIIfc()->joysticks().close(m_device);
    m_device = 0;
}

CXString** CMC_Joystick::getBehavioursList() {
    return newEventList({"ONINIT", "ONDONE", "ONSIGNAL", "ONBUTTONUP", "ONBUTTONDOWN", "ONMOVE"});
}

// Without a controller m_buttonCount is 0, so the range check turns down every index.
bool CMC_Joystick::getButtonState(int button) const {
    if (button < 0 || button >= m_buttonCount) return false;
    return m_buttons[static_cast<std::size_t>(button)].load() != 0;
}

int CMC_Joystick::getAxis(int axis) const {
    if (axis < 0 || axis > 2) return -1;
    return m_last[static_cast<std::size_t>(axis)].load();
}

// The long long factor keeps the product from overflowing int. A position of -300 gives -240000 /
// 65535 = -3, and positions from -81 to 81 give 0.
int CMC_Joystick::scriptPosition(int position) { return static_cast<int>(position * 800LL / 65535); }

void CMC_Joystick::tick() {
    if (m_device == 0 || m_window == nullptr) return;
    platform::JoystickState state;
    // A controller that was unplugged reads nothing; its poll is skipped.
    if (!m_window->getDIIfc()->joysticks().read(m_device, state)) return;

    for (int b = 0; b < m_buttonCount; ++b) {
        const uint8_t now = state.buttons[static_cast<std::size_t>(b)];
        std::atomic<uint8_t>& stored = m_buttons[static_cast<std::size_t>(b)];
        const bool wasDown = stored.load() != 0;
        // The stored state makes a held button report once: readings of 0, 0x80, 0x80 and 0 queue
        // a press at the second poll and a release at the fourth.
        if (now == 0 && wasDown) m_pending.push_back(Record{Record::RELEASED, b});
        if ((now & 0x80) != 0 && !wasDown) m_pending.push_back(Record{Record::PRESSED, b});
        stored.store((now & 0x80) != 0 ? 1 : 0);
    }

    const int x = state.axes[0];
    // The distance is taken from the last report, not the last poll, so slow movement adds up:
    // after a report at 0, an X of 30 is silent and a following 60 is reported. The direction
    // comes from the position alone, so going back from 100 to 0 reports "LEFT".
    if (std::abs(x - m_last[0].load()) > X_THRESHOLD) moved(0, x, kAxisNames[0], x > 5 ? "RIGHT" : "LEFT");

    // Y and Z are reported once they stay far from the last report for a few polls in a row.
    const int y = state.axes[1];
    if (std::abs(y - m_last[1].load()) > YZ_THRESHOLD) {
        // With the last report at 0 and Y held at 500, the count goes 1, 2, 3 and the fourth poll
        // reports. That makes 500 the new reference, so the next poll at 500 resets the count; a
        // single poll within 300 of the reference also starts it over.
        if (++m_steadyY >= YZ_STEADY_POLLS) moved(1, y, kAxisNames[1], y > 0 ? "DOWN" : "UP");
    } else {
        m_steadyY = 0;
    }
    const int z = state.axes[2];
    if (std::abs(z - m_last[2].load()) > YZ_THRESHOLD) {
        if (++m_steadyZ >= YZ_STEADY_POLLS) moved(2, z, kAxisNames[2], z > 0 ? "IN" : "OUT");
    } else {
        m_steadyZ = 0;
    }
}

// The record keeps the two pointers, not copies, until a later frame fires it, so axis and
// direction must be text that lives on, such as the literals tick passes.
void CMC_Joystick::moved(int index, int position, const char* axis, const char* direction) {
    Record record{Record::MOVED};
    record.axis = axis;
    record.direction = direction;
    m_pending.push_back(record);
    m_last[static_cast<std::size_t>(index)].store(position);
}

void CMC_Joystick::flushSignals(bool deliver) {
    std::vector<Record> records;
    // The swap empties the queue before any script runs, so leaveWindow clearing m_pending from
    // inside a behaviour does not disturb the loop below.
    records.swap(m_pending);
    if (!deliver) return;
    // A behaviour may finish the object (or have it destroyed): what is left is then dropped.
    CMC_ObjectHandle self(this);
    for (const Record& record : records) {
        // The handle is tested first because m_polling may not be read once the object is gone;
        // m_polling is false after a behaviour has called done.
        if (self.get() == nullptr || !m_polling) return;
        fire(record);
    }
}

// Goes from the specific signal to the generic one and stops at the first that onSignal accepts: a
// press of button 3 tries "ONBUTTONDOWN^3", then "ONBUTTONDOWN".
void CMC_Joystick::fire(const Record& record) {
    if (record.kind == Record::MOVED) {
        if (onSignal(CXString("ONMOVE^") + record.axis)) return;
        if (onSignal(CXString("ONMOVE^") + record.direction)) return;
        onSignal(CXString("ONMOVE"));
        return;
    }
    const char* event = record.kind == Record::PRESSED ? "ONBUTTONDOWN" : "ONBUTTONUP";
    if (onSignal(CXString(event) + "^" + std::to_string(record.button).c_str())) return;
    onSignal(CXString(event));
}
