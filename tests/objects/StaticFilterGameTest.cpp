// STATICFILTER objects in a running headless game: LINK applies the
// operation at once, UNLINK with CANUNDO gives back the very buffers, size
// and position; animations are filtered frame by frame; two filters work in
// sequence and stay sound unlinked out of order; pictures and animations
// destroyed while linked, filters released as a game releases them or
// destroyed without done, and the binary form.
#include "core/CFile_Stream.h"
#include "core/CWholeFileWriter.h"
#include "core/CXArchive.h"
#include "graphics/CImage.h"
#include "media/CAnimo6.h"
#include "media/CFrame.h"
#include "objects/graphic/CFrameFilter.h"
#include "objects/graphic/CMC_Animo.h"
#include "objects/graphic/CMC_Image.h"
#include "objects/graphic/CMC_StaticFilter.h"
#include "script/CMC_Application.h"
#include "script/CMC_Behaviour.h"
#include "script/CMC_SceneBinary.h"
#include "tests/objects/AnimoTestSupport.h"
#include "tests/objects/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tandrel::test {
namespace {

// Every operation with parameters that change a 50 × 20 picture.
struct Operation {
    const char* action;
    const char* setup;  // SETPROPERTY lines run before LINK
};
const Operation kOperations[] = {
    {"COLORCHANNEL", "F^SETPROPERTY(\"CHANNELS\", \"B\");"},
    {"GRAYSCALE", ""},
    {"BLUR", ""},
    {"ROTATE", "F^SETPROPERTY(\"ANGLE\", \"30\");"},
    {"SCALE", "F^SETPROPERTY(\"FACTORX\", \"1.5\");F^SETPROPERTY(\"FACTORY\", \"0.5\");"},
    {"NEGATIVE", ""},
    {"RANDOMJITTER", ""},
    {"WAVES", "F^SETPROPERTY(\"AMPLITUDE\", \"3\");"},
};

std::vector<uint16_t> pixelsOf(CGraphicsObject* picture) {
    // Read pixel by pixel: packed pictures too.
    std::vector<uint16_t> out;
    if (picture == nullptr) return out;
    for (int y = 0; y < picture->Height(); ++y) {
        for (int x = 0; x < picture->Width(); ++x) {
            uint16_t p = 0;
            if (!picture->readPixel(x, y, reinterpret_cast<char*>(&p))) return {};
            out.push_back(p);
        }
    }
    return out;
}

std::string stored(CMC_Object* object) {
    CWholeFileWriter memory{CXString()};
    {
        CXArchive archive(&memory, true);
        object->serialize(&archive);
    }
    return memory.data();
}

class StaticFilterGameTest : public AnimoGameFixture {
protected:
    void SetUp() override {
        AnimoGameFixture::SetUp();
        game().writeFile("GAME/Dane/S1/pic.img", testImageBytes(50, 20, 0x1000));
        game().writeFile("GAME/Dane/S1/packed.img", testImageBytes(50, 20, 0x1000, COMPRESSION_RLE));
        game().writeFile("GAME/Dane/S1/small.img", testImageBytes(8, 4, 0x2000));
    }
    CMC_Object* object(const char* name) { return game().scene()->CMC_ObjectsContainer::getObject(CXString(name)); }
    CGraphicsObject* picture(const char* name) {
        auto* image = dynamic_cast<CMC_Image*>(object(name));
        return image != nullptr ? image->graphicsObject() : nullptr;
    }
    CAnimo* animo(const char* name) {
        auto* a = dynamic_cast<CMC_Animo*>(object(name));
        return a != nullptr ? a->getAnimo() : nullptr;
    }
    CMC_StaticFilter* filter(const char* name) { return dynamic_cast<CMC_StaticFilter*>(object(name)); }
    // The first pixel of each of the animation's frames.
    std::vector<uint16_t> firstPixels(CAnimo* a) {
        std::vector<uint16_t> out;
        for (int i = 0; i < a->GetNOF(); ++i) {
            uint16_t p = 0;
            std::memcpy(&p, a->GetFrame(i)->GetDataPtr(), 2);
            out.push_back(p);
        }
        return out;
    }
};

const char kImageAndFilter[] =
    "OBJECT=A\nA:TYPE=IMAGE\nA:FILENAME=pic.img\nA:TOCANVAS=TRUE\nA:VISIBLE=TRUE\n"
    "OBJECT=F\nF:TYPE=STATICFILTER\nF:ACTION=GRAYSCALE\n";

TEST_F(StaticFilterGameTest, GrayScaleWithUndoGivesBackTheVeryBuffer) {
    ASSERT_TRUE(enter(kImageAndFilter));
    CGraphicsObject* a = picture("A");
    ASSERT_NE(a, nullptr);
    const char* own = a->GetDataPtr();
    const std::vector<uint16_t> before = pixelsOf(a);
    game().run("F^SETPROPERTY(\"CANUNDO\", \"true\")");
    game().run("F^LINK(\"A\")");
    EXPECT_NE(a->GetDataPtr(), own);
    EXPECT_NE(pixelsOf(a), before);
    game().frame();
    game().run("F^UNLINK(\"A\")");
    EXPECT_EQ(a->GetDataPtr(), own);
    EXPECT_EQ(pixelsOf(a), before);
    EXPECT_EQ(filter("F")->getFilter()->linkCount(), 0);
    game().frame();
}

TEST_F(StaticFilterGameTest, WithoutUndoThePictureStaysFiltered) {
    ASSERT_TRUE(enter(kImageAndFilter));
    CGraphicsObject* a = picture("A");
    game().run("F^LINK(\"A\")");
    const std::vector<uint16_t> grey = pixelsOf(a);
    // Linking again does not apply twice, and UNLINK keeps the grey picture.
    game().run("F^LINK(\"A\")");
    EXPECT_EQ(pixelsOf(a), grey);
    game().run("F^UNLINK(\"A\")");
    EXPECT_EQ(pixelsOf(a), grey);
    for (uint16_t p : grey) EXPECT_EQ(p & 0x1F, (p >> 6) & 0x1F);
}

// The methods take names case-sensitively and answer nothing; a name that finds nothing does nothing, and
// so does every method of a filter whose ACTION names no operation.
TEST_F(StaticFilterGameTest, MethodsAndNames) {
    ASSERT_TRUE(enter(std::string(kImageAndFilter) + "OBJECT=N\nN:TYPE=STATICFILTER\nN:ACTION=grayscale\n"));
    CGraphicsObject* a = picture("A");
    const std::vector<uint16_t> before = pixelsOf(a);
    EXPECT_EQ(game().text("F"), "Filter");
    EXPECT_EQ(filter("N")->getFilter(), nullptr);
    struct Case {
        const char* line;
    };
    const Case cases[] = {{"N^SETPROPERTY(\"CANUNDO\", \"TRUE\")"}, {"N^LINK(\"A\")"}, {"N^UNLINK(\"A\")"},
                          {"F^LINK(\"NOBODY\")"}, {"F^UNLINK(\"A\")"}, {"F^GETNAME()"}, {"F^SHOW()"}};
    for (const Case& c : cases) {
        CMC_Result result = game().run(c.line);
        EXPECT_EQ(result.value(), nullptr) << c.line;
    }
    EXPECT_EQ(pixelsOf(a), before);
    game().run("F^SETPROPERTY(\"canundo\", \"TRUE\")");
    EXPECT_FALSE(filter("F")->getFilter()->params().canUndo);
    game().run("F^SETPROPERTY(\"CANUNDO\", \"True\")");
    EXPECT_TRUE(filter("F")->getFilter()->params().canUndo);
}

TEST_F(StaticFilterGameTest, RotateUndoGivesBackSizeAndPosition) {
    ASSERT_TRUE(enter("OBJECT=A\nA:TYPE=IMAGE\nA:FILENAME=pic.img\nA:TOCANVAS=TRUE\nA:VISIBLE=TRUE\n"
                      "OBJECT=F\nF:TYPE=STATICFILTER\nF:ACTION=ROTATE\n"));
    CGraphicsObject* a = picture("A");
    a->SetPosition(100, 200);
    const std::vector<uint16_t> before = pixelsOf(a);
    game().run("F^SETPROPERTY(\"CANUNDO\", \"TRUE\")");
    game().run("F^SETPROPERTY(\"ANGLE\", \"90\")");
    game().run("F^LINK(\"A\")");
    EXPECT_EQ(a->Width(), 20);
    EXPECT_EQ(a->Height(), 50);
    // The centre stays: (25, 10) from (100, 200) before, (10, 25) from the new corner.
    EXPECT_EQ(a->GetPosition().x, 115);
    EXPECT_EQ(a->GetPosition().y, 185);
    game().frame();
    game().run("F^UNLINK(\"A\")");
    EXPECT_EQ(a->Width(), 50);
    EXPECT_EQ(a->Height(), 20);
    EXPECT_EQ(a->GetPosition().x, 100);
    EXPECT_EQ(a->GetPosition().y, 200);
    EXPECT_EQ(pixelsOf(a), before);
}

// Two filters apply in sequence; unlinked in order or out of order, memory stays sound and the picture
// ends up as the last restore left it.
TEST_F(StaticFilterGameTest, TwoFiltersApplyInSequenceAndUnlinkInAnyOrder) {
    const std::string scene = std::string("OBJECT=A\nA:TYPE=IMAGE\nA:FILENAME=pic.img\n") +
                              "OBJECT=F\nF:TYPE=STATICFILTER\nF:ACTION=COLORCHANNEL\n"
                              "OBJECT=G\nG:TYPE=STATICFILTER\nG:ACTION=NEGATIVE\n";
    ASSERT_TRUE(enter(scene));
    CGraphicsObject* a = picture("A");
    const std::vector<uint16_t> before = pixelsOf(a);
    game().run("F^SETPROPERTY(\"CHANNELS\", \"B\")");
    game().run("F^SETPROPERTY(\"CANUNDO\", \"TRUE\")");
    game().run("G^SETPROPERTY(\"CANUNDO\", \"TRUE\")");
    game().run("F^LINK(\"A\")");
    const std::vector<uint16_t> blue = pixelsOf(a);
    game().run("G^LINK(\"A\")");
    std::vector<uint16_t> both = pixelsOf(a);
    ASSERT_EQ(both.size(), before.size());
    for (size_t i = 0; i < both.size(); ++i) {
        EXPECT_EQ(blue[i], before[i] & 0x1F);
        EXPECT_EQ(both[i], 0xFFC0u | (31 - (before[i] & 0x1F))) << i;
    }
    // In reverse order the picture comes back step by step.
    game().run("G^UNLINK(\"A\")");
    EXPECT_EQ(pixelsOf(a), blue);
    game().run("F^UNLINK(\"A\")");
    EXPECT_EQ(pixelsOf(a), before);
    // Out of order: the first filter no longer finds its picture shown and keeps its hands off it.
    game().run("F^LINK(\"A\")");
    game().run("G^LINK(\"A\")");
    game().run("F^UNLINK(\"A\")");
    EXPECT_EQ(pixelsOf(a), both);
    game().run("G^UNLINK(\"A\")");
    EXPECT_EQ(pixelsOf(a), blue);
    game().frame();
}

// Fault of old (the owner rule): undo must never free a buffer something else shows. A CLONE holds copies of
// its own; every operation, linked with and without undo to the source, to the clone, or to both, then
// unlinked and released, leaves each with what it should show, ASan-clean.
TEST_F(StaticFilterGameTest, EveryOperationOnAnImageWithAClone) {
    std::string scene = "OBJECT=A\nA:TYPE=IMAGE\nA:FILENAME=pic.img\nA:TOCANVAS=TRUE\nA:VISIBLE=TRUE\n"
                        "OBJECT=P\nP:TYPE=IMAGE\nP:FILENAME=packed.img\nP:TOCANVAS=TRUE\nP:VISIBLE=TRUE\n";
    for (const Operation& op : kOperations) {
        const std::string a = op.action;
        scene += "OBJECT=F" + a + "\nF" + a + ":TYPE=STATICFILTER\nF" + a + ":ACTION=" + a + "\n";
        scene += "OBJECT=G" + a + "\nG" + a + ":TYPE=STATICFILTER\nG" + a + ":ACTION=" + a + "\n";
    }
    ASSERT_TRUE(enter(scene));
    int clones = 0;
    for (const Operation& op : kOperations) {
        for (const char* source : {"A", "P"}) {
            const std::string f = std::string("F") + op.action, g = std::string("G") + op.action;
            SCOPED_TRACE(f + " " + source);
            game().run(std::string(source) + "^CLONE()");
            const std::string cloneName = std::string(source) + "_" + std::to_string(source[0] == 'A' ? ++clones : clones);
            CGraphicsObject* original = picture(source);
            CGraphicsObject* clone = picture(cloneName.c_str());
            ASSERT_NE(clone, nullptr) << cloneName;
            const std::vector<uint16_t> own = pixelsOf(clone), before = pixelsOf(original);
            const CXSize size = original->Size();
            std::string setup = op.setup;
            game().run(setup);
            for (size_t at = setup.find("F^"); at != std::string::npos; at = setup.find("F^", at)) setup.replace(at, 1, g), at += g.size();
            game().run(setup);
            setup = op.setup;
            for (size_t at = setup.find("F^"); at != std::string::npos; at = setup.find("F^", at)) setup.replace(at, 1, f), at += f.size();
            game().run(setup);
            game().run(f + "^SETPROPERTY(\"CANUNDO\", \"TRUE\")");
            game().run(f + "^LINK(\"" + source + "\")");
            game().run(g + "^LINK(\"" + cloneName + "\")");
            game().frame();
            EXPECT_EQ(pixelsOf(clone) == own, false) << "the clone is filtered";
            game().run(f + "^UNLINK(\"" + source + "\")");
            EXPECT_EQ(original->Width(), size.width);
            EXPECT_EQ(original->Height(), size.height);
            EXPECT_EQ(pixelsOf(original), before) << "the source is back";
            const std::vector<uint16_t> filtered = pixelsOf(clone);
            game().run(g + "^UNLINK(\"" + cloneName + "\")");
            EXPECT_EQ(pixelsOf(clone), filtered) << "without undo the clone stays filtered";
            // Linked again and left linked: leaving the scene finishes the filters before the pictures.
            game().run(f + "^LINK(\"" + source + "\")");
            game().run(f + "^LINK(\"" + cloneName + "\")");
            game().frame();
        }
    }
    game().run("E1^GOTO(\"S0\")");
    game().frames(3);
}

// A picture destroyed while linked leaves the filter, which frees what it kept; a released filter
// unlinks everything first.
TEST_F(StaticFilterGameTest, DestroyedPicturesAndReleasedFilters) {
    game().writeCnv("GAME", "S1", "part",
                    "OBJECT=P\nP:TYPE=IMAGE\nP:FILENAME=small.img\nOBJECT=PF\nPF:TYPE=STATICFILTER\nPF:ACTION=SCALE\n");
    ASSERT_TRUE(enter(std::string(kImageAndFilter)));
    game().run("CNVLOADER^LOAD(\"part.cnv\")");
    game().run("F^SETPROPERTY(\"CANUNDO\", \"TRUE\")");
    game().run("F^LINK(\"P\")");
    game().run("F^LINK(\"A\")");
    EXPECT_EQ(filter("F")->getFilter()->linkCount(), 2);
    game().run("PF^SETPROPERTY(\"CANUNDO\", \"TRUE\")");
    game().run("PF^SETPROPERTY(\"FACTORX\", \"2\")");
    game().run("PF^LINK(\"A\")");
    EXPECT_EQ(picture("A")->Width(), 100);
    // Released: PF undoes its SCALE, P goes and leaves F.
    game().run("CNVLOADER^RELEASE(\"part.cnv\")");
    game().frames(2);
    EXPECT_EQ(filter("F")->getFilter()->linkCount(), 1);
    EXPECT_EQ(picture("A")->Width(), 50);
    game().run("F^UNLINK(\"A\")");
    game().run("F^LINK(\"P\")");
    game().frame();
}

// An animation with CURRENTFRAME and CANUNDO has exactly one filtered frame while it plays, and none after
// UNLINK; with the defaults only the frame shown at LINK is filtered; without CURRENTFRAME every frame.
TEST_F(StaticFilterGameTest, AnimationsAreFilteredFrameByFrame) {
    ASSERT_TRUE(enter("OBJECT=W\nW:TYPE=ANIMO\nW:FILENAME=walk.ann\nW:TOCANVAS=TRUE\nW:VISIBLE=TRUE\nW:FPS=10\n"
                      "OBJECT=F\nF:TYPE=STATICFILTER\nF:ACTION=COLORCHANNEL\n"));
    CAnimo* w = animo("W");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->GetNOF(), 3);
    const std::vector<uint16_t> own = firstPixels(w);
    ASSERT_EQ(own, (std::vector<uint16_t>{0x1000, 0x2000, 0x3000}));
    game().run("F^SETPROPERTY(\"CHANNELS\", \"B\")");
    game().run("F^SETPROPERTY(\"CANUNDO\", \"TRUE\")");
    w->Set(0, false);
    game().run("F^LINK(\"W\")");
    auto filteredCount = [&] {
        int n = 0;
        const std::vector<uint16_t> now = firstPixels(w);
        for (size_t i = 0; i < now.size(); ++i) n += now[i] != own[i];
        return n;
    };
    EXPECT_EQ(firstPixels(w), (std::vector<uint16_t>{0, 0x2000, 0x3000}));
    for (int frame : {1, 2, 0, 2, 2, 1}) {
        w->Set(frame, true);
        EXPECT_EQ(filteredCount(), 1) << frame;
        uint16_t p = 0;
        std::memcpy(&p, w->GetFrame(frame)->GetDataPtr(), 2);
        EXPECT_EQ(p, 0) << frame;
        game().frame();
    }
    // Played by the animation manager, frame after frame.
    std::vector<int> shown;
    for (int i = 0; i < 12; ++i) {
        if (i % 4 == 0) game().run(i == 4 ? "W^PLAY(\"ONCLICK\")" : "W^PLAY(\"WALK\")");
        game().frame(100);
        if (shown.empty() || shown.back() != w->Current()) shown.push_back(w->Current());
        EXPECT_EQ(filteredCount(), 1) << i;
        uint16_t p = 0;
        std::memcpy(&p, w->GetFrame(w->Current())->GetDataPtr(), 2);
        EXPECT_EQ(p, 0) << "the frame shown is the filtered one";
    }
    EXPECT_GE(shown.size(), 3u) << "the animation moved between its frames";
    game().run("W^STOP()");
    game().run("F^UNLINK(\"W\")");
    EXPECT_EQ(firstPixels(w), own);
    w->Set(2, true);
    EXPECT_EQ(firstPixels(w), own);

