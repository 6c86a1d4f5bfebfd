/*
 * Keeps the shared codecs in a table indexed by format tag, with slot 0 left null, and frees their
 * decoded data.
 */
#include "media/CSoundCodec.h"

#include "core/CDataBuffer.h"
#include "media/CSoundCodec_ADPCM.h"
#include "media/CSoundCodec_PCM.h"

CSoundCodec* CSoundCodec::codecs[3] = {nullptr, nullptr, nullptr};

CSoundCodec::~CSoundCodec() {
    delete m_data;
}

void CSoundCodec::flush() {
    delete m_data;
    m_data = nullptr;
}

void CSoundCodec::init_codecs() {
    done_codecs();
    codecs[1] = new CSoundCodec_PCM();
    codecs[2] = new CSoundCodec_ADPCM();
}

void CSoundCodec::done_codecs() {
    for (CSoundCodec*& codec : codecs) {
        delete codec;
        codec = nullptr;
    }
}

CSoundCodec* CSoundCodec::getCodec(int tag) {
    // The tag is checked before it is used as an index, since it comes from the file.
    return tag == 1 || tag == 2 ? codecs[tag] : nullptr;
}
