/*
 * Builds and decodes the three file transfer messages. A writer works out its total length, calls
 * allocate and then fills in fixed offsets; when allocate refuses, the message has no buffer
 * although its fields keep their values. A reader first lets the base copy the raw message and
 * then decodes from that copy.
 */
#include "net/CNetFileMessages.h"

#include <cstring>

CNetFileRequestMessage::CNetFileRequestMessage(CXSocket* socket, int id, const CXString& folder,
                                               const CXString& subFolder, const CXString& fileName)
    : CNetMessage(socket), m_id(id), m_reserved(-1), m_folder(folder), m_subFolder(subFolder), m_fileName(fileName) {
    // 19 is the 16 bytes before the first text plus three zero bytes: texts of 1, 1 and 5
    // characters give 26. The sum is 64-bit so that it cannot wrap before allocate checks it.
    int64_t length = 19 + int64_t{folder.GetLength()} + subFolder.GetLength() + fileName.GetLength();
    if (!allocate(FILE_REQUEST, length)) return;
    putInt(8, id);
    putInt(12, -1);
    int offset = putText(16, folder);
    offset = putText(offset, subFolder);
    putText(offset, fileName);
}

CNetFileRequestMessage::CNetFileRequestMessage(const CXString& sender, CNetMessage* raw) : CNetMessage(sender, raw) {
    m_id = intAt(8);
    m_reserved = intAt(12);
    int offset = 0;
    m_folder = CXString(textAt(16, &offset));
    // textAt sets the offset to -1 for a text without an end, and the texts after it stay empty.
    if (offset < 0) return;
    m_subFolder = CXString(textAt(offset, &offset));
    if (offset < 0) return;
    m_fileName = CXString(textAt(offset));
}

CNetFileResponseMessage::CNetFileResponseMessage(CXSocket* socket, int first, int second, int third, int fourth)
    : CNetMessage(socket), m_values{first, second, third, fourth} {
    if (!allocate(FILE_RESPONSE, FILE_RESPONSE_LENGTH)) return;
    for (int i = 0; i < 4; ++i) putInt(8 + 4 * i, m_values[i]);
}

CNetFileResponseMessage::CNetFileResponseMessage(const CXString& sender, CNetMessage* raw)
    : CNetMessage(sender, raw) {
    for (int i = 0; i < 4; ++i) m_values[i] = intAt(8 + 4 * i);
}

CNetFileDataMessage::CNetFileDataMessage(CXSocket* socket, int first, int second, int third, int fourth,
                                         int blockLength, const char* data)
    : CNetMessage(socket), m_values{first, second, third, fourth}, m_blockLength(blockLength) {
    // A negative block length has to be refused first: -20 would give 28 - 20 = 8, a length
    // allocate accepts.
    if (blockLength < 0 || !allocate(FILE_DATA, int64_t{FILE_DATA_HEADER} + blockLength)) return;
    for (int i = 0; i < 4; ++i) putInt(8 + 4 * i, m_values[i]);
    putInt(24, blockLength);
    // Without data the block goes out as the zeros allocate put there.
    if (blockLength > 0 && data != nullptr) std::memcpy(m_buffer.get() + FILE_DATA_HEADER, data, blockLength);
    m_data = m_buffer.get() + FILE_DATA_HEADER;
}

CNetFileDataMessage::CNetFileDataMessage(const CXString& sender, CNetMessage* raw) : CNetMessage(sender, raw) {
    for (int i = 0; i < 4; ++i) m_values[i] = intAt(8 + 4 * i);
    m_blockLength = intAt(24);
    // The header is subtracted from m_length, not added to the claimed length, which could
    // overflow. With m_length 40 a block of up to 12 bytes is accepted.
    if (m_buffer != nullptr && m_length >= FILE_DATA_HEADER && m_blockLength >= 0 &&
        m_blockLength <= m_length - FILE_DATA_HEADER) {
        m_data = m_buffer.get() + FILE_DATA_HEADER;
    }
}