    // The defaults: only the frame shown at LINK, for good.
    game().run("F^SETPROPERTY(\"CANUNDO\", \"FALSE\")");
    w->Set(1, false);
    game().run("F^LINK(\"W\")");
    w->Set(0, true);
    w->Set(2, true);
    EXPECT_EQ(firstPixels(w), (std::vector<uint16_t>{0x1000, 0, 0x3000}));
    game().run("F^UNLINK(\"W\")");
    EXPECT_EQ(firstPixels(w), (std::vector<uint16_t>{0x1000, 0, 0x3000}));

    // CURRENTFRAME off: every frame at LINK, and undo gives them all back.
    game().run("F^SETPROPERTY(\"CURRENTFRAME\", \"FALSE\")");
    game().run("F^SETPROPERTY(\"CANUNDO\", \"TRUE\")");
    game().run("F^LINK(\"W\")");
    EXPECT_EQ(firstPixels(w), (std::vector<uint16_t>{0, 0, 0}));
    w->Set(0, true);
    EXPECT_EQ(firstPixels(w), (std::vector<uint16_t>{0, 0, 0}));
    game().run("F^UNLINK(\"W\")");
    EXPECT_EQ(firstPixels(w), (std::vector<uint16_t>{0x1000, 0, 0x3000}));
}

