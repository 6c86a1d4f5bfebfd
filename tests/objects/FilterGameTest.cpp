// FILTER objects in a running headless game on the fake clock: the fades'
// arithmetic, PATH walks, WATER and WAVING pixels, the events of START, STOP
// and the ticks (specific and generic forms), ONEATTIME, LINK and UNLINK from
// inside the events, linked objects that are destroyed, released FILTERs, and
// the binary form, alone and in a scene beside a STATICFILTER.
#include "core/CFile_Stream.h"
#include "core/CWholeFileWriter.h"
#include "core/CXArchive.h"
#include "objects/graphic/CEffectEntry.h"
#include "objects/graphic/CFilterEffect.h"
#include "objects/graphic/CFilterState.h"
#include "objects/graphic/CFrameFilter.h"
#include "objects/graphic/CMC_Filter.h"
#include "objects/graphic/CMC_StaticFilter.h"
#include "shell/CXTimer.h"
#include "objects/interactive/CMC_InteractiveTypes.h"
#include "script/CMC_Application.h"
#include "script/CMC_Behaviour.h"
#include "script/CMC_ObjectHandle.h"
#include "script/CMC_SceneBinary.h"
#include "tests/objects/AnimoTestSupport.h"
#include "tests/objects/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tandrel::test {
namespace {

// A FILTER of the action with every event logged in both forms for A (specific) and generically.
std::string loggingFilter(const std::string& action, const std::string& keys = std::string()) {
    return "OBJECT=F\nF:TYPE=FILTER\nF:ACTION=" + action + "\n" + keys +
           "F:ONSTARTED^A={LOG^ADD(\"s^A|\");}\nF:ONSTARTED={LOG^ADD(\"s|\");}\n"
           "F:ONFINISHED^A={LOG^ADD(\"f^A|\");}\nF:ONFINISHED={LOG^ADD(\"f|\");}\n"
           "F:ONTICK^A={LOG^ADD(\"t^A|\");}\nF:ONTICK={LOG^ADD(\"t|\");}\n";
}

const char kPictures[] =
    "OBJECT=A\nA:TYPE=IMAGE\nA:FILENAME=pic.img\nA:TOCANVAS=TRUE\nA:VISIBLE=TRUE\nA:PRIORITY=10\n"
    "OBJECT=B\nB:TYPE=IMAGE\nB:FILENAME=pic2.img\nB:TOCANVAS=TRUE\nB:VISIBLE=TRUE\nB:PRIORITY=11\n";

class FilterGameTest : public AnimoGameFixture {
protected:
    void SetUp() override {
        AnimoGameFixture::SetUp();
        game().writeFile("GAME/Dane/S1/pic.img", testImageBytes(64, 48, 0x1000));
        // B's own file: pictures of one file name share one graphics object.
        game().writeFile("GAME/Dane/S1/pic2.img", testImageBytes(64, 48, 0x1000));
        game().writeFile("GAME/Dane/S1/other.img", testImageBytes(10, 6, 0x2000));
    }
    CMC_Object* object(const char* name) { return game().scene()->CMC_ObjectsContainer::getObject(CXString(name)); }
    CMC_Filter* filter(const char* name = "F") { return dynamic_cast<CMC_Filter*>(object(name)); }
    CGraphicsObject* graphic(const char* name) { return object(name)->graphicsObject(); }
    int opacity(const char* name) { return graphic(name)->GetOpacity(); }
    // The 16-bit pixels the object shows, row by row.
    std::vector<uint16_t> pixels(const char* name) {
        CGraphicsObject* g = graphic(name);
        std::vector<uint16_t> out(static_cast<size_t>(g->Width()) * static_cast<size_t>(g->Height()));
        if (g->GetDataPtr() != nullptr) std::memcpy(out.data(), g->GetDataPtr(), out.size() * 2);
        return out;
    }
    // Runs each statement of a ';'-separated line in turn (no literal below holds a ';').
    void run(const std::string& lines) {
        size_t from = 0;
        while (from < lines.size()) {
            size_t end = lines.find(';', from);
            if (end == std::string::npos) end = lines.size();
            if (end > from) game().run(lines.substr(from, end - from));
            from = end + 1;
        }
    }
    // One tick of every effect: one frame on which the clock moved.
    void tick(int count = 1) { game().frames(count, 20); }
};

// FADEIN with its defaults: START sets the opacity to 0; the sum of 2550 steps of 0.1 stays just below 255
// (opacity 254), the 2551st clamps to 255 and ends the effect (ONTICK, not ONFINISHED, in that tick).
TEST_F(FilterGameTest, FadeInDefaultsFinishOnTick2551) {
    ASSERT_TRUE(enter(std::string(kPictures) + loggingFilter("FADEIN")));
    run("F^LINK(\"A\")");
    graphic("A")->SetOpacity(200);
    run("F^START(\"A\")");
    EXPECT_EQ(log(), "s^A|");
    EXPECT_EQ(opacity("A"), 0);
    tick(2550);
    EXPECT_EQ(opacity("A"), 254);
    EXPECT_EQ(value("F^ISRUNNING(\"A\")"), "TRUE");
    log();
    tick(1);
    EXPECT_EQ(opacity("A"), 255);
    EXPECT_EQ(log(), "t^A|");
    EXPECT_EQ(value("F^ISRUNNING(\"A\")"), "FALSE");
}

// The fades' values tick by tick, one table: FADEOUT with SPEED 100 finishes in its third tick; FADEINOUT
// turns at START in its first tick and never finishes; START or END outside 0 … 255 wrap in their low bits,
// and values no int holds give opacity 0.
TEST_F(FilterGameTest, FadeValuesTickByTick) {
    struct Case {
        const char* action;
        const char* properties;
        std::vector<int> opacities;  // after START, then after each tick
        const char* log;             // of the ticks
    };
    const Case cases[] = {
        {"FADEOUT", "F^SETPROPERTY(\"SPEED\", \"100\");", {255, 155, 55, 0, 0}, "f^A|f^A|t^A|"},
        {"FADEINOUT", "F^SETPROPERTY(\"START\", \"100\");F^SETPROPERTY(\"END\", \"110\");F^SETPROPERTY(\"SPEED\", \"5\");",
         {100, 100, 105, 110, 105, 100, 105, 110}, "f^A|f^A|f^A|f^A|f^A|f^A|f^A|"},
        {"FADEIN", "F^SETPROPERTY(\"START\", \"300\");F^SETPROPERTY(\"END\", \"600\");F^SETPROPERTY(\"SPEED\", \"100\");",
         {300 & 0xFF, 400 & 0xFF, 500 & 0xFF, 600 & 0xFF, 600 & 0xFF}, "f^A|f^A|t^A|"},
        {"FADEIN", "F^SETPROPERTY(\"START\", \"1e300\");F^SETPROPERTY(\"END\", \"1e301\");", {0, 0}, "f^A|"},
        {"FADEOUT", "F^SETPROPERTY(\"START\", \"-7\");F^SETPROPERTY(\"END\", \"-9\");F^SETPROPERTY(\"speed\", \"5\");",
         {(-7) & 0xFF, (-7) & 0xFF, (-7) & 0xFF}, "f^A|f^A|"},  // "speed" is not SPEED: 0.1 per tick
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " " + c.properties);
        TearDown();
        SetUp();
        ASSERT_TRUE(enter(std::string(kPictures) + loggingFilter(c.action)));
        run(std::string("F^LINK(\"A\");") + c.properties + "F^START(\"A\");");
        log();
        std::vector<int> seen{opacity("A")};
        for (size_t i = 1; i < c.opacities.size(); ++i) {
            tick();
            seen.push_back(opacity("A"));
        }
        EXPECT_EQ(seen, c.opacities);
        EXPECT_EQ(log(), c.log);
    }
}

