#pragma once
#include "core/CXObject.h"
#include "core/CXString.h"

class CWindow;

// The engine's path utility: an object that holds a file name with its
// extension or a folder, and the static joins and script-name rules. Script
// file names may start with "$" or "&" (the game's CD path, or for the "Ex"
// rule the engine's root path) and may hold one "?" between a folder and a
// file name (taken from the current folder).
//
// Names that scripts hand over are checked before use: resolveGameWriteName
// and resolveGameWriteNameEx for a file the engine writes (it stays inside
// the game's folders and off the engine's own files), resolveGameFileName
// and resolveGameFileNameEx for a file of the game's folders it reads,
// resolveReadFileName for one it reads from wherever the file search looks.
class CPath : public CXObject {
public:
    /// Holds the current folder (CFile::getCurrentDirectory, ending with "\"); no file name.
    explicit CPath(CWindow* window);
    /// Holds the file name and its extension (the text after its last ".", the whole name without one); no
    /// folder.
    CPath(CWindow* window, const CXString& fileName);
    ~CPath() override;

    /// The folder held.
    CXString getCurrentPath() const { return m_path; }
    /// The file name held.
    CXString getFileName() const { return m_fileName; }
    /// The extension taken from the file name when the object was made.
    CXString getExtension() const { return m_extension; }
    /// The file name becomes its text up to and including its first "." (nothing without one) and the
    /// extension; returns it. The extension held does not change.
    CXString SetExtension(const CXString& extension);
    /// Whether the folder held lies on a CD-ROM drive (its first character names the drive); false without one.
    virtual bool isCD();
    /// The static resolveFileName with this object's window.
    CXString resolveFileName(const CXString& name) const;
    /// The folder and the name joined by one "\" (the folder and a "\" for an empty name).
    CXString GetFullPath(const CXString& name) const;
    /// The folder, "\", the sub-folder and "\" (when not empty), and the name.
    CXString GetFullPath(const CXString& folder, const CXString& name) const;

    /// a, a "\" unless a is empty or ends with one, then b.
    static CXString getFullPath(const CXString& a, const CXString& b);
    /// a, always a "\", then b and a "\" when b is not empty, then c.
    static CXString getFullPath(const CXString& a, const CXString& b, const CXString& c);
    /// A leading "$" or "&" becomes the CD path; a name with "?" becomes current folder, "\", folder, "\",
    /// file; any other name comes back unchanged.
    static CXString resolveFileName(CWindow* window, const CXString& name);
    /// As resolveFileName, but a leading "$" or "&" stands for CWindow::rootPath (the folder that was current
    /// when the window was built) instead of the CD path. The window is not used.
    static CXString resolveFileNameEx(CWindow* window, const CXString& name);
    /// resolveFileNameEx for a script name that must stay inside the game's folders (the conventions'
    /// safety rule for names that come from scripts). The name counts from CWindow::rootPath when it starts
    /// with "$" or "&" (from the current folder while no root path is set), else from the current folder.
    /// Refused, with false and the path untouched: an empty name; an absolute one (a leading "\" or "/"
    /// other than right after "$" or "&"); a ":" anywhere (a drive or a stream); a "$" or "&" name that also
    /// holds "?"; a ".." that climbs above the folder the name counts from; and a name whose path leaves that
    /// folder through a symbolic link. Otherwise true with the resolved name in path.
    static bool resolveGameFileNameEx(CWindow* window, const CXString& name, CXString* path);
    /// The same rule for resolveFileName: a name starting with "$" or "&" counts from the CD path (the game's
    /// folder; from the current folder while none is set), any other from the current folder, and must stay
    /// inside the folder it counts from. True with resolveFileName's result in path; false, the path untouched,
    /// for what resolveGameFileNameEx refuses.
    static bool resolveGameFileName(CWindow* window, const CXString& name, CXString* path);
    /// resolveGameFileNameEx for a name the engine writes (a file, or a folder it writes into): refused as
    /// well, with false and the path untouched, when the place is among the engine's own files (the modules
    /// folder and below, the program's and the engine library's folders and their files:
    /// platform::EngineFiles::isProtected).
    static bool resolveGameWriteNameEx(CWindow* window, const CXString& name, CXString* path);
    /// resolveGameFileName for a name the engine writes, with resolveGameWriteNameEx's refusal.
    static bool resolveGameWriteName(CWindow* window, const CXString& name, CXString* path);
    /// resolveFileName for a script name that names a file to read: the name as the file search takes it
    /// (counted from the current folder unless it has a drive) must lie inside the current folder, the CD
    /// path or CWindow::rootPath, also after following symbolic links, and hold no ":" but a drive's.
    /// Otherwise (and for an empty name) false with the path untouched; true with resolveFileName's result
    /// in path.
    static bool resolveReadFileName(CWindow* window, const CXString& name, CXString* path);

private:
    // The common rule of the two game-name resolvers: the name checked against the folder it counts from
    // (rootFolder for "$" and "&" names, the current folder otherwise) and resolved against rootFolder.
    static bool resolveInside(const CXString& rootFolder, const CXString& name, CXString* path);
    // resolveInside, then refused when the place is among the engine's own files.
    static bool resolveWritable(const CXString& rootFolder, const CXString& name, CXString* path);
    // resolveFileName's steps with the folder that a leading "$" or "&" stands for.
    static CXString resolveWith(const CXString& prefixFolder, const CXString& name);
    // The extension := the text after the file name's last ".".
    void FillInfo();

    CWindow* m_window;
    CXString m_fileName;
    CXString m_extension;
    CXString m_path;
};