// Fault of old: with CANUNDO turned off after LINK, the packed frame filtered at LINK stayed unpacked and
// filtered when the animation moved on or was unlinked. It is packed again, its packed bytes being the
// original; frames filtered while CANUNDO is off stay filtered.
TEST_F(StaticFilterGameTest, APackedFrameComesBackWhenUndoIsTurnedOffAfterLink) {
    game().writeFile("GAME/Dane/S1/packed.ann", testAnimationBytes(0x1000, COMPRESSION_RLE));
    ASSERT_TRUE(enter("OBJECT=W\nW:TYPE=ANIMO\nW:FILENAME=packed.ann\nW:TOCANVAS=TRUE\nW:VISIBLE=TRUE\n"
                      "OBJECT=F\nF:TYPE=STATICFILTER\nF:ACTION=COLORCHANNEL\n"));
    CAnimo* w = animo("W");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->GetNOF(), 3);
    ASSERT_EQ(w->GetFrame(0)->GetCompression(), COMPRESSION_RLE);
    std::vector<std::vector<uint16_t>> own;
    for (int i = 0; i < 3; ++i) own.push_back(pixelsOf(w->GetFrame(i)));
    game().run("F^SETPROPERTY(\"CHANNELS\", \"B\")");
    for (const bool byTick : {true, false}) {
        SCOPED_TRACE(byTick ? "the animation moves on" : "UNLINK");
        w->Set(0, false);
        game().run("F^SETPROPERTY(\"CANUNDO\", \"TRUE\")");
        game().run("F^LINK(\"W\")");
        ASSERT_EQ(w->GetFrame(0)->GetCompression(), COMPRESSION_NONE);
        EXPECT_NE(pixelsOf(w->GetFrame(0)), own[0]);
        game().run("F^SETPROPERTY(\"CANUNDO\", \"FALSE\")");
        if (byTick) w->Set(2, true);
        else game().run("F^UNLINK(\"W\")");
        EXPECT_EQ(w->GetFrame(0)->GetCompression(), COMPRESSION_RLE);
        EXPECT_EQ(pixelsOf(w->GetFrame(0)), own[0]);
        if (byTick) {
            // Filtered without undo: it stays so.
            EXPECT_NE(pixelsOf(w->GetFrame(2)), own[2]);
            game().run("F^UNLINK(\"W\")");
            EXPECT_NE(pixelsOf(w->GetFrame(2)), own[2]);
        }
        EXPECT_EQ(pixelsOf(w->GetFrame(1)), own[1]);
        game().frame();
    }
}