// START, STOP and UNLINK and what they fire: the specific form for the object named at LINK, the generic
// one where no specific behaviour is bound (B), nothing for a second START, a STOP of a stopped object, an
// unlinked object or an UNLINK of a running one.
TEST_F(FilterGameTest, StartStopAndUnlinkNotifications) {
    ASSERT_TRUE(enter(std::string(kPictures) + loggingFilter("FADEINOUT")));
    struct Case {
        const char* line;
        const char* log;
        const char* runningA;
        const char* runningB;
    };
    const Case cases[] = {
        {"F^START(\"A\")", "", "FALSE", "FALSE"},  // not linked
        {"F^LINK(\"A\");F^LINK(\"B\");F^LINK(\"A\")", "", "FALSE", "FALSE"},
        {"F^START(\"A\")", "s^A|", "TRUE", "FALSE"},
        {"F^START(\"A\")", "", "TRUE", "FALSE"},
        {"F^START(\"B\")", "s|", "TRUE", "TRUE"},
        {"F^STOP(\"A\")", "t^A|", "FALSE", "TRUE"},
        {"F^STOP(\"A\")", "", "FALSE", "TRUE"},
        {"F^UNLINK(\"B\")", "", "FALSE", "FALSE"},
        {"F^STOP(\"B\")", "", "FALSE", "FALSE"},
        {"F^START(\"NOBODY\");F^LINK(\"NOBODY\")", "", "FALSE", "FALSE"},
    };
    for (const Case& c : cases) {
        run(c.line);
        EXPECT_EQ(log(), c.log) << c.line;
        EXPECT_EQ(value("F^ISRUNNING(\"A\")"), c.runningA) << c.line;
        EXPECT_EQ(value("F^ISRUNNING(\"B\")"), c.runningB) << c.line;
    }
    EXPECT_EQ(filter()->getEffect()->getEntryCount(), 1);
    // A running tick of A only: the generic tick event is not fired for A, which has its own.
    run("F^START(\"A\")");
    log();
    tick();
    EXPECT_EQ(log(), "f^A|");
}

// An object linked as a part ("OBJECT!PART") has no script object of that name: its events fire only in
// their generic forms, although a behaviour is bound to the object's specific form.
TEST_F(FilterGameTest, APartLinkedFiresOnlyGenericEvents) {
    ASSERT_TRUE(enter(std::string(kPictures) + loggingFilter("FADEOUT")));
    run("F^LINK(\"A!PART\");F^SETPROPERTY(\"SPEED\", \"200\");F^START(\"A!PART\")");
    EXPECT_EQ(value("F^ISRUNNING(\"A\")"), "TRUE") << "the same graphics object";
    tick(2);
    EXPECT_EQ(log(), "s|f|t|");
}

