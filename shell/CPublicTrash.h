#pragma once
#include "core/CXVector.h"
#include "shell/CTimerNotificator.h"

class CXTimer;

// The window's list of objects awaiting deletion. Every 10000 ms its own
// timer takes out and deletes the members marked for deletion
// (CXObject::isToDelete); unmarked members stay. Members are added with the
// vector's add. When the trash is destroyed it deletes the members marked
// for deletion (they would otherwise be lost with it); unmarked ones are
// not deleted.
class CPublicTrash : public CXVector, public CTimerNotificator {
public:
    /// The purge period.
    static constexpr uint32_t PERIOD_MS = 10000;

    /// An empty trash that registers its purge with the timers (may be null).
    explicit CPublicTrash(CXTimer* timer);
    /// Removes its timer and deletes the members marked for deletion; unmarked members are not deleted.
    ~CPublicTrash() override;

    /// Adds the object unless it is a member already.
    void add(CXObject* object) override;
    using CXVector::add;
    /// The purge: every member marked for deletion is taken out and deleted.
    void onTimer(int id) override;

private:
    CXTimer* m_timer;
    int m_timerId = 0;
};
