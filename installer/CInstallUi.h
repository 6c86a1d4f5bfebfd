#pragma once

#include <string>

class CCopyDlg;
class CDirectoryDlg;
class CInstallTypeDlg;
class CLanguageDlg;
class CLicenceDlg;

// What the installer's flow asks of a front-end: showing each page until it
// ends with OK (true) or Cancel (false), asking questions, and telling
// messages. Texts are Windows-1250 as "install.ini" holds them. The window
// front-end draws; the batch front-end answers from its switches and takes
// each question's default button otherwise.
class CInstallUi {
public:
    /// The icon of a message.
    enum class Icon { Information, Stop };
    virtual ~CInstallUi() = default;
    /// The language page (initialised); true for OK.
    virtual bool runLanguagePage(CLanguageDlg& page) = 0;
    /// The licence page (initialised); true when the licence is accepted.
    virtual bool runLicencePage(CLicenceDlg& page) = 0;
    /// The install-type page (initialised); true for OK.
    virtual bool runInstallTypePage(CInstallTypeDlg& page) = 0;
    /// The folder page (initialised); true for OK.
    virtual bool runDirectoryPage(CDirectoryDlg& page) = 0;
    /// The copy page (initialised), ticked until it ends; true when it ended with OK.
    virtual bool runCopyPage(CCopyDlg& page) = 0;
    /// A Yes/No question whose default is Yes; true for Yes (never for a window closed meanwhile).
    virtual bool askCreateFolder(const std::string& caption, const std::string& text) = 0;
    /// Whether to run optional program n (a Yes/No question whose default is No); true for Yes.
    virtual bool askOptionalProgram(int n, const std::string& caption, const std::string& text) = 0;
    /// A message with an OK button.
    virtual void showMessage(const std::string& caption, const std::string& text, Icon icon) = 0;
    /// Whether a person watches (then the program group and the readme are opened for them).
    virtual bool isInteractive() const = 0;
};
