#pragma once
#include <cstdint>
#include <memory>
#include <vector>

// A thin JPEG decoder on libjpeg: it reads a JPEG file, or a block of JPEG
// bytes held in memory, and decodes it straight into 15- or 16-bit pixels.
//
// The bytes are always decoded from memory (a file is read whole first), so
// no temporary file is written. A decoder that could not be prepared (the file
// is missing, the bytes are no JPEG, the picture is larger than MAX_SIDE or
// MAX_PIXELS) has width and height 0 and decompress gives no pixels; callers
// report that as "no picture" (error 2000). libjpeg's errors never end the
// process and its warnings are not printed. Grey-scale, YCbCr, RGB, CMYK and
// YCCK pictures are all turned into red, green and blue.
class JPEG {
public:
    /// The error code callers give a picture the decoder could not deliver.
    static constexpr int NO_PICTURE = 2000;
    /// The largest width or height accepted.
    static constexpr int MAX_SIDE = 16384;
    /// The largest width × height accepted.
    static constexpr int64_t MAX_PIXELS = int64_t{64} * 1024 * 1024;
    /// The largest JPEG file read into memory, in bytes.
    static constexpr int64_t MAX_FILE_BYTES = int64_t{256} * 1024 * 1024;

    /// Reads the file (an engine name, opened through CFile) and prepares the decoder; a missing or unreadable
    /// file leaves it unusable (size 0 × 0).
    explicit JPEG(const char* path);
    /// Prepares the decoder on a copy of length bytes of JPEG data (null or length < 1: unusable).
    JPEG(const char* data, long length);
    /// Frees the decoder state.
    ~JPEG();
    JPEG(const JPEG&) = delete;
    JPEG& operator=(const JPEG&) = delete;

    /// The decoded width (0 when the decoder is unusable).
    int getWidth() const { return m_width; }
    /// The decoded height (0 when the decoder is unusable).
    int getHeight() const { return m_height; }
    /// Whether the header was read and the picture can be decoded.
    bool isValid() const { return m_width > 0 && m_height > 0; }
    /// Whether there were bytes to decode (the file was read): a picture that then fails is damaged, not missing.
    bool hasBytes() const { return !m_bytes.empty(); }

    /// Decodes the whole picture into a new buffer of width × height 16-bit pixels (5-5-5 when bpp is 15, else
    /// 5-6-5), owned by the caller (delete[]); null when the decoder is unusable or the data is damaged beyond
    /// decoding. The decoder can be used once.
    short* decompress(int bpp);

private:
    struct Decoder;
    /// Prepares the decoder on m_bytes; on failure the size stays 0 × 0.
    void prepare();

    std::vector<unsigned char> m_bytes;
    int m_width = 0;
    int m_height = 0;
    std::unique_ptr<Decoder> m_decoder;
};
