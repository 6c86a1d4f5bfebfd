#pragma once
#include "core/CXString.h"
#include "net/CDownloadListener.h"
#include "net/CDownloadManagerIfc.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class CInternet;

// The launcher's download of a web game's archive with its dialog 218
// ("Aktualizacja produktu..."): a status line, a progress bar and one button
// ("Anuluj" while downloading, "Instaluj >>" when done, "Zakończ" after an
// error or without a connection). This class is the dialog's model: open()
// is the dialog's start, step() its 100 ms timer, press() its button (and
// close box); a view runs the dialog modally by calling them and drawing
// what the model shows. Tests drive the model without a view.
//
// The download object's listener calls arrive on the download thread and
// only leave their news for the next step, which shows them on the dialog's
// thread (an error's text stays, the progress text does not cover it). The
// download is stopped and its thread joined before the dialog's download
// ends and before anything is freed.
class CDownloadManager : public CDownloadListener, public CDownloadManagerIfc {
public:
    /// The dialog's resource number and its controls.
    enum { DIALOG = 218, IDC_PROGRESS = 1032, IDC_STATUS = 1033, IDC_BUTTON = 1037 };
    /// The step of the timer, in milliseconds.
    static constexpr int STEP_MS = 100;

    /// Runs the dialog modally: calls open(), then step() every STEP_MS and draws, until ended().
    using View = std::function<void(CDownloadManager&)>;

    /// No dialog, no download object; the view is the drawn dialog (CDownloadDialog).
    CDownloadManager();
    /// Stops and joins the download, then frees it.
    ~CDownloadManager() override;
    CDownloadManager(const CDownloadManager&) = delete;
    CDownloadManager& operator=(const CDownloadManager&) = delete;

    /// Keeps the names, runs the dialog through the view and answers whether the download finished normally
    /// before the dialog ended.
    bool download(CXString remoteName, CXString server) override;
    /// Replaces the view (null: none; download() then only opens the model).
    void setView(View view) { m_view = std::move(view); }
    /// Sets the address the remote name is fetched below (default: CWebSettings::getDownloadBase).
    void setDownloadBase(const CXString& base) { m_downloadBase = base; }
    /// Keeps the names without running the dialog (for a view or a test that drives the model itself).
    void prepare(const CXString& remoteName, const CXString& server);

    /// The dialog starts: the connecting text, then connect(); the timer runs only when that succeeded.
    void open();
    /// Makes the download object for the server; without a connection the no-connection text and "Zakończ"
    /// (false); otherwise registers as its listener, starts the download of base + remote name and is true.
    bool connect();
    /// The timer's step: the progress text and bar once bytes arrived, then the listener's news.
    void step();
    /// The button or the close box: stops the download and ends the dialog (the thread is joined).
    void press();
    /// The bar's value: 0 for a total of 0, else the whole part of received * 100 / total.
    static int getPercent(int received, int total);

    /// Whether the dialog has ended.
    bool ended() const { return m_ended; }
    /// Whether the timer runs.
    bool timerRunning() const { return m_timer; }
    /// The status line (Windows-1250).
    const CXString& statusText() const { return m_status; }
    /// The button's text (Windows-1250).
    const CXString& buttonText() const { return m_button; }
    /// The progress bar's value (0 to 100).
    int progress() const { return m_progress; }
    /// The dialog's title (Windows-1250).
    static CXString title();
    /// The download object (null before connect).
    CInternet* getInternet() const { return m_internet.get(); }

    /// Download thread: leaves the news for the next step.
    void onDownloadFinish() override;
    /// Download thread: leaves the message for the next step.
    void onError(CXString message) override;

    /// The dialog's texts (UTF-8 here, Windows-1250 in the model).
    static constexpr const char* CONNECTING = "Łączę się z serwerem Orvenstead....";
    static constexpr const char* NO_CONNECTION = "Nie moge połączyć z serwerem Orvenstead.";
    static constexpr const char* LOADING = "Wczytuję plik ";
    static constexpr const char* FAILED = "Wystąpił błąd: ";
    static constexpr const char* CANCEL = "Anuluj";
    static constexpr const char* INSTALL = "Instaluj >>";
    static constexpr const char* FINISH = "Zakończ";

private:
    // A text of the table above in Windows-1250.
    static CXString text(const char* utf8);
    // Stops and joins the download.
    void endDownload();

    std::unique_ptr<CInternet> m_internet;
    CXString m_remoteName;
    CXString m_server;
    CXString m_downloadBase;
    View m_view;

    CXString m_status;
    CXString m_button;
    int m_progress = 0;
    bool m_timer = false;
    bool m_ended = false;

    std::atomic<bool> m_finishNews{false};
    std::mutex m_newsMutex;
    bool m_errorNews = false;
    CXString m_errorMessage;
};
