#pragma once
#include <cstdint>
#include <string>

class CCommandLine6;
class CXString;

namespace platform {
class RegistryStore;
}

// How often a web game was started and how long it was played, kept in the
// web edition's registry key of the game ("Software\Orvenstead\TandrelWeb\"
// + the command line's game path) as the decimal texts "TimesPlayed" and
// "TotalTime" (whole seconds). A missing or non-numeric value counts as 0.
// Times are the millisecond tick of platform::Clock. A game path that is not
// one folder name names no key of its own: nothing is read or written then.
class CPlayStatistics {
public:
    /// Works on the given registry store (not owned; it must outlive this object).
    explicit CPlayStatistics(platform::RegistryStore& store);

    /// Counts one more start of the command line's game; returns the current tick as the session's start.
    uint32_t statsBeginSession(const CCommandLine6& commandLine);
    /// Adds the whole seconds since the start tick (across one wrap of the tick) to the game's total time.
    void statsEndSession(const CCommandLine6& commandLine, uint32_t startTime);

    /// The registry key of a game, or "" when the name is not one folder name.
    static std::string gameKey(const CXString& gamePath);
    /// The number a value's text stands for, read like C's atoi (0 for none; saturated to the int range).
    static int32_t number(const std::string& text);

private:
    // Adds to the number in a value of the game's key and writes it back as decimal text.
    void addTo(const CCommandLine6& commandLine, const char* valueName, uint32_t amount);

    platform::RegistryStore& m_store;
};
