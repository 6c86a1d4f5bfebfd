#pragma once
#include "core/CXObject.h"
#include "core/CXString.h"

class CWindow;
class CXArray;

// A folder walker that works by changing the process's current folder: it
// enters a folder, lists or searches it through CFile's directory search (so
// an open big-file archive answers instead of the disk) and moves between
// lettered sub-folders ("A.x", "B.+menu": letter A + n, a ".", a type of one
// character or "+" and a longer name). The class also holds the engine's
// fixed folder names.
//
// Only one search is open per walker: a new one, or the walker going away,
// closes the previous. After a change of folder that failed, the walker's
// searches and listings find nothing (rather than the folder it was in)
// until a later change succeeds.
class CFolder : public CXObject {
public:
    /// "Dane": the game's data folder.
    static const CXString DATA_FOLDER;
    /// "WAVS": the sounds folder (matched in any case by the file search).
    static const CXString WAVS_FOLDER;
    /// "Wavs\Sfx".
    static const CXString SFX_FOLDER;
    /// "COMMON": the shared-data folder.
    static const CXString COMMON_FOLDER;

    /// A walker for the current folder (CFile::getCurrentDirectory with a window, else the system's); changes nothing.
    explicit CFolder(CWindow* window);
    /// Remembers the current folder and changes into the named one; the start path is the name when it
    /// begins with "\", else the current folder after the change.
    CFolder(CWindow* window, const CXString& name);
    /// Closes the walker's search; the current folder stays.
    ~CFolder() override;
    CFolder(const CFolder&) = delete;
    CFolder& operator=(const CFolder&) = delete;

    /// The first folder matching the pattern (the search stays open for GetNextFileName), or "".
    virtual CXString GetFolderName(const CXString& pattern);
    /// The first entry of any kind matching the pattern, or "".
    virtual CXString GetFileName(const CXString& pattern);
    /// The next entry of the walker's search, or "" at its end.
    virtual CXString GetNextFileName();

    /// The start path.
    CXString getPath() const { return m_startPath; }
    /// Changes back into the folder that was current before the walker changed it (when known).
    void back();
    /// Changes into the start path and makes it the current path.
    void GoStart();
    /// Changes into "..", drops the current path's last part and returns the type of the folder it now names.
    CXString GoUp();
    /// Enters the lettered sub-folder n (A + n) and returns its type; "" when there is none.
    CXString GoTo(int n);
    /// A new array (the caller frees it with releaseFilesList) of new names of every entry matching the
    /// pattern, "." and ".." included, in search order.
    CXArray* list(const CXString& pattern);
    /// Deletes the names in the array and the array (null is ignored).
    static void releaseFilesList(CXArray* list);
    /// Whether the first entry a search for the path finds is a folder.
    static bool IsDirectory(const CXString& path);
    /// The size in bytes of the first entry a search for the path finds, 0 when none.
    int GetSize(const CXString& path);

private:
    // Starts the walker's search (closing the previous); the first entry's name or "".
    CXString startSearch(const CXString& pattern, bool foldersOnly);
    // Closes the walker's search when it is one of the disk's.
    void closeSearch();
    // Changes folder and remembers whether it worked.
    void changeTo(const CXString& path);
    // The type of a folder name: after its last ".", one character or the text after a "+".
    static CXString folderType(const CXString& name);

    CWindow* m_window;
    CXString m_startPath;
    CXString m_currentPath;
    CXString m_lastEntered;
    CXString m_pattern;
    CXString m_previousFolder;
    int m_handle;
    bool m_diskSearch;    // m_handle names a disk search of CFile's (not the archive's)
    bool m_changeFailed;  // the last change of folder failed
};
