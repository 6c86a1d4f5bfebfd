/*
 * Reads RIFF/WAVE data through the file's current position, so the calls build on each other:
 * readHeader passes the header, find stops at a chunk's data, and readFormat ends at the next
 * chunk. formatTag runs the first two from the start of the file, and isPlayablePcm judges a
 * filled record.
 */
#include "media/CWaveChunks.h"

#include "core/CFile.h"
#include "core/CLittleEndian.h"

#include <cstring>

bool CWaveChunks::readHeader(CFile* file) {
    uint8_t header[12];
    if (file == nullptr || file->Read(header, 12) != 12) return false;
    // The size in bytes 4 to 7 is not compared, so a header with a wrong size still passes.
    return std::memcmp(header, "RIFF", 4) == 0 && std::memcmp(header + 8, "WAVE", 4) == 0;
}

bool CWaveChunks::find(CFile* file, const char* id, uint32_t* size) {
    if (file == nullptr || id == nullptr) return false;
    uint8_t header[8];
    // Each turn moves at least eight bytes on, so the walk ends with the file.
    while (file->Read(header, 8) == 8) {
        const uint32_t chunkSize = CLittleEndian::read32(header + 4);
        if (std::memcmp(header, id, 4) == 0) {
            if (static_cast<int64_t>(chunkSize) > remaining(file)) return false;
            if (size != nullptr) *size = chunkSize;
            return true;
        }
        // A chunk of 5 bytes takes 6 in the file. The sum is made in 64 bits, since 0xFFFFFFFF
        // plus its pad byte would wrap to 0 in 32.
        const int64_t padded = static_cast<int64_t>(chunkSize) + (chunkSize & 1);
        if (padded > remaining(file)) return false;
        if (!skip(file, static_cast<uint32_t>(padded))) return false;
    }
    return false;
}

bool CWaveChunks::readFormat(CFile* file, uint32_t size, WAVEFORMATEX* format) {
    if (file == nullptr || format == nullptr || size < 16 || static_cast<int64_t>(size) > remaining(file)) return false;
    uint8_t bytes[FORMAT_BYTES] = {};
    // A size of 16 reads 16 bytes and leaves cbSize 0; a size of 40 reads 18 and leaves 22 to
    // skip.
    const uint32_t take = size < FORMAT_BYTES ? size : FORMAT_BYTES;
    if (file->Read(bytes, static_cast<int>(take)) != static_cast<int>(take)) return false;
    WAVEFORMATEX record;
    record.wFormatTag = CLittleEndian::read16(bytes);
    record.nChannels = CLittleEndian::read16(bytes + 2);
    record.nSamplesPerSec = CLittleEndian::read32(bytes + 4);
    record.nAvgBytesPerSec = CLittleEndian::read32(bytes + 8);
    record.nBlockAlign = CLittleEndian::read16(bytes + 12);
    record.wBitsPerSample = CLittleEndian::read16(bytes + 14);
    record.cbSize = take >= FORMAT_BYTES ? CLittleEndian::read16(bytes + 16) : 0;
    *format = record;
    // The rest of the chunk, and the pad byte of an odd size when the file holds it.
    uint32_t rest = size - take;
    // A file that ends right after an odd chunk, without the pad byte, is still accepted.
    if ((size & 1) != 0 && remaining(file) > static_cast<int64_t>(rest)) ++rest;
    return skip(file, rest);
}

int CWaveChunks::formatTag(CFile* file) {
    if (file == nullptr || file->Seek(0, 0) != 0) return -1;
    int tag = -1;
    uint32_t size = 0;
    uint8_t bytes[2];
    if (readHeader(file) && find(file, "fmt ", &size) && size >= 2 && file->Read(bytes, 2) == 2) tag = CLittleEndian::read16(bytes);
    file->Seek(0, 0);
    return tag;
}

bool CWaveChunks::isPlayablePcm(const WAVEFORMATEX& f) {
    if (f.wFormatTag != TAG_PCM || (f.nChannels != 1 && f.nChannels != 2)) return false;
    if (f.wBitsPerSample != 8 && f.wBitsPerSample != 16) return false;
    if (f.nSamplesPerSec < 100 || f.nSamplesPerSec > 200000) return false;
    // 16-bit stereo needs a block align of 2 * 16 / 8 = 4, and at 44100 samples a second 176400
    // bytes per second.
    if (f.nBlockAlign != f.nChannels * f.wBitsPerSample / 8) return false;
    return f.nAvgBytesPerSec == f.nSamplesPerSec * f.nBlockAlign;
}

bool CWaveChunks::skip(CFile* file, uint32_t count) {
    if (count == 0) return true;
    if (static_cast<int64_t>(count) > remaining(file)) return false;
    // The count fits an int here, as it is at most what remains of a file whose length is an int.
    return file->Seek(static_cast<int>(count), 1) == 0;
}

int64_t CWaveChunks::remaining(CFile* file) {
    const int length = file->Length();
    const int position = file->Tell();
    return length > position ? static_cast<int64_t>(length) - position : 0;
}
