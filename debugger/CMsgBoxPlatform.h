#pragma once
#include "debugger/CMsgBoxSink.h"

namespace platform {
class Window;
}

// The report box where no menu bar is drawn (full screen, "noframe"): the
// system's message box over the game window, without the check box.
class CMsgBoxPlatform : public CMsgBoxSink {
public:
    /// Boxes over the window (not owned; null: no owner).
    explicit CMsgBoxPlatform(platform::Window* owner) : m_owner(owner) {}
    /// Shows the text under the box's title and waits; never checked.
    bool show(const CXString& text) override;

    /// The title of every report box.
    static constexpr const char* TITLE = "Nius od programu";

private:
    platform::Window* m_owner;
};
