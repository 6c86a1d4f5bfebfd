#pragma once
#include "core/CXObject.h"
#include "core/CXPoint.h"
#include "core/CXRect.h"
#include "core/CXSize.h"
#include "core/CXString.h"
#include "graphics/CColor.h"
#include "graphics/CInvalidateObserver.h"
#include "graphics/_canvas.h"
#include "graphics/_channel.h"
#include "graphics/_compression.h"
#include "graphics/_floodfill.h"
#include "shell/CScreenItem.h"

#include <cstdint>
#include <memory>
#include <vector>

class CDataBuffer2Dim;
class CFile;
class CKeptExpansion;
class CPixelLink;
class CValidationQuene;
class CWindow;
/// Palette data; reserved (handed to the bit-depth conversion, which ignores it).
struct _palette;

// The engine's two-dimensional picture: a block of pixels at 15, 16, 24 or 32
// bits per pixel (one byte per pixel for any other depth), an optional alpha
// plane of one byte per pixel (0 transparent … 255 opaque), a position on the
// screen or on another graphics object, an anchor, a clipping rectangle, an
// opacity, a visibility flag, a compression state, and the links through
// which it asks to be repainted. Every visible thing in the engine is one.
//
// The class is spread over several sources: this object's data, geometry,
// hit tests and invalidation (CGraphicsObject.cpp, CGraphicsObject_Geometry.cpp,
// CGraphicsObject_Invalidate.cpp), drawing into another object and the pixel
// routines by bit depth (CGraphicsObject_Redraw.cpp and neighbours), and the
// operations on its own pixels and compression (CGraphicsObject_Pixels.cpp
// and neighbours).
//
// Buffers: pixel data, the colour planes, the alpha plane and the saved
// buffers are allocated with new char[] and freed with delete[]; whether the
// object frees them is decided by the owns-data flag (only the screen's
// surfaces and animations, whose pixels live elsewhere, free nothing). The
// owner rule: every object owns the buffers it shows. A copy (clone, the
// copying constructor) holds copies of its source's buffers as they are held,
// packed or not, never pointers into them. A linked object (linkPixels) holds
// no buffer of the other object: it names that object, whose destruction
// clears the link, and looks its pixels up at each drawing, hit test and read
// (CGraphicsObject_Link.cpp). A run-length packed picture is drawn from an
// expanded copy it keeps within the window's expansion budget (least
// recently drawn dropped first), and a single pixel of it is read from that
// copy or straight from the packed bytes (CGraphicsObject_Kept.cpp).
//
// Links to other objects: the canvas and the destiny are cleared when the
// object they point at is destroyed; invalidate observers and child objects
// are told, or take themselves out, on either side's destruction. Everything
// runs on the main thread.
class CGraphicsObject : public CXObject, public CInvalidateObserver, public CScreenItem {
public:
    // ===== Construction (CGraphicsObject.cpp) =====
    /// An empty object: size 0 × 0, bit depth 0, no pixel data.
    explicit CGraphicsObject(CWindow* window);
    /// An object of that size and bit depth with an allocated, uncleared pixel buffer and no alpha plane
    /// (a negative size, or one too large to address, gets no buffer).
    CGraphicsObject(CWindow* window, CXSize size, int bpp);
    /// An object of that size and bit depth that takes the given buffer as its pixel data without copying
    /// it (and will free it); the data size is left 0.
    CGraphicsObject(CWindow* window, CXSize size, int bpp, char* data);
    /// A copy of another object: copies of its pixel, alpha and colour buffers as they are held (packed bytes
    /// stay packed), owned by the copy, and its geometry, state and sizes (the source's GetDataPtr is called
    /// first). A buffer that cannot be allocated leaves the copy without pixels.
    CGraphicsObject(CWindow* window, CGraphicsObject& source);
    CGraphicsObject(const CGraphicsObject&) = delete;
    CGraphicsObject& operator=(const CGraphicsObject&) = delete;
    /// Leaves the canvas, stops observing everything, tells its observers onDestroy, then Flush.
    ~CGraphicsObject() override;

