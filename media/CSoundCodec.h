#pragma once
#include "media/WAVEFORMATEX.h"

class CDataBuffer;
class CFile;

// Turns a WAV file into PCM data with its format record. The codec table
// holds one codec per format tag the engine plays: 1 PCM (copied as it is)
// and 2 Microsoft ADPCM (decoded); any other tag has none.
//
// A codec keeps the data of its last decode until the caller, having read
// it, flushes it. Main thread only.
class CSoundCodec {
public:
    /// The largest decoded sound, in bytes.
    static constexpr int MAX_DATA_BYTES = 1 << 28;

    CSoundCodec() = default;
    /// Frees the decoded data.
    virtual ~CSoundCodec();
    CSoundCodec(const CSoundCodec&) = delete;
    CSoundCodec& operator=(const CSoundCodec&) = delete;

    /// Frees the decoded data; the data buffer is null afterwards.
    virtual void flush();
    /// Decodes the whole file (from its start) into the data buffer and the format record; on failure the
    /// data buffer stays null.
    virtual void decode(CFile* file) = 0;
    /// The format of the decoded data.
    virtual WAVEFORMATEX* getDesc() = 0;
    /// The decoded data, null when nothing is decoded.
    CDataBuffer* getBufferIfc() const { return m_data; }

    /// Builds the codec table (a table already built is rebuilt).
    static void init_codecs();
    /// Deletes the codecs of the table.
    static void done_codecs();
    /// The codec of that format tag: 1 and 2 while the table is built, null for any other.
    static CSoundCodec* getCodec(int tag);

protected:
    CDataBuffer* m_data = nullptr;  // owned

private:
    static CSoundCodec* codecs[3];
};
