#pragma once
#include "core/CXString.h"

#include <cstdint>

// One entry of a self-extracting archive's table of contents: where the
// entry starts in the archive (its compression-type byte), the file's
// length, the number of stored bytes, how they are stored (1 = zlib, any
// other value = as they are) and the file's path relative to the folder it
// is extracted into.
class CSelfExtractInfo {
public:
    /// Offset and lengths 0, type 1 (zlib), empty name.
    CSelfExtractInfo();
    virtual ~CSelfExtractInfo();

    /// Sets the position of the entry's first byte in the archive.
    void SetDataOffset(const uint32_t& offset);
    /// Sets the length of the file when unpacked.
    void SetFileLength(const uint32_t& length);
    /// Sets the number of bytes stored in the archive.
    void SetCompressionLength(const uint32_t& length);
    /// Sets how the bytes are stored (1 = zlib, else as they are).
    void SetCompressionType(const unsigned char& type);
    /// Sets the relative path of the file.
    void SetFilename(const CXString& name);

    /// The position of the entry's first byte in the archive.
    uint32_t GetDataOffset() const { return m_dataOffset; }
    /// The length of the file when unpacked.
    uint32_t GetFileLength() const { return m_fileLength; }
    /// The number of bytes stored in the archive.
    uint32_t GetCompressionLength() const { return m_compressionLength; }
    /// How the bytes are stored (1 = zlib, else as they are).
    unsigned char GetCompressionType() const { return m_compressionType; }
    /// A copy of the relative path of the file.
    CXString GetFilename() const { return m_fileName; }

private:
    uint32_t m_dataOffset;
    uint32_t m_fileLength;
    uint32_t m_compressionLength;
    unsigned char m_compressionType;
    CXString m_fileName;
};
