#include "core/CStringHashCode.h"

#include <cstdint>

CStringHashCode::CStringHashCode() : m_hashcode(0) {}

CStringHashCode::CStringHashCode(const CXString& text) : m_hashcode(0) { set(text.c_str()); }

CStringHashCode::~CStringHashCode() = default;

int CStringHashCode::getHashcode() { return m_hashcode; }

bool CStringHashCode::equals(CXObject* other) {
    auto* key = dynamic_cast<CStringHashCode*>(other);
    return key != nullptr && key->m_text == m_text;
}

void CStringHashCode::set(const char* text) {
    if (text == nullptr) text = "";
    m_hashcode = hash(text);
    m_text.assign(text);
}

CXString CStringHashCode::getString() const { return CXString(m_text.c_str()); }

int CStringHashCode::hash(const char* text) {
    if (text == nullptr) return 0;
    // Unsigned arithmetic gives the 32-bit wrap-around the hash is defined by,
    // without undefined behaviour; the bytes are signed whatever char is on this platform.
    uint32_t sum = 0;
    for (uint32_t i = 0; text[i] != '\0'; ++i) {
        auto c = static_cast<int32_t>(static_cast<int8_t>(static_cast<unsigned char>(text[i])));
        sum += (1u << (i % 16u)) + (i + 1u) * static_cast<uint32_t>(c);
    }
    return static_cast<int>(sum);
}
