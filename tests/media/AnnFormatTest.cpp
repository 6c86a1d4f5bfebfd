/*
 * Exercises the animation file format from both sides: animations are built in memory, written to
 * byte strings and read back, and files of the older tagged forms are put together byte by byte.
 * fill makes the rich animation that the round trip and the fuzz seeds share, pixelsOf makes
 * frames comparable whatever their compression, and oldForm builds the QAR family. Several tests
 * then patch or cut bytes at fixed offsets, so they depend on the exact sizes of the header,
 * event, position and frame records. The last tests go through real files, extensions,
 * script-style names and an environment variable.
 */
#include "graphics/CImageFile.h"
#include "media/CMediaSetup.h"
#include "media/CRandomSound.h"
#include "tests/media/AnimationFixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

using namespace tandrel::test;

using AnnFormatTest = AnimationFixture;

namespace {

// The expanded pixels of a frame as 16-bit values (run-length frames are expanded for the look).
std::vector<uint16_t> pixelsOf(CFrame* frame) {
    // The expanded buffer is read as tightly packed 16-bit values, so this suits frames of 15 or
    // 16 bits per pixel only. The values are copied out before the compressed form is put back.
    frame->DeCompressRLE2();
    const auto* p = reinterpret_cast<const uint16_t*>(frame->GetDataPtr());
    std::vector<uint16_t> values(p, p + frame->Width() * frame->Height());
    // Without this step the look would change the frame, and the round-trip test, which saves the
    // loaded animation after looking at its pixels, would no longer write a run-length file from
    // run-length frames.
    frame->bringBackCompressed();
    return values;
}

// An animation with frames of two sizes (one with an alpha plane), two events with their rules, position
// records with and without texts, and the animation-wide values.
void fill(CAnimo& animo) {
    // The sizes 3 × 2, 2 × 2 and 5 × 1 differ in area and include odd sides, so a reader that
    // mixes up width and height or steps wrongly from one frame's data to the next gives wrong
    // pixels. The position with -3 checks that coordinates keep their sign.
    AnimationFixture::addFrame(animo, 3, 2, 1000, 4, 5, true);
    AnimationFixture::addFrame(animo, 2, 2, 2000, -3, 7);
    AnimationFixture::addFrame(animo, 5, 1, 3000);
    // The frame list is out of order on purpose: position 1 shows frame 2, so positions and frame
    // numbers cannot be confused. The three numbers after it are loop start 1, loop end 2 and loop
    // count 3.
    AnimationFixture::addEvent(animo, "Stand", {0, 2, 1}, 1, 2, 3, _annEventInfo3::PING_PONG | _annEventInfo3::HIDE_ON_STOP);
    AnimationFixture::addEvent(animo, "walk_far", {2});
    _annEventInfo3* stand = animo.GetEventInfo(0);
    stand->fps = 12;
    stand->opacity = 200;
    // The reserved fields get values other than zero so that the round trip shows they are carried
    // through the file and not written as zeros.
    stand->reserved55 = 0x1234;
    _anmFrameInfo3* record = animo.GetFrameInfo(0, 1);
    record->name = CXString("middle");
    record->text = CXString("not read");
    record->sounds = CXString("a.wav;b.wav");
    record->offsetX = -2;
    record->offsetY = 9;
    record->opacity = 77;
    record->reserved12 = 5;
    record->reserved20 = 6;
    // The name is optional: an empty text counts as present, unlike the unset name at position 0
    // of event 0. The file has to keep the two apart.
    animo.GetFrameInfo(1, 0)->name = CXString("");
    animo.Author() = CXString("Author");
    animo.Description() = CXString("A description");
    animo.SetFPS(20);
    animo.SetAnimoFlags(CAnimo::STREAMED_SOUNDS | CAnimo::KEEP_SOUND | CAnimo::CURRENT_FORM);
    animo.SetFlags(0x05);
    animo.RandomFramesNumber() = 321;
}

} // namespace

