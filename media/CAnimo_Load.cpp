// Reading animation files: the current form ("NVP", "NV+", "NVI"), the "PAK"
// form and the old chunked form ("QAR", "QA2", "QA3"). Every count and
// length is checked against what is left of the file before anything is
// allocated; frame numbers must lie below the frame count; names must end
// within their field and texts within their length. A file that fails a
// check leaves the animation empty.
#include "media/CAnimo.h"

#include "core/CDamagedFile.h"
#include "core/CFile.h"
#include "core/CLittleEndian.h"
#include "media/CAnnStream.h"
#include "media/CFrame.h"
#include "media/CRandomSound.h"
#include "media/CSound4.h"
#include "shell/CWindow.h"

#include <cstring>

namespace {

constexpr int kHeader3 = 44;
constexpr int kPakHeader = 407;
// Two 16-bit offsets and 6 bytes passed over: 4 + 6 = 10.
constexpr int kPakRecord = 10;
// Two 32-bit offsets, one opacity byte and 24 bytes passed over: 8 + 1 + 24 = 33.
constexpr int kOldPos = 33;
constexpr int64_t kMaxText = 1 << 20;   // the author and description texts
constexpr int kMaxExtText = 256;

bool tagIs(const uint8_t* head, const char* tag) { return std::memcmp(head, tag, 3) == 0; }

bool knownBpp(int bpp) { return bpp == 8 || bpp == 15 || bpp == 16 || bpp == 24 || bpp == 32; }

// A text of length bytes without a terminating zero.
bool readPlainText(CAnnReader& in, int64_t length, CXString& text) {
    if (length < 0 || length > kMaxText || length > in.remaining()) {
        in.fail();
        return false;
    }
    std::string bytes(static_cast<size_t>(length), '\0');
    if (!in.bytes(bytes.data(), length)) return false;
    text = CXString(bytes.data(), static_cast<int>(length));
    return true;
}

// A text whose length counts its terminating zero, which must be its last byte.
bool readZeroText(CAnnReader& in, std::optional<CXString>& text) {
    const int64_t length = in.u32();
    // A length of 1 is valid and means an empty text, while 0 is refused because it leaves no room
    // for the terminating zero.
    if (!in.ok() || length < 1 || length > kMaxText || length > in.remaining()) {
        in.fail();
        return false;
    }
    std::string bytes(static_cast<size_t>(length), '\0');
    if (!in.bytes(bytes.data(), length) || bytes.back() != '\0') {
        in.fail();
        return false;
    }
    // Building from c_str stops at the first zero, so a zero inside the text cuts it there.
    text = CXString(bytes.c_str());
    return true;
}

// A name field of size bytes that must hold its terminating zero.
bool readName(CAnnReader& in, char* name, int size) {
    if (!in.bytes(name, size)) return false;
    // Without a zero inside the field, later code that reads the name as a C string would run past
    // its end.
    if (std::memchr(name, 0, static_cast<size_t>(size)) == nullptr) {
        in.fail();
        return false;
    }
    return true;
}

// A frame list of count frame numbers, each below frames.
bool readFrameList(CAnnReader& in, int count, int frames, std::vector<uint16_t>& list) {
    // Each number takes two bytes, so 100 frames need 200. The product is formed in 64 bits to
    // rule out overflow.
    if (int64_t{count} * 2 > in.remaining()) {
        in.fail();
        return false;
    }
    list.resize(static_cast<size_t>(count));
    for (uint16_t& frame : list) {
        frame = in.u16();
        // The loop carries on after a bad number; the failure is remembered by the reader and
        // returned at the end. With no frames in the file, a list that is not empty is refused.
        if (frame >= frames) in.fail();
    }
    return in.ok();
}

} // namespace

