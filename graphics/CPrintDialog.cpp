/*
 * Holds one index over the queues plus a final saving entry, and an answer that leaves OPEN only
 * once. The constructor picks the starting index, select moves it while the dialog is open, and
 * confirm reads it to settle the answer.
 */
#include "graphics/CPrintDialog.h"

#include <algorithm>

CPrintDialog::CPrintDialog(std::vector<platform::PrintQueue> queues) : m_queues(std::move(queues)) {
    const auto preferred = std::find_if(m_queues.begin(), m_queues.end(),
                                        [](const platform::PrintQueue& queue) { return queue.isDefault; });
    // Without a default queue the index is 0; for an empty list that equals the queue count and so
    // means saving.
    m_selected = preferred != m_queues.end() ? static_cast<int>(preferred - m_queues.begin()) : 0;
}

std::string CPrintDialog::getChoiceText(int i) const {
    if (i < 0 || i > static_cast<int>(m_queues.size())) return std::string();
    if (i == static_cast<int>(m_queues.size())) return "Save as PDF";
    const platform::PrintQueue& queue = m_queues[static_cast<std::size_t>(i)];
    return queue.instance.empty() ? queue.name : queue.name + "/" + queue.instance;
}

void CPrintDialog::select(int i) {
    if (m_answer == Answer::OPEN && i >= 0 && i < getChoiceCount()) m_selected = i;
}

void CPrintDialog::confirm() {
    if (m_answer == Answer::OPEN) m_answer = isSaveSelected() ? Answer::SAVE : Answer::PRINT;
}

void CPrintDialog::cancel() {
    if (m_answer == Answer::OPEN) m_answer = Answer::CANCEL;
}

// The pointer leads into this dialog's own list, so it must not outlive the dialog.
const platform::PrintQueue* CPrintDialog::getQueue() const {
    return isSaveSelected() ? nullptr : &m_queues[static_cast<std::size_t>(m_selected)];
}
