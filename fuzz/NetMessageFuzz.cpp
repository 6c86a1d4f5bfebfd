// What another player sends: a byte stream cut back into messages. Byte 0
// gives n (its remainder of 9); the next n bytes are the sizes of the pieces
// the stream arrives in (each plus one, taken in turn; n = 0: all at once);
// the rest is the stream. Every message that comes out is read by every
// reader with every accessor, and file responses and data go to a file
// receiver holding three transfers (ids 1 to 3).
#include "core/CXArray.h"
#include "net/CFileReceiver_Entry.h"
#include "net/CFileReceiver_Listener.h"
#include "net/CFileReceiver_Manager.h"
#include "net/CMessageStack.h"
#include "net/CNetFileMessages.h"
#include "net/CNetGameMessages.h"
#include "net/CNetLimits.h"
#include "net/CXSocket.h"
#include "script/CMC_Object.h"
#include "script/CMC_Variable.h"
#include "script/CMC_VariableFactory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

volatile std::size_t sink;

std::size_t u(long value) { return static_cast<std::size_t>(value); }  // wraps, never overflows

void touch(const char* text) { sink = sink + std::strlen(text); }

void touch(const CXString& text) {
    sink = sink + std::strlen(text.c_str()) + static_cast<std::size_t>(text.GetLength());
}

// Takes every finished file (nothing is written to the disk) and reads it whole.
struct Taker : CFileReceiver_Listener {
    bool onFileReceived(CFileReceiver_Entry* entry) override {
        if (!entry->isComplete() || entry->getReceived() != entry->getExpectedSize()) std::abort();
        unsigned sum = 0;
        for (int i = 0; i < entry->getExpectedSize(); ++i) sum += static_cast<unsigned char>(entry->getContents()[i]);
        sink = sink + sum;
        return true;
    }
};

void readAll(CNetMessage* message) {
    const CXString sender("peer");
    sink = sink + static_cast<std::size_t>(message->getType()) + static_cast<std::size_t>(message->getBufferLen());
    {
        CNetCmdMessage m(sender, message);
        touch(m.getCommand());
        if (CXArray* params = m.getParams()) {
            for (int i = 0; i < params->getSize(); ++i) touch(*static_cast<CXString*>((*params)[i]));
        }
    }
    {
        CNetVariableMessage m(sender, message);
        touch(m.getVariableName());
        sink = sink + m.getVariableType() + static_cast<std::size_t>(m.getValueLength());
        if (CMC_Variable* value = m.getVariable()) {
            touch(value->toString());
            CMC_Object::flush(value, false);
        }
    }
    touch(CNetBehaviourMessage(sender, message).getCode());
    touch(CNetTextMessage(sender, message).getText());
    touch(CNetHelloMessage(sender, message).getName());
    {
        CNetPingMessage m(sender, message);
        sink = sink + u(m.getTime()) + m.isResponse();
        CNetPingMessage answer(sender, message, true);
        if (message->getType() == CNetMessage::PING && !answer.isResponse()) std::abort();
    }
    {
        CNetFileRequestMessage m(sender, message);
        sink = sink + u(m.getId()) + u(m.getReserved());
        touch(m.getFolder());
        touch(m.getSubFolder());
        touch(m.getFileName());
    }
    {
        CNetFileResponseMessage m(sender, message);
        sink = sink + u(m.getFirst()) + u(m.getSecond()) + u(m.getThird()) + u(m.getFourth());
    }
    {
        CNetFileDataMessage m(sender, message);
        sink = sink + u(m.getFirst()) + u(m.getSecond()) + u(m.getThird()) + u(m.getFourth());
        if (const char* block = m.getData()) {
            for (int i = 0; i < m.getBlockLength(); ++i) sink = sink + static_cast<unsigned char>(block[i]);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    CMC_VariableFactory::initialize();
    std::atexit([] { CMC_VariableFactory::done(); });
    CNetLimits::current().maxFileSize = 1 << 20;  // files as large as a message at most
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::size_t pieces = data[0] % 9;
    if (size < 1 + pieces) return 0;
    const uint8_t* sizes = data + 1;
    // An exact copy of the stream, so that a read past it is caught.
    const std::vector<char> stream(data + 1 + pieces, data + size);

    static CXSocket socket(nullptr);  // never connected: requests go nowhere
    Taker taker;
    CFileReceiver_Manager::unique_id = 0;
    CFileReceiver_Manager receiver(&taker);
    for (int i = 0; i < 3; ++i) receiver.add_file(&socket, CXString("f"), CXString("s"), CXString("n"));

    CMessageStack stack(&socket);
    std::size_t at = 0;
    for (std::size_t turn = 0; at < stream.size(); ++turn) {
        std::size_t piece = pieces == 0 ? stream.size() : std::size_t{sizes[turn % pieces]} + 1;
        if (piece > stream.size() - at) piece = stream.size() - at;
        stack.push(stream.data() + at, static_cast<int>(piece));
        at += piece;
        while (CNetMessage* raw = stack.get()) {
            std::unique_ptr<CNetMessage> message(raw);
            if (message->getHandle() != &socket || message->getBufferLen() < CNetMessage::HEADER_LENGTH) std::abort();
            readAll(message.get());
            receiver.received(message.get());
        }
        if (stack.isBroken()) break;
    }
    receiver.tick();
    CMC_VariableFactory::clearPool();
    return 0;
}