// ROTATE of every frame with undo: the frames grow and move about their centres, and UNLINK gives each its
// size, place, offset and pixels back.
TEST_F(StaticFilterGameTest, RotatedFramesComeBackWhole) {
    ASSERT_TRUE(enter("OBJECT=W\nW:TYPE=ANIMO\nW:FILENAME=walk.ann\nW:TOCANVAS=TRUE\nW:VISIBLE=TRUE\n"
                      "OBJECT=F\nF:TYPE=STATICFILTER\nF:ACTION=ROTATE\n"));
    game().run("W^SETPOSITION(30, 40)");
    CAnimo* w = animo("W");
    struct State {
        CXSize size;
        CXPoint position, offset, bitmap;
        std::vector<uint16_t> pixels;
    };
    auto states = [&] {
        std::vector<State> out;
        for (int i = 0; i < w->GetNOF(); ++i) {
            CFrame* f = w->GetFrame(i);
            out.push_back({f->Size(), f->GetFramePosition(), f->getPosOffset(), f->getBitmapPosition(), pixelsOf(f)});
        }
        return out;
    };
    const std::vector<State> before = states();
    game().run("F^SETPROPERTY(\"ANGLE\", \"45\")");
    game().run("F^SETPROPERTY(\"CANUNDO\", \"TRUE\")");
    game().run("F^SETPROPERTY(\"CURRENTFRAME\", \"FALSE\")");
    game().run("F^LINK(\"W\")");
    EXPECT_EQ(w->GetFrame(2)->Width(), 28);
    EXPECT_EQ(w->Width(), w->GetFrame(w->Current())->Width());
    game().frame();
    game().run("F^UNLINK(\"W\")");
    const std::vector<State> after = states();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].size.width, before[i].size.width) << i;
        EXPECT_EQ(after[i].size.height, before[i].size.height) << i;
        EXPECT_EQ(after[i].position, before[i].position) << i;
        EXPECT_EQ(after[i].offset, before[i].offset) << i;
        EXPECT_EQ(after[i].bitmap, before[i].bitmap) << i;
        EXPECT_EQ(after[i].pixels, before[i].pixels) << i;
    }
    game().frame();
}