int CAnimo::Load(CXString name) {
    // The old content goes first, so it is lost even when the new file cannot be opened.
    Flush();
    CXObject::log((CXString("Loading file ") + name + CXString("...")).c_str(), false);
    CFile file;
    CWindow* window = CGraphicsObject::m_window;
    const bool opened = file.Open(window, name, CFile::MODE_READ | CFile::MODE_BINARY) == 0;
    if (opened && Load(&file) == 0) {
        setFilename(name);
        CXObject::log(" - Succesfull.\n", false);
        load();
        file.Close();
        Visible(true);
    } else {
        CXObject::log(" - Failed.\n", false);
        // A file that could not be opened is logged as failed but not reported as damaged.
        if (opened) CDamagedFile::report(file, name, "animation");
    }
    if (LastError() == 0) {
        m_positionInEvent = 0;
        setFileName(name);
        // The event must be chosen before SetEventFrame is called with it; playback then stands at
        // the first position of the first event that has frames.
        m_currentEvent = getFirstEvent();
        SetEventFrame(m_currentEvent, 0);
    }
    return LastError();
}

int CAnimo::Load(CFile* file) {
    Flush();
    CAnnReader in(file);
    uint8_t head[12];
    int result = BAD_FILE;
    // Twelve bytes are enough to tell the forms apart, so a shorter file is refused. Each form
    // then continues from its own place: the "NV" forms step back to the tag, "PAK" to byte 4, and
    // the old form reads on after byte 12.
    if (in.bytes(head, sizeof head)) {
        if (tagIs(head, "NVI") || tagIs(head, "NV+") || tagIs(head, "NVP")) {
            if (in.back(sizeof head)) result = Load3(in);
        } else if (tagIs(head, "PAK")) {
            // The tag and its zero byte stand before the form's header.
            if (in.back(sizeof head - 4)) result = LoadNew(in);
        } else {
            // An unknown tag gives version 0, which loadOld refuses as soon as the file claims to
            // have frames.
            const int version = tagIs(head, "QAR") ? 1 : tagIs(head, "QA2") ? 2 : tagIs(head, "QA3") ? 3 : 0;
            result = loadOld(in, version, CLittleEndian::read16(head + 4), CLittleEndian::read16(head + 6));
        }
    }
    // The reader's state is tested as well as the result, because not every read is checked where
    // it happens. Flushing drops events and frames that were already stored when the failure came.
    if (result != 0 || !in.ok()) {
        Flush();
        return BAD_FILE;
    }
    return 0;
}

