#pragma once
#include "core/CXString.h"

// The file part of every resource loaded from a file: its file name (by
// which the resources manager finds it), whether it is loaded, and whether
// it is released after use.
class CFileResolver {
public:
    /// An empty file name, not loaded, not released after use.
    CFileResolver();
    virtual ~CFileResolver();

    /// Replaces the file name.
    virtual void setFilename(const CXString& name);
    /// A copy of the file name.
    virtual CXString getFileName();
    /// Whether the resource's data is loaded.
    virtual bool isLoaded();
    /// Sets the release-after-use mark.
    virtual void toRelease(bool release);
    /// The release-after-use mark.
    virtual bool releaseAfterUse();

protected:
    /// Marks the resource loaded.
    void load();
    /// Marks the resource not loaded.
    void release();
    /// Hands a text and its flag to the engine's log.
    void log(const char* text, bool flag);

private:
    CXString m_fileName;
    bool m_loaded;
    bool m_releaseAfterUse;
};
