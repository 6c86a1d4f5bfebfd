#pragma once
#include "core/CXString.h"

class CWindow;

// What the file search needs from the engine window, which lives above the
// core library: the folder the engine started in, the CD path, the script
// name rules ("$", "&" and "?") and the window's language folder. The window
// installs its implementation with CFile::setSearchHost; the window pointers
// handed in are the ones CFile's callers gave, and may be null.
class CFileSearchHost {
public:
    virtual ~CFileSearchHost() = default;

    /// The folder that was current when the window was built, ending with "\".
    virtual CXString rootPath() = 0;
    /// The CD path, ending with "\" once it is set.
    virtual CXString cdPath() = 0;
    /// The name with a leading "$" or "&" and a "?" resolved; any other name unchanged.
    virtual CXString resolveFileName(CWindow* window, const CXString& name) = 0;
    /// Whether the window has a language object (false for a null window).
    virtual bool hasLanguage(CWindow* window) = 0;
    /// The name with the window's language folder put in before its file name when such a file
    /// exists, else the name unchanged (also when the window has no language object).
    virtual CXString localFileName(CWindow* window, const CXString& name) = 0;
};
