/*
 * Implements what the value types have in common: change notification, the ini entry, network
 * mirroring and the reading of literal operands. A type's set is expected to end in onChange,
 * which fires the events first and then stores and sends the value that is left. init and
 * onNetChange feed outside values through that same set. Temporaries come from CMC_VariableFactory
 * and are given back to it, and one static ini file serves all variables.
 */
#include "script/CMC_Variable.h"

#include "core/CConfig.h"
#include "core/CXArchive.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_RefreshSink.h"
#include "script/CMC_VariableFactory.h"
#include "script/CMC_VariableSender.h"
#include "script/CMElement.h"

CConfig* CMC_Variable::s_gameIni = nullptr;

CMC_Variable::CMC_Variable(const CXString& name, int type)
    : CMC_Object(name, type), m_poolIndex(-1), m_toIni(false), m_netNotify(false) {}

CMC_Variable::CMC_Variable(const CXString& name, int type, int poolIndex)
    : CMC_Object(name, type), m_poolIndex(poolIndex), m_toIni(false), m_netNotify(false) {}

CMC_Variable::CMC_Variable(CMC_ObjectsContainer* container, CMElement* element, int type)
    : CMC_Object(container, element, type), m_poolIndex(-1), m_toIni(false), m_netNotify(false) {
    if (element != nullptr) {
        m_toIni = element->getPropertyBoolValue(CXString("TOINI"));
        // A value kept in the ini file is mirrored to the other players as well.
        m_netNotify = m_toIni || element->getPropertyBoolValue(CXString("NETNOTIFY"));
    }
    initializeBehaviours(container, element);
}

CMC_Variable::~CMC_Variable() = default;

// An object that is not a variable becomes null here, and the typed compare decides what that
// means.
int CMC_Variable::compare(CXObject* other) { return compare(dynamic_cast<CMC_Variable*>(other)); }

void CMC_Variable::init() {
    if (m_toIni && s_gameIni != nullptr) {
        CXString stored = s_gameIni->GetString(iniSection(), getName());
        if (stored.IsString()) {
            // Through a STRING and set, so the text is converted and the change notified.
            CMC_Variable* text = CMC_VariableFactory::alloc(CMC_ObjectTypes::STRING);
            // Null when the STRING pool has not been built; the variable then keeps its current
            // value.
            if (text != nullptr) {
                // fromString raises no event on the temporary, so only the set that follows
                // notifies anyone.
                text->fromString(stored);
                set(text);
                // If the conversion inside set has already released the temporary, this call
                // changes nothing, because the factory acts only on taken members.
                CMC_VariableFactory::free(text);
            }
        } else {
            // With no stored text, the current value is written, so the entry exists for the next
            // start.
            s_gameIni->PutString(iniSection(), getName(), toString());
        }
    }
    // Kept last so that an ONINIT behaviour sees the value loaded from the ini file.
    CMC_Object::init();
}

CXString** CMC_Variable::getBehavioursList() {
    // The order must match the Event enum, whose numbers are positions in this list: ONCHANGED is
    // 3 and stands fourth.
    return newEventList({"ONINIT", "ONDONE", "ONSIGNAL", "ONCHANGED", "ONBRUTALCHANGED", "ONNETCHANGE"});
}

// The order of head, two flags and value is the archive's layout. Both branches must keep it, or
// data already stored would be read into the wrong fields.
void CMC_Variable::serialize(CXArchive* archive) {
    if (archive == nullptr) return;
    CMC_Object::serialize(archive);
    if (archive->isStoring()) {
        *archive << m_toIni << m_netNotify;
    } else {
        *archive >> &m_toIni >> &m_netNotify;
    }
    serializeValue(archive);
}

void CMC_Variable::set(CMC_Variable* source) {}

void CMC_Variable::fromString(const CXString& text) {}

void CMC_Variable::onChange(bool changed) {
    // The development edition's Variables window follows the value it shows.
    if (CMC_RefreshSink* sink = CMC_RefreshSink::get()) sink->onVariableChanged(this);
    // Fires even when the value stayed the same, such as 5 set to 5; everything after the next
    // test needs a real difference.
    if (getEventFlag(ONBRUTALCHANGED)) fireWithValue("ONBRUTALCHANGED");
    if (!changed) return;
    if (getEventFlag(ONCHANGED)) fireWithValue("ONCHANGED");
    // What a behaviour left in the variable is what gets stored and sent.
    if (m_toIni && s_gameIni != nullptr) {
        // The ini layer refuses a text that would forge lines; the old entry then stays.
        s_gameIni->PutString(iniSection(), getName(), toString());
    }
    if (m_netNotify) {
        // The server is tried first and the client only if the server cannot send, so a change
        // leaves through one sender at most.
        CMC_VariableSender* sender = readySender("NETSERVER");
        if (sender == nullptr) sender = readySender("NETCLIENT");
        if (sender != nullptr) sender->sendVar(CXString(), this);
    }
}