    /// Opacity 255, flags 0, no flood-fill spans, monitoring off, no invalidate observers; builds the shared
    /// alpha multiplication table when it does not exist yet.
    void initialize();
    /// A new copy (owned by the caller) of this object, on the same window.
    CXObject* clone() override;

    // ===== Virtual interface =====
    /// Re-compresses after unpack; free also frees the expanded buffers.
    virtual void pack(bool free);
    /// Expands a run-length-compressed object until pack.
    virtual void unpack();
    /// The kind of graphics object; 0 here.
    virtual int getGfxType();
    /// Whether the collision inspector watches this object.
    virtual void setMonitorCollisions(bool monitor);
    /// The monitor-collisions flag.
    virtual bool getMonitorCollisionsFlag();
    /// Stores the opacity (255 opaque); nothing is repainted.
    virtual void SetOpacity(uint8_t opacity);
    /// Expands LZO data (kind 2 to 0, 3 to 4) and JPEG bytes (kind 5 to 0, at the object's size and 15 or 16
    /// bits); damaged data leaves the object as it was.
    virtual void DeCompress();
    /// Expands run-length data (kind 4) for one drawing, keeping the compressed buffers aside; damaged data
    /// leaves the object compressed.
    virtual void DeCompressRLE2();
    /// Returns to the compressed buffers kept aside by DeCompressRLE2 (not while unpacked).
    virtual void bringBackCompressed();
    /// Calls use(pixels) with an object holding this one's pixels expanded, for drawing or reading: this
    /// object when it is not packed, the kept expanded copy of a run-length picture (see
    /// CGraphicsObject_Kept.cpp); a picture without pixels, packed in another form or not expanding is not
    /// used. The object is not changed. Whether use ran.
    template <typename Use>
    bool withExpandedPixels(Use use) {
        CGraphicsObject* pixels = expandedPixels();
        if (pixels == nullptr) return false;
        use(pixels);
        endExpandedUse();
        return true;
    }
    /// The GetPixelSize() bytes of the pixel at (x, y) as drawn, into out: read from expanded pixels, or from a
    /// run-length picture's kept expanded copy or packed bytes without expanding it whole. False beyond the
    /// picture, without pixels, or packed in another form.
    bool readPixel(int x, int y, char* out);
    /// The alpha byte at (x, y) as drawn, read as readPixel reads; false without an alpha plane.
    bool readAlpha(int x, int y, uint8_t& out);
    /// The pixel data (a surface makes its memory reachable first).
    virtual char* GetDataPtr();
    /// Hit test against the bounding box, and the alpha plane unless boxOnly.
    bool testHit(CXPoint point, bool boxOnly) override;
    /// (width / 2, height / 2) in the object's own coordinates.
    virtual CXPoint getCenterPoint();
    /// SetPosition(x, y).
    void setPosition(int x, int y) override;
    /// SetPosition(x, y).
    virtual void setPosition(CXPoint point);
    /// SetPosition(x, y).
    virtual void SetPosition(CXPoint point);
    /// Puts the anchor point of the image on (x, y); marks nothing dirty.
    virtual void SetPosition(int x, int y);
    /// Move(dx, dy).
    virtual void Move(CXPoint delta);
    /// Moves by (dx, dy) and hands the old and new bounding boxes joined to the canvas, and to the
    /// observers' onMoved.
    void Move(int dx, int dy) override;
    /// setAnchor(CXPoint).
    virtual void setAnchor(int x, int y);
    /// Stores the anchor; the position does not change.
    virtual void setAnchor(CXPoint anchor);
    /// The anchor.
    virtual CXPoint getAnchor();
    /// With a window: stores the visibility and invalidates; without one nothing.
    virtual void Visible(bool visible);
    /// Frees the pixels (size, depth and position stay).
    virtual void Flush();
    /// Bytes per pixel at the object's bit depth.
    virtual int GetPixelSize();
    /// One byte of a plane at the point, 0 beyond the plane.
    virtual uint8_t GetPixel(_channel channel, CXPoint point);
    /// GetPixel(x, y).
    virtual CColor GetPixel(CXPoint point);
    /// The colour at a point; black (model 4) outside the image or while compressed.
    virtual CColor GetPixel(int x, int y);
    /// Reverses the order of the rows.
    virtual void FlipH();
    /// Reverses each row.
    virtual void FlipV();
    /// Undoes the flips made so far.
    virtual void resetFlips();
    /// Sets the alpha byte at (x, y) (a run-length picture is expanded for it and coded again); false outside
    /// the picture, without an alpha plane, or held in another packed form.
    bool setAlpha(int x, int y, uint8_t value);
    /// Fills every pixel with the colour.
    virtual void Fill(CColor* colour);
    /// Fills the rectangle with the colour.
    virtual void Fill(CXRect rect, CColor* colour);
    /// Draws this object into the destination's pixels.
    virtual void redraw(CGraphicsObject* destination);
    /// Restores the pixel backup, draws the child objects onto this one, then this one into its destiny.
    virtual void Redraw();
    /// The table blit into the destiny: draws nothing (it has no caller, and neither its source nor its
    /// table comes with a size it could be bounded by).
    virtual void Blend(char* source, int* table, int xOffset, int level);
    /// Converts the pixels to the bit depth of the window's screen; returns the error code.
    virtual int Load(CXString fileName);
    /// Loads nothing; returns the error code.
    virtual int Load(CFile* file);
    /// Writes the picture to the named file, replacing it in one step (untouched when nothing can be written); an error code.
    virtual int Save(CXString fileName, _compression compression);
    /// Writes the picture to the open file so that it reads back as the same picture: expanded pixels
    /// run-length coded for COMPRESSION_RLE and raw (labelled raw) for any other kind; returns an error code.
    virtual int Save(CFile* file, _compression compression);
    /// The width.
    virtual int Width();
    /// The height.
    virtual int Height();
    /// Width and height.
    virtual CXSize Size();
    /// Stores width and height only; no buffer changes.
    virtual void setSize(CXSize size);
    /// GetPosition().
    virtual CXPoint getPosition();
    /// The top-left corner.
    CXPoint GetPosition() override;
    /// (x, y, x + width, y + height).
    virtual CXRect getRect();
    /// The width (as Width).
    virtual int getWidth();
    /// The height (as Height).
    virtual int getHeight();
    /// getRect held to 0 and to the destiny's size, then cut to the clipping rectangle.
    virtual CXRect GetBoundingBox();
    /// getRect cut to the clipping rectangle.
    virtual CXRect GetAbsoluteBoundingBox();
    /// Whether at least percent of the bounding box lies inside the rectangle.
    virtual bool isNear(CXRect rect, int percent);
    /// isNear with the other object's bounding box (a null object is near nothing).
    virtual bool isNear(CGraphicsObject* other, int percent);
    /// A canvas point in the object's own coordinates.
    virtual CXPoint ClientCoords(CXPoint point);
    /// Stores the clipping rectangle (zero width or height: no clipping).
    virtual void SetClippingRect(CXRect rect);
    /// Marks the part of the rectangle inside the bounding box dirty.
    virtual void Invalidate(CXRect* rect);
    /// Marks the bounding box dirty.
    void Invalidate() override;
    /// Registers an observer of this object's dirty rectangles and destruction (once).
    virtual void addInvalidateObserver(CInvalidateObserver* observer);
    /// Takes an observer out (nothing when it is not registered).
    virtual void removeInvalidateObserver(CInvalidateObserver* observer);
    /// Tells every registered observer onInvalidate, in registration order.
    virtual void notifyInvalidate(CXRect* rect);
    /// The object that is drawn; this one.
    virtual CGraphicsObject* getDrawn();
    /// The object's priority on the window's refresh screen, -1 when it is not queued there.
    int getScreenPriority() override;
    /// Queues the object again with the priority on the window's refresh screen (nothing when not queued).
    void setScreenPriority(int priority) override;