// The file is read strictly in order: header, two texts, events, all frame headers, then all frame
// data. Events come before the frames, so their frame numbers are checked against the count in the
// header, not against m_frames.
int CAnimo::Load3(CAnnReader& in) {
    uint8_t head[kHeader3];
    if (!in.bytes(head, sizeof head)) return BAD_FILE;
    auto i16 = [&](int at) { return static_cast<int16_t>(CLittleEndian::read16(head + at)); };
    auto u32 = [&](int at) { return CLittleEndian::read32(head + at); };
    const bool shortHeaders = tagIs(head, "NV+");
    const int frameCount = i16(4);
    const int bpp = i16(6);
    const int eventCount = i16(8);
    // The counts are signed 16-bit values, so 0xFFFF reads as -1 and is refused. The depth matters
    // only if there are frames.
    if (frameCount < 0 || eventCount < 0 || (frameCount > 0 && !knownBpp(bpp))) return BAD_FILE;
    const uint32_t fps = u32(23);
    const uint32_t flags = u32(27);
    m_bpp = bpp;
    // The rate is unsigned in the file; values above the int range are held at 0x7FFFFFFF instead
    // of turning negative.
    m_fps = static_cast<int>(fps > 0x7FFFFFFF ? 0x7FFFFFFF : fps);
    // One field feeds two sets of flags: 0x12345678 gives 0x78 here and 0x00345600 in
    // m_animoFlags, and the top byte is dropped.
    m_flags = static_cast<int32_t>(flags & 0xFF);
    m_animoFlags = flags & 0x00FFFF00;
    m_opacity = head[31];
    m_randomFrames = static_cast<int16_t>(CLittleEndian::read16(head + 32));
    if (!readPlainText(in, in.u32(), m_author) || !readPlainText(in, in.u32(), m_description)) return BAD_FILE;

    for (int e = 0; e < eventCount; ++e) {
        auto ev = std::make_unique<Event>();
        _annEventInfo3& info = ev->info;
        if (!readName(in, info.name, _annEventInfo3::NAME_SIZE)) return BAD_FILE;
        const int count = in.u16();
        in.u32();  // where the frame list was held; the list follows
        info.loopStart = in.u16();
        info.loopEnd = in.u16();
        info.loopCount = in.u16();
        info.loopCounter = in.u16();
        info.fps = in.u32();
        info.flags = in.u32();
        info.opacity = in.u8();
        info.reserved55 = in.u16();
        info.reserved57 = in.u8();
        info.reserved58 = in.u8();
        info.reserved59 = in.u32();
        info.reserved63 = in.u32();
        if (!in.ok() || !readFrameList(in, count, frameCount, info.frames)) return BAD_FILE;
        // This covers the fixed part of the records; the texts that follow a record check their
        // own lengths.
        if (int64_t{count} * _anmFrameInfo3::RECORD_SIZE > in.remaining()) return BAD_FILE;
        for (int p = 0; p < count; ++p) {
            auto record = std::make_unique<_anmFrameInfo3>();
            // The value is used just as a sign that a text follows. The texts stand after the
            // whole fixed part, in the order name, text, sounds, so the three signs are kept until
            // then.
            const bool hasName = in.u32() != 0;
            const bool hasText = in.u32() != 0;
            record->offsetX = in.i16();
            record->offsetY = in.i16();
            record->reserved12 = in.i32();
            const bool hasSounds = in.u32() != 0;
            record->reserved20 = in.i32();
            record->opacity = in.u8();
            record->reserved25 = in.u8();
            record->reserved26 = in.u32();
            if (!in.ok()) return BAD_FILE;
            if (hasName && !readZeroText(in, record->name)) return BAD_FILE;
            if (hasText && !readZeroText(in, record->text)) return BAD_FILE;
            if (hasSounds && !readZeroText(in, record->sounds)) return BAD_FILE;
            ev->records.push_back(std::move(record));
        }
        ev->sounds.resize(static_cast<size_t>(count));
        m_events.push_back(std::move(ev));
    }

    // The smallest space the headers can take is checked before reserve, so a false count cannot
    // cause a large allocation.
    if (int64_t{frameCount} * (shortHeaders ? CFrame::HEADER_SHORT : CFrame::HEADER_LONG) > in.remaining()) return BAD_FILE;
    m_frames.reserve(static_cast<size_t>(frameCount));
    for (int f = 0; f < frameCount; ++f) {
        auto frame = std::make_shared<CFrame>(CGraphicsObject::m_window, bpp);
        if (!(shortHeaders ? frame->LoadHeaderNew(in) : frame->LoadHeaderNew2(in))) return BAD_FILE;
        m_frames.push_back(std::move(frame));
    }
    // The first frame's compression stands for the whole animation; Convert and convertToDisplay
    // go by it.
    m_compression = frameCount > 0 ? m_frames[0]->GetCompression() : COMPRESSION_NONE;
    // The budget is set up once, outside the loop, so the same variable goes to each frame's
    // LoadNew instead of a fresh limit per frame.
    int64_t budget = MAX_EXPANDED_BYTES;
    for (const auto& frame : m_frames) {
        if (!frame->LoadNew(in, budget)) return BAD_FILE;
    }
    // With STREAMED_SOUNDS set the slots stay null, and loops over the frame sounds pass over
    // them.
    if ((m_animoFlags & STREAMED_SOUNDS) == 0) makeFrameSounds();
    // This has to come after m_animoFlags was assigned from the header, which would overwrite it.
    if (!tagIs(head, "NVI")) m_animoFlags |= CURRENT_FORM;
    return 0;
}

void CAnimo::makeFrameSounds() {
    CWindow* window = CGraphicsObject::m_window;
    for (const auto& ev : m_events) {
        for (size_t p = 0; p < ev->records.size() && p < ev->sounds.size(); ++p) {
            const _anmFrameInfo3* record = ev->records[p].get();
            if (record == nullptr || !record->sounds || !record->sounds->IsString()) continue;
            // Without a window there is nothing to resolve the path against, so the recorded text
            // is used as it stands.
            const CXString path = window != nullptr ? window->GetSoundFXFullPath(*record->sounds) : *record->sounds;
            // A semicolon marks a list, such as "a.wav;b.wav", which becomes a CRandomSound; a
            // single name becomes a CSound4. The test looks at the recorded text, not at the
            // resolved path.
            if (record->sounds->Find(';') >= 0) {
                ev->sounds[p] = std::make_shared<CRandomSound>(window, path, false, true);
            } else {
                ev->sounds[p] = std::make_shared<CSound4>(window, path, false, true);
            }
        }
    }
}

