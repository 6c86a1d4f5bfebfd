// Reading layered Photoshop documents: the header and the sections before
// the layers are skipped by their lengths, the layer records are read, then
// each layer's channel planes (raw or PackBits) become its 24-bit picture.
#include "graphics/CPSD.h"

#include "core/CDamagedFile.h"
#include "core/CFile.h"

#include <algorithm>
#include <cstring>
#include <new>

// Big-endian fields from an open file, each checked against the bytes that remain; the first failure sticks.
class CPSD::Reader {
public:
    explicit Reader(CFile* file) : m_file(file) {
        const int length = file->Length();
        const int position = file->Tell();
        m_remaining = length >= position ? length - position : 0;
    }

    bool ok() const { return m_ok; }
    int64_t remaining() const { return m_remaining; }
    void fail() { m_ok = false; }

    /// Reads n bytes into out; false (and failed) when fewer remain.
    bool bytes(void* out, int64_t n) {
        if (!m_ok || n < 0 || n > m_remaining) return fail(), false;
        if (n > 0 && m_file->Read(out, static_cast<int>(n)) != n) return fail(), false;
        m_remaining -= n;
        return true;
    }
    uint8_t u8() {
        uint8_t b = 0;
        bytes(&b, 1);
        return b;
    }
    uint16_t u16() {
        uint8_t b[2] = {0, 0};
        bytes(b, 2);
        return static_cast<uint16_t>(b[0] << 8 | b[1]);
    }
    uint32_t u32() {
        uint8_t b[4] = {0, 0, 0, 0};
        bytes(b, 4);
        return static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 |
               static_cast<uint32_t>(b[2]) << 8 | b[3];
    }
    /// Steps back over n bytes just read; false (and failed) when the file does not move.
    bool unread(int64_t n) {
        if (!m_ok || n < 0 || (n > 0 && m_file->Seek(-static_cast<int>(n), 1) != 0)) return fail(), false;
        m_remaining += n;
        return true;
    }
    /// Steps over n bytes; false (and failed) when fewer remain.
    bool skip(int64_t n) {
        if (!m_ok || n < 0 || n > m_remaining) return fail(), false;
        if (n > 0 && m_file->Seek(static_cast<int>(n), 1) != 0) return fail(), false;
        m_remaining -= n;
        return true;
    }

private:
    CFile* m_file;
    int64_t m_remaining = 0;
    bool m_ok = true;
};

namespace {

// One plane of width × height bytes from PackBits rows of the given byte counts: a control byte n ≥ 0 takes
// n + 1 literal bytes, −127 ≤ n ≤ −1 repeats the next byte 1 − n times, −128 is skipped (writers end rows
// with it). A packet may not run past its row; bytes beyond the row width are dropped; a short row or a
// damaged packet gives null.
char* unpackRows(int width, int height, const uint16_t* counts, const uint8_t* stream, int64_t length) {
    const size_t size = static_cast<size_t>(int64_t{width} * height);
    std::unique_ptr<char[]> plane(new (std::nothrow) char[size > 0 ? size : 1]);
    if (plane == nullptr) return nullptr;
    int64_t pos = 0;
    for (int row = 0; row < height; ++row) {
        const int64_t end = pos + counts[row];
        if (end > length) return nullptr;
        char* out = plane.get() + static_cast<size_t>(row) * static_cast<size_t>(width);
        int produced = 0;
        while (pos < end) {
            const int control = static_cast<int8_t>(stream[pos++]);
            if (control == -128) continue;
            const int n = control >= 0 ? control + 1 : 1 - control;
            if (control >= 0 ? n > end - pos : pos >= end) return nullptr;
            const int keep = std::min(n, width - produced);
            if (control >= 0) {
                std::memcpy(out + produced, stream + pos, static_cast<size_t>(keep));
                pos += n;
            } else {
                std::memset(out + produced, stream[pos], static_cast<size_t>(keep));
                ++pos;
            }
            produced += keep;
        }
        if (produced < width) return nullptr;
    }
    return plane.release();
}

} // namespace

CPSD::CPSD(CWindow* window) : CGraphicsObject(window) {}

CPSD::CPSD(CWindow* window, CGraphicsObject*) : CGraphicsObject(window) {}

CPSD::CPSD(const CPSD& other) : CGraphicsObject(other.getWindow()) {}

CPSD::CPSD(CWindow* window, CXString file) : CGraphicsObject(window) { Load(file); }

CPSD::~CPSD() = default;