    // As an observer of its child objects.
    /// A child marked the rectangle dirty: this object marks it dirty too.
    void onInvalidate(CGraphicsObject* source, CXRect* rectangle) override;
    /// A child or observed object is going: it leaves the observers and the child queue.
    void onDestroy(CGraphicsObject* source) override;

    // ===== Plain field access =====
    /// The engine window (may be null).
    CWindow* getWindow() const { return m_window; }
    /// The graphics object Redraw draws this one into.
    CGraphicsObject* GetDestiny() const { return m_destiny; }
    /// Sets the destiny (null: none); cleared by itself when that object is destroyed.
    void SetDestiny(CGraphicsObject* destiny);
    /// The canvas (the refresh screen) that collects this object's dirty rectangles.
    CGraphicsObject* GetCanvas() const { return m_canvas; }
    /// Sets the canvas (null: none); cleared by itself when that object is destroyed. This object's
    /// destruction tells the canvas through its onDestroy, where the refresh screen takes it off the screen.
    void SetCanvas(CGraphicsObject* canvas);
    /// Bits per pixel.
    int GetBpp() const { return m_bpp; }
    /// Sets the bits per pixel (the pixels are not converted).
    void SetBpp(int bpp) { m_bpp = bpp; }
    /// Pixels per stored row.
    int GetPitch() const { return m_pitch; }
    /// Sets the pixels per stored row.
    void SetPitch(int pitch) { m_pitch = pitch; }
    /// Replaces the pixel data pointer (nothing is freed or copied).
    void SetDataPtr(char* data) {
        dropExpansion();
        m_data = data;
    }
    /// The flags word.
    int GetFlags() const { return m_flags; }
    /// Stores the flags word.
    void SetFlags(int flags) { m_flags = flags; }
    /// The opacity.
    uint8_t GetOpacity() const { return m_opacity; }
    /// How the pixel data is held.
    _compression GetCompression() const { return m_compression; }
    /// Stores how the pixel data is held (nothing is converted).
    void SetCompression(_compression compression) { m_compression = compression; }
    /// Whether redraw clips the object to its destination and keeps the result.
    bool GetAutoClip() const { return m_autoClip; }
    /// Sets auto-clip.
    void SetAutoClip(bool autoClip) { m_autoClip = autoClip; }
    /// Draw with the alpha plane as an on/off mask.
    void setAlphaAsMask(bool asMask) { m_alphaAsMask = asMask; }
    /// Whether the alpha plane is drawn as a mask.
    bool getAlphaAsMask() const { return m_alphaAsMask; }
    /// Stores the name of the file the pixels came from.
    void setFileName(const CXString& name) { m_fileName = name; }
    /// The name of the file the pixels came from.
    CXString getFileName() const { return m_fileName; }
    /// The visibility flag.
    bool IsVisible() const { return m_visible; }
    /// Whether this object owns (and frees) its buffers.
    bool ownsData() const { return m_ownsData; }
    /// Visible(true).
    void Show() { Visible(true); }
    /// Visible(false).
    void Hide() { Visible(false); }
    /// A copy of the clipping rectangle.
    CXRect GetClippingRect() const { return m_clip; }
    /// Stores the clipping rectangle from its four edges.
    void SetClippingRect(int left, int top, int right, int bottom) { m_clip.Set(left, top, right, bottom); }
    /// Stores the viewport (the source window shown at the position; zero width or height: none).
    void SetViewport(int left, int top, int right, int bottom) { m_viewport.Set(left, top, right, bottom); }
    /// Stores the viewport.
    void SetViewport(CXRect viewport) { m_viewport = viewport; }
    /// A copy of the viewport.
    CXRect GetViewport() const { return m_viewport; }
    /// The byte size of plane i (0 red, 1 green, 2 blue, 3 alpha; other i are held to that range).
    int& GetChannelSize(int i);
    /// The red plane.
    char*& GetChannelRed() { return m_red; }
    /// The green plane.
    char*& GetChannelGreen() { return m_green; }
    /// The blue plane.
    char*& GetChannelBlue() { return m_blue; }
    /// The alpha plane.
    char*& GetChannelAlpha() { return m_alpha; }
    /// A non-null p becomes the red plane; returns the plane.
    char* RedChannel(char* p);
    /// A non-null p becomes the green plane; returns the plane.
    char* GreenChannel(char* p);
    /// A non-null p becomes the blue plane; returns the plane.
    char* BlueChannel(char* p);
    /// p becomes the alpha plane, null included (nothing is freed or copied); returns p.
    char* AlphaChannel(char* p);
    /// Bytes of width × height pixels at the current bit depth.
    int GetDataSize();
    /// Opacity plus delta, held within 0 to 255.
    void AddOpacity(short delta);
    /// Whether the object invalidated itself since the last call (the mark is cleared).
    bool isInvalidated();

