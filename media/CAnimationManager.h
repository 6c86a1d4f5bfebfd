#pragma once
#include "core/CXObject.h"

#include <cstdint>
#include <vector>

class CMC_Groupped;
class CPlayable;
class CRefreshScreen;

// The single stepper of the engine application's animations: once per window
// frame (domodal) it steps every registered playable that plays and whose
// frame time (1000 / frames per second, in milliseconds) has passed since its
// last step, at most one step per frame. Every due playable is marked first
// and stepped afterwards, so a step may start, stop, add, remove or destroy
// others without disturbing the pass; one removed meanwhile is not stepped.
//
// Animations register themselves when made and leave every manager when
// destroyed (forgetEverywhere), so no manager keeps a playable that is gone.
// Main thread only.
class CAnimationManager : public CXObject {
public:
    /// An empty manager.
    CAnimationManager();
    /// Forgets its entries (the playables are not its own).
    ~CAnimationManager() override;
    CAnimationManager(const CAnimationManager&) = delete;
    CAnimationManager& operator=(const CAnimationManager&) = delete;

    /// Appends an entry for the playable, last stepped now; the refresh screen is only kept.
    void add(CPlayable* playable, CRefreshScreen* screen);
    /// Removes the first entry of the playable (nothing when none).
    void remove(CPlayable* playable);
    /// One pass (see the class comment); 0.
    int domodal();
    /// Pauses every registered playable that plays.
    virtual void pause();
    /// Resumes every paused registered playable (with a group: only the members' animations).
    virtual void resume(CMC_Groupped* group);
    /// The number of entries.
    int getCount() const { return static_cast<int>(m_entries.size()); }
    /// Milliseconds from now until the next frame time of a playing entry (0 when one has come already);
    /// NOT_DUE when none plays. Entries stepped every frame (no frame rate) are not counted.
    uint32_t msUntilDue() const;
    /// What msUntilDue gives when nothing falls due.
    static constexpr uint32_t NOT_DUE = 0xFFFFFFFFu;
    /// Whether the playable has an entry.
    bool isRegistered(CPlayable* playable) const;

    /// Removes every entry of the playable from every manager alive.
    static void forgetEverywhere(CPlayable* playable);
    /// Whether the group holds the playable as one of its members' animations; the script layer answers
    /// through the test it registers (false while none is registered).
    static bool contains(CMC_Groupped* group, CPlayable* playable);
    /// The script layer's test of group membership (null: none).
    static void setGroupTest(bool (*test)(CMC_Groupped* group, CPlayable* playable));

private:
    struct Entry {
        CPlayable* playable;
        CRefreshScreen* screen;  // kept, never read
        bool marked;
        uint32_t lastStep;
        uint64_t serial;
    };
    // The entry with the serial, null when it left.
    Entry* find(uint64_t serial);

    std::vector<Entry> m_entries;
    uint64_t m_serials = 0;
    static std::vector<CAnimationManager*> s_managers;
    static bool (*s_groupTest)(CMC_Groupped*, CPlayable*);
};
