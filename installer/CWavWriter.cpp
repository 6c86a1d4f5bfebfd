/*
 * Sends a header and sample bytes through put() to either a string or a temporary file. The calls
 * run in the order openFile() or openMemory(), begin(), append() as often as needed, finish().
 * abandon() is the shared cleanup for reopening, failing and destruction, and a non-empty
 * m_temporary is its sign that a file still has to be deleted.
 */
#include "installer/CWavWriter.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

// Emits the lowest byte first whatever the machine's byte order: 44100 (0xAC44) in 4 bytes becomes
// 44 AC 00 00.
void putLe(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

} // namespace

// Atomic, so writers on different threads get different temporary names even for the same path.
std::atomic<unsigned> CWavWriter::s_counter{0};

CWavWriter::CWavWriter(uint64_t cap) : m_cap(cap) {}

CWavWriter::~CWavWriter() { abandon(); }

std::string CWavWriter::header(uint16_t channels, uint32_t rate, uint32_t riffSize, uint32_t dataSize) {
    std::string out = "RIFF";
    putLe(out, riffSize, 4);
    out += "WAVEfmt ";
    putLe(out, 16, 4);
    putLe(out, 1, 2);
    putLe(out, channels, 2);
    putLe(out, rate, 4);
    // Bytes per second, 176400 for stereo at 44100 Hz; the product is formed in 64 bits before it
    // is narrowed to the field.
    putLe(out, static_cast<uint32_t>(static_cast<uint64_t>(rate) * channels * 2), 4);
    putLe(out, static_cast<uint32_t>(channels) * 2, 2);
    putLe(out, 16, 2);
    out += "data";
    putLe(out, dataSize, 4);
    return out;
}

bool CWavWriter::fail(const std::string& why) {
    m_error = why;
    return false;
}

bool CWavWriter::openFile(const std::string& path) {
    abandon();
    m_path = path;
    m_temporary = path + ".tmp" + std::to_string(s_counter++) + "~";
    // The "x" makes fopen fail if the name exists, so a file already there is not overwritten.
    m_file = std::fopen(m_temporary.c_str(), "wbx");
    if (m_file == nullptr) {
        const std::string why = std::strerror(errno);
        // Cleared so that a later abandon() does not delete a file this writer did not create.
        m_temporary.clear();
        return fail(why);
    }
    return true;
}

void CWavWriter::openMemory() {
    abandon();
    m_inMemory = true;
    m_memory.clear();
}

bool CWavWriter::put(const void* data, std::size_t length) {
    if (m_inMemory) {
        m_memory.append(static_cast<const char*>(data), length);
        return true;
    }
    if (m_file == nullptr) return fail("no output open");
    // fwrite need not set errno, so it is zeroed to keep an older error out of the message.
    errno = 0;
    if (length > 0 && std::fwrite(data, 1, length, m_file) != length)
        return fail(errno != 0 ? std::strerror(errno) : "write error");
    return true;
}

bool CWavWriter::begin(bool withHeader, uint16_t channels, uint32_t rate) {
    m_withHeader = withHeader;
    m_dataBytes = 0;
    if (!withHeader) return true;
    const std::string head = header(channels, rate, PLACEHOLDER, PLACEHOLDER);
    return put(head.data(), head.size());
}

bool CWavWriter::append(const void* data, std::size_t length) {
    // Subtracting avoids the overflow a sum could have, as m_dataBytes stays at or below m_cap.
    // With a cap of 100 and 90 written, 10 more pass and 11 are refused whole.
    if (length > m_cap - m_dataBytes) return fail("output too large");
    if (!put(data, length)) return false;
    m_dataBytes += length;
    return true;
}

bool CWavWriter::finish() {
    const uint32_t dataSize = static_cast<uint32_t>(m_dataBytes);
    std::string riff, data;
    // The RIFF size leaves out its own first 8 bytes, hence 44 - 8 = 36 on top of the samples:
    // 1000 sample bytes give 1036.
    putLe(riff, dataSize + 36, 4);
    putLe(data, dataSize, 4);
    if (m_inMemory) {
        if (m_withHeader && m_memory.size() >= 44) {
            m_memory.replace(4, 4, riff);
            m_memory.replace(40, 4, data);
        }
        return true;
    }
    if (m_file == nullptr) return fail("no output open");
    bool ok = true;
    if (m_withHeader) {
        ok = std::fseek(m_file, 4, SEEK_SET) == 0 && std::fwrite(riff.data(), 1, 4, m_file) == 4 &&
             std::fseek(m_file, 40, SEEK_SET) == 0 && std::fwrite(data.data(), 1, 4, m_file) == 4;
    }
    errno = 0;
    // The call stands before "&& ok" so that flush and close run even after an earlier failure.
    ok = std::fflush(m_file) == 0 && ok;
    const int flushError = errno;
    ok = std::fclose(m_file) == 0 && ok;
    // After fclose the handle is invalid even on failure; nulling it keeps abandon() from closing
    // it twice.
    m_file = nullptr;
    if (!ok) {
        const std::string why = flushError != 0 ? std::strerror(flushError) : (errno != 0 ? std::strerror(errno) : "write error");
        abandon();
        return fail(why);
    }
    std::error_code error;
    // Renaming waits for a successful close, so the final name receives only fully flushed data.
    std::filesystem::rename(m_temporary, m_path, error);
    if (error) {
        abandon();
        return fail(error.message());
    }
    m_temporary.clear();
    return true;
}

void CWavWriter::abandon() {
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (!m_temporary.empty()) {
        std::error_code error;
        std::filesystem::remove(m_temporary, error);
        m_temporary.clear();
    }
}