    // ===== Pixels shown from another object (CGraphicsObject_Link.cpp) =====
    /// From now on draws, hit-tests and reads the pixels and alpha plane of what the other object shows
    /// (looked up at each use, cut to the part both sizes cover); this object's own buffers are kept and
    /// shown again when the other object is destroyed. A null other, or one that shows this object's
    /// pixels, ends the link.
    void linkPixels(CGraphicsObject* other);
    /// The object whose pixels this one shows: the linked object while it exists, else this one.
    CGraphicsObject* pixelSource() const;

    // ===== Hit tests and placement (CGraphicsObject_Geometry.cpp) =====
    /// Inside the bounding box and, with useAlpha and an alpha plane, on an alpha byte above 0.
    bool isInside(int x, int y, bool useAlpha);
    /// Inside the bounding box and, when exact, on an alpha value not 0 (no alpha plane: false).
    bool isAt(CXPoint point, bool exact);
    /// Centres the object in the rectangle.
    void FitRect(CXRect rect);
    /// Centres the object in the other one's bounding box.
    void FitObject(CGraphicsObject* other);

    // ===== Child objects (CGraphicsObject_Children.cpp) =====
    /// Adds a child drawn onto this object by Redraw (once; the priority is not used: children are drawn
    /// in the order added); the first child takes the pixel backup.
    void addObject(CGraphicsObject* child, int priority);
    /// Removes a child; the last one out frees the queue and the pixel backup.
    void removeObject(CGraphicsObject* child);
    /// Removes every child and frees the queue; the pixel backup stays.
    void removeAllObjects();
    /// The child queue, or null when there are no children.
    CValidationQuene* getChildren() const { return m_children; }

