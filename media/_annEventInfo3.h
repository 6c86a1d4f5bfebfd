#pragma once
#include "core/CXString.h"

#include <cstdint>
#include <cstring>
#include <vector>

// One named event of an animation: the ordered frame numbers it plays and
// its playing rules (loop region, loop count, frames per second, flags,
// opacity). In the file it is a 67-byte record followed by its frame list.
struct _annEventInfo3 {
    /// Hide the animation when it stops.
    static constexpr uint32_t HIDE_ON_STOP = 0x100;
    /// At the loop end turn back (play the loop backwards, then forwards again).
    static constexpr uint32_t PING_PONG = 0x20000;
    /// A start request is refused while this event plays.
    static constexpr uint32_t NO_RESTART = 0x40000;
    /// Keep the frame sound playing when the animation stops.
    static constexpr uint32_t KEEP_SOUND = 0x80000;
    /// Repeat the loop region only while the frame sound still plays.
    static constexpr uint32_t LOOP_WHILE_SOUND = 0x100000;
    /// Bytes of the record in the file.
    static constexpr int RECORD_SIZE = 67;
    /// Bytes of the name field (its text is at most one less).
    static constexpr int NAME_SIZE = 32;

    char name[NAME_SIZE] = {};       // zero-terminated
    std::vector<uint16_t> frames;    // frame numbers, one per position (the record's count is its size)
    uint16_t loopStart = 0;          // position in the event
    uint16_t loopEnd = 0;            // 0: no loop region
    uint16_t loopCount = 0;          // passes of the loop region before the event finishes; 0: endless
    uint16_t loopCounter = 0;        // run-time; cleared when the event is started
    uint32_t fps = 15;
    uint32_t flags = 0;
    uint8_t opacity = 255;
    uint16_t reserved55 = 0;         // carried as read
    uint8_t reserved57 = 0;
    uint8_t reserved58 = 0;
    uint32_t reserved59 = 0;
    uint32_t reserved63 = 0;

    /// The number of positions.
    int frameCount() const { return static_cast<int>(frames.size()); }
    /// Stores the name, cut to 31 bytes.
    void setName(const CXString& text) {
        std::memset(name, 0, sizeof name);
        std::memcpy(name, text.c_str(), static_cast<size_t>(text.GetLength() < NAME_SIZE - 1 ? text.GetLength() : NAME_SIZE - 1));
    }
    /// The name as a string.
    CXString getName() const { return CXString(name); }
};
