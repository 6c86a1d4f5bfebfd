#pragma once
#include "net/CNetMessage.h"

// The messages of file transfer: request (kind 8), response (9) and data
// (10), each with a writer and a reader.

// Kind 8: transfer id, reserved (-1), folder, sub-folder and file name.
class CNetFileRequestMessage : public CNetMessage {
public:
    /// Writer.
    CNetFileRequestMessage(CXSocket* socket, int id, const CXString& folder, const CXString& subFolder,
                           const CXString& fileName);
    /// Reader.
    CNetFileRequestMessage(const CXString& sender, CNetMessage* raw);

    /// The requester's transfer id.
    int getId() const { return m_id; }
    /// The reserved field.
    int getReserved() const { return m_reserved; }
    /// The folder.
    CXString getFolder() const { return m_folder; }
    /// The sub-folder.
    CXString getSubFolder() const { return m_subFolder; }
    /// The file name.
    CXString getFileName() const { return m_fileName; }

private:
    int m_id = 0;
    int m_reserved = 0;
    CXString m_folder;
    CXString m_subFolder;
    CXString m_fileName;
};

// Kind 9: four integers (requester's id, sender's id, size, size), 24 bytes.
class CNetFileResponseMessage : public CNetMessage {
public:
    /// Writer.
    CNetFileResponseMessage(CXSocket* socket, int first, int second, int third, int fourth);
    /// Reader.
    CNetFileResponseMessage(const CXString& sender, CNetMessage* raw);
    /// The integers in wire order.
    int getFirst() const { return m_values[0]; }
    int getSecond() const { return m_values[1]; }
    int getThird() const { return m_values[2]; }
    int getFourth() const { return m_values[3]; }

private:
    int m_values[4] = {};
};

// Kind 10: four integers (requester's id, sender's id, 0, offset), the block length and the block.
class CNetFileDataMessage : public CNetMessage {
public:
    /// Writer; the block is copied.
    CNetFileDataMessage(CXSocket* socket, int first, int second, int third, int fourth, int blockLength,
                        const char* data);
    /// Reader.
    CNetFileDataMessage(const CXString& sender, CNetMessage* raw);
    /// The integers in wire order.
    int getFirst() const { return m_values[0]; }
    int getSecond() const { return m_values[1]; }
    int getThird() const { return m_values[2]; }
    int getFourth() const { return m_values[3]; }
    /// The block length as written in the message.
    int getBlockLength() const { return m_blockLength; }
    /// The block inside the message (null when the message is too short to hold the length it claims).
    const char* getData() const { return m_data; }

private:
    int m_values[4] = {};
    int m_blockLength = 0;
    const char* m_data = nullptr;
};