    // ===== Bit-depth codes =====
    /// The bits of a stored bit-depth code (1 → 8, 2 → 15, 4 → 16, 8 → 24, 256 → 2, 512 → 4; else 0).
    static int GetRealBpp(int code);
    /// The code of a bit depth (the inverse of GetRealBpp; else 0).
    static int GetFlagBpp(int bits);

    // ===== Drawing and pixel routines by bit depth (CGraphicsObject_Redraw.cpp and neighbours) =====
    /// Converts the pixels to the bit depth when the pair is supported (expanded pixels only; an object that does
    /// not own its pixels never swaps them for a new buffer).
    void Convert(int bpp);
    /// Copies without transparency.
    static bool __copy(_canvas* source, _canvas* destination);
    /// Copies through the source's alpha plane.
    static bool __copy_alpha(_canvas* source, _canvas* destination);
    /// Copies blended with the opacity.
    static bool __copy_blend(_canvas* source, _canvas* destination, uint8_t opacity);
    /// Converts *data from one bit depth to another, in place or into a new buffer; false when unsupported.
    static bool __convert_bpp(char** data, char** alpha, CXSize size, int from, int to, _palette** palette,
                              bool flag);
    /// The conversion code of a pair of bit depths (0 unsupported).
    static int __get_convert_code(int from, int to);
    /// 15 → 16 bits in place (or into destination); returns the converted buffer.
    static char* _convert15to16(char** source, CXSize size, char* destination);
    /// 16 → 15 bits in place (or into destination); returns the converted buffer.
    static char* _convert16to15(char** source, CXSize size, char* destination);
    /// Pixels of three bytes red, green, blue to a new 15-bit buffer (destination is not used).
    static char* _convert32to15(char** source, CXSize size, char* destination);
    /// Pixels of three bytes red, green, blue to a new 16-bit buffer (destination is not used).
    static char* _convert32to16(char** source, CXSize size, char* destination);
    /// Bytes per pixel of a bit depth (15, 16 → 2; 24 → 3; 32 → 4; else 1).
    static int __get_pixel_size(int bpp);
    /// A new zero-filled buffer of n bytes (freed with delete[]), or null when n is 0 or memory is short.
    static char* zeroedBuffer(size_t n);
    /// width × height × bytes per pixel.
    static int __get_data_size(int width, int height, int bpp);
    /// size.width × size.height × bytes per pixel.
    static int __get_data_size(CXSize size, int bpp);
    /// The shared alpha multiplication table (null before it is built).
    static int16_t* __get_mul_array();
    /// Builds the alpha multiplication table when it does not exist.
    static void __initialize_mul_array();
    /// Frees the alpha multiplication table.
    static void __done_mul_array();
    /// Frees the shared graphics tables (the window calls it when it releases its graphics).
    static void ReleaseGraphics();

