#pragma once
#include "core/CXString.h"

#include <string>

class CMC_Application;
class CMC_Scene;
class CWholeFileSet;
class CXArchive;

// The binary form of the script tree: a container's scene part (its head
// and PATH inside "application.bin") and its object file (its name +
// ".bin" in its folder: DLLS, BACKGROUND, MUSIC, then its script objects,
// each as its type number and its own stream).
//
// Reading trusts nothing: no count sizes anything before it is checked
// against the bytes left, and an object file is read up to the first entry
// that nothing builds or whose stream fails (the entries before it stay).
//
// Writing never touches the live game: each container's objects are made
// afresh in a scratch container from its definition (or object) file,
// written, and destroyed without running a script. A tree that would not
// read back is refused whole, and so is one with a file whose place is among
// the engine's own files (platform::EngineFiles::isProtected); what is
// written reaches the disk all together.
class CMC_SceneBinary {
public:
    /// The fewest bytes a stored object head takes (an empty name and no bindings).
    static constexpr int MIN_HEAD_BYTES = 8;
    /// The fewest bytes a stored scene part takes (the head and an empty PATH).
    static constexpr int MIN_SCENE_PART_BYTES = MIN_HEAD_BYTES + 4;

    /// The scene part in either direction; writing also prepares the container's object file in the
    /// store in progress (a refusal when none is in progress or the container cannot be stored).
    static void serializeScenePart(CMC_Scene* scene, CXArchive* archive);
    /// Reads the container's object file (its name + ".bin") in the current folder; false when it does not
    /// open (nothing changes then).
    static bool readObjectFile(CMC_Scene* scene);
    /// Reads an object file's contents from the archive into the container, then binds the container's
    /// events and resolves every placeholder and condition; the number of objects read.
    static int readObjects(CMC_Scene* scene, CXArchive* archive);
    /// Whether the archive holds at least n more bytes to read.
    static bool hasBytes(CXArchive* archive, long long n);

    /// Writes "application.bin" (in the CD path's data folder) and every container's object file, all or
    /// nothing; false with the reason when the tree is refused or a file cannot be written.
    static bool store(CMC_Application* application, CXString* reason);
    /// Marks the store in progress as refused with the reason (the first reason is kept).
    static void refuse(const CXString& reason);
    /// Whether a store is in progress and not refused.
    static bool storing();

private:
    // Builds the container's object file bytes from a scratch container; writes its head into the archive.
    static void writeContainer(CMC_Scene* scene, CXArchive* archive);
    // Whether the name may be a file name in the container's folder.
    static bool isPlainName(const CXString& name);
    // Adds a file to the store in progress; a refusal instead when its place is among the engine's own files.
    static void addFile(const CXString& name, std::string bytes);

    static CWholeFileSet* s_files;
    static CXString s_refusal;
    static bool s_refused;
};