// ONEATTIME: linking B unlinks A (which stops without a finish event); linking A again while A is the one
// linked links it afresh, not running.
TEST_F(FilterGameTest, OneAtATimeKeepsOnlyTheLastLinked) {
    ASSERT_TRUE(enter(std::string(kPictures) + loggingFilter("FADEINOUT")));
    run("F^LINK(\"A\");F^LINK(\"B\");F^SETPROPERTY(\"ONEATTIME\", \"true\");F^START(\"A\");");
    EXPECT_EQ(filter()->getEffect()->getEntryCount(), 2);
    log();
    run("F^LINK(\"A\")");
    EXPECT_EQ(filter()->getEffect()->getEntryCount(), 1);
    EXPECT_EQ(value("F^ISRUNNING(\"A\")"), "FALSE");
    EXPECT_EQ(log(), "");
    run("F^LINK(\"B\")");
    EXPECT_EQ(filter()->getEffect()->getEntryCount(), 1);
    EXPECT_EQ(filter()->getEffect()->findEntry(graphic("B")) != nullptr, true);
    // Case-sensitive names: lower case changes nothing.
    run("F^SETPROPERTY(\"oneattime\", \"false\");F^LINK(\"A\")");
    EXPECT_EQ(filter()->getEffect()->getEntryCount(), 1);
}

// The events may LINK, UNLINK, START and STOP on the same filter: an entry that its own tick event unlinks
// is not touched again; one that the start event unlinks never runs; a stop event that starts again runs on.
TEST_F(FilterGameTest, EventsMayLinkAndUnlinkTheirOwnEntries) {
    ASSERT_TRUE(enter(std::string(kPictures) +
                      "OBJECT=F\nF:TYPE=FILTER\nF:ACTION=FADEINOUT\n"
                      "F:ONSTARTED^B={F^UNLINK(\"B\");LOG^ADD(\"sB|\");}\n"
                      "F:ONFINISHED^A={F^UNLINK(\"A\");F^LINK(\"B\");LOG^ADD(\"fA|\");}\n"
                      "F:ONTICK={F^START(\"A\");LOG^ADD(\"t|\");}\n"));
    run("F^LINK(\"A\");F^LINK(\"B\");F^START(\"B\")");
    EXPECT_EQ(log(), "sB|");
    EXPECT_EQ(filter()->getEffect()->getEntryCount(), 1);
    run("F^START(\"A\")");
    tick();
    EXPECT_EQ(log(), "fA|");
    EXPECT_EQ(filter()->getEffect()->getEntryCount(), 1);
    EXPECT_EQ(value("F^ISRUNNING(\"A\")"), "FALSE");
    tick(3);
    EXPECT_EQ(log(), "");
    // STOP whose event starts again.
    run("F^LINK(\"A\");F^START(\"A\")");
    log();
    run("F^STOP(\"A\")");
    EXPECT_EQ(log(), "t|");
    EXPECT_EQ(value("F^ISRUNNING(\"A\")"), "TRUE");
}

// A start event that starts the same object again nests only as deep as the behaviours' depth budget
// allows; the entry then runs.
TEST_F(FilterGameTest, StartFromItsOwnStartEventEnds) {
    ASSERT_TRUE(enter(std::string(kPictures) +
                      "OBJECT=F\nF:TYPE=FILTER\nF:ACTION=FADEIN\nF:ONSTARTED={F^START(\"A\");}\n"));
    run("F^LINK(\"A\");F^START(\"A\")");
    EXPECT_EQ(value("F^ISRUNNING(\"A\")"), "TRUE");
    tick();
}

// An effect is on the window's timers only while one of its entries runs: a finished fade leaves a still
// scene with nothing to wake the engine for, and START puts the effect back.
TEST_F(FilterGameTest, AnEffectIsOnTheTimersOnlyWhileSomethingRuns) {
    ASSERT_TRUE(enter(std::string(kPictures) + loggingFilter("FADEOUT")));
    EXPECT_EQ(filter("F")->getEffect()->getTimerId(), 0);
    run("F^LINK(\"A\");F^SETPROPERTY(\"SPEED\", \"100\");F^START(\"A\");");
    EXPECT_NE(filter("F")->getEffect()->getTimerId(), 0);
    tick(3);  // 155, 55, then 0 and the stop
    EXPECT_EQ(value("F^ISRUNNING(\"A\")"), "FALSE");
    tick();
    EXPECT_EQ(filter("F")->getEffect()->getTimerId(), 0);
    run("F^START(\"A\");");
    EXPECT_NE(filter("F")->getEffect()->getTimerId(), 0);
}

