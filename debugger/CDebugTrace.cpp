/*
 * Composes one text line per request and passes it to the window's log, reading the loop helpers
 * at that moment, so the lines before and after a call can show different values.
 */
#include "debugger/CDebugTrace.h"

#include "core/CXString.h"
#include "script/CMC_Object.h"
#include "script/CMC_ObjectsContainer.h"
#include "shell/CWindow.h"

CXString CDebugTrace::line(CMC_ObjectsContainer* container, const CXString& behaviour, const CXString& statement,
                           int depth) {
    CXString text("L: ");
    text += depth;
    text += "| Running: <";
    text += behaviour;
    text += "> = ";
    text += statement;
    if (container != nullptr) {
        // Each helper is looked up on its own: with only _I_ present, "| I: " follows the
        // statement directly.
        if (CMC_Object* value = container->getObject(CXString("VARITEMP5"))) {
            text += "| VariTemp5 value: ";
            text += value->toString();
        }
        if (CMC_Object* index = container->getObject(CXString("_I_"))) {
            text += "| I: ";
            text += index->toString();
        }
    }
    // The log file takes the text unchanged, so without this the next trace line would continue on
    // the same line.
    text += "\n";
    return text;
}

void CDebugTrace::write(CMC_ObjectsContainer* container, const CXString& behaviour, const CXString& statement,
                        int depth) {
    CWindow::toLog(line(container, behaviour, statement, depth), false);
}
