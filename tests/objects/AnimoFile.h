#pragma once
// The animation file the ANIMO tests use, written by the engine's own writer.
#include "core/CWholeFileWriter.h"
#include "graphics/CGraphicsObject.h"
#include "media/CAnimo.h"
#include "media/_anmFrameInfo3.h"
#include "media/_annEventInfo3.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tandrel::test {

// The test animation: frames 0 and 1 are 10 x 10 at the frame origin (frame 0 with an alpha plane whose first
// byte is 255, frame 1 opaque-less), frame 2 is 20 x 20. Events: WALK (0, 1; its second frame named "step"),
// WALK_REVERSE (1, 0), ONCLICK (2), ONFOCUSON (1), RUN (1).
inline std::string testAnimationBytes(uint16_t base = 0x1000, _compression stored = COMPRESSION_NONE) {
    CAnimo animo(nullptr);
    auto addFrame = [&animo](int side, uint16_t value, bool alpha) {
        CGraphicsObject picture(nullptr, CXSize(side, side), 16);
        auto* pixels = reinterpret_cast<uint16_t*>(picture.GetDataPtr());
        for (int i = 0; i < side * side; ++i) pixels[i] = static_cast<uint16_t>(value + i);
        char* plane = nullptr;
        if (alpha) {
            plane = new char[static_cast<size_t>(side * side)];
            for (int i = 0; i < side * side; ++i) plane[i] = static_cast<char>(i == 0 ? 255 : 7);
            picture.AlphaChannel(plane);
            picture.GetChannelSize(3) = side * side;
        }
        animo.AddFrame(&picture);
        if (alpha) {
            delete[] plane;
            picture.AlphaChannel(nullptr);
        }
    };
    addFrame(10, base, true);
    addFrame(10, static_cast<uint16_t>(base + 0x1000), false);
    addFrame(20, static_cast<uint16_t>(base + 0x2000), false);
    auto addEvent = [&animo](const char* name, std::vector<uint16_t> frames) {
        _annEventInfo3 record;
        record.setName(CXString(name));
        record.frames = std::move(frames);
        animo.AddEvent(&record);
    };
    addEvent("WALK", {0, 1});
    addEvent("WALK_REVERSE", {1, 0});
    addEvent("ONCLICK", {2});
    addEvent("ONFOCUSON", {1});
    addEvent("RUN", {1});
    if (_anmFrameInfo3* info = animo.GetFrameInfo(0, 1)) info->name = CXString("step");
    CWholeFileWriter file(CXString("unused.ann"));
    EXPECT_EQ(animo.Save3(&file, stored), 0);
    return file.data();
}

// A talking animation: one 4 x 4 frame, the opening TALK_START (that many positions) and the mouth event
// TALK_1 (two positions).
inline std::string talkingAnimationBytes(int openingPositions) {
    CAnimo animo(nullptr);
    CGraphicsObject picture(nullptr, CXSize(4, 4), 16);
    animo.AddFrame(&picture);
    auto addEvent = [&animo](const char* name, int positions) {
        _annEventInfo3 record;
        record.setName(CXString(name));
        record.frames.assign(static_cast<size_t>(positions), 0);
        animo.AddEvent(&record);
    };
    addEvent("TALK_START", openingPositions);
    addEvent("TALK_1", 2);
    CWholeFileWriter file(CXString("unused.ann"));
    EXPECT_EQ(animo.Save3(&file, COMPRESSION_NONE), 0);
    return file.data();
}

} // namespace tandrel::test
