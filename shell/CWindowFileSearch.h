#pragma once
#include "core/CFileSearchHost.h"

// The engine window's answers to the file search: the root folder and CD
// path of CWindow, the script name rules of CPath, and the language folder
// of the window's language object.
class CWindowFileSearch : public CFileSearchHost {
public:
    /// CWindow::rootPath.
    CXString rootPath() override;
    /// CWindow::getCDPath().
    CXString cdPath() override;
    /// CPath::resolveFileName.
    CXString resolveFileName(CWindow* window, const CXString& name) override;
    /// Whether the window is given and has a language object.
    bool hasLanguage(CWindow* window) override;
    /// The language object's getLocalFileName, or the name when there is none.
    CXString localFileName(CWindow* window, const CXString& name) override;
};
