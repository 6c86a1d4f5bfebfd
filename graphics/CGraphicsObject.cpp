#include "graphics/CGraphicsObject.h"

#include "core/CDataBuffer2Dim.h"
#include "graphics/CKeptExpansion.h"
#include "graphics/CPixelLink.h"
#include "graphics/CValidationQuene.h"
#include "shell/CCollisionInspectorIfc.h"
#include "shell/CWindow.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>

namespace {

// Bytes of a pixel block of that size, or -1 when the size is negative or the block could not be addressed
// with the engine's 32-bit sizes.
int64_t blockBytes(CXSize size, int pixelSize) {
    if (size.width < 0 || size.height < 0) return -1;
    const int64_t bytes = int64_t{size.width} * size.height * pixelSize;
    return bytes > std::numeric_limits<int32_t>::max() ? -1 : bytes;
}

}  // namespace

CGraphicsObject::CGraphicsObject(CWindow* window) : m_window(window) { initialize(); }

CGraphicsObject::CGraphicsObject(CWindow* window, CXSize size, int bpp)
    : m_window(window), m_width(size.width), m_height(size.height), m_pitch(size.width), m_bpp(bpp) {
    initialize();
    const int64_t bytes = blockBytes(size, __get_pixel_size(bpp));
    if (bytes < 0) return;
    m_dataSize = static_cast<int32_t>(bytes);
    m_data = new char[static_cast<std::size_t>(bytes)];
}

CGraphicsObject::CGraphicsObject(CWindow* window, CXSize size, int bpp, char* data)
    : m_window(window), m_width(size.width), m_height(size.height), m_pitch(size.width), m_data(data),
      m_bpp(bpp) {
    initialize();
}

CGraphicsObject::CGraphicsObject(CWindow* window, CGraphicsObject& source) : m_window(window) {
    initialize();
    source.GetDataPtr();
    m_width = source.m_width;
    m_height = source.m_height;
    m_pitch = source.m_width;
    m_bpp = source.m_bpp;
    m_compression = source.m_compression;
    m_visible = source.m_visible;
    m_clip = source.m_clip;
    m_viewport = source.m_viewport;
    m_position = source.GetPosition();
    m_fileName = source.m_fileName;
    SetDestiny(source.m_destiny);
    m_palette = source.m_palette;
    m_dataSize = source.m_dataSize;
    m_storedSize[0] = source.m_storedSize[0];
    m_storedSize[1] = source.m_storedSize[1];
    m_alphaAsMask = source.m_alphaAsMask;
    m_flags = source.m_flags;
    m_opacity = source.m_opacity;
    std::copy(std::begin(source.m_channelSize), std::end(source.m_channelSize), std::begin(m_channelSize));
    copyHeldBuffers(source);
    // A copy of a linked object shows what that object shows.
    if (source.pixelSource() != &source) linkPixels(&source);
}

namespace {

// A new buffer with the first length bytes at source, or null (nothing to copy, or memory is short).
char* duplicate(const char* source, int64_t length) {
    if (source == nullptr || length <= 0 || length > std::numeric_limits<int32_t>::max()) return nullptr;
    char* copy = CGraphicsObject::zeroedBuffer(static_cast<std::size_t>(length));
    if (copy != nullptr) std::memcpy(copy, source, static_cast<std::size_t>(length));
    return copy;
}

}  // namespace