    // ===== Operations on the object's own pixels and compression (CGraphicsObject_Pixels.cpp and neighbours) =====
    // Points and rectangles are cut to the image; operations on pixels leave compressed pixels alone (the
    // flips expand a run-length picture themselves); on an object that does not own its pixels (a
    // surface), operations that would replace or free them change nothing.
    /// Compresses into the kind (only run-length, kind 4, is produced).
    void Compress(_compression kind);
    /// Sets the pixel at (x, y) in the object's bit depth (15 and 16 bits).
    void SetPixel(int x, int y, CColor colour);
    /// SetPixel(x, y, colour).
    void SetPixel(CXPoint point, CColor colour);
    /// Mixes the colour into the pixel with alpha (15 and 16 bits).
    void putPixel(int x, int y, short colour, int alpha, bool overwrite);
    /// putPixel for 15 bits.
    void putPixel15(int x, int y, short colour, int alpha, bool overwrite);
    /// putPixel for 16 bits.
    void putPixel16(int x, int y, short colour, int alpha, bool overwrite);
    /// Every pixel equal to from becomes to.
    void replace_color(short from, short to);
    /// Turns the pixels grey (15 and 16 bits).
    void ToGrayScale();
    /// Inverts the colours (15 bits).
    void InvertColors();
    /// Paints a border of the thickness in the colour, opaque.
    void outline(unsigned short colour, int thickness);
    /// Becomes an owning copy of the source.
    void Copy(CGraphicsObject* source);
    /// Becomes an owning copy of the rectangle of the source.
    void Copy(CGraphicsObject* source, CXRect rect);
    /// Keeps only the rectangle of the image.
    void crop(CXRect rect);
    /// Nearest-neighbour scaling by the two factors.
    void Scale(double sx, double sy);
    /// Halves the image.
    void Scale2x();
    /// 24-bit pixels into red, green and blue planes.
    void Split();
    /// The colour planes back into pixels at the former bit depth.
    void JoinChannels();
    /// A new buffer (owned by the caller) of the 24-bit pixels each followed by its alpha byte.
    char* Join2Channels();
    /// Pixels and alpha plane from n four-byte entries.
    void SplitOn2(char* rgba, int n);
    /// Frees, then allocates pixels at the current bit depth and an alpha plane of the size (bpp and flag
    /// are not used).
    void alloc(CXSize size, int bpp, bool flag);
    /// Frees, then allocates pixel data of the data size.
    void Alloc();
    /// Stamps the mask's alpha plane at the point (the area it covered before is restored).
    void mergeAlpha(CXPoint point, CGraphicsObject* mask);
    /// Replaces the alpha bytes that are not 0 by the mask's at the point.
    void mergeAlpha2(CXPoint point, CGraphicsObject* mask, bool fill);
    /// Puts back the alpha bytes the mask's last stamp covered.
    void restoreAlpha(CGraphicsObject* mask);
    /// Moves every pixel by the table of offsets (width × height entries).
    void displacementFilter(CXPoint* offsets, bool moveAlpha, bool freeOld);
    /// Finds and records the region a fill from the point covers and paints it into the target (width ×
    /// height 16-bit pixels; targetPixels is its size in pixels, a smaller target fills nothing); at most
    /// spanCapacity spans are recorded (the fill stops there). Returns the rectangle of the spans.
    CXRect PrepareFloodFill(CXPoint point, CColor colour, char* target, _floodfill* spans, int targetPixels,
                            int spanCapacity);
    /// Paints the recorded region into the target (targetPixels 16-bit pixels) in the colour.
    void FloodFill(CColor colour, char* target, int targetPixels);
    /// The number of recorded flood-fill spans.
    int getFFEnterances() const { return m_ffCount; }
    /// The recorded flood-fill spans.
    _floodfill* getFFArray() const { return m_ffSpans; }

protected:
    // Copy routines for one combination of transparency, opacity and bit depth (CGraphicsObject_Redraw.cpp
    // and neighbours).
    static bool __copy_bpp15_16(_canvas* source, _canvas* destination);
    static bool __copy_bpp32(_canvas* source, _canvas* destination);
    static bool __copy_bpp24(_canvas* source, _canvas* destination);
    static bool __copy_alpha15(_canvas* source, _canvas* destination);
    static bool __copy_alpha16(_canvas* source, _canvas* destination);
    static bool __copy_alpha32(_canvas* source, _canvas* destination);
    static bool __copy_alpha24(_canvas* source, _canvas* destination);
    static bool __copy_alpha_as_mask(_canvas* source, _canvas* destination);
    static bool __copy_blend15(_canvas* source, _canvas* destination, uint8_t opacity);
    static bool __copy_blend16(_canvas* source, _canvas* destination, uint8_t opacity);
    static bool __copy_blend32(_canvas* source, _canvas* destination, uint8_t opacity);
    static bool __copy_blend24(_canvas* source, _canvas* destination, uint8_t opacity);
    static bool __copy_alpha_blend15(_canvas* source, _canvas* destination, uint8_t opacity);
    static bool __copy_alpha_blend16(_canvas* source, _canvas* destination, uint8_t opacity);
    static bool __copy_alpha_blend32(_canvas* source, _canvas* destination, uint8_t opacity);
    static bool __copy_alpha_blend24(_canvas* source, _canvas* destination, uint8_t opacity);
    static bool copyToCanvas(_canvas* source, _canvas* destination);

