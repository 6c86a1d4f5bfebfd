#pragma once
#include "core/CXString.h"

// The rules for the names a file transfer carries: they come from the other
// player, so each must be a relative name ('\' or '/' between parts) that
// stays below the current folder: no root, no drive, no "..", no '$' or '&'
// prefix (those name the engine's own folders), and on the disk no symbolic
// link on the way.
class CFileTransferName {
public:
    /// Whether the text may name a folder: empty, or a relative name that stays below.
    static bool isFolder(const CXString& text);
    /// Whether the text may name a file: not empty, a relative name that stays below and ends in a file name.
    static bool isFile(const CXString& text);
    /// The full name below the current folder that folder, sub-folder and file name make together, or "" when
    /// a text breaks the rules or the name would lead out of the current folder (a symbolic link on the way).
    static CXString place(const CXString& folder, const CXString& subFolder, const CXString& fileName);
    /// Makes the folders on the way to a full name that place gave (each checked again on the disk), for a
    /// file to be written there; false, nothing made, when the name is among the engine's own files
    /// (platform::EngineFiles::isProtected), and false when a folder cannot be made or is no folder.
    static bool makeFolders(const CXString& fullName);
};
