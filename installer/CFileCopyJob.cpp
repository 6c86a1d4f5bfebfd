/*
 * Copies a file in steps, so that a caller can do other work between them. The order is open(),
 * step() until done(), then finish(), which puts the temporary file in the destination's place;
 * copyWhole() runs that sequence in one call. Errors go through fail(), which records the reason
 * and calls abandon() to close and delete what is open.
 */
#include "installer/CFileCopyJob.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string reason(int error, const char* fallback) { return error != 0 ? std::strerror(error) : fallback; }

} // namespace

std::atomic<unsigned> CFileCopyJob::s_counter{0};

CFileCopyJob::~CFileCopyJob() { abandon(); }

bool CFileCopyJob::fail(const std::string& why) {
    m_error = why;
    abandon();
    return false;
}

bool CFileCopyJob::open(const std::string& source, const std::string& destination) {
    abandon();
    m_copied = 0;
    m_done = false;
    m_error.clear();
    std::error_code error;
    // On Linux fopen() can open a directory for reading and only the later read fails, so it is
    // refused here with a clear reason.
    if (fs::is_directory(source, error)) return fail(std::strerror(EISDIR));
    errno = 0;
    m_in = std::fopen(source.c_str(), "rb");
    if (m_in == nullptr) return fail(reason(errno, "cannot open"));
    const uintmax_t size = fs::file_size(source, error);
    m_size = error ? 0 : static_cast<uint64_t>(size);
    m_destination = destination;
    m_temporary = destination + ".tmp" + std::to_string(s_counter++) + "~";
    errno = 0;
    // The "x" makes creation fail if the file already exists, so another file is never
    // overwritten.
    m_out = std::fopen(m_temporary.c_str(), "wbx");
    if (m_out == nullptr) {
        const int why = errno;
        // Cleared before fail() so that abandon() does not delete a file this job did not create.
        m_temporary.clear();
        return fail(reason(why, "cannot create"));
    }
    return true;
}

// The end shows only as a short read. A source of exactly 1 MiB read in steps of 1 MiB is not done
// after the first; the second reads 0 bytes and sets m_done. An empty source is done after one
// step.
bool CFileCopyJob::step(std::size_t length) {
    if (m_done) return true;
    if (m_in == nullptr || m_out == nullptr) return fail("no copy open");
    constexpr std::size_t PIECE = 256 * 1024;
    // One buffer per thread serves all jobs there, which works because nothing in it is needed
    // once a piece is written.
    static thread_local std::unique_ptr<char[]> buffer(new char[PIECE]);
    std::size_t left = length;
    while (left > 0) {
        const std::size_t want = left < PIECE ? left : PIECE;
        errno = 0;
        const std::size_t got = std::fread(buffer.get(), 1, want, m_in);
        if (got < want && std::ferror(m_in)) return fail(reason(errno, "read error"));
        errno = 0;
        if (got > 0 && std::fwrite(buffer.get(), 1, got, m_out) != got) return fail(reason(errno, "write error"));
        m_copied += got;
        left -= got;
        if (got < want) {
            m_done = true;
            break;
        }
    }
    return true;
}

// Does not look at m_done, so the caller must have stepped to the end first.
bool CFileCopyJob::finish() {
    if (m_out == nullptr) return fail("no copy open");
    errno = 0;
    if (std::fflush(m_out) != 0) return fail(reason(errno, "write error"));
    std::FILE* out = m_out;
    // Cleared before fclose(), which ends the stream even when it fails; otherwise abandon() would
    // close it a second time.
    m_out = nullptr;
    errno = 0;
    if (std::fclose(out) != 0) return fail(reason(errno, "write error"));
    std::fclose(m_in);
    m_in = nullptr;
    std::error_code error;
    fs::permissions(m_temporary, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, error);
    if (error) return fail(error.message());
    fs::rename(m_temporary, m_destination, error);
    if (error) return fail(error.message());
    // The name is forgotten once the rename has succeeded, so a later abandon() has nothing to
    // remove.
    m_temporary.clear();
    return true;
}

void CFileCopyJob::abandon() {
    if (m_in != nullptr) std::fclose(m_in);
    if (m_out != nullptr) std::fclose(m_out);
    m_in = m_out = nullptr;
    if (!m_temporary.empty()) {
        std::error_code error;
        fs::remove(m_temporary, error);
        m_temporary.clear();
    }
}

bool CFileCopyJob::copyWhole(const std::string& source, const std::string& destination, std::string* error) {
    CFileCopyJob job;
    bool ok = job.open(source, destination);
    while (ok && !job.done()) ok = job.step(1 << 20);
    ok = ok && job.finish();
    if (!ok && error != nullptr) *error = job.error();
    return ok;
}
