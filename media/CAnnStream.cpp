/*
 * Moves animation data between a file and fixed-width little-endian values. The number readers go
 * through bytes, which lowers the remaining count along with the file position and keeps a failure
 * once it has happened. On the writing side fields gather in m_held, which is flushed ahead of a
 * large block, so the file receives everything in call order.
 */
#include "media/CAnnStream.h"

#include "core/CFile.h"
#include "core/CLittleEndian.h"

#include <cstring>

CAnnReader::CAnnReader(CFile* file) : m_file(file) {
    // A file of 100 bytes standing at 40 leaves 60; a position beyond the end counts as failure.
    m_remaining = file != nullptr ? int64_t{file->Length()} - file->Tell() : 0;
    if (file == nullptr || m_remaining < 0) {
        m_remaining = 0;
        m_failed = true;
    }
}

bool CAnnReader::bytes(void* buffer, int64_t count) {
    if (m_failed || count < 0 || count > m_remaining) {
        m_failed = true;
        if (buffer != nullptr && count > 0 && count <= m_remaining) std::memset(buffer, 0, static_cast<size_t>(count));
        return false;
    }
    if (count == 0) return true;
    if (m_file->Read(buffer, static_cast<int>(count)) != count) {
        m_failed = true;
        return false;
    }
    m_remaining -= count;
    return true;
}

bool CAnnReader::skip(int64_t count) {
    if (m_failed || count < 0 || count > m_remaining) {
        m_failed = true;
        return false;
    }
    if (count == 0) return true;
    if (m_file->Seek(static_cast<int>(count), 1) != 0) {
        m_failed = true;
        return false;
    }
    m_remaining -= count;
    return true;
}

bool CAnnReader::back(int64_t count) {
    if (m_failed || count < 0 || m_file->Seek(-static_cast<int>(count), 1) != 0) {
        m_failed = true;
        return false;
    }
    // Bytes stepped over become readable again, so the count grows to match the file position.
    m_remaining += count;
    return true;
}

uint8_t CAnnReader::u8() {
    uint8_t b = 0;
    return bytes(&b, 1) ? b : 0;
}

uint16_t CAnnReader::u16() {
    uint8_t b[2] = {0, 0};
    if (!bytes(b, 2)) return 0;
    return CLittleEndian::read16(b);
}

uint32_t CAnnReader::u32() {
    uint8_t b[4] = {0, 0, 0, 0};
    if (!bytes(b, 4)) return 0;
    return CLittleEndian::read32(b);
}

void CAnnWriter::u16(uint16_t value) {
    m_held.push_back(static_cast<uint8_t>(value));
    m_held.push_back(static_cast<uint8_t>(value >> 8));
}

void CAnnWriter::u32(uint32_t value) {
    for (int i = 0; i < 4; ++i) m_held.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void CAnnWriter::bytes(const void* data, int64_t count) {
    if (count <= 0 || data == nullptr) return;
    if (count < 4096) {
        const auto* p = static_cast<const uint8_t*>(data);
        m_held.insert(m_held.end(), p, p + count);
        return;
    }
    // Without this flush, fields held earlier would land in the file after the block.
    flush();
    if (m_file == nullptr || m_file->Write(data, static_cast<int>(count)) != count) m_failed = true;
}

bool CAnnWriter::flush() {
    if (m_held.empty()) return !m_failed;
    const int64_t count = static_cast<int64_t>(m_held.size());
    if (m_file == nullptr || m_file->Write(m_held.data(), static_cast<int>(count)) != count) m_failed = true;
    // Cleared even after a failed write, so the destructor's flush does not send the same bytes
    // again; m_failed keeps the outcome.
    m_held.clear();
    return !m_failed;
}
