#pragma once

class CMC_ObjectsContainer;
class CXString;

// The trace line the debugger writes to the log before and after each method
// call of a script statement: the call's nesting depth, the behaviour and
// the statement, and the loop helpers VARITEMP5 and _I_ when the container
// holds them. It reaches the log file only while logging is on.
class CDebugTrace {
public:
    /// "L: <depth>| Running: <<behaviour>> = <statement>", then "| VariTemp5 value: <text>" and "| I: <text>"
    /// for the container's objects of those names (none for a null container), and a line end.
    static CXString line(CMC_ObjectsContainer* container, const CXString& behaviour, const CXString& statement,
                         int depth);
    /// Writes the line to the log (without the debugger output).
    static void write(CMC_ObjectsContainer* container, const CXString& behaviour, const CXString& statement,
                      int depth);
};