void CGraphicsObject::copyHeldBuffers(const CGraphicsObject& source) {
    // Expanded pixels are width × height (rows taken at the source's pitch); packed ones are their stored
    // bytes. The alpha plane is width × height bytes when expanded, its stored length when packed; the colour
    // planes (between Split and JoinChannels) their own lengths.
    const bool expanded = source.m_compression == COMPRESSION_NONE;
    const int64_t pixels = int64_t{std::max(m_width, 0)} * std::max(m_height, 0);
    if (expanded && source.m_data != nullptr) {
        const int64_t rowBytes = int64_t{std::max(m_width, 0)} * __get_pixel_size(m_bpp);
        const int64_t pitchBytes = int64_t{std::max(source.m_pitch, m_width)} * __get_pixel_size(m_bpp);
        if (pitchBytes == rowBytes) {
            m_data = duplicate(source.m_data, rowBytes * std::max(m_height, 0));
        } else if (rowBytes * std::max(m_height, 0) <= std::numeric_limits<int32_t>::max()) {
            m_data = zeroedBuffer(static_cast<std::size_t>(rowBytes * std::max(m_height, 0)));
            for (int64_t y = 0; m_data != nullptr && y < m_height; ++y)
                std::memcpy(m_data + y * rowBytes, source.m_data + y * pitchBytes, static_cast<std::size_t>(rowBytes));
        }
        if (source.m_storedSize[0] != GetDataSize()) m_storedSize[0] = m_storedSize[1] = GetDataSize();
    } else {
        m_data = duplicate(source.m_data, source.m_storedSize[0]);
    }
    m_alpha = duplicate(source.m_alpha, expanded ? pixels : source.m_channelSize[3]);
    m_red = duplicate(source.m_red, source.m_channelSize[0]);
    m_green = duplicate(source.m_green, source.m_channelSize[1]);
    m_blue = duplicate(source.m_blue, source.m_channelSize[2]);
    const bool whole = (m_data != nullptr) == (source.m_data != nullptr) &&
                       (m_alpha != nullptr) == (source.m_alpha != nullptr) &&
                       (m_red != nullptr) == (source.m_red != nullptr) &&
                       (m_green != nullptr) == (source.m_green != nullptr) &&
                       (m_blue != nullptr) == (source.m_blue != nullptr);
    if (whole) return;
    // Something could not be copied: no pixels rather than a picture missing a part.
    for (char** buffer : {&m_data, &m_red, &m_green, &m_blue, &m_alpha}) {
        delete[] *buffer;
        *buffer = nullptr;
    }
    m_compression = COMPRESSION_NONE;
    std::fill(std::begin(m_channelSize), std::end(m_channelSize), 0);
    m_dataSize = m_storedSize[0] = m_storedSize[1] = 0;
}

CGraphicsObject::~CGraphicsObject() {
    delete m_link;
    m_link = nullptr;
    // Nothing may reach this object through its walks, its canvas or its observers from here on.
    for (Walk* walk = s_walks; walk != nullptr; walk = walk->outer) {
        if (walk->subject == this) walk->subjectGone = true;
    }
    if (m_canvas != nullptr) {
        // The canvas hears of the object's end and takes it out of its drawing queue.
        CGraphicsObject* canvas = m_canvas;
        SetCanvas(nullptr);
        canvas->onDestroy(this);
    }
    // A watched object leaves the collision inspector at once: no later step may test or name it.
    CCollisionInspectorIfc* inspector = m_window != nullptr ? m_window->getCollisionInspectorInterface() : nullptr;
    if (inspector != nullptr) inspector->forgetObject(this);
    // Stop observing the children and anything else this object was registered with.
    leaveAllSubjects();
    deleteChildQueue();
    SetDestiny(nullptr);

    // Tell the observers registered now, in registration order, passing over any that left meanwhile.
    const std::vector<Registration> told = m_observers;
    for (const Registration& registration : told) {
        if (!isRegistered(registration)) continue;
        registration.observer->onDestroy(this);
    }
    while (!m_observers.empty()) detachObserver(m_observers.back().observer);

    // Whatever still points at this object as its canvas or destiny, or holds it as a child, forgets it
    // (a parent that no longer observes it has not heard onDestroy).
    const std::vector<CGraphicsObject*> referrers = m_referrers;
    for (CGraphicsObject* referrer : referrers) {
        if (referrer->m_canvas == this) referrer->m_canvas = nullptr;
        if (referrer->m_destiny == this) referrer->m_destiny = nullptr;
        if (referrer->m_children != nullptr && referrer->m_children->find(this) != nullptr) referrer->removeObject(this);
    }
    m_referrers.clear();
    Flush();
    // A stamp's copy of the alpha it covered is its own, whoever owns its pixels.
    delete[] m_savedAlpha;
    m_savedAlpha = nullptr;
}

void CGraphicsObject::initialize() {
    m_opacity = 255;
    m_flags = 0;
    m_ffCount = 0;
    m_ffSpans = nullptr;
    m_monitorCollisions = false;
    while (!m_observers.empty()) detachObserver(m_observers.back().observer);
    __initialize_mul_array();
}

CXObject* CGraphicsObject::clone() { return new CGraphicsObject(m_window, *this); }

// ---------------------------------------------------------------- simple virtual operations

int CGraphicsObject::getGfxType() { return 0; }

void CGraphicsObject::setMonitorCollisions(bool monitor) { m_monitorCollisions = monitor; }