int CPSD::Load(CXString fileName) {
    Flush();
    CFile file(getWindow(), fileName, CFile::MODE_READ | CFile::MODE_BINARY);
    if (file.GetHandle() == nullptr) {
        setErrorCode(LOAD_FAILED);
    } else {
        const int loaded = Load(&file);
        if (loaded != 0) CDamagedFile::report(file, fileName, "picture");
        const int closed = file.Close();
        // A failed read is not hidden by a clean close.
        setErrorCode(loaded != 0 ? loaded : closed);
        Visible(true);
    }
    setFileName(fileName);
    return LastError();
}

int CPSD::Load(CFile* file) {
    m_layers.clear();
    m_selected = -1;
    m_current = nullptr;
    if (file == nullptr || file->GetHandle() == nullptr) {
        setErrorCode(LOAD_FAILED);
        return LastError();
    }
    Reader in(file);
    if (!read(in) || !in.ok()) {
        m_layers.clear();
        setErrorCode(LOAD_FAILED);
        return LastError();
    }
    SelectLayer(0);
    setErrorCode(0);
    return LastError();
}

bool CPSD::read(Reader& in) {
    // Header: signature, version, reserved, channels, height, width, depth, colour mode; none is used.
    if (!in.skip(26)) return false;
    if (!in.skip(in.u32())) return false; // colour mode data
    if (!in.skip(in.u32())) return false; // image resources
    const uint32_t sectionLength = in.u32();
    if (!in.ok() || sectionLength > in.remaining()) return false;
    if (sectionLength == 0) return true; // no layer section: no layers
    const uint32_t layerInfoLength = in.u32();
    if (!in.ok() || layerInfoLength > in.remaining()) return false;
    if (layerInfoLength == 0) return true;
    const int count = std::abs(static_cast<int>(static_cast<int16_t>(in.u16())));
    // Each record takes at least 34 bytes.
    if (!in.ok() || int64_t{count} * 34 > in.remaining()) return false;

    m_layers.resize(static_cast<size_t>(count));
    int64_t totalPixels = 0;
    for (Layer& layer : m_layers) {
        const int32_t top = static_cast<int32_t>(in.u32());
        const int32_t left = static_cast<int32_t>(in.u32());
        const int32_t bottom = static_cast<int32_t>(in.u32());
        const int32_t right = static_cast<int32_t>(in.u32());
        const int64_t width = int64_t{right} - left, height = int64_t{bottom} - top;
        if (!in.ok() || width < 0 || height < 0 || width > MAX_SIDE || height > MAX_SIDE) return false;
        totalPixels += width * height;
        if (totalPixels > MAX_PIXELS) return false;
        layer.rect.Set(left, top, right, bottom);

        const int channels = in.u16();
        if (!in.ok() || int64_t{channels} * 6 > in.remaining()) return false;
        layer.channels.resize(static_cast<size_t>(channels));
        for (Channel& channel : layer.channels) {
            channel.id = static_cast<int16_t>(in.u16());
            channel.length = in.u32();
        }
        // Blend-mode signature and key, opacity, clipping, flags, filler: not used.
        if (!in.skip(12)) return false;
        // The extra data's length is read and not used: its parts are walked by their own lengths.
        in.u32();
        if (!in.skip(in.u32())) return false; // layer mask data
        if (!in.skip(in.u32())) return false; // blending ranges
        const int nameLength = in.u8();
        char name[256];
        if (!in.bytes(name, nameLength)) return false;
        layer.name = CXString(name, nameLength);
        // 1 + padded name length is a multiple of 4.
        if (!in.skip((4 - (1 + nameLength) % 4) % 4)) return false;
        if (!skipAdditionalBlocks(in)) return false;
    }
    // All channel data must lie in the file before any plane is allocated.
    int64_t channelBytes = 0;
    for (const Layer& layer : m_layers)
        for (const Channel& channel : layer.channels) channelBytes += channel.length;
    if (channelBytes > in.remaining()) return false;

    for (Layer& layer : m_layers)
        if (!readChannels(in, layer)) return false;
    return true;
}

bool CPSD::skipAdditionalBlocks(Reader& in) {
    // Each block is "8BIM", a key, a length and that many bytes; the walk ends at four bytes that are not
    // "8BIM", which are stepped back over (they begin what follows). A block that runs past the end of the
    // document refuses it.
    while (in.remaining() >= 4) {
        char signature[4];
        if (!in.bytes(signature, 4)) return false;
        if (std::memcmp(signature, "8BIM", 4) != 0) return in.unread(4);
        if (!in.skip(4)) return false; // key
        const uint32_t length = in.u32();
        if (!in.ok() || !in.skip(length)) return false;
    }
    return in.ok();
}

