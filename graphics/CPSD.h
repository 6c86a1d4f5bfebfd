#pragma once
#include "graphics/CGraphicsObject.h"

#include <cstdint>
#include <memory>
#include <vector>

// A layered Photoshop document, read only: one 24-bit graphics object per
// layer (pixels blue, green, red; the transparency channel becomes the alpha
// plane), with the layers' names and rectangles, and one selected layer. The
// document itself holds no pixels.
//
// The file is read field by field, big-endian as the format has it. Every
// count, rectangle, length and row table is checked against what remains of
// the file and against caps before anything is allocated; a document that
// breaks a check stops loading with error 2000 and keeps no layer. Layer
// indexes outside the document select nothing and query an empty result.
class CPSD : public CGraphicsObject {
public:
    /// The error code of a file that cannot be opened or read.
    static constexpr int LOAD_FAILED = 2000;
    /// The largest layer width or height accepted.
    static constexpr int MAX_SIDE = 30000;
    /// The largest number of pixels accepted in all layers together.
    static constexpr int64_t MAX_PIXELS = int64_t{128} * 1024 * 1024;

    /// One channel of a layer as its record declares it.
    struct Channel {
        int16_t id = 0;
        uint32_t length = 0;
    };
    /// One layer: its rectangle in document pixels, channels, name and picture (owned).
    struct Layer {
        CXRect rect;
        std::vector<Channel> channels;
        CXString name;
        std::unique_ptr<CGraphicsObject> picture;
    };

    /// An empty document on the window.
    explicit CPSD(CWindow* window);
    /// An empty document on the window (the object is not used).
    CPSD(CWindow* window, CGraphicsObject* unused);
    /// An empty document on the other's window.
    CPSD(const CPSD& other);
    /// An empty document, then Load(file).
    CPSD(CWindow* window, CXString file);
    CPSD& operator=(const CPSD&) = delete;
    /// Frees the layers and their pictures.
    ~CPSD() override;

    /// Flushes, reads the named document (error 2000 when it cannot be opened or is damaged), makes it
    /// visible and takes the name as file name; returns the error code.
    int Load(CXString fileName) override;
    /// Reads a document from the open file, replacing the layers; selects layer 0 (none when there are no
    /// layers); returns the error code (2000 for a damaged document, which keeps no layer).
    int Load(CFile* file) override;
    /// Moves the document and its selected layer's picture; the selected layer's rectangle takes the left edge
    /// x when x ≥ 0 and the top edge y when y ≥ 0, keeping its size.
    void SetPosition(CXPoint point) override;
    using CGraphicsObject::SetPosition;

    /// Selects the layer (an index outside the document changes nothing).
    void SelectLayer(int index);
    /// Selects the first layer of that name (none matching changes nothing).
    void SelectLayer(CXString name);
    /// The name of the layer, or of the selected one for −1; "" for no name or no such layer.
    CXString GetLayerName(int index);
    /// The rectangle of the layer, or of the selected one for −1; all zeros for no such layer.
    CXRect GetLayerRect(int index);
    /// The selected layer's index (−1 when there are no layers).
    int GetSelLayer() const { return m_selected; }
    /// The number of layers.
    int GetLayerNo() const { return static_cast<int>(m_layers.size()); }
    /// The selected layer's picture (null when there are no layers).
    CGraphicsObject* GetCurrentLayer() const { return m_current; }

private:
    class Reader;
    /// Reads the whole document from the reader into m_layers; false when it breaks a check.
    bool read(Reader& in);
    /// Steps over a layer record's additional "8BIM" blocks by their own lengths; false when one runs past the end.
    static bool skipAdditionalBlocks(Reader& in);
    /// Reads the pixel data of one layer's channels into its picture; false when it breaks a check.
    bool readChannels(Reader& in, Layer& layer);
    /// The layer at index (−1: the selected one), or null.
    Layer* layerAt(int index);

    std::vector<Layer> m_layers;
    int m_selected = -1;
    CGraphicsObject* m_current = nullptr;
};
