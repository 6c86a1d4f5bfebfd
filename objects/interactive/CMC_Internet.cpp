/*
 * Downloads files for scripts through a CInternet that the object owns, unpacks downloaded
 * archives and reports progress. Finished downloads cross from the download thread to the scripts
 * through the counter m_finished: onDownloadFinish() only raises it, and flush() later turns the
 * count into "ONDOWNLOADED" signals.
 */
#include "objects/interactive/CMC_Internet.h"

#include "core/CSelfExtract.h"
#include "net/CInternet.h"
#include "script/CMC_ObjectHandle.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMElement.h"
#include "shell/CPath.h"
#include "shell/CWindow.h"

CMC_Internet::CMC_Internet(CMC_ObjectsContainer* container, CMElement* element)
    : CMC_Object(container, element, TYPE), m_window(container != nullptr ? container->getWindow() : nullptr) {
    const CXString server = element != nullptr ? element->getPropertyValue(CXString("SERVER")) : CXString();
    // Without a SERVER value, CInternet's own default constructor decides.
    m_internet = server.IsString() ? std::make_unique<CInternet>(server) : std::make_unique<CInternet>();
    m_internet->registerListener(this);
    if (m_window != nullptr) m_window->registerMCListener(this);
    initializeBehaviours(container, element);
}

CMC_Internet::~CMC_Internet() {
    // The download thread calls this object: it ends before anything of the object goes.
    m_internet.reset();
}

bool CMC_Internet::done(bool flag) {
    // Takes back the registration made in the constructor, so the window no longer calls an object
    // that is done.
    if (m_window != nullptr) m_window->forgetMCListener(this);
    return CMC_Object::done(flag);
}

CXString** CMC_Internet::getBehavioursList() {
    return newEventList({"ONINIT", "ONDONE", "ONSIGNAL", "ONCONNECTED", "ONDOWNLOADED"});
}

// Only counts, because it runs on the download thread; script behaviours are left to the caller of
// flush().
void CMC_Internet::onDownloadFinish() { ++m_finished; }

void CMC_Internet::flush() {
    // Reading and clearing are one atomic step, so a download that finishes during the loop is
    // kept for the next flush. Three finishes since the last call give three signals.
    int pending = m_finished.exchange(0);
    // A behaviour may end the scene and this object with it: the handle tells.
    CMC_ObjectHandle self(this);
    while (pending-- > 0 && self.get() != nullptr) onSignal(CXString("ONDOWNLOADED"));
}

CXString CMC_Internet::unescape(const CXString& text) {
    // For example, "a&slashb?c&equals5" becomes "a/b?c=5".
    return text.replace(CXString("&equals"), CXString("=")).replace(CXString("&slash"), CXString("/"));
}

void CMC_Internet::get(const CXString& address, const CXString& fileName) {
    const CXString file = unescape(fileName);
    // Scripts give the address without its scheme, which is put in front here.
    CXString url("http://");
    url += unescape(address);
    m_internet->GET(url, file);
}

void CMC_Internet::extract(const CXString& archive, const CXString& destination) {
    CXString archivePath;
    if (!CInternet::tempTarget(archive, &archivePath)) return;
    CXString folder;
    // The folder and, as each is written, every entry stay off the engine's own files.
    if (destination.IsString() && !CPath::resolveGameWriteNameEx(m_window, destination, &folder)) return;
    CSelfExtract reader(archivePath);
    // The table of contents must be read before extraction; if that fails, nothing is unpacked.
    if (reader.ReadTOC()) reader.ExtractFiles(folder);
}

int CMC_Internet::getProgress() const {
    const long long total = m_internet->getTotalSize();
    // An unknown or zero total gives 0 and keeps the division below from dividing by zero.
    if (total <= 0) return 0;
    // The product is formed in 64 bits, since 30,000,000 bytes times 100 would overflow a 32-bit
    // int. The division rounds down: 2 of 3 bytes gives 66.
    return static_cast<int>(static_cast<long long>(m_internet->getDataBytes()) * 100 / total);
}