// Fault of old: an animation replaced by ANIMO LOAD (its animation destroyed) stayed linked; a STATICFILTER
// destroyed without done stayed among its animation's observers. Both now let go, and playing on is clean.
TEST_F(StaticFilterGameTest, ReplacedAnimationsAndFiltersDestroyedWithoutDone) {
    ASSERT_TRUE(enter("OBJECT=W\nW:TYPE=ANIMO\nW:FILENAME=walk.ann\nW:TOCANVAS=TRUE\nW:VISIBLE=TRUE\n"
                      "OBJECT=F\nF:TYPE=STATICFILTER\nF:ACTION=NEGATIVE\n"));
    game().run("F^SETPROPERTY(\"CANUNDO\", \"TRUE\")");
    game().run("F^LINK(\"W\")");
    EXPECT_EQ(filter("F")->getFilter()->linkCount(), 1);
    game().run("W^LOAD(\"other.ann\")");
    EXPECT_EQ(filter("F")->getFilter()->linkCount(), 0);
    game().run("F^UNLINK(\"W\")");
    game().frame();

    // A filter destroyed while linked (as one replaced under its name is).
    auto loose = std::make_unique<CMC_StaticFilter>(game().scene());
    std::string bytes = stored(filter("F"));
    {
        CFile_Stream file(bytes.data(), static_cast<int>(bytes.size()));
        CXArchive archive(&file, false);
        loose->serialize(&archive);
        ASSERT_FALSE(archive.failed());
    }
    ASSERT_NE(loose->getFilter(), nullptr);
    loose->setProperty(CXString("CANUNDO"), CXString("TRUE"));
    loose->link(game().scene(), CXString("W"));
    EXPECT_TRUE(loose->getFilter()->isLinked(animo("W")));
    loose.reset();
    CAnimo* w = animo("W");
    for (int i = 0; i < 6; ++i) w->Set(i % 3, true);
    game().run("W^PLAY(\"WALK\")");
    game().frames(5);
}

