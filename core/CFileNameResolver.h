#pragma once
#include "core/CXObject.h"
#include "core/CXString.h"

class CXArray;

// A file name taken apart once, when it is made: drive letter, folders, file
// name, pure name (before the first ".") and extension (the part after it).
// Names are split at "\"; empty parts between separators do not count.
// The path part is never filled (nothing in the engine reads it).
class CFileNameResolver : public CXObject {
public:
    /// Keeps the name and splits it (an empty name leaves every part empty).
    explicit CFileNameResolver(const CXString& name);
    /// Frees the folder names and their array.
    ~CFileNameResolver() override;
    CFileNameResolver(const CFileNameResolver&) = delete;
    CFileNameResolver& operator=(const CFileNameResolver&) = delete;

    /// The last part of the name ("" when the name ends with "\").
    CXString getFileName() const { return m_fileName; }
    /// The second "."-separated part of the file name, or "".
    CXString getExtension() const { return m_extension; }
    /// Always "" (see above).
    CXString getPath() const { return m_path; }
    /// The first "."-separated part of the file name.
    CXString getPureFileName() const { return m_pureFileName; }
    /// The drive letter when the name starts with one ("C:\..."), else 0.
    char getDrive() const { return m_drive; }
    /// The folder names in order, each a CXString; the resolver's own array (do not free it).
    CXArray* getDirectories() const { return m_directories; }

private:
    // Splits the full name into its parts.
    void resolve();

    CXString m_fullName;
    CXString m_path;
    CXString m_extension;
    CXString m_fileName;
    CXString m_pureFileName;
    char m_drive;
    CXArray* m_directories;
};