    /// The bit depth of the window's screen, 0 without a window.
    int screenBpp() const;
    /// Frees the kept expanded copy of a run-length picture (its packed buffers are being replaced).
    void dropExpansion();
    /// Tells the collision inspector that the position changed (callers test the monitoring flag).
    void positionChanged();

    // ----- Data, in the order of the object's description
    CXString m_fileName;
    CWindow* m_window = nullptr;
    CGraphicsObject* m_canvas = nullptr;          // the refresh screen; cleared when it is destroyed
    CGraphicsObject* m_destiny = nullptr;         // cleared when it is destroyed
    CDataBuffer2Dim* m_pixelBackup = nullptr;     // taken with the first child object
    _palette* m_palette = nullptr;                // reserved
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_pitch = 0;
    char* m_data = nullptr;                       // pixels, or the stored bytes while compressed
    int32_t m_bpp = 0;
    int32_t m_flags = 0;
    bool m_autoClip = false;
    CXRect m_clip;
    CXRect m_viewport;
    CXPoint m_position;
    CXPoint m_anchor;
    bool m_rowsFlipped = false;                   // toggled by FlipH
    bool m_columnsFlipped = false;                // toggled by FlipV
    int32_t m_reserved = 0;
    int32_t m_channelSize[4] = {0, 0, 0, 0};      // red, green, blue, alpha (stored length while compressed)
    char* m_red = nullptr;                        // colour planes, only between Split and JoinChannels
    char* m_green = nullptr;
    char* m_blue = nullptr;
    char* m_alpha = nullptr;                      // the alpha plane, width × height bytes when expanded
    bool m_alphaAsMask = false;
    bool m_ownsData = true;
    int32_t m_dataSize = 0;                       // bytes of the expanded pixels
    int32_t m_storedSize[2] = {0, 0};             // bytes of the pixel data as held; both always equal
    _compression m_compression = COMPRESSION_NONE;
    CColor m_colours[2];                          // reserved
    uint8_t m_opacity = 255;
    int32_t m_ffCount = 0;                        // flood-fill spans recorded
    _floodfill* m_ffSpans = nullptr;              // supplied by the caller of PrepareFloodFill
    CXRect m_maskRect;                            // where this object was last stamped as a mask
    char* m_savedAlpha = nullptr;                 // the alpha bytes the stamp covered
    bool m_invalidated = false;
    char* m_savedData = nullptr;                  // compressed buffers kept aside while expanded for drawing
    char* m_savedAlphaData = nullptr;
    int32_t m_savedBpp = 0;
    int32_t m_savedAlphaSize = 0;                 // the compressed alpha plane's length while it is kept aside
    bool m_monitorCollisions = false;
    bool m_unpacked = false;
    CValidationQuene* m_children = nullptr;       // child objects drawn onto this one
    bool m_visible = true;

private:
    friend class CInvalidateObserver;

