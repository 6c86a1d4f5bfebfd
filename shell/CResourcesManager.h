#pragma once
#include "core/CXObject.h"
#include "core/CXString.h"

#include <vector>

class CFileResolver;
class CResourceHider;
class CWindow;

// A use-counted cache of loaded file resources (animations, images, sounds),
// so that objects naming the same file share one loaded copy. Entries are
// found by the resource's file name, letter case ignored (Windows-1250
// rules). A registered resource belongs to the manager: the last give-back
// (remove) hides it and deletes it, and flush deletes every resource
// whatever its use count.
//
// Managers form a tree: the application's general manager holds each scene
// unit's manager as a child (not owned), and get on a manager also finds
// what its children hold. Uses handed out that way are lent to a holder
// outside the child: the manager that lent them takes them back through its
// own remove, and when the child flushes or leaves its parent the entries
// still lent move up to the parent with those uses, so the child never
// deletes a resource under a holder outside it. The child's own holders are
// gone by then (a scene's objects die with the scene). Main thread only.
class CResourcesManager : public CXObject {
public:
    /// An empty manager for the window (not owned; may be null).
    explicit CResourcesManager(CWindow* window);
    /// Flushes (which deletes every resource held), then leaves its parent.
    ~CResourcesManager() override;
    CResourcesManager(const CResourcesManager&) = delete;
    CResourcesManager& operator=(const CResourcesManager&) = delete;

    /// Appends an entry for the resource (owned from now on) under its file name with one use; null: nothing.
    void add(CFileResolver* resource);
    /// The same, inserted at that position of the entry list (a position outside it appends).
    void insertAt(CFileResolver* resource, int position);
    /// The resource whose name equals the name, case ignored, with one more use: this manager's first, else
    /// the first that a child finds (recursively); null when there is none.
    CFileResolver* get(const CXString& fileName);
    /// Gives one use back: at the last use the entry goes and the resource is hidden and deleted (true).
    /// False when uses remain or when neither this manager nor a use it lent out of a child holds the resource.
    bool remove(CFileResolver* resource);
    /// Whether an entry of this manager (not of its children) holds the resource.
    bool contains(CFileResolver* resource) const;
    /// The uses of the resource in this manager's own entries; 0 when it holds none.
    int getUseCount(CFileResolver* resource) const;
    /// The number of entries of this manager.
    int getSize() const { return static_cast<int>(m_entries.size()); }

    /// Appends a child manager (not owned); one that has another parent leaves it first.
    void add(CResourcesManager* child);
    /// Takes a child out of the list (not deleted); entries lent out of it come to this manager first.
    void remove(CResourcesManager* child);
    /// The manager this one is a child of, or null.
    CResourcesManager* getParent() const { return m_parent; }
    /// The number of child managers.
    int getChildrenNo() const { return static_cast<int>(m_children.size()); }

    /// Flushes every child and lets them go, then deletes every resource of this manager whatever its use
    /// count; entries lent out of this manager move up to its parent instead.
    void flush();

    /// Registers what hides a resource before it is deleted (not owned; null: nothing is hidden).
    static void setHider(CResourceHider* hider);
    /// The registered hider, or null.
    static CResourceHider* getHider();

private:
    // One registered resource.
    struct Entry {
        CXString name;            // the resource's file name when it was registered
        CFileResolver* resource;  // owned
        int uses;                 // 1 at registration
        int lent;                 // of those, the uses handed out through a parent's get
    };

    // get's lookup; lent counts the use as handed out through a parent.
    CFileResolver* find(const CXString& fileName, bool lent);
    // A use lent out of this manager or a child given back; false when none holds the resource lent.
    bool giveBackLent(CFileResolver* resource, bool& deleted);
    // Takes one use of the entry at the index; at the last one deletes it (true).
    bool dropUse(std::size_t index, bool lent);
    // Moves the entries still lent to the parent with their lent uses; with no parent nothing moves.
    void handUpLent();
    // Takes a child out of the list, after it hands its lent entries up.
    void detach(CResourcesManager* child);
    // Hides and deletes a resource that has left the entry list.
    void destroy(CFileResolver* resource);
    // The index of the resource's entry, or -1.
    int indexOf(CFileResolver* resource) const;

    std::vector<Entry*> m_entries;
    std::vector<CResourcesManager*> m_children;  // not owned
    CWindow* m_window;
    CResourcesManager* m_parent = nullptr;
    static CResourceHider* s_hider;
};
