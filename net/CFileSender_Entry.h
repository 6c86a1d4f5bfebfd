#pragma once
#include "core/CXObject.h"
#include "core/CXString.h"

#include <memory>

class CFile;
class CXSocket;

// One file another player has asked this side for: the file, opened at
// registration when its name is a relative name below the current folder,
// and read whole when the response is made. The response announces its size
// twice, or -1 for a file that cannot be opened or read or is larger than
// the file limit; then one data block per send until every byte has gone.
class CFileSender_Entry : public CXObject {
public:
    /// Largest data block.
    static constexpr int BLOCK = 10240;

    /// A registered transfer: the file opened (when the name may be read), nothing sent.
    CFileSender_Entry(CXSocket* socket, int requesterId, int id, const CXString& folder,
                      const CXString& subFolder, const CXString& fileName);
    /// Closes the file.
    ~CFileSender_Entry() override;
    CFileSender_Entry(const CFileSender_Entry&) = delete;
    CFileSender_Entry& operator=(const CFileSender_Entry&) = delete;

    /// Makes the next message (the response, then the data blocks) and sends it on the socket; false when
    /// nothing is left to send.
    bool send();

    /// This side's transfer id.
    int getHashcode() override { return m_id; }
    /// Whether the other object is a sending transfer with the same id.
    bool equals(CXObject* other) override;

    /// The connection to the requester.
    CXSocket* getSocket() const { return m_socket; }
    /// The requester's transfer id.
    int getRequesterId() const { return m_requesterId; }
    /// This side's transfer id.
    int getId() const { return m_id; }
    /// The size announced (-1 for no file; 0 before the response).
    int getSize() const { return m_size; }
    /// The bytes sent so far.
    int getSent() const { return m_sent; }

private:
    CXSocket* m_socket;
    int m_requesterId;
    int m_id;
    CXString m_folder;
    CXString m_subFolder;
    CXString m_fileName;
    std::unique_ptr<CFile> m_file;
    bool m_announced = false;
    int m_size = 0;
    std::unique_ptr<char[]> m_contents;
    int m_sent = 0;
};
