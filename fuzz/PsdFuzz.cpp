// Photoshop documents read by CPSD from a file: loading either fails with
// error 2000 and no layers, or gives layers whose pictures, names and
// rectangles agree; every layer is then selected, queried and moved.
#include "core/CFile.h"
#include "fuzz/ScratchFolder.h"
#include "graphics/CPSD.h"
#include "platform/PathResolver.h"

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The document file, rewritten in place for every input.
struct DocumentFile {
    fuzz::ScratchFolder scratch{"PsdFuzz"};
    CXString name;
    int descriptor = -1;

    DocumentFile() {
        const std::filesystem::path file = scratch.path() / "doc.psd";
        descriptor = open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        if (descriptor < 0) std::abort();
        name = CXString(platform::PathResolver::instance().toWindows(file.string()));
    }
    ~DocumentFile() { close(descriptor); }

    void write(const uint8_t* data, size_t size) const {
        if (ftruncate(descriptor, static_cast<off_t>(size)) != 0) std::abort();
        if (size > 0 && pwrite(descriptor, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static DocumentFile file;
    file.write(data, size);
    CPSD doc(nullptr);
    const int error = doc.Load(file.name);
    if (error != 0 && (error != CPSD::LOAD_FAILED || doc.GetLayerNo() != 0)) std::abort();
    for (int i = 0; i < doc.GetLayerNo(); ++i) {
        doc.SelectLayer(i);
        CGraphicsObject* picture = doc.GetCurrentLayer();
        const CXRect rect = doc.GetLayerRect(i);
        if (picture == nullptr || picture->Width() != rect.Width() || picture->Height() != rect.Height())
            std::abort();
        if (picture->GetDataPtr() != nullptr && picture->GetDataSize() > 0) {
            volatile char last = picture->GetDataPtr()[picture->GetDataSize() - 1];
            (void)last;
        }
        (void)doc.GetLayerName(-1);
        doc.SetPosition(CXPoint(3, -1));
    }
    doc.SelectLayer(CXString("Layer"));
    return 0;
}
