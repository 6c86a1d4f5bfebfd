#pragma once
#include "core/CXString.h"
#include "graphics/CGraphicsObject.h"
#include "graphics/CPlayable.h"

#include <cstdint>

class CFile;
class CWindow;

// The engine's still picture: a graphics object that is also a playable, so
// scripts and sequences treat it like any other player (its play operations
// do nothing). It loads ".IMG" files in their three forms (the packed "QAR"
// form the engine writes, the "NVI" form and an older untagged form) and,
// through its JPEG path, JPEG files. Writing is CGraphicsObject::Save.
//
// Every header field is checked before anything is allocated: sizes above 0
// and within MAX_SIDE and MAX_PIXEL_BYTES (computed in 64 bits), lengths
// within the file, known bit depths and compression kinds. A file that fails
// a check, or whose packed data does not expand to the picture, leaves the
// image empty with BAD_FILE. Main thread only.
class CImage : public CGraphicsObject, public CPlayable {
public:
    /// The error code of a file that could not be opened (and of a JPEG that gave no picture).
    static constexpr int NOT_OPENED = 2000;
    /// The error code of a damaged or unsupported IMG file.
    static constexpr int BAD_FILE = -1;
    /// The largest width or height accepted.
    static constexpr int MAX_SIDE = 16384;
    /// The largest picture accepted, in bytes of expanded pixels.
    static constexpr int64_t MAX_PIXEL_BYTES = int64_t{256} * 1024 * 1024;

    /// What a definition element says about an image (the script's IMAGE object reads the keys and hands
    /// them over, since graphics sees no script types).
    struct Definition {
        bool releaseAfterUse = false;  // "RELEASEAFTERUSE"
        CXString fileName;             // "FILENAME"
        bool preload = true;           // "PRELOAD" absent, empty or true
        bool visible = false;          // "VISIBLE"
    };

    /// An empty image owning its (absent) buffers.
    explicit CImage(CWindow* window);
    /// Stores the file name as the playable's and calls Load(file, true); the error code holds the result.
    CImage(CWindow* window, const CXString& file);
    /// A copy of the source's pixels (owned, packed bytes staying packed) with an empty file name.
    CImage(CWindow* window, CGraphicsObject* source);
    /// A copy of the other image's pixels, on its window.
    CImage(CImage& other);
    /// From a definition element: release-after-use and file name stored, loaded now when preload is set,
    /// then shown or hidden.
    CImage(CWindow* window, const Definition& definition);
    CImage& operator=(const CImage&) = delete;
    ~CImage() override;

    /// A new image (owned by the caller) holding a copy of this image's pixels.
    CXObject* clone() override;

    // ----- Loading
    using CGraphicsObject::Load;
    /// Reads an IMG file in any of its forms from the file's current start; returns the error code.
    int Load(CFile* file) override;
    /// The JPEG path: decodes the file at the screen's bit depth (15, else 16); 0, also when the file gave no
    /// picture (the image is then 0 × 0 without pixels).
    virtual int load(CXString path);
    /// Loads a named picture: names ending in ".img" (any case) as IMG files, others through the JPEG path;
    /// on success the image is visible, loaded and, with convert, at the screen's bit depth. The error code.
    virtual int Load(CXString name, bool convert);
    /// Reads the NVI form (from the file's position at its tag); returns the error code.
    virtual int Load3(CFile* file);
    /// Frees the pixels and clears the loaded flag.
    virtual void flush();
    /// Reads the recorded file when the picture holds none yet (its reading was put off); the visibility
    /// stays as it was. True when the picture is read after the call.
    bool readPending();
    /// Expands JPEG bytes (kind 5) and their LZO alpha plane; other kinds as every graphics object does.
    void DeCompress() override;

    // ----- Playing (a still image does not play)
    /// Nothing.
    void play() override;
    using CPlayable::play;
    /// Nothing.
    void stop(bool notify) override;
    /// Nothing.
    void pause() override;
    /// Nothing.
    void resume() override;
    /// Nothing.
    void seek(int position) override;
    /// Loads the picture first when it is not loaded and has a file name; then visible.
    void show() override;
    /// Frees the picture first when it is released after use; then invisible.
    void hide() override;

private:
    // Reads the packed (QAR) or older form after its first 40 bytes were read into header.
    int loadPackedOrOld(CFile* file, const uint8_t* header, int64_t fileLength);
    // Frees what the image holds and makes it the owner of the buffers it takes next.
    void dropPixels();
    // Leaves the image empty with the error code; returns it.
    int fail(int code);
};
