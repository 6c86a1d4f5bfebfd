#pragma once
#include <cstdint>

class CXString;
class CMessage;

// The root of nearly every engine class: an error code, a mark for deferred
// deletion and the virtual operations that collections and hash tables use
// (hash code, equality, order, copy, text form), plus message hooks.
class CXObject {
public:
    /// An object with every field zero.
    CXObject();
    /// Copies the status, the error code and the deletion mark.
    CXObject(const CXObject& other);
    /// Copies the status, the error code and the deletion mark.
    CXObject& operator=(const CXObject& other);
    virtual ~CXObject();

    /// Whether the object is marked for deferred deletion.
    virtual bool isToDelete();
    /// Marks the object for deferred deletion.
    virtual void setToDelete();
    /// The key of the object in hash tables; here its own address.
    virtual int getHashcode();
    /// Whether the other object is equal to this one; here only the same object.
    virtual bool equals(CXObject* other);
    /// Order against another object (> 0: this after it); here 1 for the same object, else 0.
    virtual int compare(CXObject* other);
    /// A new copy of the object owned by the caller, or null when it cannot be copied.
    virtual CXObject* clone();
    /// The object's text form; here the empty string.
    virtual CXString toString();
    /// Hook for a message that arrives for the object; here nothing.
    virtual void notifyMessageReceive(CMessage* message);
    /// Processes a message and answers a code; here 0.
    virtual int processMessage(CMessage* message);

    /// Stores the error code (engine classes use negative codes).
    void setErrorCode(int code);
    /// The last error code stored.
    int LastError();

    /// The two bytes of a 16-bit number exchanged.
    static short swap_word(short value);
    /// The four bytes of a 32-bit number in reverse order.
    static int swap_dword(int value);

    /// Hands a text to the engine's log (only the development build writes one).
    void log(const char* text, bool flag);
    /// A program-wide stopwatch: a name starts it, null stops it and reports
    /// "Time spend in <name>: <n> ms." to the debugger output (and the log when flag is set).
    static void profile(const char* name, bool flag);

protected:
    uint8_t m_status;
    int m_errorCode;
    bool m_toDelete;
};

// The magnitude of a number.
int absolute(int value);

// An empty record kept for callers that create it; it does nothing.
class CMemoryDbg {
public:
    CMemoryDbg() = default;
    ~CMemoryDbg() = default;
};
