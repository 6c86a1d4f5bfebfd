#pragma once
#include "core/CXString.h"
#include "script/CMC_Object.h"
#include "shell/CInputPoller.h"

#include <array>
#include <atomic>
#include <vector>

class CMC_ObjectsContainer;
class CMElement;
class CWindow;

// JOYSTICK (type 2023): a game controller's buttons and X, Y and Z axes as
// script events. At construction the object opens the controller at
// position PORT (default 1, the second one) among those the system lists
// and registers as one of the window's input pollers; without such a
// controller it stays inert apart from its methods.
//
// Each poll compares the controller's snapshot with what was reported
// last: a button whose top bit (0x80) came on is pressed, one that went to
// 0 released; X is reported at once when it moved more than 50 ("RIGHT"
// above 5, else "LEFT"); Y and Z when they stayed more than 300 away for
// four polls in a row ("DOWN"/"UP" and "IN"/"OUT" by the side of 0). The
// records are fired in the next frame in the order found: "ONBUTTONDOWN^"
// or "ONBUTTONUP^" + the index, else the generic name; "ONMOVE^" + the
// axis, else "ONMOVE^" + the direction, else "ONMOVE".
//
// Threads: tick runs on the polling thread under the window's lock (or in
// the frame), flushSignals on the main thread under the same lock; the
// poller is added and removed under it. The button states and the last
// reported positions that the methods read from the main thread are atomics.
class CMC_Joystick : public CMC_Object, public CInputPoller {
public:
    /// The script type number.
    static constexpr int TYPE = 2023;
    /// The most buttons a controller's state holds.
    static constexpr int MAX_BUTTONS = 128;
    /// How far X must move from its last reported position to be reported.
    static constexpr int X_THRESHOLD = 50;
    /// How far Y or Z must stay from its last reported position to be reported.
    static constexpr int YZ_THRESHOLD = 300;
    /// The number of polls in a row Y or Z must stay that far before it is reported.
    static constexpr int YZ_STEADY_POLLS = 4;

    /// Made from a definition element: reads PORT, opens the controller, registers as a poller when one
    /// opened, then binds the element's events.
    CMC_Joystick(CMC_ObjectsContainer* container, CMElement* element);
    /// Leaves the window's pollers (under the window's lock), drops the records and closes the controller.
    ~CMC_Joystick() override;

    /// Leaves the window's pollers and drops the records not yet fired, then the common done.
    bool done(bool flag) override;
    /// "ONINIT", "ONDONE", "ONSIGNAL", "ONBUTTONUP", "ONBUTTONDOWN", "ONMOVE".
    CXString** getBehavioursList() override;

    /// The PORT the object was made with.
    virtual int getPort() const { return m_port; }
    /// Whether a controller was opened.
    virtual bool hasDevice() const { return m_device != 0; }
    /// Whether the button was down at the last poll; false for an index outside the controller's buttons.
    virtual bool getButtonState(int button) const;
    /// The last reported position of axis 0, 1 or 2 (X, Y, Z; -1 until one is reported); -1 for other indexes.
    virtual int getAxis(int axis) const;
    /// The window of the container at construction (null when there was none).
    virtual CWindow* getWindow() const { return m_window; }

    /// One poll of the controller's snapshot; queues what changed.
    void tick() override;
    /// Fires (deliver) or drops the queued records, then forgets them.
    void flushSignals(bool deliver) override;

    /// The script's position of an axis position: times 800/65535, toward zero (-1000..1000 gives -12..12).
    static int scriptPosition(int position);

private:
    struct Record {
        enum Kind { PRESSED = 1, RELEASED = 2, MOVED = 3 } kind;
        int button = 0;
        const char* axis = "";
        const char* direction = "";
    };
    // Leaves the window's pollers and drops the records, both under the window's lock.
    void leaveWindow();
    // An axis movement: queues its record and makes the position the last reported one.
    void moved(int index, int position, const char* axis, const char* direction);
    // One record's events.
    void fire(const Record& record);

    CWindow* m_window = nullptr;
    int m_device = 0;  // the controller's id, 0 when none was opened
    int m_port = 1;
    int m_buttonCount = 0;
    bool m_polling = false;  // registered with the window's pollers
    std::array<std::atomic<uint8_t>, MAX_BUTTONS> m_buttons{};
    std::array<std::atomic<int>, 3> m_last{};
    int m_steadyY = 0;
    int m_steadyZ = 0;
    std::vector<Record> m_pending;  // under the window's lock
};
