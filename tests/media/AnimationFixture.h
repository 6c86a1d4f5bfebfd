#pragma once
// A headless window with an engine application whose media maker makes only
// the animation manager and the random-playable player, a fake clock, and
// helpers that build animations through the engine's own editing operations
// and turn them into file bytes with the engine's own writer.
#include "core/CWholeFileWriter.h"
#include "fuzz/MemoryFile.h"
#include "graphics/CGraphicsObject.h"
#include "media/CAnimationManager.h"
#include "media/CAnimo.h"
#include "media/CFrame.h"
#include "media/CRandomPlayable.h"
#include "platform/Clock.h"
#include "platform/PathResolver.h"
#include "shell/CApplication.h"
#include "shell/CMediaManagersMaker.h"
#include "shell/CWindow.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace tandrel::test {

// Makes the animation manager and random players; no sound.
class AnimationMaker : public CMediaManagersMaker {
public:
    CAnimationManager* makeAnimationManager(CWindow*) override { return new CAnimationManager(); }
    CSoundManager* makeSoundManager(CWindow*) override { return nullptr; }
    CMusicPlayerIfc* makeMusicPlayer(CWindow*) override { return nullptr; }
    void destroy(CAnimationManager* manager) override { delete manager; }
    void destroy(CSoundManager*) override {}
    void initCodecs() override {}
    void doneCodecs() override {}
    void step(CAnimationManager* manager) override { manager->domodal(); }
    void step(CSoundManager*) override {}
    CRandomPlayerIfc* makeRandomPlayer(CWindow* window, CUnit6* unit) override { return new CRandomPlayable(window, unit); }
};

// Records what an animation tells: "S" started, "T<frame>" ticks, "F" finished.
struct AnimationRecorder : CPlayableObserver {
    std::vector<std::string> heard;
    bool onPlayableStarted(CPlayable*) override { return heard.push_back("S"), false; }
    bool onPlayableTick(CPlayable* p) override {
        heard.push_back("T" + std::to_string(dynamic_cast<CAnimo*>(p)->Current()));
        return false;
    }
    bool onPlayableFinished(CPlayable*) override { return heard.push_back("F"), false; }
    std::string text() const {
        std::string all;
        for (const std::string& h : heard) all += (all.empty() ? "" : " ") + h;
        return all;
    }
};

class AnimationFixture : public ::testing::Test {
protected:
    AnimationFixture() : m_clock(100000), m_window(nullptr, CXString("Anim")) {
        m_makerBefore = CApplication::getMediaManagersMaker();
        CApplication::setMediaManagersMaker(&m_maker);
        m_application = new CApplication(&m_window, nullptr);
    }
    ~AnimationFixture() override {
        delete m_application;
        CApplication::setMediaManagersMaker(m_makerBefore);
    }

    CAnimationManager* manager() { return m_application->getAnimoManagerIfc(); }

public:
    // A w × h 16-bit picture at (x, y) whose pixels are all `value`, with an alpha plane when alpha.
    static void addFrame(CAnimo& animo, int w, int h, uint16_t value, int x = 0, int y = 0, bool alpha = false) {
        CGraphicsObject picture(nullptr, CXSize(w, h), 16);
        auto* pixels = reinterpret_cast<uint16_t*>(picture.GetDataPtr());
        for (int i = 0; i < w * h; ++i) pixels[i] = static_cast<uint16_t>(value + i);
        if (alpha) {
            char* plane = new char[static_cast<size_t>(w * h)];
            for (int i = 0; i < w * h; ++i) plane[i] = static_cast<char>(i * 7);
            picture.AlphaChannel(plane);
            picture.GetChannelSize(3) = w * h;
        }
        picture.SetPosition(x, y);
        animo.AddFrame(&picture);
        if (alpha) {
            delete[] picture.GetChannelAlpha();
            picture.AlphaChannel(nullptr);
        }
    }

    // Appends an event of that name showing the frames, with its loop region, count and flags.
    static void addEvent(CAnimo& animo, const char* name, std::vector<uint16_t> frames, int loopStart = 0, int loopEnd = 0,
                         int loopCount = 0, uint32_t flags = 0) {
        _annEventInfo3 record;
        record.setName(CXString(name));
        record.frames = std::move(frames);
        record.loopStart = static_cast<uint16_t>(loopStart);
        record.loopEnd = static_cast<uint16_t>(loopEnd);
        record.loopCount = static_cast<uint16_t>(loopCount);
        record.flags = flags;
        animo.AddEvent(&record);
    }

protected:
    // An animation of n frames (frame i has pixel value 100 * i) and no events.
    CAnimo* frames(int n) {
        auto* animo = new CAnimo(&m_window);
        for (int i = 0; i < n; ++i) addFrame(*animo, 2, 2, static_cast<uint16_t>(100 * i));
        return animo;
    }

    // The bytes our writer makes of the animation.
    static std::string bytesOf(CAnimo& animo, _compression kind) {
        CWholeFileWriter file(CXString("unused.ann"));
        EXPECT_EQ(animo.Save3(&file, kind), 0);
        return file.data();
    }

    // Loads bytes into the animation; Load(CFile*)'s answer.
    static int loadBytes(CAnimo& animo, const std::string& bytes) {
        fuzz::MemoryFile file(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        return animo.Load(&file);
    }

    // Steps the manager every `ms` milliseconds, `count` times.
    void run(int count, uint32_t ms) {
        for (int i = 0; i < count; ++i) {
            m_clock.advance(ms);
            manager()->domodal();
        }
    }

    platform::FakeClock m_clock;
    AnimationMaker m_maker;
    CMediaManagersMaker* m_makerBefore = nullptr;
    CWindow m_window;
    CApplication* m_application = nullptr;
};

// Little-endian bytes for hand-built files.
struct Bytes {
    std::string s;
    Bytes& u8(int v) { return s.push_back(static_cast<char>(v)), *this; }
    Bytes& u16(int v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
    Bytes& u32(uint32_t v) { return u16(static_cast<int>(v & 0xFFFF)).u16(static_cast<int>(v >> 16)); }
    Bytes& raw(const std::string& t) { return s += t, *this; }
    Bytes& zeros(int n) { return s.append(static_cast<size_t>(n), '\0'), *this; }
    Bytes& field(const std::string& t, int size) { return raw(t).zeros(size - static_cast<int>(t.size())); }
};

} // namespace tandrel::test