TEST_F(StaticFilterGameTest, TheBinaryFormKeepsTheAction) {
    ASSERT_TRUE(enter("OBJECT=F\nF:TYPE=STATICFILTER\nF:ACTION=WAVES\nF:ONINIT={LOG^ADD(\"i\");}\n"
                      "OBJECT=J\nJ:TYPE=STATICFILTER\nJ:ACTION=RANDOMJITTER\n"
                      "OBJECT=X\nX:TYPE=STATICFILTER\nX:ACTION=SWIRL\n"));
    for (const char* name : {"F", "J", "X"}) {
        filter(name)->setProperty(CXString("CANUNDO"), CXString("TRUE"));
        const std::string bytes = stored(filter(name));
        auto copy = std::make_unique<CMC_StaticFilter>(game().scene());
        std::string readable = bytes;
        CFile_Stream file(readable.data(), static_cast<int>(readable.size()));
        CXArchive archive(&file, false);
        copy->serialize(&archive);
        ASSERT_FALSE(archive.failed()) << name;
        EXPECT_EQ(copy->getName().str(), name);
        EXPECT_EQ(copy->getAction().str(), filter(name)->getAction().str());
        EXPECT_EQ(copy->getFilter() != nullptr, filter(name)->getFilter() != nullptr) << name;
        if (copy->getFilter() != nullptr) {
            EXPECT_EQ(copy->getFilter()->kind(), filter(name)->getFilter()->kind());
            EXPECT_FALSE(copy->getFilter()->params().canUndo) << "default parameters";
        }
        EXPECT_EQ(stored(copy.get()), bytes);
    }
    // A damaged stream is refused.
    std::string cut = stored(filter("F"));
    cut.resize(cut.size() - 2);
    auto copy = std::make_unique<CMC_StaticFilter>(game().scene());
    CFile_Stream file(cut.data(), static_cast<int>(cut.size()));
    CXArchive archive(&file, false);
    copy->serialize(&archive);
    EXPECT_TRUE(archive.failed());
    EXPECT_EQ(copy->getFilter(), nullptr);
}

