#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Window;

// The system's message box with an OK button. The engine calls
// MessageBox::current(); tests put a RecordingMessageBox in its place, which
// shows nothing. Main thread only.
class MessageBox {
public:
    virtual ~MessageBox() = default;
    /// Shows the text (Windows-1250) with the title (Windows-1250) and an OK button over the window (may be
    /// null) and returns when it is closed; false when it could not be shown.
    virtual bool show(std::string_view titleCp1250, std::string_view textCp1250, Window* owner) = 0;
    /// Asks the question (Windows-1250) with the title (Windows-1250) and the buttons Yes and No over the window
    /// (may be null); true for Yes, false for No or when it could not be asked. No here.
    virtual bool askYesNo(std::string_view titleCp1250, std::string_view textCp1250, Window* owner);
    /// Shows the text with the title as show does, marked with the stop (error) icon; false when it could not
    /// be shown. Here: as show.
    virtual bool showStop(std::string_view titleCp1250, std::string_view textCp1250, Window* owner);

    /// The message box in force: an installed stand-in, else the system's.
    static MessageBox& current();

protected:
    /// Puts a message box in force (null restores the system's); returns the one it replaced.
    static MessageBox* install(MessageBox* box);

private:
    static MessageBox* s_installed;
};

// The system's message box (SDL), texts converted to UTF-8.
class SystemMessageBox : public MessageBox {
public:
    bool show(std::string_view titleCp1250, std::string_view textCp1250, Window* owner) override;
    bool askYesNo(std::string_view titleCp1250, std::string_view textCp1250, Window* owner) override;
    bool showStop(std::string_view titleCp1250, std::string_view textCp1250, Window* owner) override;
};

// A stand-in that records what would have been shown. While it exists it is
// the message box in force; destroying it brings back the one before.
class RecordingMessageBox : public MessageBox {
public:
    // One message box that was asked for.
    struct Shown {
        std::string title;  // Windows-1250, as given
        std::string text;   // Windows-1250, as given
        Window* owner;
        bool stop = false;  // shown with the stop icon
    };

    RecordingMessageBox();
    ~RecordingMessageBox() override;
    RecordingMessageBox(const RecordingMessageBox&) = delete;
    RecordingMessageBox& operator=(const RecordingMessageBox&) = delete;

    /// Records the box; true.
    bool show(std::string_view titleCp1250, std::string_view textCp1250, Window* owner) override;
    /// Records the question; the answer set with setAnswer (No until then).
    bool askYesNo(std::string_view titleCp1250, std::string_view textCp1250, Window* owner) override;
    /// Records the box, marked as shown with the stop icon; true.
    bool showStop(std::string_view titleCp1250, std::string_view textCp1250, Window* owner) override;
    /// The answer every later question gets.
    void setAnswer(bool yes) { m_answer = yes; }
    /// Every box asked for, oldest first.
    const std::vector<Shown>& shown() const { return m_shown; }

private:
    std::vector<Shown> m_shown;
    MessageBox* m_previous;
    bool m_answer = false;
};

} // namespace platform
