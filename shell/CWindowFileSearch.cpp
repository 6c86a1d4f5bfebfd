/*
 * A stateless adapter: each answer is fetched anew from CWindow, CPath or the window's language
 * object.
 */
#include "shell/CWindowFileSearch.h"

#include "shell/CLanguageOSVer.h"
#include "shell/CPath.h"
#include "shell/CWindow.h"

CXString CWindowFileSearch::rootPath() { return CWindow::rootPath; }

CXString CWindowFileSearch::cdPath() { return CWindow::getCDPath(); }

CXString CWindowFileSearch::resolveFileName(CWindow* window, const CXString& name) {
    return CPath::resolveFileName(window, name);
}

bool CWindowFileSearch::hasLanguage(CWindow* window) { return window != nullptr && window->getLangIfc() != nullptr; }

CXString CWindowFileSearch::localFileName(CWindow* window, const CXString& name) {
    // The test comes first because a null window or one without a language object gets the name
    // back unchanged.
    return hasLanguage(window) ? window->getLangIfc()->getLocalFileName(name) : name;
}