// A scene holding a WAVES STATICFILTER is stored in its binary form and played from it: the filter comes
// back with its operation and default parameters and waves the picture it is linked to.
TEST_F(StaticFilterGameTest, ASceneRoundTripsThroughItsBinaryForm) {
    ASSERT_TRUE(enter("OBJECT=A\nA:TYPE=IMAGE\nA:FILENAME=pic.img\nA:PRELOAD=TRUE\n"
                      "OBJECT=F\nF:TYPE=STATICFILTER\nF:ACTION=WAVES\nF:ONDONE={LOG^ADD(\"done|\");}\n"));
    game().run("F^SETPROPERTY(\"AMPLITUDE\", \"9\")");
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
    EXPECT_TRUE(game().application()->isBinary());
    CMC_StaticFilter* f = filter("F");
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->getFilter(), nullptr);
    EXPECT_EQ(f->getFilter()->kind(), CFrameOperations::WAVES);
    EXPECT_EQ(f->getFilter()->params().amplitude, 4);
    CGraphicsObject* a = picture("A");
    ASSERT_NE(a, nullptr);
    const std::vector<uint16_t> before = pixelsOf(a);
    game().run("F^LINK(\"A\")");
    const std::vector<uint16_t> after = pixelsOf(a);
    ASSERT_EQ(after.size(), before.size());
    // Column 1 moves up by trunc(sin(1) * 4) = 3 rows.
    EXPECT_EQ(after[1], before[3 * 50 + 1]);
    EXPECT_TRUE(f->getBehaviour(CXString("ONDONE")) != nullptr);
    game().run("E1^GOTO(\"S0\")");
    game().frame();
}

} // namespace
} // namespace tandrel::test