    // One registration of an invalidate observer; the serial tells a registration from a later one of an
    // observer at the same address.
    struct Registration {
        CInvalidateObserver* observer;
        unsigned serial;
    };
    // A walk over the observers under way; the object's destruction marks the walks over its own list.
    struct Walk {
        CGraphicsObject* subject;
        bool subjectGone;
        Walk* outer;
    };

    // Expands JPEG bytes (kind 5) at the object's size and bit depth; damaged data leaves the object as it was.
    void DeCompressJpeg();
    // Draws the expanded pixels (this object's, its kept copy's or the linked object's) into the destination
    // at this object's position, with its clip, viewport, opacity and alpha mode; the pixels of a linked
    // object are cut to the part both sizes cover (CGraphicsObject_Redraw.cpp).
    void drawPixelsOf(CGraphicsObject* pixels, CGraphicsObject* destination, bool linked);
    // The object holding this one's pixels expanded (withExpandedPixels), or null (CGraphicsObject_Kept.cpp).
    CGraphicsObject* expandedPixels();
    // Ends a use of expandedPixels: a copy no budget keeps is freed.
    void endExpandedUse();
    // Copies count bytes of the expanded pixels or alpha plane from the offset on (CGraphicsObject_Kept.cpp).
    bool readExpanded(bool alphaPlane, int64_t offset, int count, char* out);
    // Copies this object's buffers as they are held, owned by this object (the copying constructor).
    void copyHeldBuffers(const CGraphicsObject& source);
    // One byte of this object's own plane at the point, 0 beyond it (GetPixel reads it from the pixel source).
    uint8_t ownPixel(_channel channel, CXPoint point);
    // The colour of this object's own pixels at the point; black outside or while compressed.
    CColor ownColor(int x, int y);
    // Whether the registration is still in the list.
    bool isRegistered(const Registration& registration) const;
    // Tells the observers registered now, in registration order, onInvalidate (moved false) or onMoved.
    void tellObservers(CXRect* rect, bool moved);
    // Takes the observer's registration out of the list and this object out of the observer's subjects.
    void detachObserver(CInvalidateObserver* observer);
    // Links to the objects that point at this one as their canvas or destiny or hold it as a child, kept so
    // that this object's destruction can clear them.
    void addReferrer(CGraphicsObject* referrer);
    void removeReferrer(CGraphicsObject* referrer);
    // Deletes the child queue (its elements, not the children).
    void deleteChildQueue();
    // Runs edit(pixels, alpha or null) on the expanded pixels; a run-length picture is expanded for it and
    // coded again. False (nothing run) when there are no pixels to reach (CGraphicsObject_Flip.cpp).
    template <class Edit>
    bool editExpanded(Edit edit);
    // Frees this object's pixels, alpha plane and kept-aside buffers (when it owns them) and makes it the
    // owner of the buffers it gets next (CGraphicsObject_Resize.cpp).
    void dropPixelsForCopy();
    // Frees the pixels and the alpha plane and takes the new ones (a plane only when there was one) of the
    // new size (CGraphicsObject_Resize.cpp).
    void takeResampled(char* data, char* alpha, int width, int height);

    std::vector<Registration> m_observers;        // invalidate observers in registration order
    unsigned m_registrations = 0;                 // serials handed out
    std::vector<CGraphicsObject*> m_referrers;    // objects whose canvas, destiny or child this one is
    CPixelLink* m_link = nullptr;                 // the object whose pixels are shown instead (LINK)
    std::unique_ptr<CKeptExpansion> m_kept;       // a run-length picture's expanded copy and seek indexes
    static Walk* s_walks;                         // innermost walk under way (main thread only)
    static int16_t* s_mulArray;                   // the shared alpha multiplication table, 512 × 256 entries
};
