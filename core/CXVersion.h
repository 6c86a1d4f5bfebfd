#pragma once
#include "core/CXString.h"

// A version record: edition, major, minor and build. The text form is a tag
// and three numbers joined by points ("TW.1.0.5"); the tag "T" names the
// engine, "TW" the web edition, any other tag counts as a foreign edition.
class CXVersion {
public:
    enum Type { kNone = 0, kOther = 1, kEngine = 2, kWeb = 3 };

    /// A version from its four numbers.
    CXVersion(int type, int major, int minor, int build);
    /// A version parsed from its text form; missing parts are 0, an empty text gives all zeros.
    explicit CXVersion(const CXString& text);

    /// "<edition name>.<major>.<minor>.<build>", the edition named "X" (other
    /// tag), "Tandrel" (engine) or "Tandrel WEB" (every other type).
    CXString toString() const;
    /// The edition: 0 none, 1 other tag, 2 engine, 3 web edition.
    int getType() const { return m_type; }
    /// The major number.
    int getMajor() const { return m_major; }
    /// The minor number.
    int getMinor() const { return m_minor; }
    /// The build number.
    int getBuild() const { return m_build; }
    /// Whether this version satisfies the required one: any version satisfies an
    /// untyped requirement; otherwise the edition must match (an other-tag version
    /// passes any edition), then major, then minor decide; builds are not compared.
    bool verify(const CXVersion* required) const;

    /// The engine's own version.
    static CXVersion* getCurrentVersion();

    /// The engine's own version (the web edition 1.0.5, the development edition 1.0.4).
    static CXVersion* current_version;
    /// Makes the engine's own version the development edition's (1.0.4) or the web edition's (1.0.5).
    static void selectEdition(bool development);

private:
    int m_type;
    int m_major;
    int m_minor;
    int m_build;
};
