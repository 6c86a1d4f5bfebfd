/*
 * Keeps the data pointer and length for derived coders, without reading the data.
 */
#include "core/CCompression.h"

CCompression::CCompression(char* data, int length) : m_length(length), m_data(data) {}

CCompression::~CCompression() = default;

void CCompression::setData(char* data) { m_data = data; }

int CCompression::GetSize() { return m_length; }
