#pragma once
#include "core/CXString.h"

#include <memory>
#include <vector>

class CFilterEntry;
class CFilterParams;
class CGraphicsObject;
class CWindow;

// The base of every filter: the graphics objects linked to it (one entry
// each, in link order, owned), the parameter object and the window the
// filter works for. Linking an object that is linked already changes nothing
// unless the parameters say ONEATTIME, which unlinks everything first.
// Removing an entry tells nobody.
class CFilter {
public:
    /// A filter for the window without entries or parameters.
    explicit CFilter(CWindow* window);
    CFilter(const CFilter&) = delete;
    CFilter& operator=(const CFilter&) = delete;
    /// Removes every entry with the plain removal, then destroys the parameters.
    virtual ~CFilter();

    /// Removes every entry (walking over a copy of the list).
    virtual void unlinkAll();
    /// ONEATTIME: unlinkAll first; then an entry for the object when it has none. The script object's name
    /// and type are kept with it. A null object does nothing.
    virtual void link(CGraphicsObject* object, const CXString& scriptName, int scriptType);
    /// Takes a new entry into the list (null is ignored).
    virtual void addEntry(CFilterEntry* entry) = 0;
    /// Removes the object's entry (nothing when it is not linked).
    virtual void unlink(CGraphicsObject* object);
    /// Takes the entry out of the list and destroys it (null, or an entry not in the list, does nothing).
    virtual void removeEntry(CFilterEntry* entry);
    /// The object's entry, else a new one that is not added.
    virtual CFilterEntry* getEntry(CGraphicsObject* object, const CXString& scriptName, int scriptType);
    /// The first entry in list order for the object, or null.
    virtual CFilterEntry* findEntry(CGraphicsObject* object);
    /// A new entry with the kind's own state for the object (not added).
    virtual CFilterEntry* createEntry(CGraphicsObject* object, const CXString& scriptName, int scriptType) = 0;

    /// Hands both texts to the parameters (nothing without parameters).
    void setProperty(const CXString& name, const CXString& value);
    /// The linked object's entry is going because the object is destroyed: it leaves the list and is
    /// destroyed with the plain removal, and nobody is told.
    void forgetEntry(CFilterEntry* entry);

    /// The parameters (null until the concrete filter sets them).
    CFilterParams* getParams() const { return m_params.get(); }
    /// The window (may be null).
    CWindow* getWindow() const { return m_window; }
    /// The number of entries.
    int getEntryCount() const { return static_cast<int>(m_entries.size()); }
    /// The entry at the index in link order, or null.
    CFilterEntry* entryAt(int index) const;

protected:
    /// Sets the parameters (owned).
    void setParams(std::unique_ptr<CFilterParams> params);
    /// Appends an entry (owned; null is ignored).
    void appendEntry(CFilterEntry* entry);
    /// Takes the entry out of the list and destroys it; false when it was not in the list.
    bool destroyEntry(CFilterEntry* entry);
    /// Removes and destroys every entry with the plain removal (for destructors).
    void destroyAllEntries();

private:
    std::vector<CFilterEntry*> m_entries;  // owned
    std::unique_ptr<CFilterParams> m_params;
    CWindow* m_window;
};