// A behaviour bound to ONFINISHED runs on every tick; without one for ONSTARTED nothing runs at START; an
// ACTION in lower case makes no effect and every method does nothing; common methods give nothing.
TEST_F(FilterGameTest, EventFlagsLowerCaseActionAndCommonMethods) {
    ASSERT_TRUE(enter(std::string(kPictures) +
                      "OBJECT=F\nF:TYPE=FILTER\nF:ACTION=FADEINOUT\nF:ONFINISHED={LOG^ADD(\"f|\");}\n"
                      "OBJECT=G\nG:TYPE=FILTER\nG:ACTION=fadein\nG:ONSTARTED={LOG^ADD(\"g|\");}\n"));
    run("F^LINK(\"A\");F^START(\"A\");G^LINK(\"A\");G^START(\"A\")");
    EXPECT_EQ(log(), "");
    tick(2);
    EXPECT_EQ(log(), "f|f|");
    EXPECT_EQ(filter("G")->getEffect(), nullptr);
    EXPECT_EQ(value("G^ISRUNNING(\"A\")"), "FALSE");
    EXPECT_EQ(value("F^GETNAME()"), "");
    EXPECT_EQ(value("F^CLONE(1)"), "");
    EXPECT_EQ(game().text("F"), "Filter");
}

// PATH along one node (30, 40) at DENSITY 1: 0.6 and 0.8 per move, summed as doubles; after 50 moves the
// y sum is still just below 40, the 51st move places the object at the node's end and finishes. SPEED 3 moves in every third tick.
TEST_F(FilterGameTest, PathNodeEndsOnThe51stMove) {
    ASSERT_TRUE(enter(std::string(kPictures) +
                      "OBJECT=V1\nV1:TYPE=VECTOR\nV1:SIZE=2\nV1:VALUE=30,40\n"
                      "OBJECT=P\nP:TYPE=PATH\nP:NODES=V1\n" + loggingFilter("PATH")));
    run("A^SETPOSITION(5, 7);F^LINK(\"A\");F^SETPROPERTY(\"PATHDEF\", \"P\");F^START(\"A\")");
    log();
    tick(50);
    CXPoint at = graphic("A")->getPosition();
    EXPECT_EQ(at.x, 5 + 30);
    EXPECT_EQ(at.y, 7 + 39);
    EXPECT_EQ(value("F^ISRUNNING(\"A\")"), "TRUE");
    log();
    tick();
    at = graphic("A")->getPosition();
    EXPECT_EQ(at.x, 35);
    EXPECT_EQ(at.y, 47);
    EXPECT_EQ(log(), "t^A|");
    // Started again, a finished path keeps its node and offset (30.6, 40.8): the next move goes from the new
    // start point to (31.2, 41.6), about one node more, and finishes in that same tick.
    run("F^START(\"A\")");
    log();
    tick();
    at = graphic("A")->getPosition();
    EXPECT_EQ(at.x, 35 + 31);
    EXPECT_EQ(at.y, 47 + 41);
    EXPECT_EQ(log(), "t^A|");

    // SPEED 3 on a fresh entry: moves on ticks 3, 6, ...
    run("F^UNLINK(\"A\");A^SETPOSITION(0, 0);F^LINK(\"A\");F^SETPROPERTY(\"SPEED\", \"3\");F^START(\"A\")");
    std::vector<int> xs;
    for (int i = 0; i < 6; ++i) {
        tick();
        xs.push_back(graphic("A")->getPosition().y);
    }
    EXPECT_EQ(xs, (std::vector<int>{0, 0, 0, 0, 0, 1}));  // 0.8, then 1.6 on the sixth tick
}

// LOOPED never finishes and starts each pass where the last ended; the walk's failures (no PATH, a node
// that is no VECTOR or has one value, DENSITY 0 or NaN) finish the entry at once; SPEED 0 acts as 1.
TEST_F(FilterGameTest, PathLoopsAndItsFailuresFinish) {
    ASSERT_TRUE(enter(std::string(kPictures) +
                      "OBJECT=V1\nV1:TYPE=VECTOR\nV1:SIZE=2\nV1:VALUE=2,0\n"
                      "OBJECT=V0\nV0:TYPE=VECTOR\nV0:SIZE=2\nV0:VALUE=0,0\n"
                      "OBJECT=V9\nV9:TYPE=VECTOR\nV9:SIZE=1\nV9:VALUE=4\n"
                      "OBJECT=P\nP:TYPE=PATH\nP:NODES=V0,V1\n"
                      "OBJECT=Q\nQ:TYPE=PATH\nQ:NODES=V9\n"
                      "OBJECT=R\nR:TYPE=PATH\nR:NODES=LOG\n" + loggingFilter("PATH")));
    run("A^SETPOSITION(0, 0);F^LINK(\"A\");F^SETPROPERTY(\"PATHDEF\", \"P\");F^SETPROPERTY(\"LOOPED\", \"TRUE\");"
               "F^SETPROPERTY(\"SPEED\", \"0\");F^START(\"A\")");
    tick(7);  // V0 done at once (tick 1), V1 in two moves (2, 3), again (4; 5, 6), V0 (7)
    EXPECT_EQ(graphic("A")->getPosition().x, 4);
    EXPECT_EQ(value("F^ISRUNNING(\"A\")"), "TRUE");
    struct Case {
        const char* line;
    };
    const Case cases[] = {
        {"F^SETPROPERTY(\"PATHDEF\", \"NOBODY\")"},
        {"F^SETPROPERTY(\"PATHDEF\", \"LOG\")"},
        {"F^SETPROPERTY(\"PATHDEF\", \"Q\")"},
        {"F^SETPROPERTY(\"PATHDEF\", \"R\")"},
        {"F^SETPROPERTY(\"PATHDEF\", \"P\");P^SETPROPERTY(\"DENSITY\", 0)"},
        {"F^SETPROPERTY(\"PATHDEF\", \"P\");P^SETPROPERTY(\"DENSITY\", -1)"},
    };
    for (const Case& c : cases) {
        run(std::string("F^UNLINK(\"A\");F^LINK(\"A\");") + c.line + ";F^START(\"A\")");
        log();
        tick();
        EXPECT_EQ(log(), "t^A|") << c.line;
        EXPECT_EQ(value("F^ISRUNNING(\"A\")"), "FALSE") << c.line;
    }
}

