/*
 * Maps positions in the member to positions in the archive file: Seek adds m_offset and Tell
 * subtracts it, so the position lives in the underlying stream alone. Read and GetLine cut their
 * requests to what left() reports, which is worked out from Tell.
 */
#include "core/CBigFileMember.h"

#include <algorithm>
#include <cstdint>
#include <vector>

CBigFileMember::CBigFileMember(const CXString& archiveName, int offset, int size)
    : m_offset(std::max(offset, 0)), m_size(std::max(size, 0)), m_eof(false) {
    if (CFile::Open(nullptr, archiveName, MODE_READ | MODE_BINARY) == 0) CFile::Seek(m_offset, 0);
}

int CBigFileMember::Length() { return GetHandle() != nullptr ? m_size : -1; }

int CBigFileMember::Tell() { return GetHandle() != nullptr ? CFile::Tell() - m_offset : 0; }

int CBigFileMember::left() {
    const int position = Tell();
    return position >= 0 && position < m_size ? m_size - position : 0;
}

int CBigFileMember::Seek(int offset, int origin) {
    if (GetHandle() == nullptr) return -1;
    int64_t base = 0;
    if (origin == 1)
        base = Tell();
    else if (origin == 2)
        base = m_size;
    else if (origin != 0)
        return -1;
    const int64_t target = base + offset;
    // A target past the member's end is accepted, since left() then gives 0. The sum is 64-bit so
    // that the range is tested before the cast: m_offset 100 with target 2147483600 is refused.
    if (target < 0 || target + m_offset > INT32_MAX) return -1;
    if (CFile::Seek(static_cast<int>(target + m_offset), 0) != 0) return -1;
    m_eof = false;
    return 0;
}

int CBigFileMember::Open(CWindow*, const CXString&, int) { return OPEN_FAILED; }

int CBigFileMember::Read(void* buffer, int count) {
    if (count < 1 || buffer == nullptr || GetHandle() == nullptr) return 0;
    const int n = std::min(count, left());
    const int read = n > 0 ? CFile::Read(buffer, n) : 0;
    // With 10 bytes left, reading 10 keeps the flag false; the next read sets it.
    if (read < count) m_eof = true;
    return read;
}

int CBigFileMember::Write(const void*, int) { return 0; }

void CBigFileMember::GetLine(char* buffer, int size) {
    if (buffer == nullptr || size < 1) return;
    buffer[0] = '\0';
    if (GetHandle() == nullptr) return;
    // The extra 1 is for the terminator: 5 bytes left need a size of 6.
    CFile::GetLine(buffer, std::min(size, left() + 1));
}

CXString CBigFileMember::getLine() {
    std::vector<char> line(static_cast<std::size_t>(LINE_BUFFER), '\0');
    GetLine(line.data(), LINE_BUFFER);
    return CXString(line.data());
}

bool CBigFileMember::eof() { return m_eof; }
