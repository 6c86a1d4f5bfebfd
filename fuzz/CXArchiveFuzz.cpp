// Binary forms as the engine reads them: arbitrary bytes through every read
// primitive of the archive, in an order the bytes themselves choose (each
// read is preceded by one byte naming it). Reads must stay inside the data,
// allocate no more than the data holds, and never crash.
#include "core/CFile_Stream.h"
#include "core/CXArchive.h"
#include "core/CXRect.h"
#include "core/CXString.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<char> bytes(data, data + size);
    CFile_Stream file(bytes.data(), static_cast<int>(bytes.size()));
    CXArchive archive(&file, false);

    for (int step = 0; step < 4096 && !archive.failed(); ++step) {
        unsigned char op = 0;
        archive >> &op;
        if (archive.failed()) break;
        switch (op % 13) {
            case 0: { int v; archive >> &v; break; }
            case 1: { uint32_t v; archive >> &v; break; }
            case 2: { int64_t v; archive >> &v; break; }
            case 3: { bool v; archive >> &v; break; }
            case 4: { double v; archive >> &v; break; }
            case 5: { char v; archive >> &v; break; }
            case 6: { unsigned char v; archive >> &v; break; }
            case 7: {
                CXString s;
                archive >> &s;
                if (s.GetLength() > static_cast<int>(size)) std::abort();
                break;
            }
            case 8: {
                char* text = nullptr;
                archive >> &text;
                if (text == nullptr || std::strlen(text) > size) std::abort();
                delete[] text;
                break;
            }
            case 9: { CXRect r; archive >> &r; break; }
            case 10: {
                CXString s;
                archive.readShortString(&s);
                if (s.GetLength() > 255) std::abort();
                break;
            }
            case 11: {
                CXString s;
                archive.FRead(s);
                if (s.GetLength() > CXArchive::MAX_WORD) std::abort();
                break;
            }
            default: {
                // A count read from the data, used the way loaders use one: bounded by what remains.
                int count = 0;
                archive >> &count;
                for (int i = 0; i < count && !archive.failed(); ++i) {
                    int v;
                    archive >> &v;
                }
                break;
            }
        }
        if (file.Tell() < 0 || file.Tell() > file.Length()) std::abort();
    }
    return 0;
}
