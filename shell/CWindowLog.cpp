// The window's reporting side: the log and the missing-file box, both
// present only where the development edition has registered its sinks.
#include "shell/CWindow.h"

#include "core/CFile.h"
#include "core/CLog.h"
#include "core/CReport.h"
#include "platform/MessageBox.h"

void CWindow::toLog(const CXString& text, bool debugOutput) { CLog::write(text, debugOutput); }

void CWindow::QuitOnError(CXObject* object, const CXString& fileName, const CXString& title) {
    // Only the development edition reports; the web edition passes over it.
    if (object == nullptr || !CReport::isOn() || object->LastError() != CFile::OPEN_FAILED) return;
    // Windows-1250: "Wystąpił błąd krytyczny, plik: ... nie został odnaleziony."
    CXString text("Wyst\xB9pi\xB3 b\xB3\xB9" "d krytyczny, plik: ");
    text += fileName;
    text += " nie zosta\xB3 odnaleziony.";
    platform::MessageBox::current().showStop(title.view(), text.view(), m_hwnd);
}