// WATER with FACTOR 0 rewrites every pixel with its copy's value; with a factor the pixels are the copy's,
// shifted diagonally by trunc(FACTOR × sin(phase + r)) and clamped to the picture.
TEST_F(FilterGameTest, WaterShiftsFromItsCopy) {
    ASSERT_TRUE(enter(std::string(kPictures) + "OBJECT=F\nF:TYPE=FILTER\nF:ACTION=WATER\n"));
    const std::vector<uint16_t> original = pixels("A");
    run("F^SETPROPERTY(\"FACTOR\", \"0\");F^LINK(\"A\");F^START(\"A\")");
    tick(3);
    EXPECT_EQ(pixels("A"), original);
    run("F^SETPROPERTY(\"FACTOR\", \"3\")");
    const int w = 64, h = 48;
    for (int phase = 4; phase <= 6; ++phase) {
        tick();
        const std::vector<uint16_t> now = pixels("A");
        int wrong = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const double dx = w / 2 - x, dy = h / 2 - y;
                const float s = static_cast<float>(std::sin(double(phase))) * static_cast<float>(std::cos(std::sqrt(dx * dx + dy * dy))) +
                                static_cast<float>(std::cos(double(phase))) * static_cast<float>(std::sin(std::sqrt(dx * dx + dy * dy)));
                const int d = static_cast<int>(static_cast<double>(s) * 3.0);
                const int sx = std::clamp(x + d, 0, w - 1), sy = std::clamp(y + d, 0, h - 1);
                if (now[size_t(y * w + x)] != original[size_t(sy * w + sx)]) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0) << "phase " << phase;
    }
}

// WAVING at ticks 0, 10 and 100 rebuilds from the saved picture: column x moves by trunc(sin(x × DENSITY +
// t / 10) × AMPLITUDE); AMPLITUDE 0 leaves the picture as it was.
TEST_F(FilterGameTest, WavingRebuildsEveryTenthTick) {
    ASSERT_TRUE(enter(std::string(kPictures) + "OBJECT=F\nF:TYPE=FILTER\nF:ACTION=WAVING\n"));
    const std::vector<uint16_t> original = pixels("A");
    const int w = 64, h = 48;
    auto expected = [&](int t) {
        std::vector<uint16_t> out(original.size());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int d = static_cast<int>(std::sin(x * 1.0 + t / 10) * 4);
                const int from = (y + d) * w + x;
                out[size_t(y * w + x)] = original[size_t(from >= 0 && from < w * h ? from : y * w + x)];
            }
        return out;
    };
    run("F^LINK(\"A\");F^START(\"A\")");
    tick();  // t = 0
    EXPECT_EQ(pixels("A"), expected(0));
    tick(10);  // t = 10
    EXPECT_EQ(pixels("A"), expected(10));
    tick(90);  // t = 100
    EXPECT_EQ(pixels("A"), expected(100));
    tick();  // t = 0 again
    EXPECT_EQ(pixels("A"), expected(0));
    run("F^SETPROPERTY(\"AMPLITUDE\", \"0\")");
    tick(10);
    EXPECT_EQ(pixels("A"), original);
    // Unlinked, the object keeps what it shows; frames draw it.
    run("F^UNLINK(\"A\")");
    tick(2);
    EXPECT_EQ(pixels("A"), original);
}

// WATER and WAVING on an IMAGE and its CLONE, and on pictures reloaded with another size while they run:
// the clone keeps its own pixels while its source waves, each effect starts afresh from what its object
// shows, and nothing is read or freed out of place (ASan).
TEST_F(FilterGameTest, ReloadedAndClonedPicturesUnderWaterAndWaving) {
    ASSERT_TRUE(enter(std::string(kPictures) + "OBJECT=W\nW:TYPE=FILTER\nW:ACTION=WATER\n"
                                               "OBJECT=V\nV:TYPE=FILTER\nV:ACTION=WAVING\n"));
    run("A^CLONE(1)");
    ASSERT_NE(object("A_1"), nullptr);
    const std::vector<uint16_t> original = pixels("A");
    run("W^SETPROPERTY(\"FACTOR\", \"0\");W^LINK(\"A_1\");W^START(\"A_1\");V^LINK(\"A\");V^START(\"A\")");
    tick(12);
    EXPECT_NE(pixels("A"), original);
    EXPECT_EQ(pixels("A_1"), original);
    run("W^SETPROPERTY(\"FACTOR\", \"5\");W^LINK(\"B\");W^START(\"B\")");
    tick(4);
    run("A^LOAD(\"other.img\");B^LOAD(\"other.img\")");
    tick(25);
    EXPECT_EQ(graphic("A")->Width(), 10);
    EXPECT_EQ(graphic("B")->Width(), 10);
    run("A^LOAD(\"pic.img\")");
    tick(13);
    EXPECT_EQ(pixels("A").size(), original.size());
    // Every frame is rebuilt from the copy: FACTOR 0 gives the clone back as it was.
    run("W^SETPROPERTY(\"FACTOR\", \"0\")");
    tick();
    run("W^UNLINK(\"A_1\");V^UNLINK(\"A\");W^UNLINK(\"B\")");
    tick(2);
    EXPECT_EQ(pixels("A_1"), original);
}