void CMC_Variable::onNetChange(CMC_Variable* received) {
    // Fired before set, so the behaviour still sees the old value.
    if (getEventFlag(ONNETCHANGE)) onSignal(CXString("ONNETCHANGE"));
    // A received value is never sent back out.
    bool netNotify = m_netNotify;
    // Only the network flag is masked: the change events and the ini entry still follow from set.
    // The old flag is restored afterwards, as it may have been off already.
    m_netNotify = false;
    set(received);
    m_netNotify = netNotify;
}

bool CMC_Variable::isNumber(const CXString& text) {
    int length = text.GetLength();
    if (length == 0) return false;
    char first = text.GetAt(0);
    if (first != '-' && (first < '0' || first > '9')) return false;
    // A leading zero must stand alone or be followed by a point: "0" and "0.5" are numbers, but
    // "007" is not and resolve makes it a STRING, which keeps its zeros.
    if (length > 1 && first == '0' && text.GetAt(1) != '.') return false;
    for (int i = 1; i < length; ++i) {
        char c = text.GetAt(i);
        if (c != '.' && (c < '0' || c > '9')) return false;
    }
    return true;
}

CMC_Variable* CMC_Variable::resolve(const CXString& text) {
    int type = CMC_ObjectTypes::STRING;
    CXString value = text;
    // Quotes are tested first, so a quoted 12 stays a STRING. Unquoted, 12 gives INTEGER, 1.5
    // DOUBLE, TRUE BOOL and abc STRING.
    if (text.GetLength() > 0 && text.GetAt(0) == '"') {
        value = text.Right(1);
        if (value.GetLength() > 0 && value.lastChar() == '"') value = value.Left(value.GetLength() - 1);
    } else if (isNumber(text)) {
        type = text.Find('.') < 0 ? CMC_ObjectTypes::INTEGER : CMC_ObjectTypes::DOUBLE;
    } else if (text == "TRUE" || text == "FALSE") {
        type = CMC_ObjectTypes::BOOL;
    }
    // Each type's text form reads the operand as the statement means it:
    // atoi, atof, "TRUE", or the text itself.
    CMC_Variable* result = CMC_VariableFactory::alloc(type);
    if (result != nullptr) result->fromString(value);
    return result;
}

CConfig* CMC_Variable::getGameIni() { return s_gameIni; }

void CMC_Variable::setGameIni(CConfig* ini) { s_gameIni = ini; }

// convert may return the operand itself when the type already fits. made is true only for a
// different object, so that release never gives back the caller's own operand.
CMC_Variable* CMC_Variable::converted(CMC_Variable* other, int type, bool* made) {
    *made = false;
    if (other == nullptr) return nullptr;
    CMC_Variable* result = other->convert(type);
    *made = result != nullptr && result != other;
    return result;
}

void CMC_Variable::release(CMC_Variable* copy, bool made) {
    if (made) CMC_VariableFactory::free(copy);
}

void CMC_Variable::fireWithValue(const char* event) {
    CXString generic(event);
    // With value 5, "ONCHANGED^5" is tried first and "ONCHANGED" only if that was not handled. The
    // text is taken at this moment, so it includes what an earlier behaviour changed.
    if (!onSignal(generic + "^" + toString())) onSignal(generic);
}

CXString CMC_Variable::iniSection() {
    CMC_ObjectsContainer* container = getScene();
    return container != nullptr ? container->getName() : CXString();
}

// An absent object, one of another class and one not ready all give null, which lets onChange move
// on to its next candidate.
CMC_VariableSender* CMC_Variable::readySender(const char* name) {
    CMC_ObjectsContainer* container = getScene();
    if (container == nullptr) return nullptr;
    auto* sender = dynamic_cast<CMC_VariableSender*>(container->getObject(CXString(name)));
    return sender != nullptr && sender->isReadyToSend() ? sender : nullptr;
}
