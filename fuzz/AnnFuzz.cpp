// Bytes as an animation file through the reader of every form ("NVP", "NV+",
// "NVI", "PAK", the old chunked form); what loads is played through every
// event and position, drawn into a small picture, written again by the
// writer and read back, which must succeed.
#include "core/CWholeFileWriter.h"
#include "fuzz/MemoryFile.h"
#include "graphics/CGraphicsObject.h"
#include "media/CAnimo.h"
#include "media/CFrame.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CAnimo animo(nullptr);
    {
        fuzz::MemoryFile file(data, size);
        if (animo.Load(&file) != 0) return 0;
    }
    CGraphicsObject screen(nullptr, CXSize(16, 16), 16);
    for (int e = 0; e < animo.GetNOE() && e < 8; ++e) {
        animo.Play(e, 0, 0);
        for (int step = 0; step < 12 && animo.IsPlaying(); ++step) {
            animo.Next();
            animo.redraw(&screen);
        }
        animo.SetDirection(1);
        for (int step = 0; step < 4 && animo.IsPlaying(); ++step) animo.Prev();
        animo.SetDirection(0);
        animo.Stop();
    }
    animo.playReverse(animo.GetEventName(0), -1);
    CWholeFileWriter out(CXString("unused.ann"));
    if (animo.Save3(&out, COMPRESSION_RLE) != 0) std::abort();
    CAnimo again(nullptr);
    fuzz::MemoryFile written(reinterpret_cast<const uint8_t*>(out.data().data()), out.data().size());
    if (again.Load(&written) != 0 || again.GetNOF() != animo.GetNOF() || again.GetNOE() != animo.GetNOE()) std::abort();
    return 0;
}
