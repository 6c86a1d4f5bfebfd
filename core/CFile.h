#pragma once
#include "core/CXObject.h"
#include "core/CXString.h"
#include "platform/StdioFile.h"

#include <cstdio>
#include <memory>
#include <mutex>

class CBigFile;
class CFileSearchHost;
class CWindow;
struct CFindData;

// The engine's file: a C stream opened by the engine's search order, with
// binary and line access. The error code doubles as the open result (0 open,
// OPEN_FAILED not). The static members are the engine's file services:
// finding a data file, the current folder, directory searches and existence
// tests, answered by the big-file archive while one is open.
//
// Drives: the platform layer maps "C:" to the root "/" (a fixed disk) and CD
// mounts to "D:", "E:", ... So a name found from the current folder
// ("C:\home\...") lies on a fixed disk and is opened in the fixed-disk order
// (localised, as given, then the localised and plain copies under the CD
// path); a name on a CD drive or an unknown letter is opened in the other
// order (the copies under the root folder first, then the name as given).
//
// Threads: the open big-file archive is shared. Every service that consults
// it holds it for the call (a BigFileUse), so closeBigFile on one thread
// never deletes it under a lookup on another: the archive goes at once when
// nobody uses it, else as the last use ends.
class CFile : public CXObject {
public:
    /// Holds the open big-file archive for as long as it lives: closeBigFile meanwhile detaches the archive
    /// (the services stop answering from it) but deletes it only after the last use has ended, so the archive
    /// this use gives may be looked up (CBigFile's lookups, OpenMember) on any thread until then.
    class BigFileUse {
    public:
        /// Takes hold of the archive open now, if any.
        BigFileUse();
        /// The archive held, or null when none was open.
        CBigFile* archive() const { return m_archive.get(); }

    private:
        std::shared_ptr<CBigFile> m_archive;
    };

    /// Open mode bits.
    static constexpr int MODE_READ = 0x01;
    static constexpr int MODE_WRITE = 0x02;
    static constexpr int MODE_UPDATE = 0x04;
    static constexpr int MODE_TEXT = 0x08;
    static constexpr int MODE_BINARY = 0x10;
    /// The error code of a file that could not be opened.
    static constexpr int OPEN_FAILED = 2000;
    /// The size of getLine's pieces, terminator included.
    static constexpr int LINE_BUFFER = 10240;

    /// A closed file (no name, mode 0, no window).
    CFile();
    /// Keeps the window and opens the name (Open); the error code tells the result.
    CFile(CWindow* window, const CXString& name, int mode);
    /// Flushes and closes the stream when one is open.
    ~CFile() override;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    /// The file's length in bytes, the position kept; -1 when not open.
    virtual int Length();
    /// The position in bytes; 0 when not open.
    virtual int Tell();
    /// The open C stream, null when not open (for tests of success; read and write through the object).
    virtual FILE* GetHandle();
    /// Moves the position (origin 0 start, 1 current, 2 end); 0 on success, non-zero on failure or when not open.
    virtual int Seek(int offset, int origin);
    /// Opens the name by the engine's search order (closing a stream already open); 0 or OPEN_FAILED, also kept as the error code.
    virtual int Open(CWindow* window, const CXString& name, int mode);
    /// Reads up to count bytes; the number read (0 for count < 1, at the end or when not open).
    virtual int Read(void* buffer, int count);
    /// Writes count bytes; the number written (0 for count < 1 or when not open).
    virtual int Write(const void* buffer, int count);
    /// Flushes and closes the stream when one is open; returns the error code.
    virtual int Close();
    /// Reads one line (line end kept) of at most size - 1 characters into the buffer, terminated; "" when none is left.
    virtual void GetLine(char* buffer, int size);
    /// The next line, line end kept, in pieces of at most LINE_BUFFER - 1 characters; "" at the end.
    virtual CXString getLine();
    /// Writes the text as it is (no line end added).
    virtual void putLine(const CXString& text);
    /// Whether a read has tried to go past the end of the file.
    virtual bool eof();