TEST_F(AnnFormatTest, SaveThenLoadGivesTheSameAnimationAndTheSameBytes) {
    for (_compression kind : {COMPRESSION_NONE, COMPRESSION_RLE}) {
        SCOPED_TRACE(static_cast<int>(kind));
        std::unique_ptr<CAnimo> made(new CAnimo(&m_window));
        fill(*made);
        const std::string bytes = bytesOf(*made, kind);
        // The explicit length 4 keeps the zero byte in the expected tag; a plain literal would end
        // after "NVP".
        ASSERT_EQ(bytes.substr(0, 4), std::string("NVP\0", 4));
        CAnimo loaded(&m_window);
        ASSERT_EQ(loadBytes(loaded, bytes), 0);
        ASSERT_EQ(loaded.GetNOF(), 3);
        ASSERT_EQ(loaded.GetNOE(), 2);
        EXPECT_EQ(std::string(loaded.Author().c_str()), "Author");
        EXPECT_EQ(std::string(loaded.Description().c_str()), "A description");
        EXPECT_EQ(loaded.getFPS(), 20);
        EXPECT_EQ(loaded.GetAnimoFlags(), CAnimo::STREAMED_SOUNDS | CAnimo::KEEP_SOUND | CAnimo::CURRENT_FORM);
        EXPECT_EQ(loaded.GetFlags(), 0x05);
        EXPECT_EQ(loaded.RandomFramesNumber(), 321);
        const _annEventInfo3* stand = loaded.GetEventInfo(0);
        EXPECT_EQ(std::string(stand->name), "Stand");
        EXPECT_EQ(stand->frames, (std::vector<uint16_t>{0, 2, 1}));
        EXPECT_EQ(stand->loopStart, 1);
        EXPECT_EQ(stand->loopEnd, 2);
        EXPECT_EQ(stand->loopCount, 3);
        EXPECT_EQ(stand->fps, 12u);
        EXPECT_EQ(stand->flags, _annEventInfo3::PING_PONG | _annEventInfo3::HIDE_ON_STOP);
        EXPECT_EQ(stand->opacity, 200);
        EXPECT_EQ(stand->reserved55, 0x1234);
        const _anmFrameInfo3* record = loaded.GetFrameInfo(0, 1);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(std::string(record->name->c_str()), "middle");
        EXPECT_EQ(std::string(record->text->c_str()), "not read");
        EXPECT_EQ(std::string(record->sounds->c_str()), "a.wav;b.wav");
        EXPECT_EQ(record->offsetX, -2);
        EXPECT_EQ(record->offsetY, 9);
        EXPECT_EQ(record->opacity, 77);
        EXPECT_EQ(record->reserved12, 5);
        EXPECT_EQ(record->reserved20, 6);
        // Only position 1 of the first event was given a name, so position 0 must come back
        // without one, not with an empty one.
        EXPECT_FALSE(loaded.GetFrameInfo(0, 0)->name.has_value());
        EXPECT_TRUE(loaded.GetFrameInfo(1, 0)->name.has_value());  // present and empty
        for (int f = 0; f < 3; ++f) {
            EXPECT_EQ(loaded.GetFrame(f)->Width(), made->GetFrame(f)->Width());
            EXPECT_EQ(loaded.GetFrame(f)->GetFramePosition(), made->GetFrame(f)->GetFramePosition());
            EXPECT_EQ(pixelsOf(loaded.GetFrame(f)), pixelsOf(made->GetFrame(f))) << f;
        }
        EXPECT_TRUE(loaded.GetFrame(0)->hasAlpha());
        EXPECT_FALSE(loaded.GetFrame(1)->hasAlpha());
        // The first event with frames is shown.
        EXPECT_EQ(loaded.Current(), -1);  // Load(CFile*) alone shows nothing
        // Writing the loaded animation again and comparing whole files also catches a lost or
        // altered field that no expectation above names.
        EXPECT_EQ(bytesOf(loaded, kind), bytes);
    }
}

