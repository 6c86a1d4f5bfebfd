/*
 * Writes and reads the messages of play, most of which are a header and one text. Writers measure
 * the whole payload before allocate, because the buffer never grows afterwards, and a refused
 * length leaves the message without a buffer. Readers work on their own copy of the raw message:
 * commands are decoded into separate strings at once, while the other kinds are read from the
 * buffer when an accessor is called.
 */
#include "net/CNetGameMessages.h"

#include "core/CLittleEndian.h"
#include "core/CXArray.h"
#include "script/CMC_Behaviour.h"
#include "script/CMC_Variable.h"
#include "script/CMC_VariableFactory.h"

namespace {

// A message of one text after the header.
int64_t textLength(const CXString& text) { return CNetMessage::HEADER_LENGTH + int64_t{text.GetLength()} + 1; }

} // namespace

// The parameters are copied first because their lengths belong to the total. Command "go" with "a"
// and "bc" takes 8 + 3 + 2 + 3 = 16 bytes. If allocate refuses, the copies stay in m_params until
// the destructor frees them.
CNetCmdMessage::CNetCmdMessage(CXSocket* socket, const CXString& command, CXArray* params)
    : CNetMessage(socket), m_command(command) {
    int64_t length = textLength(command);
    int count = params != nullptr ? params->getSize() : 0;
    if (count > 0) {
        m_params = new CXArray(count, 0.75f);
        for (int i = 0; i < count; ++i) {
            auto* text = static_cast<CXString*>(params->at(i));
            // A null entry becomes an empty text of one zero byte, so later parameters keep their
            // positions.
            auto* copy = new CXString(text != nullptr ? *text : CXString());
            m_params->add(copy);
            length += copy->GetLength() + 1;
        }
    }
    if (!allocate(COMMAND, length)) return;
    int offset = putText(HEADER_LENGTH, command);
    for (int i = 0; i < count; ++i) offset = putText(offset, *static_cast<CXString*>(m_params->at(i)));
}

CNetCmdMessage::CNetCmdMessage(const CXString& sender, CNetMessage* raw) : CNetMessage(sender, raw) {
    int offset = 0;
    m_command = CXString(textAt(HEADER_LENGTH, &offset));
    // A command that ends the message has no parameters, and m_params stays null instead of
    // pointing to an empty array.
    if (offset < 0 || offset >= m_length) return;
    m_params = new CXArray(101, 0.75f);
    // Each round moves on by at least one byte, since even an empty text has its zero byte, so the
    // loop ends.
    while (offset >= 0 && offset < m_length) {
        int next = 0;
        const char* text = textAt(offset, &next);
        if (next < 0) break;  // a parameter without its end is not taken
        m_params->add(new CXString(text));
        offset = next;
    }
}

CNetCmdMessage::~CNetCmdMessage() { freeParams(); }

void CNetCmdMessage::freeParams() {
    if (m_params == nullptr) return;
    // The texts are deleted through their own type before the array holding their pointers goes.
    for (int i = 0; i < m_params->getSize(); ++i) delete static_cast<CXString*>(m_params->at(i));
    delete m_params;
    m_params = nullptr;
}

CNetVariableMessage::CNetVariableMessage(CXSocket* socket, CMC_Variable* variable) : CNetMessage(socket) {
    CXString name = variable != nullptr ? variable->getName() : CXString();
    int value = variable != nullptr ? variable->getBufferLen() : 0;
    if (value < 0) value = 0;
    if (!allocate(VARIABLE, textLength(name) + value)) return;
    // The value starts right after the name's zero byte: at 11 for the name "hp".
    m_valueOffset = putText(HEADER_LENGTH, name);
    if (value > 0) {
        int written = variable->netstore(reinterpret_cast<uint8_t*>(m_buffer.get()) + m_valueOffset, value);
        // Length 0 is below the header length, so allocate drops the buffer and sets m_length to
        // 0. getValueLength then turns negative, and the value accessors give 0 or null.
        if (written != value) allocate(VARIABLE, 0);  // a value that does not write itself is not sent
    }
}

CNetVariableMessage::CNetVariableMessage(const CXString& sender, CNetMessage* raw) : CNetMessage(sender, raw) {
    int next = 0;
    textAt(HEADER_LENGTH, &next);
    // A name without an end leaves a value part of length 0.
    m_valueOffset = next < 0 ? m_length : next;
}

uint32_t CNetVariableMessage::getVariableType() const {
    // The type number fills the first four bytes of the value, so fewer cannot be read.
    if (getValueLength() < 4) return 0;
    return CLittleEndian::read32(reinterpret_cast<const uint8_t*>(m_buffer.get()) + m_valueOffset);
}

CMC_Variable* CNetVariableMessage::getVariable() const {
    if (getValueLength() < 4) return nullptr;
    return CMC_VariableFactory::netrestore(reinterpret_cast<const uint8_t*>(m_buffer.get()) + m_valueOffset,
                                           getValueLength());
}

CNetBehaviourMessage::CNetBehaviourMessage(CXSocket* socket, const CXString& code) : CNetMessage(socket) {
    if (allocate(BEHAVIOUR, textLength(code))) putText(HEADER_LENGTH, code);
}

CNetBehaviourMessage::CNetBehaviourMessage(CXSocket* socket, CMC_Behaviour* behaviour)
    : CNetBehaviourMessage(socket, behaviour != nullptr ? behaviour->getCode() : CXString()) {}

CNetBehaviourMessage::CNetBehaviourMessage(const CXString& sender, CNetMessage* raw) : CNetMessage(sender, raw) {}

CNetTextMessage::CNetTextMessage(CXSocket* socket, const CXString& text) : CNetMessage(socket) {
    if (allocate(TEXT, textLength(text))) putText(HEADER_LENGTH, text);
}

CNetTextMessage::CNetTextMessage(const CXString& sender, CNetMessage* raw) : CNetMessage(sender, raw) {}

CNetPingMessage::CNetPingMessage(CXSocket* socket, long time) : CNetMessage(socket) {
    if (!allocate(PING, PING_LENGTH)) return;
    // Only 32 bits of the time travel, even where long is wider.
    putInt(8, static_cast<int32_t>(time));
    putInt(12, 0);
}

CNetPingMessage::CNetPingMessage(const CXString& sender, CNetMessage* raw) : CNetMessage(sender, raw) {}

CNetPingMessage::CNetPingMessage(const CXString& sender, CNetMessage* raw, bool response)
    : CNetMessage(sender, raw) {
    // Changes the flag in this copy only. The raw message keeps its own, and the time at offset 8
    // stays as received, so a response echoes the request's time.
    putInt(12, response ? 1 : 0);
}

CNetHelloMessage::CNetHelloMessage(CXSocket* socket, const CXString& name) : CNetMessage(socket) {
    if (allocate(HELLO, textLength(name))) putText(HEADER_LENGTH, name);
}

// Nothing is decoded here: getName looks into the copied buffer, so its pointer must not outlive
// the message.
CNetHelloMessage::CNetHelloMessage(const CXString& sender, CNetMessage* raw) : CNetMessage(sender, raw) {}
