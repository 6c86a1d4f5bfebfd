/*
 * Builds version records from numbers or from text, prints them and checks one against another.
 * Two built-in records live for the whole program, and current_version points to one of them;
 * selectEdition switches the pointer, so a pointer fetched earlier still shows the earlier
 * edition.
 */
#include "core/CXVersion.h"

#include "core/CStringTokenizer.h"

#include <cstdio>

namespace {
CXVersion s_engineVersion(CXVersion::kWeb, 1, 0, 5);
CXVersion s_developmentVersion(CXVersion::kWeb, 1, 0, 4);
}

CXVersion* CXVersion::current_version = &s_engineVersion;

void CXVersion::selectEdition(bool development) {
    current_version = development ? &s_developmentVersion : &s_engineVersion;
}

CXVersion::CXVersion(int type, int major, int minor, int build)
    : m_type(type), m_major(major), m_minor(minor), m_build(build) {}

CXVersion::CXVersion(const CXString& text) : m_type(kNone), m_major(0), m_minor(0), m_build(0) {
    if (text.GetLength() == 0) return;
    // "TW.1.0.5" gives type 3 and 1, 0, 5; "2.1" has no tag, so the type stays 0 with 2, 1, 0.
    CStringTokenizer tokens(text, CXString("."));
    // A first character from 'A' up (bytes above 127 count as below) starts a tag.
    auto first = static_cast<signed char>(text.GetAt(0));
    if (first >= 'A') {
        CXString tag = tokens.nextToken();
        m_type = kOther;
        if (tag == "T") m_type = kEngine;
        if (tag == "TW") m_type = kWeb;
    }
    int* fields[] = {&m_major, &m_minor, &m_build};
    for (int* field : fields) {
        if (!tokens.hasMoreTokens()) break;
        *field = tokens.nextToken().toNumber();
    }
}

CXString CXVersion::toString() const {
    const char* name = "Tandrel WEB";
    if (m_type == kOther) name = "X";
    if (m_type == kEngine) name = "Tandrel";
    // The longest text has 47 characters: 11 for the name, 3 points and three numbers of up to 11
    // each.
    char text[96];
    std::snprintf(text, sizeof text, "%s.%d.%d.%d", name, m_major, m_minor, m_build);
    return CXString(text);
}

bool CXVersion::verify(const CXVersion* required) const {
    if (required == nullptr || required->m_type == kNone) return true;
    if (m_type != kOther && m_type != required->m_type) return false;
    // A different major settles it: 2.0 satisfies 1.3, while 1.2 fails on the minor.
    if (m_major != required->m_major) return m_major > required->m_major;
    return m_minor >= required->m_minor;
}

CXVersion* CXVersion::getCurrentVersion() { return current_version; }
