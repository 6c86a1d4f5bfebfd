/*
 * Turns one requested file into a series of messages, one for each call of send(). The first call
 * fixes the size, reads the contents into memory, closes the file and sends the response. Later
 * calls cut blocks from that memory, with m_sent as the offset of the next, until a call finds
 * nothing left and returns false. Without a socket the same steps run, but no message is made.
 */
#include "net/CFileSender_Entry.h"

#include "core/CFile.h"
#include "net/CFileTransferName.h"
#include "net/CNetFileMessages.h"
#include "net/CNetLimits.h"
#include "net/CXSocket.h"

#include <algorithm>

CFileSender_Entry::CFileSender_Entry(CXSocket* socket, int requesterId, int id, const CXString& folder,
                                     const CXString& subFolder, const CXString& fileName)
    : m_socket(socket), m_requesterId(requesterId), m_id(id), m_folder(folder), m_subFolder(subFolder),
      m_fileName(fileName) {
    // Only a name below the current folder is opened; any other reads as a file that is not there.
    if (CFileTransferName::place(CXString(), CXString(), fileName).IsString()) {
        m_file = std::make_unique<CFile>(nullptr, fileName, CFile::MODE_READ | CFile::MODE_BINARY);
    }
}

CFileSender_Entry::~CFileSender_Entry() = default;

bool CFileSender_Entry::equals(CXObject* other) {
    auto* entry = dynamic_cast<CFileSender_Entry*>(other);
    return entry != nullptr && entry->m_id == m_id;
}

bool CFileSender_Entry::send() {
    if (!m_announced) {
        m_announced = true;
        m_size = m_file != nullptr && m_file->GetHandle() != nullptr ? m_file->Length() : -1;
        if (m_size > CNetLimits::current().maxFileSize) m_size = -1;
        if (m_size > 0) {
            m_contents = std::make_unique<char[]>(static_cast<std::size_t>(m_size));
            if (m_file->Read(m_contents.get(), m_size) != m_size) {  // changed under us: no file
                m_contents.reset();
                m_size = -1;
            }
        }
        m_file.reset();
        if (m_socket != nullptr) {
            m_socket->send(new CNetFileResponseMessage(m_socket, m_requesterId, m_id, m_size, m_size));
        }
        return true;
    }
    // A size of -1 or 0 leaves less than 1 here, so the call after the response already ends the
    // transfer.
    const int remaining = m_size - m_sent;
    if (remaining < 1) return false;
    // A file of 25000 bytes goes as blocks of 10240, 10240 and 4520 at offsets 0, 10240 and 20480.
    const int block = std::min(remaining, BLOCK);
    if (m_socket != nullptr) {
        m_socket->send(
            new CNetFileDataMessage(m_socket, m_requesterId, m_id, 0, m_sent, block, m_contents.get() + m_sent));
    }
    m_sent += block;
    return true;
}