TEST_F(AnnFormatTest, TextsCarryTheirZeroAndTheHeaderTextsDoNot) {
    std::unique_ptr<CAnimo> animo(frames(1));
    addEvent(*animo, "e", {0});
    animo->GetFrameInfo(0, 0)->name = CXString("ab");
    animo->Author() = CXString("xyz");
    const std::string bytes = bytesOf(*animo, COMPRESSION_NONE);
    // The fixed header takes 44 bytes. The author follows as a 4-byte length and its letters, 3
    // for "xyz" with no closing zero, so the description's length stands at 44 + 4 + 3 = 51 and
    // the event record at 55.
    EXPECT_EQ(bytes.substr(44, 7), std::string("\x03\0\0\0xyz", 7));
    EXPECT_EQ(bytes.substr(51, 4), std::string("\0\0\0\0", 4));  // an empty description
    // The event record (67), its frame list (2) and its position record (30), then the name: length 3, "ab\0".
    EXPECT_EQ(bytes.substr(55 + 67 + 2 + 30, 7), std::string("\x03\0\0\0ab\0", 7));
}

TEST_F(AnnFormatTest, ZeroEventsLoadTheFramesAndShowNothingUntilAnEventIsAdded) {
    std::unique_ptr<CAnimo> made(frames(2));
    CAnimo loaded(&m_window);
    ASSERT_EQ(loadBytes(loaded, bytesOf(*made, COMPRESSION_RLE)), 0);
    EXPECT_EQ(loaded.GetNOF(), 2);
    EXPECT_EQ(loaded.GetNOE(), 0);
    // With no events there is nothing to select, so the call must leave the current frame at -1
    // and not fail.
    loaded.SetEventFrame(0, 0);
    EXPECT_EQ(loaded.Current(), -1);
    addEvent(loaded, "e", {1});
    loaded.SetEventFrame(0, 0);
    // Current gives a frame number, not a position: position 0 of the new event lists frame 1.
    EXPECT_EQ(loaded.Current(), 1);
}

TEST_F(AnnFormatTest, ShortHeadersForNvPlusAndTheCurrentFormFlag) {
    std::unique_ptr<CAnimo> made(frames(2));
    addEvent(*made, "e", {0, 1});
    const std::string nvp = bytesOf(*made, COMPRESSION_NONE);
    // Frame headers start after header, texts, event record, list and two position records.
    const size_t headers = 44 + 4 + 4 + 67 + 4 + 60;
    // The three files differ in the third byte of the tag, and NV+ also in its frame headers,
    // which lack the last 20 of the 52 bytes.
    std::string nvPlus = nvp;
    nvPlus[2] = '+';
    // The second header is shortened first, because erasing from the first would move the second
    // by 20 bytes. With headers at 183, the cuts fall at 183 + 52 + 32 = 267 and then at 183 + 32
    // = 215.
    nvPlus.erase(headers + 52 + 32, 20);
    nvPlus.erase(headers + 32, 20);
    std::string nvi = nvp;
    nvi[2] = 'I';
    CAnimo a(&m_window), b(&m_window), c(&m_window);
    ASSERT_EQ(loadBytes(a, nvPlus), 0);
    ASSERT_EQ(loadBytes(b, nvi), 0);
    // A spare byte after the last frame's data is not a reason to refuse a file.
    ASSERT_NE(loadBytes(c, nvi.substr(0, nvi.size()) + std::string(1, '\0')), CAnimo::BAD_FILE);
    EXPECT_EQ(a.GetNOF(), 2);
    EXPECT_EQ(pixelsOf(a.GetFrame(1)), pixelsOf(made->GetFrame(1)));
    // The flag follows the tag here: the bytes of nvi equal those of nvp but for the letter, and
    // yet its animation comes back without CURRENT_FORM.
    EXPECT_NE(a.GetAnimoFlags() & CAnimo::CURRENT_FORM, 0u);
    EXPECT_EQ(b.GetAnimoFlags() & CAnimo::CURRENT_FORM, 0u);
    // A short-header file read as long headers does not fit.
    std::string wrong = nvPlus;
    // Only the tag is put back, so the reader expects 52 bytes per frame header while the file is
    // 2 × 20 = 40 bytes too short for that. The refusal must also leave no frames behind.
    wrong[2] = 'P';
    CAnimo d(&m_window);
    EXPECT_EQ(loadBytes(d, wrong), CAnimo::BAD_FILE);
    EXPECT_EQ(d.GetNOF(), 0);
}

