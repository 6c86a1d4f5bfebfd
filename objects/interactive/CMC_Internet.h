#pragma once
#include "net/CDownloadListener.h"
#include "script/CMC_Object.h"
#include "shell/CMCListener.h"

#include <atomic>
#include <memory>

class CInternet;
class CMElement;
class CMC_ObjectsContainer;
class CWindow;

// INTERNET (type 2027): fetches files over HTTP into "temp" for a scene,
// tells the progress of the current download and unpacks fetched archives.
// Each finished download is counted on the download thread; the per-frame
// hook fires "ONDOWNLOADED" once for each, on the main thread. The download
// client lives as long as the object and is stopped and joined first when
// the object goes.
class CMC_Internet : public CMC_Object, public CDownloadListener, public CMCListener {
public:
    /// The script type number.
    static constexpr int TYPE = 2027;

    /// Made from its definition element in the container: the download client tests its connection with
    /// "SERVER" (the default server address when that is empty); registers for frames with the window.
    CMC_Internet(CMC_ObjectsContainer* container, CMElement* element);
    /// Stops and joins the download, then leaves the window's frame list.
    ~CMC_Internet() override;

    /// The download client.
    CInternet* getInternetIfc() { return m_internet.get(); }
    /// Leaves the window's frame list (no "ONDOWNLOADED" any more), then the common done.
    bool done(bool flag) override;
    /// "ONINIT", "ONDONE", "ONSIGNAL", "ONCONNECTED", "ONDOWNLOADED".
    CXString** getBehavioursList() override;
    /// Counts a finished download (download thread).
    void onDownloadFinish() override;
    /// The per-frame hook: fires "ONDOWNLOADED" once for each download counted since the last frame.
    void flush() override;
    using CMC_Object::flush;

    /// GET's file name or address with "&equals" made "=" and then "&slash" made "/".
    static CXString unescape(const CXString& text);
    /// Starts the download of "http://" + address + file name into "temp\" + file name (nothing is stored
    /// for an empty file name).
    void get(const CXString& address, const CXString& fileName);
    /// Unpacks "temp\" + archive into the destination (a script name, "" = the current folder); nothing when
    /// the archive name leaves "temp", the destination is refused (outside the game's folders, or among the
    /// engine's own files: CPath::resolveGameWriteNameEx) or the archive is unreadable; an entry that would
    /// land among the engine's own files is skipped.
    void extract(const CXString& archive, const CXString& destination);
    /// The percentage of the current download received so far (0 while the length is unknown).
    int getProgress() const;

private:
    std::unique_ptr<CInternet> m_internet;
    CWindow* m_window;
    std::atomic<int> m_finished{0};
};
