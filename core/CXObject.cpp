/*
 * Supplies the defaults that derived classes override, along with byte swapping, logging and a
 * shared stopwatch. Identity is the default notion of equality, and getHashcode, equals and
 * compare all rest on the object's address. A class that overrides equals by content must override
 * getHashcode too, or equal keys will hash apart.
 */
#include "core/CXObject.h"

#include "core/CLog.h"
#include "core/CXString.h"
#include "core/WrapInt.h"
#include "platform/Clock.h"
#include "platform/DebugOutput.h"

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

CXObject::CXObject() : m_status(0), m_errorCode(0), m_toDelete(false) {}

CXObject::CXObject(const CXObject& other)
    : m_status(other.m_status), m_errorCode(other.m_errorCode), m_toDelete(other.m_toDelete) {}

CXObject& CXObject::operator=(const CXObject& other) {
    m_status = other.m_status;
    m_errorCode = other.m_errorCode;
    m_toDelete = other.m_toDelete;
    return *this;
}

CXObject::~CXObject() = default;

bool CXObject::isToDelete() { return m_toDelete; }

void CXObject::setToDelete() { m_toDelete = true; }

int CXObject::getHashcode() {
    // Keeps the low 32 bits of the address, so on a 64-bit platform two objects can share a code
    // and equals must settle it.
    return static_cast<int>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this)));
}

bool CXObject::equals(CXObject* other) { return other == this; }

// Gives 1 for the same object and 0 otherwise, so it states no order between different objects.
int CXObject::compare(CXObject* other) { return other == this ? 1 : 0; }

CXObject* CXObject::clone() { return nullptr; }

CXString CXObject::toString() { return CXString(); }

void CXObject::notifyMessageReceive(CMessage*) {}

int CXObject::processMessage(CMessage*) { return 0; }

void CXObject::setErrorCode(int code) { m_errorCode = code; }

int CXObject::LastError() { return m_errorCode; }

short CXObject::swap_word(short value) {
    // Goes through unsigned so that the right shift brings in zeros instead of sign bits: 0x1234
    // becomes 0x3412.
    auto v = static_cast<uint16_t>(value);
    return static_cast<short>(static_cast<uint16_t>((v >> 8) | (v << 8)));
}

int CXObject::swap_dword(int value) {
    auto v = static_cast<uint32_t>(value);
    // 0x12345678 becomes 0x78563412.
    v = (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
    return static_cast<int>(v);
}

void CXObject::log(const char* text, bool flag) { CLog::write(CXString(text), flag); }

namespace {

// The stopwatch that profile() shares across the program.
struct Stopwatch {
    std::mutex lock;
    std::string name;
    bool running = false;
    uint32_t start = 0;
};

Stopwatch& stopwatch() {
    static Stopwatch watch;
    return watch;
}

} // namespace

void CXObject::profile(const char* name, bool flag) {
    Stopwatch& watch = stopwatch();
    std::unique_lock guard(watch.lock);
    // A name starts the stopwatch and null stops it. There is one for the whole program, so a
    // second start replaces the first, and a stop without a start does nothing.
    if (name != nullptr) {
        watch.name = name;
        watch.running = true;
        watch.start = platform::Clock::ticks();
        return;
    }
    if (!watch.running) return;
    // Unsigned subtraction survives a wrap of the tick counter: from 0xFFFFFFF0 to 0x10 it gives
    // 32.
    uint32_t elapsed = platform::Clock::ticks() - watch.start;
    char text[1024];
    std::snprintf(text, sizeof text, "Time spend in %s: %d ms.\n", watch.name.c_str(), static_cast<int>(elapsed));
    watch.running = false;
    watch.name.clear();
    // The text is already formatted into a local buffer, so the lock is released before the slower
    // output.
    guard.unlock();
    platform::DebugOutput::write(text);
    if (flag) CLog::write(CXString(text), flag);
}

int absolute(int value) {
    // The magnitude of the smallest int wraps to itself, as on the hardware.
    return value < 0 ? tandrel::wrapNeg(value) : value;
}
