// The still image: construction, loading by name, the playable operations.
// The IMG readers are in CImage_Read.cpp, the JPEG path in CImage_Jpeg.cpp.
#include "graphics/CImage.h"

#include "core/CDamagedFile.h"
#include "core/CFile.h"

namespace {

// Whether the name ends with ".img" in any case.
bool hasImgExtension(const CXString& name) {
    CXString lower = name;
    lower.Lower();
    return lower.endsWith(CXString(".img"));
}

} // namespace

CImage::CImage(CWindow* window) : CGraphicsObject(window), CPlayable(window) {}

CImage::CImage(CWindow* window, const CXString& file) : CGraphicsObject(window), CPlayable(window) {
    CFileResolver::setFilename(file);
    Load(file, true);
}

CImage::CImage(CWindow* window, CGraphicsObject* source)
    : CGraphicsObject(window, *source), CPlayable(window) {
    CGraphicsObject::m_fileName = CXString();
}

CImage::CImage(CImage& other) : CGraphicsObject(other.CGraphicsObject::m_window, other), CPlayable(other.CGraphicsObject::m_window) {
    CGraphicsObject::m_fileName = CXString();
}

CImage::CImage(CWindow* window, const Definition& definition) : CGraphicsObject(window), CPlayable(window) {
    toRelease(definition.releaseAfterUse);
    CFileResolver::setFilename(definition.fileName);
    if (definition.preload) Load(definition.fileName, true);
    if (definition.visible) show();
    else hide();
}

CImage::~CImage() = default;

CXObject* CImage::clone() { return new CImage(*this); }

int CImage::Load(CXString name, bool convert) {
    Invalidate();
    flush();
    if (!hasImgExtension(name)) return load(CFile::getPath(CGraphicsObject::m_window, name));

    CFile file;
    if (file.Open(CGraphicsObject::m_window, name, CFile::MODE_READ | CFile::MODE_BINARY) != 0) return fail(NOT_OPENED);
    int error = Load(&file);
    if (error != 0) CDamagedFile::report(file, name, "picture");
    const int closed = file.Close();
    // A failed read counts even when the close went well.
    if (error == 0) error = closed;
    setErrorCode(error);
    if (error != 0) return error;

    Visible(true);
    CFileResolver::setFilename(name);
    CFileResolver::load();
    Invalidate();
    CGraphicsObject::m_fileName = name;
    if (convert) CGraphicsObject::Load(name);
    return LastError();
}

void CImage::flush() {
    Flush();
    release();
}

bool CImage::readPending() {
    if (isLoaded()) return true;
    const CXString name = CFileResolver::getFileName();
    if (name.GetLength() == 0) return false;
    // A picture shared by file name may be hidden by its other users; reading it does not show it.
    const bool visible = IsVisible();
    Load(name, true);
    Visible(visible);
    return isLoaded();
}

void CImage::play() {}

void CImage::stop(bool) {}

void CImage::pause() {}

void CImage::resume() {}

void CImage::seek(int) {}

void CImage::show() {
    if (!isLoaded() && CFileResolver::getFileName().GetLength() > 0) Load(CFileResolver::getFileName(), true);
    Visible(true);
}

void CImage::hide() {
    if (releaseAfterUse()) flush();
    Visible(false);
}

void CImage::dropPixels() {
    Flush();
    // Whatever was held is gone; from here on the image owns what it holds.
    m_data = m_red = m_green = m_blue = m_alpha = nullptr;
    m_savedAlpha = m_savedData = m_savedAlphaData = nullptr;
    m_ownsData = true;
    for (int32_t& size : m_channelSize) size = 0;
    m_storedSize[0] = m_storedSize[1] = 0;
    m_dataSize = 0;
    m_compression = COMPRESSION_NONE;
}

int CImage::fail(int code) {
    dropPixels();
    m_width = m_height = m_pitch = 0;
    setErrorCode(code);
    return code;
}
