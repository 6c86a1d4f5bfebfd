#pragma once
#include "core/CXPoint.h"
#include "graphics/CGraphicsObject.h"

#include <cstdint>

class CAnnReader;
class CAnnWriter;
class CFile;
class CWindow;

// One frame bitmap of an animation: a graphics object that also keeps where
// the frame stands (its frame position), the offset a position of an event
// adds to it while shown, and the old-form version that loaded it. It reads
// and writes its header and its data in the animation file's forms.
//
// Every header value is checked before anything is allocated: sides within
// MAX_SIDE, the expanded picture within MAX_PIXEL_BYTES, known compression
// kinds and bit depths, 0 to 4 channel sizes, data lengths within the file
// and, for raw data, long enough for the picture; packed data that does not
// expand fails the frame.
class CFrame : public CGraphicsObject {
public:
    /// The largest width or height accepted.
    static constexpr int MAX_SIDE = 16384;
    /// The largest frame accepted, in bytes of expanded pixels.
    static constexpr int64_t MAX_PIXEL_BYTES = int64_t{256} * 1024 * 1024;
    /// Bytes of the short and of the long frame header of the current form.
    static constexpr int HEADER_SHORT = 32;
    static constexpr int HEADER_LONG = 52;

    /// An empty frame at the bit depth.
    CFrame(CWindow* window, int bpp);
    /// A frame holding an owned copy of the source's bitmap, placed at the source's position.
    CFrame(CWindow* window, CGraphicsObject* source);
    CFrame(const CFrame&) = delete;
    CFrame& operator=(const CFrame&) = delete;

    // ----- Placement
    /// The offset becomes (0, 0); the frame position and the bitmap position become (x, y).
    void SetPosition(int x, int y) override;
    /// SetPosition(x, y).
    void SetPosition(CXPoint point) override;
    /// Moves the bitmap and adds (dx, dy) to the frame position and the offset.
    void Move(int dx, int dy) override;
    using CGraphicsObject::Move;
    /// The frame position.
    CXPoint GetPosition() override { return m_framePosition; }
    /// Stores the offset.
    virtual void SetPosOffset(int x, int y) { m_posOffset = CXPoint(x, y); }
    /// The offset.
    CXPoint getPosOffset() const { return m_posOffset; }
    /// The frame position.
    CXPoint GetFramePosition() const { return m_framePosition; }
    /// Puts the bitmap (only) at the point: where the animation draws it.
    void placeBitmap(CXPoint point) { m_position = point; }
    /// The bitmap position.
    CXPoint getBitmapPosition() const { return m_position; }
    /// The old-form version that loaded the frame (1, 2 or 3; 0 otherwise).
    int getHeaderVersion() const { return m_headerVersion; }

    // ----- Drawing
    /// Expands LZO-packed data, keeps run-length data aside expanded, then draws as a graphics object.
    void redraw(CGraphicsObject* destination) override;

    // ----- The current form
    /// The 32-byte header; false when a value is refused or the file ends.
    bool LoadHeaderNew(CAnnReader& in);
    /// The 52-byte header (the 32-byte one and 20 unused bytes).
    bool LoadHeaderNew2(CAnnReader& in);
    /// The frame data the header announced; LZO-packed data is expanded. budget is what may still be
    /// expanded in memory (lowered by this frame's expanded size); false when refused or damaged.
    bool LoadNew(CAnnReader& in, int64_t& budget);
    /// The 52-byte header with the kind the data is held in.
    void SaveHeaderNew(CAnnWriter& out, _compression kind);
    /// The same fields in 32 bytes.
    void SaveHeader3(CAnnWriter& out, _compression kind);
    /// The colour data and, when there is one, the alpha plane.
    void SaveNew(CAnnWriter& out, _compression kind);
    /// Writes the frame data to the open file (as SaveNew); 0, or -1 when the file took less.
    int Save(CFile* file, _compression compression) override;
    using CGraphicsObject::Save;

    // ----- The old form
    /// The old-form header of the version (1: 20 bytes, 2: 32 bytes); version 3 and others have no known
    /// layout and are refused, and so is a frame whose depth differs from the animation's.
    bool LoadHeader(CAnnReader& in, int version, int animationBpp);
    /// Loads nothing from an open file without a header; the error code.
    int Load(CFile* file) override;
    using CGraphicsObject::Load;

    /// Whether the frame's values say it has an alpha plane.
    bool hasAlpha() const { return m_alpha != nullptr; }

private:
    // Checks the sides and the bit depth and stores them with the expanded size; false when refused.
    bool takeSize(int64_t width, int64_t height, int bpp);
    // Writes the fields shared by the two current-form headers.
    void writeHeaderFields(CAnnWriter& out, _compression kind);

    int m_headerVersion = 0;
    CXPoint m_posOffset;
    CXPoint m_framePosition;
};
