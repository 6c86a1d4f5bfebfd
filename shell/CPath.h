#pragma once
#include "core/CXObject.h"
#include "core/CXString.h"

class CWindow;

// The engine's path utility: a folder held by the object, and the static
// joins and script-name rules. Script file names may start with "$" or "&"
// (the game's CD path) and may hold one "?" between a folder and a file
// name (taken from the current folder).
class CPath : public CXObject {
public:
    /// Holds the current folder (CFile::getCurrentDirectory, ending with "\").
    explicit CPath(CWindow* window);
    ~CPath() override;

    /// The folder held.
    CXString getCurrentPath() const { return m_path; }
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

private:
    CXString m_path;
};
