/*
 * Both session calls end in addTo(), which reads a decimal text under the game's key, adds to it
 * and writes the sum back. The caller carries the start tick from statsBeginSession() to
 * statsEndSession(), since nothing about a session is kept here.
 */
#include "launcher/CPlayStatistics.h"

#include "core/CSafeName.h"
#include "core/CXString.h"
#include "platform/Clock.h"
#include "platform/RegistryStore.h"
#include "shell/CCommandLine6.h"

#include <limits>

namespace {

const char kWebKey[] = "Software\\Orvenstead\\TandrelWeb";
const char kTimesPlayed[] = "TimesPlayed";
const char kTotalTime[] = "TotalTime";

} // namespace

CPlayStatistics::CPlayStatistics(platform::RegistryStore& store) : m_store(store) {}

std::string CPlayStatistics::gameKey(const CXString& gamePath) {
    // The game path becomes one component of the key, never a path into other keys.
    if (!CSafeName::isSingleName(gamePath.view())) return std::string();
    return std::string(kWebKey) + "\\" + std::string(gamePath.view());
}

int32_t CPlayStatistics::number(const std::string& text) {
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    int64_t value = 0;
    const int64_t limit = int64_t(std::numeric_limits<int32_t>::max()) + 1;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + (text[at] - '0');
        // Clamping after each digit to 2147483648, one past the largest int, keeps the next
        // multiplication far inside 64 bits and still lets "-2147483648" come out exactly. Without
        // a minus sign the check after the loop lowers it to 2147483647.
        if (value > limit) value = limit;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int32_t>::max()) value = std::numeric_limits<int32_t>::max();
    return int32_t(value);
}

void CPlayStatistics::addTo(const CCommandLine6& commandLine, const char* valueName, uint32_t amount) {
    const std::string key = gameKey(commandLine.getPath());
    if (key.empty()) return;
    const int64_t old = number(m_store.getString(key, valueName).value_or(std::string()));
    int64_t sum = old + int64_t(amount);
    // The text holds a signed decimal: a total past its range stays at the largest one.
    if (sum > std::numeric_limits<int32_t>::max()) sum = std::numeric_limits<int32_t>::max();
    m_store.setString(key, valueName, std::to_string(sum));
}

uint32_t CPlayStatistics::statsBeginSession(const CCommandLine6& commandLine) {
    addTo(commandLine, kTimesPlayed, 1);
    return platform::Clock::ticks();
}

void CPlayStatistics::statsEndSession(const CCommandLine6& commandLine, uint32_t startTime) {
    // Unsigned subtraction survives the wrap: a start of 4294967000 and a tick of 704 now give
    // 1000 ms. The division then drops the part second, so 1999 ms adds 1.
    const uint32_t elapsed = platform::Clock::ticks() - startTime;
    addTo(commandLine, kTotalTime, elapsed / 1000u);
}
