/*
 * Copies a list of entries from the disc as a state machine advanced by tick. An entry is opened
 * in one tick and then worked through in later ones, either as a plain file copy or as a sound
 * package whose members are converted one after another. The open jobs themselves are the state:
 * whichever pointer is set decides what the next tick does, and m_index moves on when an entry is
 * complete. SetInstallType and init must come before the first tick. A failed entry ends the whole
 * page, while a member that cannot be converted leaves a warning.
 */
#include "installer/CCopyDlg.h"

#include "installer/CByteSource.h"
#include "installer/CInstallIni.h"
#include "installer/CInstallPaths.h"
#include "installer/COggToWavJob.h"
#include "installer/CSourceDisc.h"
#include "installer/CSpeexToWavJob.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

// The ini and the disc are kept by reference and must outlive the page.
CCopyDlg::CCopyDlg(const CInstallIni& ini, const CSourceDisc& disc, std::string target, std::string languageSection)
    : m_ini(ini), m_disc(disc), m_target(std::move(target)), m_language(std::move(languageSection)) {}

CCopyDlg::~CCopyDlg() { closeAll(); }

void CCopyDlg::init() {
    m_caption = m_ini.get(m_language, "IDS_KOPIOWANIE_PLIKOW");
    m_abortText = m_ini.get(m_language, "IDS_PRZERWIJ");
    m_copyingText = m_ini.get(m_language, "IDS_KOPIUJE_TERAZ_PLIK");
    m_errorText = m_ini.get(m_language, "IDS_E_WRITEOFILE");
    m_entries.clear();
    const int files = m_ini.getInt(m_installType, "files");
    for (int i = 0; i < files; ++i) {
        const std::string entry = m_ini.get(m_installType, std::to_string(i));
        if (!entry.empty() && entry.back() == '\\') {
            // A folder entry stands for the files directly inside that folder of the disc.
            for (const std::string& name : m_disc.listFiles(entry)) m_entries.push_back(entry + name);
        } else {
            m_entries.push_back(entry);
        }
    }
    m_sizes.assign(m_entries.size(), 0);
    // Each entry counts one unit besides its bytes, so empty files move the bar too: entries of
    // 100 and 0 bytes make 102 units, and finishing the first gives 101/102.
    m_totalUnits = m_entries.size();
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const std::string path = m_disc.find(m_entries[i]);
        std::error_code error;
        const uintmax_t size = path.empty() ? 0 : fs::file_size(path, error);
        // An entry that is not found or cannot be measured counts as 0 bytes and is no failure
        // yet; startEntry looks it up again when its turn comes. On an error file_size returns the
        // largest value, which must not enter the sum.
        m_sizes[i] = error ? 0 : static_cast<uint64_t>(size);
        m_totalUnits += m_sizes[i];
    }
}

double CCopyDlg::progress() const {
    if (m_totalUnits == 0) return m_result == Result::Ok ? 1.0 : 0.0;
    uint64_t done = m_doneUnits;
    // After the last entry m_index equals the list's size, hence the check. The cap keeps a file
    // that grew since init from counting for more than its measured size.
    if (m_index < m_sizes.size()) done += std::min(m_currentBytes, m_sizes[m_index]);
    return static_cast<double>(std::min(done, m_totalUnits)) / static_cast<double>(m_totalUnits);
}

std::string CCopyDlg::GetLastErrorText() const {
    if (m_reason.empty()) return m_lastError;
    return m_lastError + " (" + m_reason + ")";
}

CCopyDlg::Result CCopyDlg::failEntry(const std::string& reason) {
    // The reason is stored first because callers pass m_copy->error(), and closeAll destroys that
    // job.
    m_reason = reason;
    closeAll();
    m_result = Result::Cancel;
    return m_result;
}

void CCopyDlg::abort() {
    // A page that has already ended keeps its result, so a late press cannot turn Ok into Cancel.
    if (m_result != Result::Running) return;
    closeAll();
    // Tells this Cancel apart from the one a failed entry gives.
    m_aborted = true;
    m_result = Result::Cancel;
}

