#pragma once
#include "script/CMC_Object.h"

#include <cstdint>

class CConfig;
class CMC_ObjectsContainer;
class CMC_VariableSender;
class CMElement;
class CXArchive;

// The base of the script objects that hold one value (INTEGER, STRING, BOOL,
// DOUBLE, and later EXPRESSION and STRUCTURE). Beside the common object it
// keeps the value's slot in the temporary pools, the TOINI flag (the value
// lives in the game's ini file under the container's name and its own) and
// the NETNOTIFY flag (every change goes to the other players), fires the
// events ONCHANGED, ONBRUTALCHANGED and ONNETCHANGE, and declares the value
// operations through which runners, expressions, arrays and pools handle any
// value without knowing its type.
//
// Every operation that takes another value converts it with that value's
// convert; a conversion of a pooled value releases the source, and the
// operations release the converted copies they made. An operand that cannot
// be converted (a missing one, or one of another kind) leaves the value as it
// is.
class CMC_Variable : public CMC_Object {
public:
    /// Positions of the value events in the event list.
    enum Event { ONINIT = 0, ONDONE = 1, ONSIGNAL = 2, ONCHANGED = 3, ONBRUTALCHANGED = 4, ONNETCHANGE = 5 };
    /// The operator numbers of calculate.
    enum Operator { ADD = 1, SUB = 2, MUL = 3, DIV = 4, MOD = 5 };

    /// A variable of no pool (index -1), TOINI and NETNOTIFY off.
    CMC_Variable(const CXString& name, int type);
    /// A pool member at that index (used only by the pools).
    CMC_Variable(const CXString& name, int type, int poolIndex);
    /// A variable of a definition: reads TOINI and NETNOTIFY (TOINI implies NETNOTIFY), then binds the
    /// element's events.
    CMC_Variable(CMC_ObjectsContainer* container, CMElement* element, int type);
    ~CMC_Variable() override;

    using CMC_Object::clone;
    using CMC_Object::equals;

    /// The slot in the pool of its kind (the ring's size and up for extras), or -1 for a variable of no pool.
    int getId() const { return m_poolIndex; }
    /// Whether the value is kept in the game's ini file.
    bool isToIni() const { return m_toIni; }
    /// Whether changes are sent to the other players.
    bool isNetNotify() const { return m_netNotify; }

    /// This value.
    CMC_Variable* asVariable() override { return this; }
    /// The value comparison (sorting uses it); an object that is no value gives the type's no-conversion result.
    int compare(CXObject* other) override;
    /// The value's text form (also the text of specific events and of the ini entry).
    CXString toString() override = 0;
    /// The ini load (TOINI), then the common initialisation that fires ONINIT.
    void init() override;
    /// ONINIT, ONDONE, ONSIGNAL, ONCHANGED, ONBRUTALCHANGED, ONNETCHANGE.
    CXString** getBehavioursList() override;
    /// The common head, the TOINI and NETNOTIFY bytes, then the type's value and default.
    void serialize(CXArchive* archive) override;

    /// Takes the source's value converted to this type; notifies whether it differs. Nothing here.
    virtual void set(CMC_Variable* source);
    /// Sets the type's zero value; notifies whether it differed.
    virtual void clear() = 0;
    /// The SWITCH operation: the value becomes second's when it equals first's, else first's.
    virtual void swap(CMC_Variable* first, CMC_Variable* second) = 0;
    /// Adds one (BOOL toggles); notifies a change.
    virtual void inc() = 0;
    /// Subtracts one (BOOL toggles); notifies a change.
    virtual void dec() = 0;
    /// Whether the other value, converted to this type, is equal; false without a conversion.
    virtual bool equals(CMC_Variable* other) = 0;
    /// 0 equal, -1 this is less, 1 greater; the type's fixed result without a conversion.
    virtual int compare(CMC_Variable* other) = 0;
    /// The value as the given type: itself for its own type, a pooled value for another basic type
    /// (a pooled source is released first), null otherwise.
    virtual CMC_Variable* convert(int type) = 0;
    /// A pooled value of this type holding this value, the operator and the other value; the other value
    /// is released; this value does not change.
    virtual CMC_Variable* calculate(CMC_Variable* other, int op) = 0;
    /// Fires the change events, writes the ini entry and mirrors to the network.
    virtual void onChange(bool changed);
    /// Applies a value received from another player without sending it back.
    virtual void onNetChange(CMC_Variable* received);
    /// The default becomes the source converted to this type; no event.
    virtual void setDefault(CMC_Variable* source) = 0;
    /// For a TOINI variable: the value becomes the default and a change is notified.
    virtual void resetINI() = 0;
    /// The size in bytes of the network buffer form.
    virtual int getBufferLen() = 0;
    /// Writes the network buffer form when it fits the capacity; the bytes written, else 0.
    virtual int netstore(uint8_t* buffer, int capacity) = 0;
    /// Reads the value from a network buffer form of that length; false (value unchanged) when the
    /// payload does not hold a whole value; no event.
    virtual bool netrestore(const uint8_t* buffer, int length) = 0;
    /// Writes the archive form: the int32 type id, then the value.
    virtual void store(CXArchive* archive) = 0;
    /// Reads the value part of the archive form; no event.
    virtual void restore(CXArchive* archive) = 0;
    /// Sets the value from its text form; no event. Nothing here.
    virtual void fromString(const CXString& text);

    /// Whether a statement operand is a number: '-' or a digit first, "0" followed only by '.', then
    /// digits and points.
    static bool isNumber(const CXString& text);
    /// The pooled temporary for a literal operand: quoted text, INTEGER, DOUBLE, BOOL or STRING.
    static CMC_Variable* resolve(const CXString& text);

    /// The game's ini file (set by the engine application; null while there is none).
    static CConfig* getGameIni();
    /// Sets the game's ini file (not owned).
    static void setGameIni(CConfig* ini);

protected:
    /// Writes or reads the type's value and default after the head (serialize).
    virtual void serializeValue(CXArchive* archive) = 0;
    /// The other value converted to the type, with a flag telling whether the caller must release it.
    CMC_Variable* converted(CMC_Variable* other, int type, bool* made);
    /// Releases a converted copy that converted made.
    static void release(CMC_Variable* copy, bool made);
    /// converted, checked to be of the class T (the class of the type number); null (nothing left to
    /// release) when it is not.
    template <typename T>
    T* convertedTo(CMC_Variable* other, int type, bool* made) {
        CMC_Variable* copy = converted(other, type, made);
        // Only T is made with its type number: the number is checked rather than a dynamic_cast.
        T* typed = copy != nullptr && copy->getType() == type ? static_cast<T*>(copy) : nullptr;
        if (copy != nullptr && typed == nullptr) {
            release(copy, *made);
            *made = false;
        }
        return typed;
    }
    /// Fires the specific form EVENT^value, and the generic form when nothing is bound to the specific one.
    void fireWithValue(const char* event);
    /// The ini section of the variable: the owner container's name (empty without one).
    CXString iniSection();

private:
    int m_poolIndex;
    bool m_toIni;
    bool m_netNotify;

    // The object named so in the container chain that can send now, or null.
    CMC_VariableSender* readySender(const char* name);

    static CConfig* s_gameIni;
};
