/*
 * Gathers written bytes in a string and touches the disk only in replace, which commit and
 * replaceFound both end in. Close and the destructor write nothing, so bytes that were not
 * committed are lost with the object. A commit leaves the buffer in place, so a second one writes
 * the same bytes again, plus those appended since.
 */
#include "core/CWholeFileWriter.h"

#include "platform/AtomicFile.h"
#include "platform/PathResolver.h"

#include <cstdint>

CWholeFileWriter::CWholeFileWriter(const CXString& name) : m_name(name) {}

CWholeFileWriter::~CWholeFileWriter() = default;

int CWholeFileWriter::Length() { return static_cast<int>(m_data.size()); }

int CWholeFileWriter::Tell() { return static_cast<int>(m_data.size()); }

FILE* CWholeFileWriter::GetHandle() { return nullptr; }

int CWholeFileWriter::Seek(int, int) { return -1; }

int CWholeFileWriter::Read(void*, int) { return 0; }

int CWholeFileWriter::Write(const void* buffer, int count) {
    if (buffer == nullptr || count < 1) return 0;
    // Lengths and positions are ints: a file that would pass their range takes nothing more.
    if (m_data.size() + static_cast<std::size_t>(count) > static_cast<std::size_t>(INT32_MAX)) return 0;
    m_data.append(static_cast<const char*>(buffer), static_cast<std::size_t>(count));
    return count;
}

int CWholeFileWriter::Close() { return 0; }

bool CWholeFileWriter::commit() { return replace(m_name, m_data); }

bool CWholeFileWriter::replace(const CXString& name, std::string_view bytes) {
    if (!name.IsString()) return false;
    platform::PathResolver& resolver = platform::PathResolver::instance();
    const std::string path = resolver.resolve(name.view());
    if (path.empty() || !platform::AtomicFile::replace(path, bytes)) return false;
    // The resolver is told only once the replacement has succeeded, so a failed write announces no
    // new file.
    resolver.noteCreated(path);
    return true;
}

bool CWholeFileWriter::replaceFound(CWindow* window, const CXString& name, std::string_view bytes) {
    CXString candidates[MAX_CANDIDATES];
    const int count = searchCandidates(window, fullName(window, name), candidates);
    // Stops at the first place that takes the bytes, so at most one file is replaced.
    for (int i = 0; i < count; ++i)
        if (replace(candidates[i], bytes)) return true;
    return false;
}