void CCopyDlg::closeAll() {
    // Users go before what they use: the member's stream reads from m_packageFile, and so does
    // m_package.
    endMember(false);
    m_package.reset();
    m_packageFile.reset();
    m_copy.reset();
}

// At most one of m_copy and m_package is set, since startEntry runs when both are null and opens
// one of them.
CCopyDlg::Result CCopyDlg::tick() {
    if (m_result != Result::Running) return m_result;
    if (m_copy != nullptr) return stepCopy();
    if (m_package != nullptr) return stepPackage();
    return startEntry();
}

CCopyDlg::Result CCopyDlg::startEntry() {
    // An empty list therefore ends Ok on the first tick.
    if (m_index >= m_entries.size()) {
        m_result = Result::Ok;
        return m_result;
    }
    const std::string& entry = m_entries[m_index];
    m_status = m_copyingText + " " + entry;
    // Set before the first check, so that a failure at any later step of this entry is reported
    // with its name.
    m_lastError = m_errorText + " " + entry;
    m_reason.clear();
    m_currentBytes = 0;
    if (!CInstallPaths::isPlainRelative(entry)) return failEntry("name refused: not a plain relative path");
    const std::string lowered = CInstallPaths::lower(entry);
    // The whole entry is searched, folders included, and in lower case, so "Sounds.SND" counts as
    // a package.
    const bool package = lowered.find(".snd") != std::string::npos;
    // The part below the target: the entry's own case for a copied file, lower case for a package's members.
    const std::string relative = CInstallPaths::toLinux(package ? lowered : entry);
    const std::size_t slash = relative.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : relative.substr(0, slash);
    if (!folder.empty()) {
        const std::string dir = CInstallPaths::join(m_target, folder);
        if (!CInstallPaths::staysInside(m_target, dir)) return failEntry("name refused: it leads out of the target folder");
        // Level by level, so the folders this installation makes are known.
        std::string level = m_target;
        for (const fs::path& part : fs::path(folder)) {
            level = CInstallPaths::join(level, part.string());
            std::error_code error;
            // create_directory returns false without an error for a folder that already exists, so
            // only new ones are recorded. For "a/b" it tries a, then a/b; the target itself is not
            // made here.
            if (fs::create_directory(level, error)) m_madeFolders.push_back(level);
            if (error) return failEntry(error.message());
        }
    }
    std::string why;
    const std::string source = m_disc.find(entry, &why);
    if (source.empty()) return failEntry(why);
    if (package) {
        m_packageFile = std::make_unique<CFileByteSource>(source);
        if (!m_packageFile->isOpen()) {
            m_packageFile.reset();
            return failEntry("cannot open the package");
        }
        m_package = std::make_unique<CSoundPackage>(*m_packageFile);
        m_packageFolder = folder.empty() ? std::string() : folder + "/";
        return Result::Running;
    }
    const std::string destination = CInstallPaths::join(m_target, relative);
    if (!CInstallPaths::staysInside(m_target, destination))
        return failEntry("name refused: it leads out of the target folder");
    m_copy = std::make_unique<CFileCopyJob>();
    if (!m_copy->open(source, destination)) return failEntry(m_copy->error());
    // Remembered here but listed in m_madeFiles only once stepCopy has finished the file.
    m_destination = destination;
    return Result::Running;
}

CCopyDlg::Result CCopyDlg::stepCopy() {
    if (!m_copy->step(CHUNK)) return failEntry(m_copy->error());
    m_currentBytes = m_copy->copied();
    if (!m_copy->done()) return Result::Running;
    if (!m_copy->finish()) return failEntry(m_copy->error());
    m_copy.reset();
    m_madeFiles.push_back(m_destination);
    // Adds the size measured in init, not the bytes copied, so the finished entries sum exactly to
    // m_totalUnits. Clearing m_currentBytes along with it keeps these bytes from being counted
    // twice.
    m_doneUnits += 1 + m_sizes[m_index];
    m_currentBytes = 0;
    ++m_index;
    return Result::Running;
}

