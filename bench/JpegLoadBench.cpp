// Decoding an 800 × 600 JPEG photo-like picture (quality 85, 4:2:0) into
// 16-bit pixels through the engine's decoder, beside libjpeg decoding alone
// into its RGB rows. Rates are in bytes of decoded 16-bit pixels per second.
#include "graphics/JPEG.h"

#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Encodes one synthetic picture in memory, then times two ways of decoding it: the JPEG class
// giving 16-bit pixels, and plain libjpeg giving RGB rows. The encoded bytes are kept in a
// function static, so both decode identical input and the encoding is done once. Both report the
// same byte count per picture, which makes their rates directly comparable although their outputs
// differ in size.
constexpr int kWidth = 800;
constexpr int kHeight = 600;

// Smooth colour fields with some fine detail, encoded once with libjpeg.
const std::string& picture() {
    static const std::string bytes = [] {
        std::vector<uint8_t> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                uint8_t* p = &rgb[(static_cast<size_t>(y) * kWidth + x) * 3];
                // The sine moves the value between 1 and 255, so the cast to a byte never wraps.
                p[0] = static_cast<uint8_t>(128 + 127 * std::sin(x * 0.02));
                p[1] = static_cast<uint8_t>(128 + 127 * std::cos(y * 0.03));
                // The exclusive or changes from pixel to pixel, which gives the encoder fine
                // detail to store.
                p[2] = static_cast<uint8_t>((x ^ y) & 0xFF);
            }
        jpeg_compress_struct info{};
        jpeg_error_mgr errors{};
        info.err = jpeg_std_error(&errors);
        jpeg_create_compress(&info);
        // Null and zero make libjpeg allocate the output buffer itself and grow it as needed; the
        // caller then has to free it.
        unsigned char* out = nullptr;
        unsigned long size = 0;
        jpeg_mem_dest(&info, &out, &size);
        info.image_width = kWidth;
        info.image_height = kHeight;
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        // Picks its settings from the input colour space, so that must be set first. The defaults
        // include the 4:2:0 sampling.
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, 85, TRUE);
        jpeg_start_compress(&info, TRUE);
        // jpeg_write_scanlines advances next_scanline, which is what ends the loop.
        while (info.next_scanline < info.image_height) {
            JSAMPROW row = &rgb[static_cast<size_t>(info.next_scanline) * kWidth * 3];
            jpeg_write_scanlines(&info, &row, 1);
        }
        jpeg_finish_compress(&info);
        // Destroying the compressor leaves the output buffer alone, so it can still be copied
        // below.
        jpeg_destroy_compress(&info);
        std::string result(reinterpret_cast<char*>(out), size);
        free(out);
        return result;
    }();
    return bytes;
}

void BM_JpegDecodeTo16(benchmark::State& state) {
    const std::string& bytes = picture();
    for (auto _ : state) {
        JPEG jpeg(bytes.data(), static_cast<long>(bytes.size()));
        // The caller owns the returned array; the smart pointer frees it in each iteration, within
        // the timed part.
        std::unique_ptr<short[]> pixels(jpeg.decompress(16));
        benchmark::DoNotOptimize(pixels.get());
    }
    state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 2);
}
BENCHMARK(BM_JpegDecodeTo16);

// The peer: libjpeg alone, from memory into RGB rows (no 16-bit packing, no copy of the input).
void BM_LibjpegDecodeRgb(benchmark::State& state) {
    const std::string& bytes = picture();
    // One row of 2400 bytes, overwritten by each scanline, so no whole picture is stored.
    std::vector<unsigned char> row(kWidth * 3);
    for (auto _ : state) {
        jpeg_decompress_struct info{};
        jpeg_error_mgr errors{};
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        jpeg_read_header(&info, TRUE);
        // Must stand between reading the header, which sets a default here, and starting the
        // decompression, which uses it.
        info.out_color_space = JCS_RGB;
        jpeg_start_decompress(&info);
        while (info.output_scanline < info.output_height) {
            JSAMPROW r = row.data();
            jpeg_read_scanlines(&info, &r, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(row.data());
    }
    // Counts two bytes a pixel, 960000 a picture, although the RGB rows hold 1440000, to match the
    // other benchmark.
    state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 2);
}
BENCHMARK(BM_LibjpegDecodeRgb);

} // namespace