// An animation's frames are not its own pixels (one file's frames serve every ANIMO of it): WATER and WAVING
// leave a playing ANIMO's frames as they are, through its frame changes, and its events still fire.
TEST_F(FilterGameTest, WaterAndWavingLeaveAnimationFramesAlone) {
    ASSERT_TRUE(enter(std::string("OBJECT=AN\nAN:TYPE=ANIMO\nAN:FILENAME=walk.ann\nAN:VISIBLE=TRUE\nAN:TOCANVAS=TRUE\n") +
                      "OBJECT=W\nW:TYPE=FILTER\nW:ACTION=WATER\nW:ONFINISHED={LOG^ADD(\"w\");}\n"
                      "OBJECT=V\nV:TYPE=FILTER\nV:ACTION=WAVING\n"));
    run("AN^PLAY(\"WALK\");W^SETPROPERTY(\"FACTOR\", \"4\");W^LINK(\"AN\");W^START(\"AN\");V^LINK(\"AN\");V^START(\"AN\")");
    CGraphicsObject* animation = graphic("AN");
    const std::vector<uint16_t> before = pixels("AN");
    tick(24);
    EXPECT_EQ(log(), std::string(24, 'w'));
    run("AN^SETFRAME(\"WALK\", 0)");
    tick();
    EXPECT_EQ(graphic("AN"), animation);
    EXPECT_EQ(pixels("AN"), before);
}

// A linked graphics object that is destroyed (an ANIMO whose LOAD replaces its animation) leaves the
// effect at once, without an event; the effect keeps ticking.
TEST_F(FilterGameTest, DestroyedLinkedObjectLeavesTheFilter) {
    ASSERT_TRUE(enter(std::string("OBJECT=AN\nAN:TYPE=ANIMO\nAN:FILENAME=walk.ann\nAN:VISIBLE=TRUE\n") +
                      "OBJECT=F\nF:TYPE=FILTER\nF:ACTION=WAVING\nF:ONTICK={LOG^ADD(\"t|\");}\n"
                      "OBJECT=G\nG:TYPE=FILTER\nG:ACTION=FADEIN\nG:ONTICK={LOG^ADD(\"t|\");}\n"));
    run("F^LINK(\"AN\");F^START(\"AN\");G^LINK(\"AN\");G^START(\"AN\")");
    tick(2);
    ASSERT_EQ(filter("F")->getEffect()->getEntryCount(), 1);
    // LOAD replaces the animation (the new one may take the old one's address, so only the entries tell).
    run("AN^LOAD(\"other.ann\")");
    EXPECT_EQ(filter("F")->getEffect()->getEntryCount(), 0);
    EXPECT_EQ(filter("G")->getEffect()->getEntryCount(), 0);
    tick(3);
    EXPECT_EQ(log(), "");
    EXPECT_EQ(value("G^ISRUNNING(\"AN\")"), "FALSE");
}

// A FILTER released as a game does (CNVLOADER RELEASE), with running entries on pictures that go with it
// and one that stays: from its release nothing calls it, and it goes at the next frame step.
TEST_F(FilterGameTest, ReleasedFilterIsCalledByNothing) {
    CMC_InteractiveTypes::registerAll();
    game().writeCnv("GAME", "S1", "part",
                    "OBJECT=C\nC:TYPE=IMAGE\nC:FILENAME=pic.img\nC:TOCANVAS=TRUE\nC:VISIBLE=TRUE\n" +
                        loggingFilter("WATER"));
    ASSERT_TRUE(enter(std::string(kPictures)));
    for (const char* order : {"F^LINK(\"C\");F^LINK(\"A\");F^START(\"A\");F^START(\"C\")", "F^LINK(\"A\");F^START(\"A\")"}) {
        SCOPED_TRACE(order);
        run("CNVLOADER^LOAD(\"part.cnv\")");
        run(order);
        tick(2);
        CMC_ObjectHandle held(object("F"));
        CFilterEffect* effect = filter()->getEffect();
        ASSERT_NE(effect->getTimerId(), 0);
        run("CNVLOADER^RELEASE(\"part.cnv\")");
        EXPECT_FALSE(held);
        log();
        tick(3);
        EXPECT_EQ(log(), "");
        EXPECT_EQ(CMC_Behaviour::getTrashSize(), 0);
    }
    // The picture that stayed is drawn and untouched by anything gone.
    tick(2);
}

