#pragma once
#include "shell/CExpansionBudget.h"

#include <cstdint>
#include <memory>

class CGraphicsObject;
class CRLESeekIndex;

// The expanded pixels of one graphics object's run-length packed picture,
// kept after a drawing within the window's expansion budget, so that later
// drawings and reads do not expand the picture again. It belongs to the
// packed object and is made again whenever the packed buffers, the size or
// the depth it was made from are no longer the object's. Without a budget
// (an object with no window) a copy lives for one use only. Pixel reads take
// the kept copy when there is one at the packed depth, and otherwise read the
// packed bytes through a seek index, never expanding the picture whole.
// Main thread only.
class CKeptExpansion final : public CExpansionBudget::Holder {
public:
    // What the copy is made from: the packed object's buffers, lengths, size and depth.
    struct Source {
        const char* data = nullptr;
        int dataLength = 0;
        const char* alpha = nullptr;
        int alphaLength = 0;
        int width = 0;
        int height = 0;
        int bpp = 0;
        bool operator==(const Source& other) const {
            return data == other.data && dataLength == other.dataLength && alpha == other.alpha &&
                   alphaLength == other.alphaLength && width == other.width && height == other.height &&
                   bpp == other.bpp;
        }
    };

    /// Holds nothing yet.
    CKeptExpansion();
    /// Leaves the budget.
    ~CKeptExpansion();
    CKeptExpansion(const CKeptExpansion&) = delete;
    CKeptExpansion& operator=(const CKeptExpansion&) = delete;

    /// The expanded pixels of the source (made now unless kept for that very source), made the budget's most
    /// recent copy; null when the packed bytes do not expand to the picture. Valid until the next call on
    /// this object or on the budget.
    CGraphicsObject* expand(const Source& source, CExpansionBudget* budget);
    /// Ends a use of expand: a copy that no budget keeps is dropped.
    void endUse();
    /// Copies count bytes of the expanded pixels (or of the alpha plane) from the offset on; false when they
    /// lie outside the picture or the packed pixels or alpha plane do not expand (the picture is not drawn).
    bool read(const Source& source, bool alphaPlane, int64_t offset, int count, char* out);
    /// Frees the copy and the seek indexes and leaves the budget.
    void drop();
    /// The budget drops the copy (the seek indexes stay).
    void dropKept() override;
    /// Whether an expanded copy is held now.
    bool holdsCopy() const { return m_pixels != nullptr; }
    /// The kept copy's pixels (or alpha plane) when the copy was made from that very source and is still at
    /// its depth, so that they hold the source's expanded bytes; else null. Between uses only (a drawing may
    /// convert the copy into new buffers, noted when the use ends).
    const char* keptPlane(const Source& source, bool alphaPlane) const {
        if (m_keptData == nullptr || m_keptBpp != source.bpp || !(source == m_source)) return nullptr;
        return alphaPlane ? m_keptAlpha : m_keptData;
    }

private:
    // Drops everything when the source is not the one the copy and indexes were made from.
    void follow(const Source& source);
    // The seek index of one plane, built at the first read.
    const CRLESeekIndex* indexOf(bool alphaPlane);
    // Notes where the copy's planes are and its depth (a drawing may have converted it).
    void notePlanes();

    Source m_source;
    std::unique_ptr<CGraphicsObject> m_pixels;  // the expanded copy, or null
    const char* m_keptData = nullptr;           // its planes and depth as noted after each use
    const char* m_keptAlpha = nullptr;
    int m_keptBpp = 0;
    CExpansionBudget* m_budget = nullptr;       // the budget keeping the copy, or null
    bool m_refused = false;                     // the source's packed bytes did not expand
    std::unique_ptr<CRLESeekIndex> m_dataIndex;
    std::unique_ptr<CRLESeekIndex> m_alphaIndex;
};
