/*
 * Stores the fields as given, with no checks of its own; ReadTOC makes sure an entry fits the file
 * before it calls the setters.
 */
#include "core/CSelfExtractInfo.h"

// Type 1 equals CSelfExtract::ZLIB; the two must change together.
CSelfExtractInfo::CSelfExtractInfo()
    : m_dataOffset(0), m_fileLength(0), m_compressionLength(0), m_compressionType(1) {}

CSelfExtractInfo::~CSelfExtractInfo() = default;

void CSelfExtractInfo::SetDataOffset(const uint32_t& offset) { m_dataOffset = offset; }

void CSelfExtractInfo::SetFileLength(const uint32_t& length) { m_fileLength = length; }

void CSelfExtractInfo::SetCompressionLength(const uint32_t& length) { m_compressionLength = length; }

void CSelfExtractInfo::SetCompressionType(const unsigned char& type) { m_compressionType = type; }

void CSelfExtractInfo::SetFilename(const CXString& name) { m_fileName = name; }
