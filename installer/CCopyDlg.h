#pragma once

#include "installer/CConversionJob.h"
#include "installer/CFileCopyJob.h"
#include "installer/CSoundPackage.h"
#include "installer/CWavWriter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CByteStream;
class CFileByteSource;
class CInstallIni;
class CSourceDisc;

// The copy page's model: copies the chosen install type's entries from the
// disc into the target folder, a bounded piece per tick (at most 1 MiB of a
// file, or one step of a member's conversion), so the page redraws and
// hears its abort button throughout. Entries whose name contains ".snd"
// are sound packages: each member is decoded straight from the package into
// a WAV file (".ogg"/".spx" become ".wav"), and the package itself is not
// copied. Every file reaches the target under a temporary name and is
// renamed when complete. Progress counts entries and bytes.
class CCopyDlg {
public:
    /// What a tick leaves the page in.
    enum class Result { Running, Ok, Cancel };
    /// Bytes of a file copied per tick.
    static constexpr std::size_t CHUNK = 1 << 20;

    /// A page over the ini, the disc and the target folder (Linux path); type "std".
    CCopyDlg(const CInstallIni& ini, const CSourceDisc& disc, std::string target, std::string languageSection);
    ~CCopyDlg();
    CCopyDlg(const CCopyDlg&) = delete;
    CCopyDlg& operator=(const CCopyDlg&) = delete;

    /// Sets the file-list section ("min", "std" or "max") before init.
    void SetInstallType(const std::string& type) { m_installType = type; }
    /// Reads the texts and the entry list (folder entries expanded) and sizes the progress.
    void init();
    /// Does one piece of work; Ok when every entry is done, Cancel when one failed.
    Result tick();
    /// The abort button: ends the page with Cancel, closing an open package and removing unfinished files.
    void abort();
    /// The text reported after Cancel: "IDS_E_WRITEOFILE" + a space + the entry, with the system's reason.
    std::string GetLastErrorText() const;

    /// The page's caption.
    const std::string& caption() const { return m_caption; }
    /// The abort button's text.
    const std::string& abortText() const { return m_abortText; }
    /// The status line.
    const std::string& statusLine() const { return m_status; }
    /// The entries to copy, folder entries expanded.
    const std::vector<std::string>& entries() const { return m_entries; }
    /// Progress from 0 to 1, by entries and bytes; never goes back.
    double progress() const;
    /// Members that could not be converted, one line each.
    const std::vector<std::string>& warnings() const { return m_warnings; }
    /// The result so far.
    Result result() const { return m_result; }
    /// Whether the page ended by its abort button.
    bool wasAborted() const { return m_aborted; }
    /// The files completed so far (Linux paths), in order.
    const std::vector<std::string>& madeFiles() const { return m_madeFiles; }
    /// The folders made below the target so far (Linux paths), in order.
    const std::vector<std::string>& madeFolders() const { return m_madeFolders; }
private:
    Result failEntry(const std::string& reason);
    Result startEntry();
    Result stepCopy();
    Result stepPackage();
    Result startMember(const CSoundPackage::Record& record);
    void endMember(bool keep);
    void closeAll();

    const CInstallIni& m_ini;
    const CSourceDisc& m_disc;
    std::string m_target;
    std::string m_language;
    std::string m_installType = "std";
    std::string m_caption, m_abortText, m_copyingText, m_errorText;
    std::vector<std::string> m_entries;
    std::vector<uint64_t> m_sizes;
    std::size_t m_index = 0;
    std::string m_status;
    std::string m_lastError;
    std::string m_reason;
    Result m_result = Result::Running;
    bool m_aborted = false;
    // Copying a file.
    std::unique_ptr<CFileCopyJob> m_copy;
    // Unpacking a package.
    std::unique_ptr<CFileByteSource> m_packageFile;
    std::unique_ptr<CSoundPackage> m_package;
    std::string m_packageFolder;  // below the target, lower-case, Linux form with a trailing '/' or empty
    std::unique_ptr<CByteStream> m_memberStream;
    std::unique_ptr<CWavWriter> m_memberOutput;
    std::unique_ptr<CConversionJob> m_memberJob;
    std::string m_memberName;
    // Progress.
    uint64_t m_totalUnits = 0;
    uint64_t m_doneUnits = 0;   // finished entries and their bytes
    uint64_t m_currentBytes = 0;
    std::vector<std::string> m_warnings;
    // What this page made, for the installation's record.
    std::string m_destination;  // the file being copied
    std::string m_memberPath;   // the WAV file being written
    std::vector<std::string> m_madeFiles;
    std::vector<std::string> m_madeFolders;
};