int CAnimo::LoadNew(CAnnReader& in) {
    uint8_t head[kPakHeader];
    if (!in.bytes(head, sizeof head)) return BAD_FILE;
    // Offsets count from the byte after the tag and its zero, so they differ from those in Load3.
    auto i16 = [&](int at) { return static_cast<int16_t>(CLittleEndian::read16(head + at)); };
    const int frameCount = i16(0);
    int bpp = i16(386);
    if (bpp == 0) bpp = 15;
    const int eventCount = i16(388);
    if (frameCount < 0 || (frameCount > 0 && !knownBpp(bpp))) return BAD_FILE;
    // The texts are fixed fields of 128 bytes at 2 and 256 at 130, which end at 386 where the
    // depth stands. strnlen stops at the end of the field, so a text that fills it needs no
    // terminating zero.
    m_author = CXString(reinterpret_cast<const char*>(head + 2), static_cast<int>(strnlen(reinterpret_cast<const char*>(head + 2), 128)));
    m_description =
        CXString(reinterpret_cast<const char*>(head + 130), static_cast<int>(strnlen(reinterpret_cast<const char*>(head + 130), 256)));
    m_bpp = bpp;
    if (eventCount > 0) {
        for (int e = 0; e < eventCount; ++e) {
            auto ev = std::make_unique<Event>();
            _annEventInfo3& info = ev->info;
            if (!readName(in, info.name, _annEventInfo3::NAME_SIZE)) return BAD_FILE;
            const int count = in.u16();
            // This form stores one value for the loop, which serves as both its start and its end.
            info.loopStart = info.loopEnd = in.u16();
            in.skip(2);
            info.loopCount = in.u16();
            if (!in.ok() || !readFrameList(in, count, frameCount, info.frames)) return BAD_FILE;
            if (int64_t{count} * kPakRecord > in.remaining()) return BAD_FILE;
            for (int p = 0; p < count; ++p) {
                auto record = std::make_unique<_anmFrameInfo3>();
                record->offsetX = in.i16();
                record->offsetY = in.i16();
                in.skip(6);
                ev->records.push_back(std::move(record));
            }
            if (!in.ok()) return BAD_FILE;
            ev->sounds.resize(static_cast<size_t>(count));
            m_events.push_back(std::move(ev));
        }
    }
    if (int64_t{frameCount} * CFrame::HEADER_SHORT > in.remaining()) return BAD_FILE;
    m_frames.reserve(static_cast<size_t>(frameCount));
    for (int f = 0; f < frameCount; ++f) {
        auto frame = std::make_shared<CFrame>(CGraphicsObject::m_window, bpp);
        if (!frame->LoadHeaderNew(in)) return BAD_FILE;
        m_frames.push_back(std::move(frame));
    }
    m_compression = frameCount > 0 ? m_frames[0]->GetCompression() : COMPRESSION_NONE;
    int64_t budget = MAX_EXPANDED_BYTES;
    for (const auto& frame : m_frames) {
        if (!frame->LoadNew(in, budget)) return BAD_FILE;
    }
    // The standard events list the frames by number, so they can be made only now that the frames
    // are loaded.
    if (eventCount <= 0) makeStandardEvents();
    convertToDisplay();
    return 0;
}