bool CGraphicsObject::getMonitorCollisionsFlag() { return m_monitorCollisions; }

void CGraphicsObject::SetOpacity(uint8_t opacity) { m_opacity = opacity; }

char* CGraphicsObject::GetDataPtr() { return m_data; }

CGraphicsObject* CGraphicsObject::getDrawn() { return this; }

void CGraphicsObject::Visible(bool visible) {
    if (m_window == nullptr) return;
    m_visible = visible;
    Invalidate();
}

void CGraphicsObject::Flush() {
    dropExpansion();
    delete m_pixelBackup;
    m_pixelBackup = nullptr;
    pack(true);
    if (!m_ownsData) return;
    for (char** buffer : {&m_data, &m_red, &m_green, &m_blue, &m_alpha, &m_savedAlpha, &m_savedData,
                          &m_savedAlphaData}) {
        delete[] *buffer;
        *buffer = nullptr;
    }
}

int CGraphicsObject::Load(CXString fileName) {
    const int bpp = screenBpp();
    if (bpp != 0) Convert(bpp);
    return LastError();
}

int CGraphicsObject::Load(CFile* file) { return LastError(); }

int CGraphicsObject::screenBpp() const {
    // The window has no display surface yet: pictures are kept at the engine's usual 16 bits per pixel.
    return m_window != nullptr ? 16 : 0;
}

void CGraphicsObject::positionChanged() {
    CCollisionInspectorIfc* inspector = m_window != nullptr ? m_window->getCollisionInspectorInterface() : nullptr;
    if (inspector != nullptr) inspector->onPositionChanged(this);
}

// ---------------------------------------------------------------- plain field access

void CGraphicsObject::SetDestiny(CGraphicsObject* destiny) {
    if (destiny == m_destiny) return;
    if (m_destiny != nullptr) m_destiny->removeReferrer(this);
    m_destiny = destiny;
    if (m_destiny != nullptr) m_destiny->addReferrer(this);
}

void CGraphicsObject::SetCanvas(CGraphicsObject* canvas) {
    if (canvas == m_canvas) return;
    if (m_canvas != nullptr) m_canvas->removeReferrer(this);
    m_canvas = canvas;
    if (m_canvas != nullptr) m_canvas->addReferrer(this);
}

void CGraphicsObject::addReferrer(CGraphicsObject* referrer) { m_referrers.push_back(referrer); }

void CGraphicsObject::removeReferrer(CGraphicsObject* referrer) {
    auto found = std::find(m_referrers.begin(), m_referrers.end(), referrer);
    if (found != m_referrers.end()) m_referrers.erase(found);
}

int& CGraphicsObject::GetChannelSize(int i) { return m_channelSize[std::clamp(i, 0, 3)]; }

char* CGraphicsObject::RedChannel(char* p) {
    if (p != nullptr) m_red = p;
    return m_red;
}

char* CGraphicsObject::GreenChannel(char* p) {
    if (p != nullptr) m_green = p;
    return m_green;
}

char* CGraphicsObject::BlueChannel(char* p) {
    if (p != nullptr) m_blue = p;
    return m_blue;
}

char* CGraphicsObject::AlphaChannel(char* p) {
    dropExpansion();
    m_alpha = p;
    return p;
}

int CGraphicsObject::GetDataSize() {
    const int64_t bytes = blockBytes(CXSize(m_width, m_height), __get_pixel_size(m_bpp));
    return bytes < 0 ? 0 : static_cast<int>(bytes);
}

void CGraphicsObject::AddOpacity(short delta) { m_opacity = static_cast<uint8_t>(std::clamp(m_opacity + delta, 0, 255)); }

bool CGraphicsObject::isInvalidated() {
    const bool was = m_invalidated;
    m_invalidated = false;
    return was;
}

// ---------------------------------------------------------------- bit-depth codes

namespace {
struct BppCode {
    int code;
    int bits;
};
constexpr BppCode kBppCodes[] = {{1, 8}, {2, 15}, {4, 16}, {8, 24}, {256, 2}, {512, 4}};
}  // namespace

int CGraphicsObject::GetRealBpp(int code) {
    for (const BppCode& entry : kBppCodes) {
        if (entry.code == code) return entry.bits;
    }
    return 0;
}

int CGraphicsObject::GetFlagBpp(int bits) {
    for (const BppCode& entry : kBppCodes) {
        if (entry.bits == bits) return entry.code;
    }
    return 0;
}
