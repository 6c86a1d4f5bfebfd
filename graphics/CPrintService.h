#pragma once
#include "script/CMC_PrintIfc.h"

#include <string>

class CPrintDialogPresenter;

// What a printer needs around it: the presenter of the print dialog, the
// print server and the folder documents are saved in. As the printer of
// APPLICATION's PRINT (registered by the launcher) it gives the box of a
// graphics object and prints through CPrinter. Main thread only.
class CPrintService : public CMC_PrintIfc {
public:
    /// No presenter (every dialog counts as cancelled), the user's print server and documents folder.
    CPrintService() = default;

    /// Sets the presenter of the print dialog (not owned; null: none).
    void setPresenter(CPrintDialogPresenter* presenter) { m_presenter = presenter; }
    /// The presenter, or null.
    CPrintDialogPresenter* getPresenter() const { return m_presenter; }
    /// Sets the print server's address (a local socket's path or "host[:port]"; "" the user's set-up).
    void setServer(std::string server) { m_server = std::move(server); }
    /// The print server's address ("" the user's set-up).
    const std::string& getServer() const { return m_server; }
    /// Sets the folder documents are saved in (a Linux path; "" the user's documents folder).
    void setSaveFolder(std::string folder) { m_saveFolder = std::move(folder); }
    /// The folder documents are saved in: the one set, else the user's documents folder (else home).
    std::string getSaveFolder() const;

    /// The object's bounding box.
    CXRect getBox(CGraphicsObject* object) override;
    /// Prints the rectangle of the window's picture through a CPrinter.
    void print(CWindow* window, const CXRect& rect) override;

private:
    CPrintDialogPresenter* m_presenter = nullptr;
    std::string m_server;
    std::string m_saveFolder;
};