// On the screen: an IMAGE fades in (blended at 51, whole at 255) while an ANIMO moves along a PATH over a
// background picture (its pixels show at the path's end as they showed at its start, and the start shows
// the background again).
TEST_F(FilterGameTest, ScreenShowsAFadeInAndAnAnimoMovedAlongAPath) {
    game().writeFile("GAME/Dane/S1/bg.img", testImageBytes(300, 300, 0x0100));
    ASSERT_TRUE(enter(std::string(kPictures) +
                      "OBJECT=BG\nBG:TYPE=IMAGE\nBG:FILENAME=bg.img\nBG:TOCANVAS=TRUE\nBG:VISIBLE=TRUE\nBG:PRIORITY=1\n"
                      "OBJECT=AN\nAN:TYPE=ANIMO\nAN:FILENAME=walk.ann\nAN:TOCANVAS=TRUE\nAN:VISIBLE=TRUE\nAN:PRIORITY=20\n"
                      "OBJECT=V1\nV1:TYPE=VECTOR\nV1:SIZE=2\nV1:VALUE=40,30\n"
                      "OBJECT=P\nP:TYPE=PATH\nP:NODES=V1\n"
                      "OBJECT=FADE\nFADE:TYPE=FILTER\nFADE:ACTION=FADEIN\n"
                      "OBJECT=WALK\nWALK:TYPE=FILTER\nWALK:ACTION=PATH\n"));
    run("B^HIDE();AN^SETPOSITION(200, 200);P^SETPROPERTY(\"DENSITY\", 10)");
    tick();
    const int empty = static_cast<uint16_t>(0x0100 + 202 * 300 + 202);
    ASSERT_EQ(screenPixel(game().window(), 290, 290), static_cast<uint16_t>(0x0100 + 290 * 300 + 290));
    ASSERT_NE(screenPixel(game().window(), 202, 202), empty) << "the ANIMO shows at its start";
    run("FADE^SETPROPERTY(\"SPEED\", \"51\");FADE^LINK(\"A\");FADE^START(\"A\")");
    run("WALK^SETPROPERTY(\"PATHDEF\", \"P\");WALK^LINK(\"AN\");WALK^START(\"AN\")");
    // A frame draws what the ticks before it left: the opacity of the first tick (51) shows in the second.
    tick(2);
    EXPECT_NE(screenPixel(game().window(), 5, 5), 0x1000 + 5 * 64 + 5) << "at opacity 51";
    tick(3);
    EXPECT_EQ(value("FADE^ISRUNNING(\"A\")"), "FALSE");
    EXPECT_EQ(value("WALK^ISRUNNING(\"AN\")"), "FALSE");
    tick();
    EXPECT_EQ(screenPixel(game().window(), 5, 5), 0x1000 + 5 * 64 + 5);
    EXPECT_EQ(screenPixel(game().window(), 40, 30), 0x1000 + 30 * 64 + 40);
    // The frame (faint: its alpha plane is 7) is blended over the background: the end shows it, not the bare
    // background there.
    EXPECT_EQ(graphic("AN")->getPosition().x, 240);
    EXPECT_EQ(graphic("AN")->getPosition().y, 230);
    int covered = 0;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            const int bareEnd = static_cast<uint16_t>(0x0100 + (232 + y) * 300 + 242 + x);
            if (screenPixel(game().window(), 242 + x, 232 + y) != bareEnd) ++covered;
        }
    EXPECT_EQ(covered, 25);
    EXPECT_EQ(screenPixel(game().window(), 202, 202), empty);
}

