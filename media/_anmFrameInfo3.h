#pragma once
#include "core/CXString.h"

#include <cstdint>
#include <optional>

// What one position of an event adds to its frame: a name, a second text the
// engine carries without reading it, an offset, an opacity and a frame sound
// list (one file name, or several separated by ';' for a random choice). In
// the file it is a 30-byte record followed by the texts that are present.
struct _anmFrameInfo3 {
    /// Bytes of the record in the file.
    static constexpr int RECORD_SIZE = 30;

    std::optional<CXString> name;     // present: the text follows the record
    std::optional<CXString> text;     // carried, not interpreted
    int16_t offsetX = 0;              // added to the frame position while this position is shown
    int16_t offsetY = 0;
    int32_t reserved12 = -1;          // carried as read
    std::optional<CXString> sounds;   // the frame sound list
    int32_t reserved20 = 0;           // carried as read (copied by the reverse event)
    uint8_t opacity = 255;            // 255: use the event's opacity
    uint8_t reserved25 = 0;
    uint32_t reserved26 = 0;
};
