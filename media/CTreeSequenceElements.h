#pragma once
#include "core/CXObject.h"
#include "core/CXString.h"

#include <memory>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class CFileResolver;
class CPlayable;
class CPlayableObserver;
class CResourcesManager;
class CSpeakingAnimation;
class CWindow;

// One declared name of a sequence file while it is read.
struct _tse_entry {
    /// Kinds of entry.
    enum Kind { NOT_SET = 0, SIMPLE = 1, SEQUENCE = 2, SPEAKING = 3 };

    CXString name;
    int kind = NOT_SET;
    CXString fileName;
    CXString event = CXString("0");
    CPlayable* playable = nullptr;  // not owned by the entry
    bool owned = false;             // a sound or animation made without a resources manager (the tree's own)
};

// The entries of a sequence file being read: one per declared name, in the
// order of declaration, found by exact name through a hash map. Each entry
// gets its playable when its kind is given and is linked into the tree of
// playables by ADD; the entries go when the load ends and the playables
// stay, owned by the root. At most MAX_ENTRIES names are declared; later
// ones are ignored. Main thread only.
class CTreeSequenceElements : public CXObject {
public:
    /// The most entries one file declares.
    static constexpr int MAX_ENTRIES = 4096;

    /// No entries; the resources manager (not owned) may be null.
    CTreeSequenceElements(CWindow* window, CResourcesManager* resources);
    /// Frees the entries, not their playables.
    ~CTreeSequenceElements() override;
    CTreeSequenceElements(const CTreeSequenceElements&) = delete;
    CTreeSequenceElements& operator=(const CTreeSequenceElements&) = delete;

    /// The entry of that exact name, or null.
    _tse_entry* find(const CXString& name) { return find(name.view()); }
    /// The same for a name given as bytes.
    _tse_entry* find(std::string_view name);
    /// Whether an entry has that name.
    bool contains(const CXString& name) { return find(name) != nullptr; }
    /// Declares the name (nothing when declared already or when MAX_ENTRIES are declared).
    void add(const CXString& name);
    /// The number of entries.
    int getCount() const { return static_cast<int>(m_entries.size()); }
    /// Entry i in declaration order, or null.
    _tse_entry* getEntry(int i);

    /// "SIMPLE", "SEQUENCE" or "SPEAKING" sets the kind and creates the playable (named after the entry, the
    /// observer its generic notifier); other values change nothing.
    void setType(const CXString& name, const CXString& value, CPlayableObserver* observer);
    /// The entry's file name.
    void setFileName(const CXString& name, const CXString& value);
    /// The entry's event.
    void setEvent(const CXString& name, const CXString& value);
    /// "SEQUENCE", "RANDOM" or "PARAMETER" sets the playable's mode 1, 2 or 3.
    void setMode(const CXString& name, const CXString& value);
    /// The playable's wait mode.
    void setWaitMode(const CXString& name, bool wait);
    /// Adds the event parameter (eventName, value) to the playable.
    void addSequenceEvent(const CXString& name, const CXString& eventName, const CXString& value);
    /// The child's playable becomes the last child of the parent's (a sequence) and counts one more parent;
    /// nothing when an entry or playable is missing, or the link would close a cycle or nest too deep.
    void add(const CXString& child, const CXString& parent);
    /// Shows a SIMPLE or SPEAKING entry's playable.
    void show(const CXString& name);
    /// Hides a SIMPLE or SPEAKING entry's playable.
    void hide(const CXString& name);
    /// A SPEAKING entry's animation: the current scene's ANIMO object of that name, else the ANN file of that
    /// name (refused names make none).
    void setAnimoFN(const CXString& name, const CXString& value);
    /// A SPEAKING entry's sound: the sound of the entry of that name when it has one (another playable: none
    /// is taken), else the current scene's SOUND object of that name, else the WAV file at the application's
    /// WAV path (refused names make none).
    void setWAVFN(const CXString& name, const CXString& value);
    /// A SPEAKING entry's opening flag.
    void setStarting(const CXString& name, bool starting);
    /// A SPEAKING entry's closing flag.
    void setEnding(const CXString& name, bool ending);
    /// A SPEAKING entry's event prefix.
    void setPrefix(const CXString& name, const CXString& value);
    /// Creates the entry's playable by its kind, then makes the observer its generic notifier (one more of
    /// them for a sound the cache shares).
    void create(_tse_entry* entry, CPlayableObserver* observer);
    /// create for every entry in order.
    void create(CPlayableObserver* observer);
    /// Deletes every playable that no sequence holds, except the keeper (null: all), as a root's deletion
    /// would; their entries forget them.
    void deleteUnheld(CPlayable* keeper);
    /// The uses of the resources manager's animations and sounds that the playables made took, one per use
    /// (the tree gives them back when it goes); the tree forgets them.
    std::vector<CFileResolver*> takeUses() { return std::move(m_uses); }

private:
    // The speaking animation of a SPEAKING entry of that name, or null.
    CSpeakingAnimation* speaking(const CXString& name);
    // The playable of a SIMPLE entry: an ANIMO object's proxy, an ANN file's proxy, a WAV file's sound.
    CPlayable* createSimple(_tse_entry* entry);
    // The event number of the entry's event in the animation (its name, else the text as a number).
    static int eventNumber(CPlayable* animation, const CXString& event);

    CWindow* m_window;
    CResourcesManager* m_resources;
    std::vector<std::unique_ptr<_tse_entry>> m_entries;
    // Hashes names by their bytes; lookups take a view, so finding a name copies nothing.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
    };
    std::unordered_map<std::string, size_t, NameHash, std::equal_to<>> m_index;  // name → position in m_entries
    std::vector<std::pair<CPlayable*, bool>> m_replaced;  // playables a later TYPE replaced, with their owned flag
    std::vector<CFileResolver*> m_uses;  // uses of the manager's resources taken for SIMPLE entries
};
