/*
 * Walks a sound package record by record, holding each header against the bytes left before the
 * name is read; member data is only located, not read.
 */
#include "installer/CSoundPackage.h"

#include "installer/CInstallPaths.h"

namespace {

uint32_t readLe32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

} // namespace

CSoundPackage::Next CSoundPackage::next(Record& record) {
    const uint64_t size = m_bytes.size();
    if (m_position >= size) return Next::End;
    const uint64_t left = size - m_position;
    unsigned char head[12];
    if (left < sizeof head || m_bytes.readAt(m_position, head, sizeof head) != sizeof head) return Next::Damaged;
    const uint32_t codec = readLe32(head), dataLength = readLe32(head + 4), nameLength = readLe32(head + 8);
    if (nameLength > MAX_NAME) return Next::Damaged;
    // Added in 64 bits, since dataLength alone can reach 4294967295. A 5-byte name with 100 bytes
    // of data makes 117, the data starting 17 bytes in.
    const uint64_t recordLength = 12 + static_cast<uint64_t>(nameLength) + dataLength;
    if (recordLength > left) return Next::Damaged;
    std::string name(nameLength, '\0');
    if (nameLength > 0 && m_bytes.readAt(m_position + 12, name.data(), nameLength) != nameLength) return Next::Damaged;
    if (!CInstallPaths::isPlainFileName(name)) return Next::Damaged;
    // Record and position change only after the last check, so damage leaves both as they were.
    record.codec = codec;
    record.name = std::move(name);
    record.dataOffset = m_position + 12 + nameLength;
    record.dataLength = dataLength;
    record.recordLength = recordLength;
    m_position += recordLength;
    return Next::Record;
}