TEST_F(AnnFormatTest, PakFormWithFifteenBitsByDefaultAndStandardEvents) {
    Bytes pak;
    // The two zeros after the text fields are the bit depth and the event count. The loader turns
    // them into 15 bits and three events of its own, named "standard".
    pak.raw(std::string("PAK\0", 4)).u16(3).field("Me", 128).field("Pak file", 256).u16(0).u16(0).zeros(17);
    for (int f = 0; f < 3; ++f) pak.u16(1).u16(1).u16(f).u16(0).u16(0).u32(2).u16(0).zeros(16);
    // In this form the pixels come after the last frame header, not after each one. Frame 1 gets
    // 0x1111 × 2 = 0x2222, the value checked below.
    for (int f = 0; f < 3; ++f) pak.u16(0x1111 * (f + 1));
    CAnimo animo(nullptr);  // without a window the frames keep the file's depth
    ASSERT_EQ(loadBytes(animo, pak.s), 0);
    EXPECT_EQ(animo.GetBpp(), 15);
    EXPECT_EQ(animo.GetFrame(0)->GetBpp(), 15);
    EXPECT_EQ(std::string(animo.Author().c_str()), "Me");
    EXPECT_EQ(std::string(animo.Description().c_str()), "Pak file");
    ASSERT_EQ(animo.GetNOE(), 3);
    for (int e = 0; e < 3; ++e) EXPECT_EQ(std::string(animo.GetEventName(e).c_str()), "standard");
    EXPECT_EQ(animo.GetEventInfo(1)->frames, (std::vector<uint16_t>{0, 1, 2}));
    // The third standard event runs the frames backwards, the second forwards.
    EXPECT_EQ(animo.GetEventInfo(2)->frames, (std::vector<uint16_t>{2, 1, 0}));
    EXPECT_EQ(animo.GetFrame(2)->GetFramePosition(), CXPoint(2, 0));
    EXPECT_EQ(pixelsOf(animo.GetFrame(1)), (std::vector<uint16_t>{0x2222}));

    Bytes withEvents;
    // The 384 zeros stand for the two text fields, 128 + 256 bytes. The depth is 16 this time, and
    // the event count of 1 keeps the standard events away.
    withEvents.raw(std::string("PAK\0", 4)).u16(1).zeros(384).u16(16).u16(1).zeros(17);
    withEvents.field("Jump", 32).u16(2).u16(1).zeros(2).u16(4).u16(0).u16(0);
    // The mask turns -4 into 0xFFFC, the same 16 bits; the loader has to read them as a signed
    // offset to give -4 again.
    withEvents.u16(3).u16(-4 & 0xFFFF).zeros(6).u16(0).u16(0).zeros(6);
    withEvents.u16(1).u16(1).u16(0).u16(0).u16(0).u32(2).u16(0).zeros(16).u16(7);
    CAnimo jump(&m_window);
    ASSERT_EQ(loadBytes(jump, withEvents.s), 0);
    ASSERT_EQ(jump.GetNOE(), 1);
    const _annEventInfo3* info = jump.GetEventInfo(0);
    EXPECT_EQ(info->loopStart, 1);
    EXPECT_EQ(info->loopEnd, 1);
    EXPECT_EQ(info->loopCount, 4);
    // Neither 15 frames per second nor the opacity of 255 is written in the bytes above; the
    // loader supplies both.
    EXPECT_EQ(info->fps, 15u);
    EXPECT_EQ(info->opacity, 255);
    EXPECT_EQ(jump.GetFrameInfo(0, 0)->offsetX, 3);
    EXPECT_EQ(jump.GetFrameInfo(0, 0)->offsetY, -4);
}

