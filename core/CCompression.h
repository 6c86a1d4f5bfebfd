#pragma once
#include "core/CXObject.h"

// The common base of the graphics data coders: a pointer to the data to pack
// or unpack and its length in bytes. The data stays the caller's; the coders
// only read it. Every buffer a coder returns is allocated with new[] and
// belongs to the caller, who frees it with delete[].
class CCompression : public CXObject {
public:
    /// Wraps length bytes at data; the data is not copied and not owned.
    CCompression(char* data, int length);
    ~CCompression() override;

    /// Points the coder at other data; the length stays as it was, so the new
    /// data must hold at least GetSize() bytes.
    virtual void setData(char* data);
    /// The length in bytes the coder works with.
    virtual int GetSize();

protected:
    int m_length;
    char* m_data;
};
