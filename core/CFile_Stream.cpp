/*
 * Serves CFile's reading calls from a caller's memory block, with Seek and Read sharing one
 * position.
 */
#include "core/CFile_Stream.h"

#include "core/WrapInt.h"

#include <algorithm>
#include <cstring>

CFile_Stream::CFile_Stream(char* data, int length)
    : m_data(data), m_length(data != nullptr && length > 0 ? length : 0), m_position(0) {}

int CFile_Stream::Length() { return m_length; }

int CFile_Stream::Tell() { return m_position; }

FILE* CFile_Stream::GetHandle() { return nullptr; }

int CFile_Stream::Seek(int offset, int origin) {
    // The result is the new position, not the 0 for success that CFile::Seek gives.
    if (origin == 0)
        m_position = offset;
    else if (origin == 1)
        m_position = tandrel::wrapAdd(m_position, offset);
    else if (origin == 2)
        m_position = m_length;
    return m_position;
}

int CFile_Stream::Read(void* buffer, int count) {
    // Seek may leave the position negative or past the end; refusing both here keeps the
    // subtraction below positive. With length 10, position 8 and count 5, 2 bytes are copied.
    if (buffer == nullptr || count < 1 || m_position < 0 || m_position >= m_length) return 0;
    const int n = std::min(count, m_length - m_position);
    std::memcpy(buffer, m_data + m_position, static_cast<std::size_t>(n));
    m_position += n;
    return n;
}

void CFile_Stream::GetLine(char*, int) {}

CXString CFile_Stream::getLine() { return CXString(); }

bool CFile_Stream::eof() { return m_position == m_length; }
