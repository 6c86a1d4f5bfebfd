#pragma once
#include "net/CNetMessage.h"

class CMC_Behaviour;
class CMC_Variable;
class CXArray;

// The messages of play: command (kind 1), variable (2), behaviour (3),
// text (5), ping (6) and hello (7). Each has a writer, which lays down the
// whole wire form at once, and a reader, which copies a received raw
// message and decodes what its accessors give.

// Kind 1: a command name and its parameter texts.
class CNetCmdMessage : public CNetMessage {
public:
    /// Writer: the name and a copy of each CXString* of the array (null: no parameters).
    CNetCmdMessage(CXSocket* socket, const CXString& command, CXArray* params);
    /// Reader.
    CNetCmdMessage(const CXString& sender, CNetMessage* raw);
    /// Frees the parameter list and its texts.
    ~CNetCmdMessage() override;

    /// A copy of the command name.
    CXString getCommand() const { return m_command; }
    /// The parameters (CXString*), or null when there are none; owned by the message.
    CXArray* getParams() const { return m_params; }

private:
    void freeParams();

    CXString m_command;
    CXArray* m_params = nullptr;
};

// Kind 2: a variable's name and its network form.
class CNetVariableMessage : public CNetMessage {
public:
    /// Writer: the variable's name and its netstore bytes.
    CNetVariableMessage(CXSocket* socket, CMC_Variable* variable);
    /// Reader.
    CNetVariableMessage(const CXString& sender, CNetMessage* raw);

    /// The name at offset 8.
    const char* getVariableName() const { return textAt(HEADER_LENGTH); }
    /// The value's type number, or 0 when the value part is shorter than one.
    uint32_t getVariableType() const;
    /// The number of bytes of the value part.
    int getValueLength() const { return m_length - m_valueOffset; }
    /// A pooled value made from the value part (the caller hands it back with CMC_Object::flush), or null.
    CMC_Variable* getVariable() const;

private:
    int m_valueOffset = 0;
};

// Kind 3: a behaviour's code.
class CNetBehaviourMessage : public CNetMessage {
public:
    /// Writer of a code text.
    CNetBehaviourMessage(CXSocket* socket, const CXString& code);
    /// Writer of a behaviour's code.
    CNetBehaviourMessage(CXSocket* socket, CMC_Behaviour* behaviour);
    /// Reader.
    CNetBehaviourMessage(const CXString& sender, CNetMessage* raw);
    /// The code at offset 8.
    const char* getCode() const { return textAt(HEADER_LENGTH); }
};

// Kind 5: a text.
class CNetTextMessage : public CNetMessage {
public:
    /// Writer.
    CNetTextMessage(CXSocket* socket, const CXString& text);
    /// Reader.
    CNetTextMessage(const CXString& sender, CNetMessage* raw);
    /// The text at offset 8.
    const char* getText() const { return textAt(HEADER_LENGTH); }
};

// Kind 6: a ping of 1024 bytes, request (flag 0) or response (flag 1).
class CNetPingMessage : public CNetMessage {
public:
    /// Writer of a request carrying the time.
    CNetPingMessage(CXSocket* socket, long time);
    /// Reader.
    CNetPingMessage(const CXString& sender, CNetMessage* raw);
    /// Reader that sets the flag: 1 for a response, 0 otherwise.
    CNetPingMessage(const CXString& sender, CNetMessage* raw, bool response);
    /// The time at offset 8.
    long getTime() const { return intAt(8); }
    /// Whether the flag is 1.
    bool isResponse() const { return intAt(12) == 1; }
};

// Kind 7: the player's name.
class CNetHelloMessage : public CNetMessage {
public:
    /// Writer.
    CNetHelloMessage(CXSocket* socket, const CXString& name);
    /// Reader.
    CNetHelloMessage(const CXString& sender, CNetMessage* raw);
    /// The name at offset 8.
    const char* getName() const { return textAt(HEADER_LENGTH); }
};