bool CPSD::readChannels(Reader& in, Layer& layer) {
    const int width = layer.rect.Width(), height = layer.rect.Height();
    const int64_t pixels = int64_t{width} * height;
    // A plane cannot be larger than its data could describe (PackBits repeats a byte at most 128 times).
    int64_t largest = 0;
    for (const Channel& channel : layer.channels) largest = std::max<int64_t>(largest, channel.length);
    if (pixels > 128 * largest) return false;

    auto picture = std::make_unique<CGraphicsObject>(getWindow(), CXSize(width, height), 24);
    picture->setFileName(layer.name);
    picture->SetPosition(layer.rect.left, layer.rect.top);
    for (const Channel& channel : layer.channels) {
        // Every channel starts with its compression; its length bounds what it may hold.
        if (channel.length < 2) return false;
        const int64_t end = in.remaining() - channel.length;
        const int compression = in.u16();
        if (!in.ok()) return false;
        const int64_t available = channel.length - 2;
        std::unique_ptr<char[]> plane;
        const bool wanted = channel.id >= -1 && channel.id <= 2;
        if (wanted && compression == 0 && pixels <= available) {
            plane.reset(new (std::nothrow) char[static_cast<size_t>(pixels)]);
            if (plane == nullptr || !in.bytes(plane.get(), pixels)) return false;
        } else if (wanted && compression == 1 && int64_t{height} * 2 <= available) {
            std::vector<uint16_t> counts(static_cast<size_t>(height));
            int64_t packed = 0;
            for (uint16_t& count : counts) {
                count = in.u16();
                packed += count;
            }
            if (!in.ok() || packed > available - int64_t{height} * 2) return false;
            std::vector<uint8_t> stream(static_cast<size_t>(packed));
            if (!in.bytes(stream.data(), packed)) return false;
            plane.reset(unpackRows(width, height, counts.data(), stream.data(), packed));
        }
        // Other ids and compressions give no plane; the channel is stepped over by its length.
        if (in.remaining() < end || !in.skip(in.remaining() - end)) return false;
        if (plane == nullptr || pixels == 0) continue;
        switch (channel.id) {
        case -1:
            delete[] picture->GetChannelAlpha();
            picture->AlphaChannel(plane.release());
            picture->GetChannelSize(3) = static_cast<int>(pixels);
            break;
        case 0:
            delete[] picture->GetChannelRed();
            picture->RedChannel(plane.release());
            break;
        case 1:
            delete[] picture->GetChannelGreen();
            picture->GreenChannel(plane.release());
            break;
        default:
            delete[] picture->GetChannelBlue();
            picture->BlueChannel(plane.release());
            break;
        }
    }
    picture->JoinChannels();
    layer.picture = std::move(picture);
    return true;
}

CPSD::Layer* CPSD::layerAt(int index) {
    if (index == -1) index = m_selected;
    if (index < 0 || index >= static_cast<int>(m_layers.size())) return nullptr;
    return &m_layers[static_cast<size_t>(index)];
}

void CPSD::SelectLayer(int index) {
    if (index < 0 || index >= static_cast<int>(m_layers.size())) return;
    m_selected = index;
    m_current = m_layers[static_cast<size_t>(index)].picture.get();
}

void CPSD::SelectLayer(CXString name) {
    for (size_t i = 0; i < m_layers.size(); ++i) {
        if (m_layers[i].name == name) {
            SelectLayer(static_cast<int>(i));
            return;
        }
    }
}

CXString CPSD::GetLayerName(int index) {
    Layer* layer = layerAt(index);
    return layer != nullptr ? layer->name : CXString();
}

CXRect CPSD::GetLayerRect(int index) {
    Layer* layer = layerAt(index);
    return layer != nullptr ? layer->rect : CXRect();
}

void CPSD::SetPosition(CXPoint point) {
    CGraphicsObject::SetPosition(point.x, point.y);
    Layer* layer = layerAt(-1);
    if (layer == nullptr) return;
    if (m_current != nullptr) m_current->SetPosition(point);
    CXRect& r = layer->rect;
    if (point.x >= 0) r.Set(point.x, r.top, point.x + r.Width(), r.bottom);
    if (point.y >= 0) r.Set(r.left, point.y, r.right, point.y + r.Height());
}
