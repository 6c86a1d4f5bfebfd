/*
 * Expands a run-length packed picture when a drawing asks for it, and copies byte ranges of it for
 * reads. Both expand and read go through follow first, so the copy, the seek indexes and the
 * refusal flag belong to m_source. A drawing calls expand, uses the object it gets and then calls
 * endUse, which frees a copy that has no budget. A read takes the copy if its depth still matches
 * and otherwise goes through the seek indexes, which are built on demand.
 */
#include "graphics/CKeptExpansion.h"

#include "core/CRLECompression.h"
#include "core/CRLESeekIndex.h"
#include "graphics/CGraphicsObject.h"

#include <cstring>

CKeptExpansion::CKeptExpansion() = default;

CKeptExpansion::~CKeptExpansion() { drop(); }

void CKeptExpansion::follow(const Source& source) {
    // Pointers, lengths, size and depth are compared, not the packed bytes, so a buffer rewritten
    // in place counts as the same source until drop is called.
    if (source == m_source) return;
    drop();
    m_source = source;
}

CGraphicsObject* CKeptExpansion::expand(const Source& source, CExpansionBudget* budget) {
    follow(source);
    // Packed bytes that did not expand are not tried again at every drawing (until they change).
    if (m_pixels == nullptr && m_refused) return nullptr;
    if (m_pixels == nullptr) {
        // Set before the attempt, so that each early return below leaves the refusal recorded; it
        // is cleared once the copy stands.
        m_refused = true;
        const int dataSize = CGraphicsObject::__get_data_size(source.width, source.height, source.bpp);
        const int pixels = dataSize / CGraphicsObject::__get_pixel_size(source.bpp);
        if (dataSize <= 0 || source.data == nullptr) return nullptr;
        std::unique_ptr<char[]> data(CRLECompression::__decompress(source.data, source.dataLength, dataSize));
        if (data == nullptr) return nullptr;
        std::unique_ptr<char[]> alpha;
        if (source.alpha != nullptr) {
            // The alpha plane is expanded before m_pixels is made, so a failure here leaves no
            // copy without its alpha.
            alpha.reset(CRLECompression::__decompresschar(source.alpha, source.alphaLength, pixels));
            if (alpha == nullptr) return nullptr;
        }
        m_pixels = std::make_unique<CGraphicsObject>(nullptr, CXSize(source.width, source.height), source.bpp,
                                                     data.release());
        if (alpha != nullptr) {
            m_pixels->AlphaChannel(alpha.release());
            m_pixels->GetChannelSize(3) = pixels;
        }
        m_refused = false;
    }
    notePlanes();
    // The old budget has to forget this holder before m_budget is overwritten, or it would go on
    // listing a copy it no longer keeps.
    if (budget != m_budget && m_budget != nullptr) m_budget->forget(this);
    m_budget = budget;
    if (m_budget != nullptr) {
        // Alpha takes one byte per pixel: a 100 by 50 picture adds 5000 bytes to its pixel data.
        const int64_t alphaBytes = m_pixels->GetChannelAlpha() != nullptr ? int64_t{source.width} * source.height : 0;
        m_budget->keep(this, int64_t{m_pixels->GetDataSize()} + alphaBytes);
    }
    return m_pixels.get();
}

void CKeptExpansion::endUse() {
    if (m_budget == nullptr) m_pixels.reset();
    notePlanes();
}

void CKeptExpansion::notePlanes() {
    m_keptData = m_pixels != nullptr ? m_pixels->GetDataPtr() : nullptr;
    m_keptAlpha = m_pixels != nullptr ? m_pixels->GetChannelAlpha() : nullptr;
    m_keptBpp = m_pixels != nullptr ? m_pixels->GetBpp() : 0;
}

bool CKeptExpansion::read(const Source& source, bool alphaPlane, int64_t offset, int count, char* out) {
    follow(source);
    // A kept copy still at the packed depth holds the very bytes; a converted one does not.
    if (m_pixels != nullptr && m_pixels->GetBpp() == source.bpp) {
        const char* plane = alphaPlane ? m_pixels->GetChannelAlpha() : m_pixels->GetDataPtr();
        const int64_t size = alphaPlane ? int64_t{source.width} * source.height : m_pixels->GetDataSize();
        // With a size of 5000, offset 4990 and count 10 pass, while count 11 is refused.
        if (plane == nullptr || offset < 0 || count < 0 || offset + count > size) return false;
        std::memcpy(out, plane + offset, static_cast<size_t>(count));
        return true;
    }
    // Read as drawn: a picture whose pixels or alpha plane do not expand is not drawn, and reads nothing.
    const CRLESeekIndex* index = indexOf(alphaPlane);
    const bool whole = indexOf(false) != nullptr && (m_source.alpha == nullptr || indexOf(true) != nullptr);
    return whole && index != nullptr && index->read(offset, count, out);
}

const CRLESeekIndex* CKeptExpansion::indexOf(bool alphaPlane) {
    std::unique_ptr<CRLESeekIndex>& index = alphaPlane ? m_alphaIndex : m_dataIndex;
    if (index == nullptr) {
        const int dataSize = CGraphicsObject::__get_data_size(m_source.width, m_source.height, m_source.bpp);
        const int pixels = dataSize / CGraphicsObject::__get_pixel_size(m_source.bpp);
        if (alphaPlane) {
            if (m_source.alpha == nullptr) return nullptr;
            index = std::make_unique<CRLESeekIndex>(m_source.alpha, m_source.alphaLength, 1, pixels);
        } else {
            if (m_source.data == nullptr) return nullptr;
            index = std::make_unique<CRLESeekIndex>(m_source.data, m_source.dataLength, 2, dataSize);
        }
    }
    // An index that does not expand is kept too, so later reads are refused without building it
    // again.
    return index->expands() ? index.get() : nullptr;
}

void CKeptExpansion::drop() {
    dropKept();
    m_dataIndex.reset();
    m_alphaIndex.reset();
    m_refused = false;
    m_source = Source();
}

// m_source and the seek indexes stay, so reads go on through the indexes and the next expand makes
// the copy anew.
void CKeptExpansion::dropKept() {
    if (m_budget != nullptr) m_budget->forget(this);
    m_budget = nullptr;
    m_pixels.reset();
    notePlanes();
}