// The chunks "EXT", "SEQ" and "POS" are optional but must come in this order. Three bytes are read
// as a tag, and if they are not the expected one the reader steps back so that the next test sees
// them again.
int CAnimo::loadOld(CAnnReader& in, int version, int frameCount, int bppCode) {
    const int bpp = GetRealBpp(bppCode);
    m_bpp = bpp;
    m_compression = version == 2 ? static_cast<_compression>(1) : version == 3 ? COMPRESSION_LZO : COMPRESSION_NONE;
    uint8_t tag[3];
    // "EXT": the author and description texts.
    if (in.remaining() >= 3 && in.bytes(tag, 3)) {
        if (tagIs(tag, "EXT")) {
            in.u32();
            for (CXString* text : {&m_author, &m_description}) {
                const int64_t length = in.u32();
                // The limit equals the size of the buffer below, so a longer text must be refused
                // before it is read.
                if (!in.ok() || length > kMaxExtText || length > in.remaining()) return BAD_FILE;
                char bytes[kMaxExtText];
                if (!in.bytes(bytes, length)) return BAD_FILE;
                *text = CXString(bytes, static_cast<int>(strnlen(bytes, static_cast<size_t>(length))));
            }
        } else if (!in.back(3)) {
            return BAD_FILE;
        }
    }
    // "SEQ": a count of positions and entries that are passed over.
    int positions = 0;
    if (in.remaining() >= 3 && in.bytes(tag, 3)) {
        if (tagIs(tag, "SEQ")) {
            // This count also sets the number of "POS" records; without a "SEQ" chunk it stays 0
            // and no records are read.
            positions = in.u16();
            in.skip(2);
            if (!in.skip(int64_t{positions} * 4)) return BAD_FILE;
        } else if (!in.back(3)) {
            return BAD_FILE;
        }
    }
    // "POS": one record per position counted by "SEQ".
    std::vector<std::unique_ptr<_anmFrameInfo3>> records;
    if (in.remaining() >= 3 && in.bytes(tag, 3)) {
        if (tagIs(tag, "POS")) {
            if (int64_t{positions} * kOldPos > in.remaining()) return BAD_FILE;
            for (int p = 0; p < positions; ++p) {
                auto record = std::make_unique<_anmFrameInfo3>();
                // Offsets take 32 bits in the file but 16 in the record, so just the low half is
                // kept: 70000 becomes 4464.
                record->offsetX = static_cast<int16_t>(in.i32());
                record->offsetY = static_cast<int16_t>(in.i32());
                record->opacity = in.u8();
                in.skip(24);
                records.push_back(std::move(record));
            }
            if (!in.ok()) return BAD_FILE;
        } else if (!in.back(3)) {
            return BAD_FILE;
        }
    }
    if (frameCount > 0 && version != 1 && version != 2) return BAD_FILE;  // no frame layout is known
    if (int64_t{frameCount} * (version == 1 ? 20 : 32) > in.remaining()) return BAD_FILE;
    m_frames.reserve(static_cast<size_t>(frameCount));
    int64_t budget = MAX_EXPANDED_BYTES;
    for (int f = 0; f < frameCount; ++f) {
        auto frame = std::make_shared<CFrame>(CGraphicsObject::m_window, bpp);
        // Here each frame's header is followed directly by its data, unlike the other two forms,
        // where all headers come first.
        if (!frame->LoadHeader(in, version, bpp) || !frame->LoadNew(in, budget)) return BAD_FILE;
        m_frames.push_back(std::move(frame));
    }
    makeStandardEvents();
    // makeStandardEvents makes three events even without frames, so the first one exists.
    Event* first = m_events[0].get();
    // The "POS" records go to the first event alone. Surplus records are dropped, and positions
    // without one keep a null record.
    for (size_t p = 0; p < records.size() && p < first->records.size(); ++p) first->records[p] = std::move(records[p]);
    convertToDisplay();
    return 0;
}

void CAnimo::makeStandardEvents() {
    m_events.clear();
    const int n = GetNOF();
    for (int e = 0; e < 3; ++e) {
        auto ev = std::make_unique<Event>();
        ev->info.setName(CXString("standard"));
        // Events 0 and 1 run forwards and event 2 backwards: with 4 frames the lists are 0, 1, 2,
        // 3 twice and then 3, 2, 1, 0.
        for (int f = 0; f < n; ++f) ev->info.frames.push_back(static_cast<uint16_t>(e == 2 ? n - 1 - f : f));
        // The records are null here, which currentOffset reads as a zero offset.
        ev->records.resize(static_cast<size_t>(n));
        ev->sounds.resize(static_cast<size_t>(n));
        m_events.push_back(std::move(ev));
    }
}

void CAnimo::convertToDisplay() {
    // Compressed frames keep the depth of the file, as do animations without a window or a known
    // screen depth.
    if (CGraphicsObject::m_window == nullptr || m_compression != COMPRESSION_NONE) return;
    const int display = screenBpp();
    if (display <= 0) return;
    for (const auto& frame : m_frames) frame->Convert(display);
    // m_bpp follows the frames, so it changes only once they have been converted.
    m_bpp = display;
}
