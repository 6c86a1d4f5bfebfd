#pragma once

#include "installer/CInstallUi.h"

#include <ostream>
#include <string>
#include <vector>

// The installer without a window: pages are answered from the command
// line's switches, every other question takes its default button, the
// licence is accepted only when asked to, and messages go to the error
// stream (UTF-8).
class CBatchFrontEnd : public CInstallUi {
public:
    /// The answers given on the command line.
    struct Answers {
        std::string target;          // the folder page's path ("" keeps the proposal)
        std::string type;            // the install-type page's choice ("" keeps "std")
        bool acceptLicence = false;
        std::vector<int> optional;   // the optional programs to run
    };
    /// A front-end with the answers, writing its messages to the stream (not owned).
    CBatchFrontEnd(Answers answers, std::ostream& messages);
    bool runLanguagePage(CLanguageDlg& page) override;
    bool runLicencePage(CLicenceDlg& page) override;
    bool runInstallTypePage(CInstallTypeDlg& page) override;
    bool runDirectoryPage(CDirectoryDlg& page) override;
    bool runCopyPage(CCopyDlg& page) override;
    bool askCreateFolder(const std::string& caption, const std::string& text) override;
    bool askOptionalProgram(int n, const std::string& caption, const std::string& text) override;
    void showMessage(const std::string& caption, const std::string& text, Icon icon) override;
    bool isInteractive() const override { return false; }
private:
    Answers m_answers;
    std::ostream& m_messages;
};
