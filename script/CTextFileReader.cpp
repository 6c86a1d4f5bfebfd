#include "script/CTextFileReader.h"

#include "core/CFile.h"

#include <cstring>
#include <new>

CTextFileReader::CTextFileReader(CWindow* window, const CXString& fileName)
    : m_position(0), m_length(0), m_data(nullptr) {
    CFile file(window, fileName, CFile::MODE_READ | CFile::MODE_TEXT);
    setErrorCode(file.LastError());
    if (LastError() != 0) return;
    // One allocation of the file's length and one read; text mode may give
    // fewer bytes (each CR LF becomes LF), so the length is what was read.
    const int length = file.Length();
    if (length > 0) {
        m_owned.reset(new (std::nothrow) char[static_cast<std::size_t>(length)]);
        if (!m_owned) {
            setErrorCode(CFile::OPEN_FAILED);
            return;
        }
        m_data = m_owned.get();
        m_length = file.Read(m_owned.get(), length);
    }
    file.Close();
}

CTextFileReader::CTextFileReader(CWindow* /*window*/, const char* data, int length)
    : m_position(0), m_length(data != nullptr && length > 0 ? length : 0), m_data(data) {}

CTextFileReader::~CTextFileReader() = default;

CXString CTextFileReader::getLine() { return CXString(nextLine()); }

std::string_view CTextFileReader::nextLine() {
    if (m_length <= 0 || m_position >= m_length) return {};
    const char* start = m_data + m_position;
    // Only the bytes before the last one are searched: the last byte always
    // ends the final line.
    const int searched = m_length - 1 - m_position;
    const void* lineFeed = searched > 0 ? std::memchr(start, '\n', static_cast<std::size_t>(searched)) : nullptr;
    const int span = lineFeed ? static_cast<int>(static_cast<const char*>(lineFeed) - start) : searched;
    m_position += span + 1;
    const void* zero = std::memchr(start, '\0', static_cast<std::size_t>(span));
    const int count = zero ? static_cast<int>(static_cast<const char*>(zero) - start) : span;
    return std::string_view(start, static_cast<std::size_t>(count));
}
