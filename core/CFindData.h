#pragma once
#include <cstdint>

// One entry of a directory search, in the shape of the C runtime's find
// record: the caller may set the folder bit in attrib before a search to ask
// for folders only; the search fills in the rest.
struct CFindData {
    /// The attribute bit of a folder.
    static constexpr unsigned SUBDIR = 0x10;
    /// The attributes of an ordinary file.
    static constexpr unsigned NORMAL = 0x00;

    unsigned attrib = 0;       // SUBDIR for folders, NORMAL for files
    int64_t time_create = -1;  // not kept by the file systems we run on
    int64_t time_access = -1;  // not kept by the file systems we run on
    int64_t time_write = 0;    // last modification, seconds since 1970 (UTC)
    uint32_t size = 0;         // bytes (0 for folders; 0xFFFFFFFF for larger files)
    char name[260] = {};       // Windows-1250, zero-terminated, cut to 259 bytes
};
