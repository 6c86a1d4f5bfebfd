#pragma once
#include "platform/PrintSystem.h"

#include <string>
#include <vector>

// The print dialog's model: the choices are the print system's queues and,
// last, saving the page as a PDF document; the player picks one and prints,
// or cancels. A presenter (CPrintDialogPresenter) shows it and records the
// answer; tests answer it themselves. Texts are UTF-8. Main thread only.
class CPrintDialog {
public:
    /// Where the dialog stands.
    enum class Answer {
        OPEN,    // not answered yet
        PRINT,   // print on the chosen queue
        SAVE,    // save as a PDF document
        CANCEL,  // print nothing
    };

    /// A dialog offering the queues and "Save as PDF"; the default queue is chosen first, else the first
    /// queue, else saving.
    explicit CPrintDialog(std::vector<platform::PrintQueue> queues);

    /// The dialog's title.
    static const char* title() { return "Print"; }
    /// The number of choices (the queues and saving).
    int getChoiceCount() const { return static_cast<int>(m_queues.size()) + 1; }
    /// The text of choice i: a queue's name ("name/instance" for an instance), or "Save as PDF"; "" outside.
    std::string getChoiceText(int i) const;
    /// The chosen choice.
    int getSelected() const { return m_selected; }
    /// Chooses choice i (nothing outside the choices or once answered).
    void select(int i);
    /// Whether the chosen choice is saving.
    bool isSaveSelected() const { return m_selected == static_cast<int>(m_queues.size()); }
    /// The text of the confirming button: "Save" when saving is chosen, else "Print".
    const char* getConfirmText() const { return isSaveSelected() ? "Save" : "Print"; }
    /// The player confirms: the answer becomes PRINT or SAVE by the chosen choice (nothing once answered).
    void confirm();
    /// The player cancels (nothing once answered).
    void cancel();
    /// The answer so far.
    Answer getAnswer() const { return m_answer; }
    /// The queue chosen, or null when saving is chosen.
    const platform::PrintQueue* getQueue() const;

private:
    std::vector<platform::PrintQueue> m_queues;
    int m_selected = 0;
    Answer m_answer = Answer::OPEN;
};

// Shows the print dialog (the launcher's dialog window registers one).
class CPrintDialogPresenter {
public:
    virtual ~CPrintDialogPresenter() = default;
    /// Shows the dialog until the player answers; a dialog it leaves unanswered counts as cancelled.
    virtual void present(CPrintDialog& dialog) = 0;
};