namespace {

// An old-form file: tag, frame count, 16 bits per pixel, "EXT", "SEQ" and "POS" for `positions`, then one
// 1 × 1 frame per frame with its version's header.
std::string oldForm(const char* tag, int frames, int positions, int version) {
    // The fixed part is 3 + 1 + 2 + 2 + 4 = 12 bytes. After "EXT" and 4 more bytes the author's
    // length stands at 19, an offset that the refusal test patches, so a change in this layout has
    // to be followed there.
    Bytes b;
    b.raw(std::string(tag, 3)).u8(0).u16(frames).u16(4).zeros(4);
    // Text lengths count the closing zeros here, and "Old" has two of them: the loaded text must
    // end at the first.
    b.raw("EXT").u32(0).u32(3).raw(std::string("Me\0", 3)).u32(5).raw(std::string("Old\0\0", 5));
    b.raw("SEQ").u16(positions).zeros(2).zeros(positions * 4);
    b.raw("POS");
    // The x value has a bit set above its low half, 0x10000 + p, so a reader that keeps more than
    // 16 bits gives a wrong offset.
    for (int p = 0; p < positions; ++p) b.u32(0x10000 + p).u32(p * 2).u8(100 + p).zeros(24);
    for (int f = 0; f < frames; ++f) {
        // Width and x come before height and y in both versions, unlike the PAK headers. Version 1
        // puts the data size in front, and its header takes 20 bytes; the version 2 header takes
        // 32.
        if (version == 1) b.u32(2).u32(0).u16(1).u16(f).u16(1).u16(0).zeros(2).u16(4);
        else b.u16(1).u16(f).u16(1).u16(0).zeros(2).u16(4).u32(4).u32(2).u32(0).u32(0).u32(0);
        // The single pixel directly follows its own header and is the frame number plus one, so
        // frame 7 holds 8.
        b.u16(f + 1);
    }
    return b.s;
}

} // namespace

TEST_F(AnnFormatTest, OldFormsKeepTheirPositionsForEventZeroOnly) {
    for (int version : {1, 2}) {
        SCOPED_TRACE(version);
        CAnimo animo(&m_window);
        ASSERT_EQ(loadBytes(animo, oldForm(version == 1 ? "QAR" : "QA2", 10, 4, version)), 0);
        EXPECT_EQ(animo.GetNOF(), 10);
        EXPECT_EQ(std::string(animo.Author().c_str()), "Me");
        EXPECT_EQ(std::string(animo.Description().c_str()), "Old");
        ASSERT_EQ(animo.GetNOE(), 3);
        for (int p = 0; p < 4; ++p) {
            const _anmFrameInfo3* record = animo.GetFrameInfo(0, p);
            ASSERT_NE(record, nullptr) << p;
            EXPECT_EQ(record->offsetX, p);  // the low 16 bits
            EXPECT_EQ(record->offsetY, p * 2);
            EXPECT_EQ(record->opacity, 100 + p);
        }
        // The file has four position records, so position 4 has none, and the other events get
        // none at all.
        EXPECT_EQ(animo.GetFrameInfo(0, 4), nullptr);
        EXPECT_EQ(animo.GetFrameInfo(1, 0), nullptr);
        // The last standard event starts at the end: frame 9 of 10.
        EXPECT_EQ(animo.GetEventInfo(2)->frames.front(), 9);
        EXPECT_EQ(animo.GetFrame(7)->GetFramePosition(), CXPoint(7, 0));
        EXPECT_EQ(pixelsOf(animo.GetFrame(7)), (std::vector<uint16_t>{8}));
    }
    // Version 3 frames have no known header: refused; without frames the file loads empty.
    CAnimo qa3(&m_window);
    EXPECT_EQ(loadBytes(qa3, oldForm("QA3", 2, 0, 1)), CAnimo::BAD_FILE);
    // The same object is used again after the refusal, which shows that a failed load does not
    // prevent a later one.
    EXPECT_EQ(loadBytes(qa3, oldForm("QA3", 0, 0, 1)), 0);
    EXPECT_EQ(qa3.GetNOE(), 3);
}

