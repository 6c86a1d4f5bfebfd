#pragma once

class CXString;

// What shows a script-error box to the developer and waits until it is
// closed: the drawn box over the game, the system's message box, or a
// recorder in tests.
class CMsgBoxSink {
public:
    virtual ~CMsgBoxSink() = default;
    /// Shows the report (Windows-1250) and returns when the box is closed; true when "Nie pokazuj wiecej" was
    /// checked as it closed.
    virtual bool show(const CXString& text) = 0;
};
