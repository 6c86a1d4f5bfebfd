// Writing the current animation form ("NVP") and the old form's header.
#include "media/CAnimo.h"

#include "core/CFile.h"
#include "core/CWholeFileWriter.h"
#include "media/CAnnStream.h"
#include "media/CFrame.h"
#include "shell/CPath.h"

namespace {

// A text with its terminating zero, after a length that counts it.
void writeZeroText(CAnnWriter& out, const CXString& text) {
    out.u32(static_cast<uint32_t>(text.GetLength() + 1));
    out.bytes(text.c_str(), text.GetLength());
    out.u8(0);
}

} // namespace

int CAnimo::Save(CXString name, _compression kind) {
    // The name is taken as every name a script writes: "$" names count from the game's folder, and nothing
    // lands outside the game's folders or among the engine's own files (a refused name writes nothing).
    CXString path;
    if (!CPath::resolveGameWriteName(CGraphicsObject::m_window, name, &path)) return LastError();
    // The file is replaced whole: a failed write leaves an older file as it was.
    CWholeFileWriter file(path);
    if (Save3(&file, kind) != 0) return LastError();
    file.commit();
    return LastError();
}

int CAnimo::Save(CFile* file, _compression kind) {
    if (file == nullptr) return 0;
    CAnnWriter out(file);
    out.bytes(kind == COMPRESSION_NONE ? "QAR" : kind == 1 ? "QA2" : "QA3", 3);
    out.u8(0);
    out.u16(static_cast<uint16_t>(GetNOF()));
    out.u16(static_cast<uint16_t>(GetFlagBpp(m_bpp)));
    out.zeros(4);
    return 0;
}

int CAnimo::Save3(CFile* file, _compression kind) {
    if (file == nullptr) return -1;
    // Frames go back to their stored form before they are packed for writing.
    for (const auto& frame : m_frames) frame->bringBackCompressed();
    m_lastDrawn = nullptr;
    for (const auto& frame : m_frames) frame->Compress(kind);

    CAnnWriter out(file);
    out.bytes("NVP", 3);
    out.u8(0);
    out.u16(static_cast<uint16_t>(GetNOF()));
    out.u16(static_cast<uint16_t>(m_bpp));
    out.u16(static_cast<uint16_t>(GetNOE()));
    out.zeros(12);
    out.u8(0);
    out.u32(static_cast<uint32_t>(m_fps));
    out.u32(m_animoFlags | static_cast<uint32_t>(m_flags & 0xFF));
    out.u8(m_opacity);
    out.u16(static_cast<uint16_t>(m_randomFrames));
    out.zeros(10);
    out.u32(static_cast<uint32_t>(m_author.GetLength()));
    out.bytes(m_author.c_str(), m_author.GetLength());
    out.u32(static_cast<uint32_t>(m_description.GetLength()));
    out.bytes(m_description.c_str(), m_description.GetLength());

    for (const auto& ev : m_events) {
        const _annEventInfo3& info = ev->info;
        out.bytes(info.name, _annEventInfo3::NAME_SIZE);
        out.u16(static_cast<uint16_t>(info.frameCount()));
        out.u32(info.frames.empty() ? 0 : 1);
        out.u16(info.loopStart);
        out.u16(info.loopEnd);
        out.u16(info.loopCount);
        out.u16(info.loopCounter);
        out.u32(info.fps);
        out.u32(info.flags);
        out.u8(info.opacity);
        out.u16(info.reserved55);
        out.u8(info.reserved57);
        out.u8(info.reserved58);
        out.u32(info.reserved59);
        out.u32(info.reserved63);
        for (uint16_t frame : info.frames) out.u16(frame);
        // Every position is written with a record; one without gets the defaults.
        const _anmFrameInfo3 defaults;
        for (size_t p = 0; p < info.frames.size(); ++p) {
            const _anmFrameInfo3* record = p < ev->records.size() && ev->records[p] != nullptr ? ev->records[p].get() : &defaults;
            out.u32(record->name ? 1 : 0);
            out.u32(record->text ? 1 : 0);
            out.u16(static_cast<uint16_t>(record->offsetX));
            out.u16(static_cast<uint16_t>(record->offsetY));
            out.u32(static_cast<uint32_t>(record->reserved12));
            out.u32(record->sounds ? 1 : 0);
            out.u32(static_cast<uint32_t>(record->reserved20));
            out.u8(record->opacity);
            out.u8(record->reserved25);
            out.u32(record->reserved26);
            if (record->name) writeZeroText(out, *record->name);
            if (record->text) writeZeroText(out, *record->text);
            if (record->sounds) writeZeroText(out, *record->sounds);
        }
    }
    // Each header names the form its frame's data is held in, which the packing may have left as it was.
    for (const auto& frame : m_frames) frame->SaveHeaderNew(out, frame->GetCompression());
    for (const auto& frame : m_frames) frame->SaveNew(out, frame->GetCompression());
    return out.flush() ? 0 : -1;
}