// Each call either advances the open member's conversion by one step or, with no member open,
// reads the next record. The entry is complete when the records run out.
CCopyDlg::Result CCopyDlg::stepPackage() {
    if (m_memberJob != nullptr) {
        const CConversionJob::State state = m_memberJob->step();
        if (state == CConversionJob::State::Running) return Result::Running;
        if (state == CConversionJob::State::Failed) {
            // The text is taken before endMember destroys the job. The package then goes on with
            // its next member.
            m_warnings.push_back(m_memberName + ": " + m_memberJob->error());
            endMember(false);
        } else {
            endMember(true);
        }
        return Result::Running;
    }
    CSoundPackage::Record record;
    switch (m_package->next(record)) {
    case CSoundPackage::Next::Damaged:
        // Unlike a failed member, this ends the page.
        return failEntry("the package is damaged");
    case CSoundPackage::Next::End:
        m_package.reset();
        m_packageFile.reset();
        m_doneUnits += 1 + m_sizes[m_index];
        m_currentBytes = 0;
        ++m_index;
        return Result::Running;
    case CSoundPackage::Next::Record:
        // Progress within a package follows the reading position, so it moves from record to
        // record and not during a conversion.
        m_currentBytes = m_package->position();
        return startMember(record);
    }
    return Result::Running;
}

// Returns Running on every path: a member that is skipped leaves no job open, and the next tick
// reads the following record.
CCopyDlg::Result CCopyDlg::startMember(const CSoundPackage::Record& record) {
    const std::string name = CInstallPaths::lower(record.name);
    std::string shown = CInstallPaths::replaceAll(CInstallPaths::replaceAll(name, ".ogg", ".wav"), ".spx", ".wav");
    m_status = m_copyingText + " " + shown;
    if (record.codec != 0 && record.codec != 1) return Result::Running;  // kept in no form
    // The codec, not the name, chooses the ending to replace. A codec 0 member "Hit.OGG" becomes
    // "hit.wav"; a codec 1 member "hit.ogg" has no ".spx", stays unchanged and is skipped with a
    // warning below.
    const std::string converted = CInstallPaths::replaceAll(name, record.codec == 0 ? ".ogg" : ".spx", ".wav");
    m_memberName = record.name;
    if (converted == name) {
        // The output would take the member's own name, which is never left behind.
        m_warnings.push_back(record.name + ": not converted, its name has no " + (record.codec == 0 ? ".ogg" : ".spx"));
        return Result::Running;
    }
    const std::string output = CInstallPaths::join(m_target, m_packageFolder + CInstallPaths::toLinux(converted));
    // The member's name comes from inside the package, so the joined path is checked before a file
    // is opened.
    if (!CInstallPaths::staysInside(m_target, output)) {
        m_warnings.push_back(record.name + ": name refused");
        return Result::Running;
    }
    m_memberOutput = std::make_unique<CWavWriter>();
    m_memberPath = output;
    if (!m_memberOutput->openFile(output)) {
        m_warnings.push_back(record.name + ": " + m_memberOutput->error());
        // Dropped so that m_memberOutput stays set only while a member is being converted, which
        // is what endMember tests.
        m_memberOutput.reset();
        return Result::Running;
    }
    // The stream and the writer are made before the job that works on them; endMember releases the
    // job first.
    m_memberStream = std::make_unique<CByteStream>(*m_packageFile, record.dataOffset, record.dataLength);
    if (record.codec == 0) m_memberJob = std::make_unique<COggToWavJob>(*m_memberStream, *m_memberOutput);
    else m_memberJob = std::make_unique<CSpeexToWavJob>(*m_memberStream, *m_memberOutput, CInstallPaths::endsWithWav(output));
    return Result::Running;
}

// With keep, the WAV file is finished and its path recorded; if finishing fails, a warning is
// added and the path is left out. With no member open it changes nothing, so closeAll can call it
// at any time, even from the destructor.
void CCopyDlg::endMember(bool keep) {
    if (m_memberOutput != nullptr) {
        if (keep && !m_memberOutput->finish()) m_warnings.push_back(m_memberName + ": " + m_memberOutput->error());
        else if (keep) m_madeFiles.push_back(m_memberPath);
        m_memberOutput->abandon();
    }
    m_memberJob.reset();
    m_memberStream.reset();
    m_memberOutput.reset();
}
