/*
 * Drives one download and holds the texts, percentage and flags that its dialog shows. Two threads
 * meet here: the download's callbacks leave a finish flag and an error message, and step() turns
 * them into visible text on the dialog's side. endDownload() is the common stopping point, reached
 * from reconnecting, pressing, the end of download() and destruction.
 */
#include "launcher/CDownloadManager.h"

#include "launcher/CDownloadDialog.h"
#include "net/CInternet.h"
#include "net/CWebSettings.h"
#include "platform/Cp1250.h"

CDownloadManager::CDownloadManager()
    : m_downloadBase(CWebSettings::getDownloadBase()), m_view(&CDownloadDialog::run), m_button(text(CANCEL)) {}

// The join must come before the members are destroyed, because callbacks still write to them.
CDownloadManager::~CDownloadManager() { endDownload(); }

CXString CDownloadManager::text(const char* utf8) { return CXString(std::string_view(platform::Cp1250::fromUtf8(utf8))); }

CXString CDownloadManager::title() { return CXString("Aktualizacja produktu..."); }

void CDownloadManager::prepare(const CXString& remoteName, const CXString& server) {
    m_remoteName = remoteName;
    m_server = server;
}

bool CDownloadManager::download(CXString remoteName, CXString server) {
    prepare(remoteName, server);
    if (m_view) {
        m_view(*this);
    } else {
        open();
    }
    endDownload();
    // Read after the join, when the download thread can no longer change the answer. endDownload()
    // keeps the object, so its result is still there to ask.
    return m_internet != nullptr && m_internet->isSuccess() && m_finishNews.load();
}

void CDownloadManager::open() {
    m_ended = false;
    m_status = text(CONNECTING);
    m_button = text(CANCEL);
    m_progress = 0;
    m_timer = connect();
}

bool CDownloadManager::connect() {
    // An earlier download is joined before the news is reset; a late callback from it would
    // otherwise count for the new one.
    endDownload();
    m_finishNews = false;
    {
        std::lock_guard<std::mutex> lock(m_newsMutex);
        m_errorNews = false;
    }
    m_internet = std::make_unique<CInternet>(m_server);
    if (!m_internet->isConnected()) {
        m_status = text(NO_CONNECTION);
        m_button = text(FINISH);
        return false;
    }
    // Registered before GET starts, so that early news is not missed.
    m_internet->registerListener(this);
    m_internet->GET(m_downloadBase, m_remoteName);
    return true;
}

void CDownloadManager::step() {
    if (!m_timer || m_internet == nullptr) return;
    const int received = m_internet->getDataBytes();
    // Until the first byte arrives the connecting text stays.
    if (received >= 1) {
        const int total = m_internet->getTotalSize();
        CXString status = text(LOADING);
        status += m_remoteName;
        status += "( ";
        status += received;
        status += "/";
        status += total;
        status += ") ";
        m_status = status;
        m_progress = getPercent(received, total);
    }
    if (m_finishNews.load()) m_button = text(INSTALL);
    std::lock_guard<std::mutex> lock(m_newsMutex);
    // Handled last, so an error replaces both the progress text and the install button set above
    // in the same step.
    if (m_errorNews) {
        m_status = text(FAILED) + m_errorMessage;
        m_button = text(FINISH);
    }
}

void CDownloadManager::press() {
    if (m_internet != nullptr) m_internet->stopDownload();
    m_ended = true;
    m_timer = false;
    endDownload();
}

int CDownloadManager::getPercent(int received, int total) {
    if (total == 0) return 0;
    // Computed in double because received * 100 would overflow an int above about 21 million
    // bytes. The cast cuts off the fraction: 2 of 3 gives 66.
    return static_cast<int>(static_cast<double>(received) * 100.0 / static_cast<double>(total));
}

void CDownloadManager::onDownloadFinish() { m_finishNews = true; }

void CDownloadManager::onError(CXString message) {
    // The flag and the message change under one lock, so step() cannot see the flag with a
    // half-written text.
    std::lock_guard<std::mutex> lock(m_newsMutex);
    m_errorNews = true;
    m_errorMessage = message;
}

// Harmless before the first connect(), when there is no object yet. Otherwise the stop request
// comes first, so that join() does not wait for the whole download.
void CDownloadManager::endDownload() {
    if (m_internet == nullptr) return;
    m_internet->stopDownload();
    m_internet->join();
}