TEST_F(AnnFormatTest, HostileFilesAreRefusedAndLeaveTheAnimationEmpty) {
    std::unique_ptr<CAnimo> made(frames(2));
    addEvent(*made, "e", {0, 1});
    made->Author() = CXString("ab");
    const std::string good = bytesOf(*made, COMPRESSION_NONE);
    // The patches below use fixed offsets, so the size is checked first. It adds up as header 44,
    // author 4 + 2, description 4, event record 67, frame list 4, position records 60, frame
    // headers 104 and pixels 16.
    ASSERT_EQ(good.size(), 305u);
    // Overwrites in place, so the file keeps its length and the other offsets stay valid. Patches
    // that contain zero bytes need an explicit length, because a plain literal would stop at the
    // first one.
    auto patched = [&](size_t at, std::string bytes) {
        std::string s = good;
        s.replace(at, bytes.size(), bytes);
        return s;
    };
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The author's length is at 44, the event record at 54, the frame list at 121, the first
    // position record at 125 and the first frame header at 185. Inside that header the sides come
    // first, the compression kind is at 8, the stored size at 10 and the channel size at 14.
    const Case cases[] = {
        {"frame number at the frame count", patched(121, std::string("\x02\0", 2))},
        {"five channel sizes", patched(199, std::string("\x05\0", 2))},
        {"event name without its zero", patched(54, std::string(32, 'x'))},
        {"author length past the end", patched(44, "\xF0\xFF\xFF\xFF")},
        {"negative frame count", patched(4, "\xFF\xFF")},
        {"negative event count", patched(8, "\xFF\xFF")},
        {"unknown compression kind", patched(193, std::string("\x07\0", 2))},
        {"raw data shorter than the picture", patched(195, std::string("\x04\0\0\0", 4))},
        {"stored size past the end", patched(195, "\xFF\xFF\xFF\x7F")},
        {"a side above the limit", patched(185, "\xFF\x7F\xFF\x7F")},
        {"a name text with a length of 0", patched(125, std::string("\x01", 1))},
        {"unknown bit depth", patched(6, std::string("\x07\0", 2))},
        {"old form: author text above 256 bytes", [] {
             std::string s = oldForm("QAR", 1, 0, 1);
             // Offset 19 is the author's length in this form, and the bytes 01 01 00 00 make it
             // 257, one above the limit.
             s.replace(19, 4, std::string("\x01\x01\0\0", 4));
             return s;
         }()},
        {"old form: frame header past the end", oldForm("QAR", 1, 0, 1).substr(0, 60)},
        {"pak: frame number at the frame count", [] {
             Bytes b;
             b.raw(std::string("PAK\0", 4)).u16(1).zeros(384).u16(16).u16(1).zeros(17).field("J", 32).u16(1).zeros(6).u16(1).zeros(8);
             return b.s;
         }()},
        {"too short for a tag", std::string("NV")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CAnimo animo(&m_window);
        // The animation starts with an event of its own, so the counts of 0 below show that a
        // refused load clears what was there before.
        addEvent(animo, "before", {});
        EXPECT_EQ(loadBytes(animo, c.bytes), CAnimo::BAD_FILE);
        EXPECT_EQ(animo.GetNOF(), 0);
        EXPECT_EQ(animo.GetNOE(), 0);
    }
    // Every cut of the good file is refused.
    for (size_t n = 0; n < good.size(); ++n) {
        // Lengths run from 0 to 304, so even a file that lacks only the last byte of its last
        // pixel must be refused.
        CAnimo animo(&m_window);
        ASSERT_EQ(loadBytes(animo, good.substr(0, n)), CAnimo::BAD_FILE) << n;
    }
    CAnimo whole(&m_window);
    // The uncut file loads, which shows that the refusals above come from the cuts and patches.
    EXPECT_EQ(loadBytes(whole, good), 0);
}

TEST_F(AnnFormatTest, FrameSoundsAreMadeUnlessStreamed) {
    std::unique_ptr<CAnimo> made(frames(2));
    addEvent(*made, "e", {0, 1});
    made->GetFrameInfo(0, 0)->sounds = CXString("one.wav");
    // A single name must give a plain sound, and a list divided by a semicolon a CRandomSound.
    made->GetFrameInfo(0, 1)->sounds = CXString("one.wav;two.wav");
    const std::string bytes = bytesOf(*made, COMPRESSION_RLE);
    CAnimo loaded(&m_window);
    ASSERT_EQ(loadBytes(loaded, bytes), 0);
    ASSERT_NE(loaded.getFrameSound(0, 0), nullptr);
    EXPECT_EQ(dynamic_cast<CRandomSound*>(loaded.getFrameSound(0, 0)), nullptr);
    EXPECT_NE(dynamic_cast<CRandomSound*>(loaded.getFrameSound(0, 1)), nullptr);
    made->SetAnimoFlags(CAnimo::STREAMED_SOUNDS);
    CAnimo streamed(&m_window);
    // The animation is written again after the flag is set, because the loader learns of streaming
    // from the file. No sound objects may be made then.
    ASSERT_EQ(loadBytes(streamed, bytesOf(*made, COMPRESSION_RLE)), 0);
    EXPECT_EQ(streamed.getFrameSound(0, 0), nullptr);
    EXPECT_EQ(streamed.getFrameSound(0, 1), nullptr);
}

TEST_F(AnnFormatTest, ImageFileLoadsAndSavesAnimationsByTheirExtension) {
    CMediaSetup::install();
    TempDir dir;
    CurrentFolderGuard here(dir.path());
    std::unique_ptr<CAnimo> made(frames(3));
    addEvent(*made, "e", {2, 1});
    // The animation's writer takes the name as a script's: from the current folder.
    const std::string name = "pic.ANN";
    CImageFile saver(&m_window);
    EXPECT_EQ(saver.Save(made.get(), CXString(name.c_str()), COMPRESSION_RLE), CImageFile::ANIMATION);
    CImageFile loader(&m_window);
    EXPECT_EQ(loader.Load(CXString(name.c_str())), CImageFile::ANIMATION);
    auto* animo = dynamic_cast<CAnimo*>(loader.GetGraphicsObject());
    ASSERT_NE(animo, nullptr);
    EXPECT_EQ(animo->GetNOF(), 3);
    // The event lists frames 2 and 1, so its first position shows frame 2.
    EXPECT_EQ(animo->Current(), 2);  // the first event with frames, at its first position
    EXPECT_TRUE(animo->isLoaded());
    EXPECT_EQ(loader.Load(CXString((name + "x").c_str())), CImageFile::UNKNOWN);
    // An animation has no pixels of its own to write as an IMG picture: an IMG file there stays as it was.
    dir.write("pic.img", "older picture");
    // The result names the kind of file chosen by the extension and does not tell that something
    // was written.
    EXPECT_EQ(saver.Save(made.get(), CXString("pic.img"), COMPRESSION_NONE), CImageFile::IMAGE);
    EXPECT_EQ(dir.read("pic.img"), "older picture");
    CApplication::setMediaManagersMaker(&m_maker);
}

// Save takes its name as every name a script writes: "$" names from the game's folder, others from the
// current folder, and nothing outside the game's folders.
TEST_F(AnnFormatTest, SaveTakesItsNameAsScriptWritesDo) {
    TempDir dir;
    dir.makeFolder("Game/Dane");
    dir.makeFolder("Game/Dane/S1");
    // The path is shared by the whole program, so it is kept here and put back at the end of the
    // test.
    const CXString cdBefore = CWindow::getCDPath();
    CWindow::setCDPath(CXString((platform::PathResolver::instance().toWindows((dir / "Game").string()) + "\\").c_str()));
    CurrentFolderGuard here(dir / "Game" / "Dane" / "S1");
    std::unique_ptr<CAnimo> made(frames(2));
    addEvent(*made, "e", {0, 1});
    const std::string expected = bytesOf(*made, COMPRESSION_NONE);
    struct Case {
        const char* name;
        const char* written;  // where the file lands inside the folder, or null when the name is refused
    };
    // From S1, one step up stays inside the game's folder and is refused all the same; three steps
    // up would land beside it.
    const Case cases[] = {
        {"$Dane\\top.ann", "Game/Dane/top.ann"},
        {"here.ann", "Game/Dane/S1/here.ann"},
        {"..\\escaped.ann", nullptr},
        {"..\\..\\..\\escaped.ann", nullptr},
        {"C:\\escaped.ann", nullptr},
        {"\\escaped.ann", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        made->Save(CXString(c.name), COMPRESSION_NONE);
        if (c.written != nullptr) EXPECT_EQ(dir.read(c.written), expected);
    }
    // The whole temporary tree is searched, since a refused name could have landed in a folder
    // other than the one it points to.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
        EXPECT_NE(entry.path().filename(), "escaped.ann");
    EXPECT_FALSE(std::filesystem::exists("/escaped.ann"));
    CWindow::setCDPath(cdBefore);
}

// Not a check: with TANDREL_WRITE_ANN_SEEDS naming a folder, writes the fuzz target's seeds there, made by
// the engine's own writer and the byte builders above.
TEST_F(AnnFormatTest, WritesFuzzSeedsWhenAsked) {
    const char* folder = std::getenv("TANDREL_WRITE_ANN_SEEDS");
    if (folder == nullptr) GTEST_SKIP() << "TANDREL_WRITE_ANN_SEEDS not set";
    auto write = [&](const std::string& name, const std::string& bytes) {
        // A failed ASSERT inside this lambda leaves only the lambda, so the test goes on to the
        // next seed.
        FILE* f = std::fopen((std::string(folder) + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    };
    std::unique_ptr<CAnimo> rich(new CAnimo(nullptr));
    fill(*rich);
    write("rich_raw.ann", bytesOf(*rich, COMPRESSION_NONE));
    write("rich_rle.ann", bytesOf(*rich, COMPRESSION_RLE));
    std::unique_ptr<CAnimo> small(frames(2));
    addEvent(*small, "e", {0, 1}, 0, 1, 2, _annEventInfo3::PING_PONG);
    std::string nvPlus = bytesOf(*small, COMPRESSION_NONE);
    // This is 183 as in the short-header test, and it holds only while both header texts are empty
    // and the one event has two positions without texts.
    const size_t headers = 44 + 4 + 4 + 67 + 4 + 60;
    nvPlus[2] = '+';
    nvPlus.erase(headers + 52 + 32, 20);
    nvPlus.erase(headers + 32, 20);
    write("small_nvplus.ann", nvPlus);
    write("old_qar.ann", oldForm("QAR", 3, 2, 1));
    write("old_qa2.ann", oldForm("QA2", 2, 2, 2));
    Bytes pak;
    pak.raw(std::string("PAK\0", 4)).u16(1).zeros(384).u16(16).u16(1).zeros(17);
    pak.field("Jump", 32).u16(1).u16(0).zeros(2).u16(1).u16(0).u16(0).zeros(6);
    pak.u16(1).u16(1).u16(0).u16(0).u16(0).u32(2).u16(0).zeros(16).u16(7);
    write("pak.ann", pak.s);
}
