#pragma once
#include "core/CXString.h"
#include "debugger/CMsgBoxSink.h"

#include <functional>
#include <string>
#include <vector>

namespace tandrel::test {

// A report box that records its texts and closes at once, checking its
// "Nie pokazuj wiecej" box when asked; onShow runs while a box is open.
class RecordingMsgBox : public CMsgBoxSink {
public:
    /// Records the text; whether checkNext was set (then cleared).
    bool show(const CXString& text) override {
        texts.emplace_back(text.str());
        if (onShow) onShow();
        const bool checked = checkNext;
        checkNext = false;
        return checked;
    }

    std::vector<std::string> texts;
    bool checkNext = false;
    std::function<void()> onShow;
};

} // namespace tandrel::test
