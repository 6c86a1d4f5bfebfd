#pragma once
#include "core/CXObject.h"
#include "core/CXString.h"

#include <cstdint>
#include <memory>
#include <vector>

class CNetMessage;
class CXSocket;

// One file this side has asked for: the request's connection and names,
// and once the sender's response has come, the contents being filled by
// the data blocks. Only the one response that arrives first on the
// request's connection counts: it must announce two equal sizes from 0 to
// the file limit (a negative size ends the transfer unsaved, 0 completes it
// at once). Data counts only after it, on the same connection and inside
// the size; the transfer is complete when every byte has arrived, a byte
// sent twice counting once.
class CFileReceiver_Entry : public CXObject {
public:
    /// A registered transfer: no response yet, no contents.
    CFileReceiver_Entry(CXSocket* socket, int id, const CXString& folder, const CXString& subFolder,
                        const CXString& fileName);
    ~CFileReceiver_Entry() override;
    CFileReceiver_Entry(const CFileReceiver_Entry&) = delete;
    CFileReceiver_Entry& operator=(const CFileReceiver_Entry&) = delete;

    /// Applies a file response or data message; true while the transfer still expects data, false once it
    /// has ended (complete, or refused by the sender).
    bool received(CNetMessage* message);
    /// Writes the contents to the file its names give below the current folder (a temporary file renamed into
    /// place); false, nothing written, for a name that breaks the rules or an incomplete transfer.
    bool save_file();

    /// The transfer id.
    int getHashcode() override { return m_id; }
    /// Whether the other object is a receiving transfer with the same id.
    bool equals(CXObject* other) override;

    /// The connection the request went out on.
    CXSocket* getSocket() const { return m_socket; }
    /// This side's transfer id.
    int getId() const { return m_id; }
    /// The sender's transfer id (-1 before the response).
    int getSenderId() const { return m_senderId; }
    /// The folder.
    CXString getFolder() const { return m_folder; }
    /// The sub-folder.
    CXString getSubFolder() const { return m_subFolder; }
    /// The file name.
    CXString getFileName() const { return m_fileName; }
    /// The size the response announced.
    int getAnnouncedSize() const { return m_announced; }
    /// The size the transfer is complete at.
    int getExpectedSize() const { return m_expected; }
    /// The distinct bytes received so far.
    int getReceived() const { return m_received; }
    /// The contents (expected size bytes; null before the response).
    const char* getContents() const { return m_contents.get(); }
    /// Whether every byte has arrived.
    bool isComplete() const { return m_responded && !m_refused && m_received == m_expected; }
    /// Whether the sender refused the file or answered sizes outside the rules.
    bool isRefused() const { return m_refused; }
    /// The clock tick of the last response or data block that counted (registration at first).
    uint32_t getLastActivity() const { return m_lastActivity; }

private:
    bool applyResponse(CNetMessage* message);
    bool applyData(CNetMessage* message);

    CXSocket* m_socket;
    int m_id;
    int m_senderId = -1;
    CXString m_folder;
    CXString m_subFolder;
    CXString m_fileName;
    int m_announced = 0;
    int m_expected = 0;
    std::unique_ptr<char[]> m_contents;
    std::vector<uint64_t> m_arrived;  // one bit per byte of the contents
    int m_received = 0;
    bool m_responded = false;
    bool m_refused = false;
    uint32_t m_lastActivity;
};