    /// The full name the last Open computed (before the localised and mapped variants were tried).
    CXString getFileName() const { return m_fileName; }
    /// The mode bits of the last Open.
    int getMode() const { return m_mode; }

    // --- The engine's file services --------------------------------------

    /// The first candidate of the search order that opens for reading, or "".
    static CXString getPath(CWindow* window, const CXString& name);
    /// The path mapped onto the folder the engine started in (at "Dane", "COMMON" or "WAVS"), else unchanged.
    static CXString getLocalPath(const CXString& path);
    /// The path mapped onto the CD path in the same way, else unchanged.
    static CXString getCDPath(const CXString& path);
    /// Whether the drive named by the path's first character is a fixed disk; false for "".
    static bool isHdd(const CXString& path);
    /// Changes the current folder (the archive's while one is open); 0 on success, -1 on failure.
    static int chDir(const CXString& path);
    /// The current folder (the archive's while one is open), ending with "\".
    static CXString getCurrentDirectory();
    /// Copies the current folder (no "\" added) into the buffer, cut to size - 1 characters and terminated.
    static void getCurrentDirectory(int size, char* buffer);
    /// Starts a directory search (folders only when the entry's attrib has SUBDIR); its handle with the first
    /// entry, or -1 when nothing matches.
    static int findFirst(const CXString& pattern, CFindData* entry);
    /// The next entry of a search: 0 with the entry filled, -1 at the end (the search is then closed).
    static int findNext(int handle, CFindData* entry);
    /// Closes a disk search that has not reached its end (unknown handles are ignored).
    static void findClose(int handle);
    /// Seeks the file, through the archive when it is the archive's own file; non-zero on failure.
    static int fSeek(CFile* file, int offset, int origin);
    /// The file's position, through the archive when it is the archive's own file.
    static int fTell(CFile* file);
    /// Whether a folder of that name exists (the archive's answer while one is open).
    static bool dirExists(const CXString& path);
    /// Whether the name, as given, opens for reading (only the archive is asked while one is open).
    static bool fileExists(const CXString& name);
    /// Opens the big-file archive (closing one already open); a failed archive is discarded.
    static void openBigFile(const CXString& name);
    /// Closes the open archive, if any: deleted at once, or as the last BigFileUse of it on another thread ends.
    static void closeBigFile();
    /// The open archive's own file, or null; valid until the archive closes (hold a BigFileUse across a close).
    static CFile* getBigFileHandle();
    /// The open archive, or null; valid until the archive closes (hold a BigFileUse across a close).
    static CBigFile* getBigFileIfc();

    /// Installs what the search asks of the engine window (null: the current folder for both roots,
    /// names unchanged, no language); returns the previous one.
    static CFileSearchHost* setSearchHost(CFileSearchHost* host);
    /// The host in use (the default one when none is installed).
    static CFileSearchHost& searchHost();

    /// The open big-file archive, or null. Written under the archive's lock; other threads read it through
    /// getBigFileIfc or a BigFileUse.
    static CBigFile* pBigFile;

protected:
    // The most places searchCandidates gives.
    static constexpr int MAX_CANDIDATES = 4;
    // The full name F of the search: the resolved name, prefixed with the current folder unless it has a drive.
    static CXString fullName(CWindow* window, const CXString& name);
    // The places Open tries for the full name F, in order, into candidates (room for MAX_CANDIDATES); their count.
    static int searchCandidates(CWindow* window, const CXString& f, CXString* candidates);
    // Whether a name opens with the mode text (the file is closed again).
    static bool opens(const CXString& name, const char* modeText);

private:
    platform::StdioFile m_stream;
    CXString m_fileName;
    int m_mode;
    [[maybe_unused]] CWindow* m_window;  // the window it was opened for; no service reads it yet

    static CFileSearchHost* s_searchHost;
    // The open archive as held by its uses, with pBigFile guarded by the lock.
    static std::mutex s_bigFileLock;
    static std::shared_ptr<CBigFile> s_bigFile;
};