// The tick counter counts only running ticks, across STOP and START; while the window's timers are switched
// off no effect ticks; two effects on one object keep an entry each.
TEST_F(FilterGameTest, TicksCountOnlyWhileRunningAndTimersOn) {
    ASSERT_TRUE(enter(std::string(kPictures) + "OBJECT=F\nF:TYPE=FILTER\nF:ACTION=FADEINOUT\n"
                                               "OBJECT=G\nG:TYPE=FILTER\nG:ACTION=WATER\n"));
    run("F^LINK(\"A\");G^LINK(\"A\");F^START(\"A\")");
    tick(3);
    run("F^STOP(\"A\")");
    tick(4);
    run("F^START(\"A\")");
    tick(2);
    CFilterEntry* entry = filter()->getEffect()->findEntry(graphic("A"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->getState()->getTicks(), 5);
    EXPECT_EQ(filter("G")->getEffect()->findEntry(graphic("A"))->getState()->getTicks(), 0);
    CXTimer::enable(false);
    tick(3);
    EXPECT_EQ(entry->getState()->getTicks(), 5);
    CXTimer::enable(true);
    tick(1);
    EXPECT_EQ(entry->getState()->getTicks(), 6);
}

// The binary form holds ACTION: read back, a FILTER has the same effect with default parameters and nothing
// linked; an unknown ACTION reads back without effect.
TEST_F(FilterGameTest, BinaryFormKeepsTheAction) {
    ASSERT_TRUE(enter(std::string(kPictures) + loggingFilter("WAVING") + "OBJECT=G\nG:TYPE=FILTER\nG:ACTION=Fade\n"));
    run("F^LINK(\"A\");F^SETPROPERTY(\"AMPLITUDE\", \"9\")");
    for (const char* name : {"F", "G"}) {
        CWholeFileWriter memory{CXString()};
        {
            CXArchive archive(&memory, true);
            filter(name)->serialize(&archive);
        }
        const std::string bytes = memory.data();
        auto copy = std::make_unique<CMC_Filter>(game().scene());
        CFile_Stream file(const_cast<char*>(bytes.data()), static_cast<int>(bytes.size()));
        CXArchive archive(&file, false);
        copy->serialize(&archive);
        ASSERT_FALSE(archive.failed());
        EXPECT_EQ(copy->getName().str(), name);
        EXPECT_EQ(copy->getAction().str(), filter(name)->getAction().str());
        EXPECT_EQ(copy->getEffect() != nullptr, filter(name)->getEffect() != nullptr);
        if (copy->getEffect() != nullptr) {
            EXPECT_EQ(copy->getEffect()->getEntryCount(), 0);
            EXPECT_EQ(copy->getEffect()->getTimerId(), 0);  // on the window's timers only while something runs
        }
        // A cut form fails cleanly.
        auto cut = std::make_unique<CMC_Filter>(game().scene());
        CFile_Stream shortFile(const_cast<char*>(bytes.data()), static_cast<int>(bytes.size() - 1));
        CXArchive shortArchive(&shortFile, false);
        cut->serialize(&shortArchive);
        EXPECT_TRUE(shortArchive.failed());
        EXPECT_EQ(cut->getEffect(), nullptr);
    }
}

// A scene holding a FILTER and a WAVES STATICFILTER is stored in its binary form and played from it: both come
// back with their actions, default parameters and behaviours, side by side, and work on the pictures they link.
TEST_F(FilterGameTest, ASceneWithAStaticFilterRoundTripsThroughItsBinaryForm) {
    ASSERT_TRUE(enter("OBJECT=A\nA:TYPE=IMAGE\nA:FILENAME=pic.img\nA:PRELOAD=TRUE\nA:TOCANVAS=TRUE\nA:VISIBLE=TRUE\n"
                      "OBJECT=P\nP:TYPE=IMAGE\nP:FILENAME=other.img\nP:PRELOAD=TRUE\n" + loggingFilter("FADEIN") +
                      "OBJECT=W\nW:TYPE=STATICFILTER\nW:ACTION=WAVES\nW:ONDONE={LOG^ADD(\"done|\");}\n"));
    run("F^SETPROPERTY(\"SPEED\", \"100\");W^SETPROPERTY(\"AMPLITUDE\", \"9\")");
    CXString reason;
    ASSERT_TRUE(CMC_SceneBinary::store(game().application(), &reason)) << reason.str();
    const auto dane = std::filesystem::path(game().root().path()) / "GAME" / "Dane";
    ASSERT_TRUE(std::filesystem::exists(dane / "S1" / "S1.bin"));
    std::filesystem::remove(dane / "S1" / "S1.cnv");
    ASSERT_TRUE(game().start("GAME"));
    ASSERT_EQ(game().window()->CreateSurface(nullptr), 0);
    game().run("E1^GOTO(\"S1\")");
    game().frame();
    ASSERT_NE(game().scene(), nullptr);
    ASSERT_TRUE(game().scene()->getName().equals(CXString("S1")));
    EXPECT_TRUE(game().application()->isBinary());

    // The FILTER: its fade with the default speed (0.1 per tick), its events in both forms.
    ASSERT_NE(filter("F"), nullptr);
    ASSERT_NE(filter("F")->getEffect(), nullptr);
    EXPECT_EQ(filter("F")->getAction().str(), "FADEIN");
    EXPECT_EQ(filter("F")->getEffect()->getEntryCount(), 0);
    ASSERT_EQ(graphic("A")->Width(), 64);
    run("F^LINK(\"A\");F^START(\"A\")");
    EXPECT_EQ(log(), "s^A|");
    EXPECT_EQ(opacity("A"), 0);
    double sum = 0;
    for (int i = 0; i < 25; ++i) sum += 0.1;
    tick(25);
    EXPECT_EQ(opacity("A"), static_cast<int>(sum));  // 2: the setting before the store is not kept
    std::string ticks;
    for (int i = 0; i < 25; ++i) ticks += "f^A|";
    EXPECT_EQ(log(), ticks);

    // The STATICFILTER beside it: WAVES with the default amplitude 4 waves P.
    auto* w = dynamic_cast<CMC_StaticFilter*>(object("W"));
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->getFilter(), nullptr);
    EXPECT_EQ(w->getFilter()->kind(), CFrameOperations::WAVES);
    EXPECT_EQ(w->getFilter()->params().amplitude, 4);
    EXPECT_NE(w->getBehaviour(CXString("ONDONE")), nullptr);
    const std::vector<uint16_t> before = pixels("P");
    ASSERT_EQ(before.size(), 10u * 6u);
    run("W^LINK(\"P\")");
    const std::vector<uint16_t> after = pixels("P");
    ASSERT_EQ(after.size(), before.size());
    // Column 1 moves up by trunc(sin(1) * 4) = 3 rows.
    EXPECT_EQ(after[1], before[3 * 10 + 1]);
    // The fade goes on untouched by the operation.
    tick(1);
    EXPECT_EQ(log(), "f^A|");
    game().run("E1^GOTO(\"S0\")");
    game().frame();
}

} // namespace
} // namespace tandrel::test
