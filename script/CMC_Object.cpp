/*
 * Gives script objects their events: a table maps each event key to a list of bindings, and each
 * binding joins a behaviour, its arguments and an owning container. initializeBehaviours() fills
 * the table from a definition, or completes one that serialize() has read; onSignal() then walks
 * the list of a key and runs its behaviours. Event names are shared among clones, while flags and
 * bindings are separate for each object. While a signal is running, m_firing is above zero and
 * removed bindings are only parked, so each removal has to go through the freeing helpers here.
 * Cloning and serializing also live here.
 */
#include "script/CMC_Object.h"

#include "core/CHashtable.h"
#include "core/CStringHashCode.h"
#include "core/CXArchive.h"
#include "core/CXArray.h"
#include "core/CXTriple.h"
#include "core/CXVector.h"
#include "script/CMC_Behaviour.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_Variable.h"
#include "script/CMC_VariableFactory.h"
#include "script/CMElement.h"
#include "script/CMProperties.h"
#include "script/CMProperty.h"

#include <algorithm>

namespace {

constexpr int kVectorCapacity = 101;
constexpr float kVectorGrowth = 0.75f;
// Longer argument lists than this are still read, the array just grows.
constexpr int kArgumentCapacityCap = 1024;

// Every binding in the behaviour table is a CMC_Binding.
CMC_Object* behaviourOf(CXTriple* binding) { return static_cast<CMC_Binding*>(binding)->getBehaviour(); }
CXArray* argumentsOf(CXTriple* binding) { return static_cast<CMC_Binding*>(binding)->getArguments(); }
CMC_ObjectsContainer* ownerOf(CXTriple* binding) { return static_cast<CMC_Binding*>(binding)->getOwner(); }

// The behaviour to run for a binding: only an object of type BEHAVIOUR.
CMC_Behaviour* runnable(CXTriple* binding) {
    // Null entries and unresolved placeholders give null here, so firing passes over them.
    CMC_Object* object = behaviourOf(binding);
    if (object == nullptr || object->getType() != CMC_ObjectTypes::BEHAVIOUR) return nullptr;
    return dynamic_cast<CMC_Behaviour*>(object);
}

} // namespace

// The handles are the lasting record; the list is a plain pointer view that getTmpBehList()
// rebuilds from them.
struct CMC_Object::AnonymousBehaviours {
    std::vector<CMC_ObjectHandle> held;
    CXVector list{kVectorCapacity, kVectorGrowth};
};

// Event names and flags start out null, so getEventFlag() answers false and init() and done() fire
// nothing until initializeBehaviours() has run or a clone has received its flags.
CMC_Object::CMC_Object(const CXString& name, int type)
    : m_name(name),
      m_typeId(type),
      m_clone(false),
      m_temporary(false),
      m_override(true),
      m_behaviours(nullptr),
      m_flagCount(0),
      m_container(nullptr),
      m_class(nullptr),
      m_cloneCounter(0),
      m_firing(0) {}

CMC_Object::CMC_Object(CMC_ObjectsContainer* container, CMElement* element, int type)
    : CMC_Object(element != nullptr ? element->getName() : CXString(), type) {
    m_container = container;
}

CMC_Object::~CMC_Object() {
    releaseHandles();
    // "ONDONE" is fired by done(), which the container calls before it destroys
    // an object; firing it here again could reach behaviours already destroyed.
    flushBehList();
    // If a signal is still being fired, freeTable() only parks the bindings. Setting the counter
    // to zero afterwards lets flushDeferred() really free them.
    freeTable();
    m_firing = 0;
    flushDeferred();
    // Last, because freeing a binding looks its placeholder up in this set and erases it. Only
    // placeholders that no binding took along are left to delete here.
    if (m_placeholders != nullptr) {
        for (CMC_Object* placeholder : *m_placeholders) delete placeholder;
    }
}

CXString CMC_Object::toString() { return m_name; }

// --- Life cycle ---------------------------------------------------------------------------------

void CMC_Object::init() {
    // Flags are indexed by position in the event list, so a list must begin with ONINIT and then
    // ONDONE for this test and the one in done() to match.
    if (getEventFlag(0)) onSignal(CXString("ONINIT"));
}

bool CMC_Object::doneFirst() { return false; }

bool CMC_Object::done(bool flag) {
    if (getEventFlag(1)) onSignal(CXString("ONDONE"));
    return true;
}

void CMC_Object::discard() {
    if (m_discarded) return;
    // Set before onDiscard(), so a discard called again from there returns at once and the object
    // enters the trash only once.
    m_discarded = true;
    onDiscard();
    releaseHandles();
    CMC_Behaviour::addToTrash(this);
}

void CMC_Object::setScene(CMC_ObjectsContainer* container) { m_container = container; }

CMC_ObjectsContainer* CMC_Object::getScene() { return m_container; }

void CMC_Object::flush() {}

CMC_Runner* CMC_Object::getRunner() { return nullptr; }

CMC_Class* CMC_Object::getClass() { return m_class; }

void CMC_Object::setClass(CMC_Class* cls) { m_class = cls; }

CXVector* CMC_Object::getTmpBehList() {
    if (m_tmpBehaviours == nullptr) return nullptr;
    CXVector* list = &m_tmpBehaviours->list;
    // The view is rebuilt on each call, so a list obtained earlier changes with it. It stays the
    // property of this object. Handles that have become empty are left out.
    list->removeAll();
    for (const CMC_ObjectHandle& behaviour : m_tmpBehaviours->held) {
        if (behaviour) list->add(behaviour.get());
    }
    return list;
}

// --- Clones -------------------------------------------------------------------------------------

int CMC_Object::getClonesNo() { return m_cloneCounter; }

int CMC_Object::getCloneIdx() {
    int last = m_name.FindLast('_');
    // An underscore at the very start or end is no clone suffix: "_3" and "BOX_" both give 0, as
    // does a name without one.
    if (last > 0 && last < m_name.GetLength() - 1) return m_name.Right(last + 1).toNumber();
    return 0;
}

CXString CMC_Object::getCloneName() {
    // Counted up first, so the first clone of BOX is BOX_1. After resetClones() the numbers start
    // at 1 again, even if older clones still carry them.
    ++m_cloneCounter;
    return cloneNameAt(m_cloneCounter);
}

CXString CMC_Object::cloneNameAt(int index) const { return m_name + "_" + CXString::toString(index); }

void CMC_Object::resetClones() { m_cloneCounter = 0; }

void CMC_Object::clone(int count) {
    for (int i = 0; i < count; ++i) {
        CXObject* made = clone();
        auto* copy = dynamic_cast<CMC_Object*>(made);
        // An object of another kind cannot be filled in, so it is deleted and the remaining copies
        // are not attempted.
        if (copy == nullptr) {
            delete made;
            return;
        }
        clone(copy);
    }
}

// Completes a freshly made copy and hands it to the container. Without a container the copy is
// deleted, so a caller must not rely on the pointer after this call.
void CMC_Object::clone(CMC_Object* copy) {
    if (copy == nullptr || copy == this) return;
    copy->m_clone = true;
    copy->m_container = m_container;
    copy->setName(getCloneName());
    copy->m_events = m_events;
    if (m_flags != nullptr) {
        // The name list is shared by pointer, but flags change as bindings are added, so the copy
        // needs its own array.
        copy->m_flags = std::make_unique<uint8_t[]>(static_cast<std::size_t>(m_flagCount));
        std::copy(m_flags.get(), m_flags.get() + m_flagCount, copy->m_flags.get());
        copy->m_flagCount = m_flagCount;
    }
    // Drops bindings the copy may already have, which would otherwise mix with the ones copied
    // below.
    copy->freeTable();
    if (m_behaviours != nullptr) {
        CXVector* keys = m_behaviours->getKeys();
        for (int k = 0; keys != nullptr && k < keys->getSize(); ++k) {
            auto* key = static_cast<CStringHashCode*>(keys->at(k));
            CXString text = key->getString();
            // The copy gets no ONINIT bindings. Its flag for that event is still copied, so init()
            // may signal it, find no list and run nothing.
            if (text == "ONINIT") continue;
            auto* source = static_cast<CXVector*>(m_behaviours->get(key));
            auto* bindings = new CXVector(kVectorCapacity, kVectorGrowth);
            for (int i = 0; source != nullptr && i < source->getSize(); ++i) {
                auto* binding = static_cast<CXTriple*>(source->at(i));
                // Each binding frees its own argument list, so the copy gets its own.
                // A placeholder is copied too: each binding owns its own.
                CMC_Object* behaviour = behaviourOf(binding);
                if (isPlaceholder(behaviour)) behaviour = copy->newPlaceholder(behaviour->getName());
                bindings->add(new CMC_Binding(behaviour, copyArguments(argumentsOf(binding)), ownerOf(binding)));
            }
            if (copy->m_behaviours == nullptr) copy->m_behaviours = new CHashtable(kVectorCapacity, 0.75, true);
            copy->m_behaviours->put(new CStringHashCode(text), bindings);
            // Lets the copy do whatever registration its class ties to this key, once per key
            // however many bindings it has. The answer is ignored and the bindings stay.
            copy->verifyBehaviour(text);
        }
        delete keys;
    }
    if (m_container != nullptr) {
        m_container->addObject(copy);
    } else {
        delete copy;  // nobody would own it
    }
}

// --- Event names and flags ----------------------------------------------------------------------

CXString** CMC_Object::getBehavioursList() { return nullptr; }

const std::vector<CXString>* CMC_Object::getEventNames() { return ensureEventList() ? m_events.get() : nullptr; }

// Built once and then kept. getBehavioursList() hands over a null-terminated array that is freed
// here after its texts are copied. A class that gives no list returns false, and is asked again on
// the next call.
bool CMC_Object::ensureEventList() {
    if (m_events != nullptr) return true;
    CXString** list = getBehavioursList();
    if (list == nullptr) return false;
    auto events = std::make_shared<EventList>();
    for (CXString** entry = list; *entry != nullptr; ++entry) events->push_back(**entry);
    deleteEventList(list);
    m_events = std::move(events);
    return true;
}

// Needs the event list first, since flag i belongs to name i. Existing flags are left as they are,
// so calling this again does not clear an event already bound.
void CMC_Object::ensureEventFlags() {
    if (m_flags != nullptr || m_events == nullptr) return;
    m_flagCount = static_cast<int>(m_events->size());
    m_flags = std::make_unique<uint8_t[]>(static_cast<std::size_t>(m_flagCount));
    std::fill(m_flags.get(), m_flags.get() + m_flagCount, uint8_t{0});
}

void CMC_Object::setEventFlag(int index) {
    // An index of -1, as the lookups below return for an unknown event, is quietly ignored.
    if (m_flags != nullptr && index >= 0 && index < m_flagCount) m_flags[index] = 1;
}

bool CMC_Object::getEventFlag(int index) const {
    return m_flags != nullptr && index >= 0 && index < m_flagCount && m_flags[index] != 0;
}

// Matches by prefix and returns the first hit in list order. With ONCOLLISION listed before
// ONCOLLISIONFINISHED, the key ONCOLLISIONFINISHED^X gives the index of ONCOLLISION; use it to ask
// whether a key belongs to any event, not which one.
int CMC_Object::getBehaviourIndex(const CXString& key) {
    if (m_events == nullptr) return -1;
    for (std::size_t i = 0; i < m_events->size(); ++i) {
        if (key.startsWith((*m_events)[i])) return static_cast<int>(i);
    }
    return -1;
}

// Compares the whole text before the caret, unlike getBehaviourIndex(). ONCOLLISIONFINISHED^X is
// cut at position 19 and matches only ONCOLLISIONFINISHED.
int CMC_Object::getSignalIndex(const CXString& key) {
    if (m_events == nullptr) return -1;
    int caret = key.Find('^');
    CXString event = caret >= 0 ? key.Left(caret) : key;
    for (std::size_t i = 0; i < m_events->size(); ++i) {
        if ((*m_events)[i] == event) return static_cast<int>(i);
    }
    return -1;
}

// Leaves the bindings in place. The flag count keeps its old value, which does no harm because it
// is read only while the flag array exists.
void CMC_Object::flushBehList() {
    m_events.reset();
    m_flags.reset();
}

// --- Building bindings --------------------------------------------------------------------------

void CMC_Object::initializeBehaviours(CMC_ObjectsContainer* container, CMElement* element) {
    if (m_tmpBehaviours == nullptr) m_tmpBehaviours = std::make_unique<AnonymousBehaviours>();
    // Forgets the inline behaviours noted by an earlier call before the new ones are collected.
    // This happens even for a class without events, so getTmpBehList() then gives an empty list
    // instead of null.
    m_tmpBehaviours->held.clear();
    m_tmpBehaviours->list.removeAll();
    if (!ensureEventList()) return;
    ensureEventFlags();

    if (element == nullptr) {
        // After a binary load: replace each placeholder by the behaviour of its name.
        if (m_behaviours == nullptr || container == nullptr) return;
        CXVector* keys = m_behaviours->getKeys();
        for (int k = 0; keys != nullptr && k < keys->getSize(); ++k) {
            auto* key = static_cast<CStringHashCode*>(keys->at(k));
            CXString text = key->getString();
            auto* bindings = static_cast<CXVector*>(m_behaviours->get(key));
            for (int i = 0; bindings != nullptr && i < bindings->getSize(); ++i) {
                auto* binding = static_cast<CXTriple*>(bindings->at(i));
                CMC_Object* placeholder = behaviourOf(binding);
                // Bindings already resolved are passed over, so a later call tries only the names
                // that were not found before.
                if (!isPlaceholder(placeholder)) continue;
                CMC_Object* found = container->getObject(placeholder->getName());
                // An unknown name keeps its placeholder: the binding runs nothing, but its name is
                // still there for a later attempt or for storing the object again.
                if (found == nullptr || getBehaviourIndex(text) == -1) continue;
                // The lookup had to come first, since the name it uses lives in the placeholder
                // deleted here.
                deletePlaceholder(placeholder);
                static_cast<CMC_Binding*>(binding)->setBehaviour(found);
                // The same events as the definition's key flags (below), so a stored scene fires alike.
                flagEveryMatch(text);
                // And the same registration a definition's binding makes (a pointer event joins the
                // window's mouse listeners); the stored binding is kept whatever the answer.
                verifyBehaviour(text);
            }
        }
        delete keys;
        return;
    }

    CMProperties* properties = element->getProperties();
    for (int p = 0; properties != nullptr && p < properties->getSize(); ++p) {
        CMProperty* property = properties->getAt(p);
        if (property == nullptr) continue;
        // Properties whose names do not begin with an event name are ordinary settings, not
        // bindings.
        if (getBehaviourIndex(property->getName()) == -1) continue;
        const CXString& value = property->getValue();
        if (container == nullptr || !value.IsString()) continue;
        bindDefinitionValue(container, property->getName(), value);
    }
}

// Goes through the whole list where getBehaviourIndex() stops at the first match, so
// ONCOLLISIONFINISHED^X flags both ONCOLLISION and ONCOLLISIONFINISHED. Returns whether at least
// one name matched.
bool CMC_Object::flagEveryMatch(const CXString& key) {
    bool matched = false;
    for (std::size_t i = 0; m_events != nullptr && i < m_events->size(); ++i) {
        if (!key.startsWith((*m_events)[i])) continue;
        setEventFlag(static_cast<int>(i));
        matched = true;
    }
    return matched;
}

void CMC_Object::bindDefinitionValue(CMC_ObjectsContainer* container, const CXString& key, CXString value) {
    // The key is bound once for every event name it begins with (ONCOLLISIONFINISHED^X begins with
    // ONCOLLISION and with ONCOLLISIONFINISHED), and each of those events is flagged. With the override flag
    // on, a later binding of the key replaces the earlier one; without it, each stays and runs. Inline code
    // becomes one behaviour, bound each time.
    value.AllTrim();
    CMC_Object* behaviour = nullptr;
    CXArray* arguments = nullptr;
    if (value.GetAt(0) == '{') {
        // The generated name tells inline behaviours apart: key ONCLICK on BOX gives
        // beh_BOX_ONCLICK, and inside a class container CLS it gives beh_CLS_BOX_ONCLICK.
        CXString name("beh_");
        if (container->getType() == CMC_ObjectTypes::CLASS) name += container->getName() + "_";
        name += m_name + "_" + key;
        auto* code = new CMC_Behaviour(container, name, value);
        code->init();
        // Only noted here through a handle; the container is the one that receives the behaviour,
        // and the binding below refers to it without owning it.
        m_tmpBehaviours->held.emplace_back(code);
        container->addObject(code);
        behaviour = code;
    } else {
        CXString name = value;
        int open = value.Find('(');
        // In "RUN(1,2)" the brackets are at 3 and 7, so the name is RUN and the argument text lies
        // from 4 up to 7. A value without brackets is a bare name with null arguments.
        if (open >= 0) {
            name = value.Left(open);
            name.AllTrim();
            // The arguments end at the first ")" after "(", or with the text when there is none.
            int close = value.Find(')', open + 1);
            CXString text = value.Mid(open + 1, close >= 0 ? close : value.GetLength());
            text.AllTrim();
            arguments = text.toVector();
        }
        behaviour = container->getObject(name);
        // No placeholder is made on this path: a definition that names an object not yet in the
        // container binds nothing and sets no flag, so behaviours must exist before the objects
        // that use them are initialized.
        if (behaviour == nullptr) {
            CXString::releaseToVector(arguments);
            return;
        }
    }
    // Each binding owns a copy of the argument list (a binding refused releases its copy at once).
    const std::shared_ptr<EventList> events = m_events;
    // The loop holds the behaviour by handle and the names by shared pointer, because
    // addBehaviour() removes bindings and calls an overridable check, and m_events may be reset
    // meanwhile.
    CMC_ObjectHandle held(behaviour);
    for (std::size_t i = 0; events != nullptr && i < events->size(); ++i) {
        if (!key.startsWith((*events)[i])) continue;
        addBehaviour(key, held.get(), copyArguments(arguments), container);
        setEventFlag(static_cast<int>(i));
    }
    CXString::releaseToVector(arguments);
}

// --- Binding operations -------------------------------------------------------------------------

bool CMC_Object::verifyBehaviour(const CXString& key) { return true; }

void CMC_Object::addBehaviour(const CXString& key, CMC_Object* behaviour, CXArray* arguments,
                              CMC_ObjectsContainer* container) {
    // The argument list belongs to this method from the moment of the call: it is either released
    // here on refusal or kept by the new binding, so a caller must not use or free it afterwards.
    if (!verifyBehaviour(key)) {
        CXString::releaseToVector(arguments);
        return;
    }
    if (m_behaviours == nullptr) m_behaviours = new CHashtable(kVectorCapacity, 0.75, true);
    // Emptying the key leaves its vector in the table for reuse. If a key's only binding replaces
    // itself while running, the new one takes index 0 and the walk, moving on to 1, ends without
    // running it.
    if (m_override) removeBehaviourForce(key);
    setEventFlag(getSignalIndex(key));
    auto* bindings = getBehaviour(key);
    if (bindings == nullptr) {
        bindings = new CXVector(kVectorCapacity, kVectorGrowth);
        m_behaviours->put(new CStringHashCode(key), bindings);
    }
    bindings->add(new CMC_Binding(behaviour, arguments, container));
}

// Frees the bindings of a key that the test picks. The key, its vector and the event flag stay
// even when nothing is left, so a set flag does not prove that a binding exists.
template <typename Test>
void CMC_Object::removeBindings(const CXString& key, Test test) {
    CXVector* bindings = getBehaviour(key);
    if (bindings == nullptr) return;
    for (int i = 0; i < bindings->getSize();) {
        auto* binding = static_cast<CXTriple*>(bindings->at(i));
        if (test(binding)) {
            // Taken out of the vector before it is freed, and the index stays put because the next
            // binding has moved into this place. With the first two of three matching, index 0 is
            // tested three times.
            bindings->removeAt(i);
            freeBinding(binding);
        } else {
            ++i;
        }
    }
}

// Takes away only what the given container bound; bindings of the same key with other owners
// remain.
void CMC_Object::removeBehaviour(const CXString& key, CMC_ObjectsContainer* container) {
    removeBindings(key, [container](CXTriple* binding) { return ownerOf(binding) == container; });
}

void CMC_Object::removeBehaviourForce(const CXString& key) {
    removeBindings(key, [](CXTriple*) { return true; });
}

void CMC_Object::removeAllBehaviours() {
    m_events.reset();
    freeTable();
    m_tmpBehaviours.reset();
    // Zeroed and not freed, so the next ensureEventFlags() finds the array and keeps it. Resetting
    // m_events above only drops this object's share of the names; clones keep theirs.
    if (m_flags != nullptr) std::fill(m_flags.get(), m_flags.get() + m_flagCount, uint8_t{0});
}

// The vector stays the property of the table. Null means the key was never bound or has been
// dropped; an empty vector means its bindings were removed.
CXVector* CMC_Object::getBehaviour(const CXString& key) {
    if (m_behaviours == nullptr) return nullptr;
    CStringHashCode lookup(key);
    return static_cast<CXVector*>(m_behaviours->get(&lookup));
}

CMC_Binding* CMC_Object::getSingleBehaviour(const CXString& key, int index) {
    CXVector* bindings = getBehaviour(key);
    if (bindings == nullptr || index < 0 || index >= bindings->getSize()) return nullptr;
    return static_cast<CMC_Binding*>(bindings->at(index));
}

void CMC_Object::onSceneDone(CMC_ObjectsContainer* scene) {
    if (m_behaviours == nullptr) return;
    // The keys are collected first, so entries can be removed from the table during the loop.
    CXVector* keys = m_behaviours->getKeys();
    for (int k = 0; keys != nullptr && k < keys->getSize(); ++k) {
        auto* key = static_cast<CStringHashCode*>(keys->at(k));
        auto* bindings = static_cast<CXVector*>(m_behaviours->get(key));
        if (bindings == nullptr) continue;
        removeBindings(key->getString(), [scene](CXTriple* binding) { return ownerOf(binding) == scene; });
        // Also clears away vectors that earlier removals left empty. The key must not be touched
        // after the remove, and the vector goes through freeVector() because a firing may still be
        // walking it.
        if (bindings->getSize() == 0) {
            m_behaviours->remove(bindings);  // destroys the key
            freeVector(bindings);
        }
    }
    delete keys;
}

// --- Placeholders of the binary form -----------------------------------------------------------

CMC_Object* CMC_Object::newPlaceholder(const CXString& name) {
    // A nameless kind of object, type 0, that only carries the behaviour's name. Membership in the
    // set tells it apart from real behaviours, which this object must not delete.
    CMC_Object* placeholder = new CMC_Object(name, 0);
    if (m_placeholders == nullptr) m_placeholders = std::make_unique<std::unordered_set<CMC_Object*>>();
    m_placeholders->insert(placeholder);
    return placeholder;
}

bool CMC_Object::isPlaceholder(CMC_Object* behaviour) const {
    return behaviour != nullptr && m_placeholders != nullptr && m_placeholders->count(behaviour) != 0;
}

void CMC_Object::deletePlaceholder(CMC_Object* behaviour) {
    // Real behaviours and null fall through untouched, so freeBinding() can pass whatever the
    // binding holds.
    if (isPlaceholder(behaviour)) {
        m_placeholders->erase(behaviour);
        delete behaviour;
    }
}

// --- Freeing, deferred while events fire --------------------------------------------------------

void CMC_Object::freeBinding(CXTriple* binding) {
    // A running behaviour may be using this binding's arguments, so while a signal is fired the
    // binding is only parked; flushDeferred() calls this again later to do the work.
    if (m_firing > 0) {
        m_deadBindings.push_back(binding);
        return;
    }
    // The arguments and the placeholder are reached through the binding, so it is deleted last.
    CXString::releaseToVector(argumentsOf(binding));
    deletePlaceholder(behaviourOf(binding));
    delete binding;
}

void CMC_Object::freeVector(CXVector* vector) {
    for (int i = 0; i < vector->getSize(); ++i) freeBinding(static_cast<CXTriple*>(vector->at(i)));
    // Emptied at once, so that a firing walking it stops here.
    vector->removeAll();
    if (m_firing > 0) {
        m_deadVectors.push_back(vector);
        return;
    }
    delete vector;
}

void CMC_Object::freeTable() {
    if (m_behaviours == nullptr) return;
    CHashtable* table = m_behaviours;
    // Cleared first, so anything that looks up or adds a binding from now on sees no table instead
    // of one being torn down.
    m_behaviours = nullptr;
    CXVector* vectors = table->getElements();
    std::vector<CXVector*> owned;
    // The vectors are gathered before the table goes, because they are still needed afterwards to
    // free their bindings.
    for (int i = 0; i < vectors->getSize(); ++i) owned.push_back(static_cast<CXVector*>(vectors->at(i)));
    delete table;
    for (CXVector* vector : owned) freeVector(vector);
}

void CMC_Object::flushDeferred() {
    if (m_firing > 0) return;
    std::vector<CXTriple*> bindings;
    // The lists are emptied by swapping before anything is freed, so each parked item is handled
    // once. Parked vectors were already emptied by freeVector(), hence the plain delete.
    bindings.swap(m_deadBindings);
    std::vector<CXVector*> vectors;
    vectors.swap(m_deadVectors);
    for (CXTriple* binding : bindings) freeBinding(binding);
    for (CXVector* vector : vectors) delete vector;
}

// --- Firing -------------------------------------------------------------------------------------

bool CMC_Object::onSignal(const CXString& key, CXArray* arguments) { return fire(key, arguments, true); }

// Each binding runs with the arguments stored in it. The form that takes arguments hands its list
// to every binding instead, even when that list is null.
bool CMC_Object::onSignal(const CXString& key) { return fire(key, nullptr, false); }

bool CMC_Object::fire(const CXString& key, CXArray* arguments, bool useGiven) {
    CXVector* bindings = getBehaviour(key);
    if (bindings == nullptr) return false;
    // Noted before the walk, since behaviours may empty the vector. The result says that the key
    // had bindings, not that one of them could be run.
    bool bound = bindings->getSize() > 0;
    // The live vector is walked and its count read again after every run, so a
    // behaviour may add or remove bindings; what it removes is freed only after
    // the outermost firing, and an emptied vector ends the walk.
    ++m_firing;
    for (int i = 0; i < bindings->getSize(); ++i) {
        auto* binding = static_cast<CXTriple*>(bindings->at(i));
        CMC_Behaviour* behaviour = runnable(binding);
        if (behaviour != nullptr) behaviour->run(this, useGiven ? arguments : argumentsOf(binding), true);
    }
    // Signals nest: one fired from inside a behaviour raises the counter from 1 to 2, and on its
    // return to 1 flushDeferred() does nothing. Only the outermost call brings it to 0 and frees
    // what was parked.
    --m_firing;
    flushDeferred();
    return bound;
}

// --- Binary head --------------------------------------------------------------------------------

void CMC_Object::serialize(CXArchive* archive) {
    if (archive == nullptr) return;
    if (archive->isStoring()) {
        *archive << m_name;
        // One entry per binding; keys whose bindings are all gone write nothing,
        // and a null behaviour is written as the empty name.
        CXVector* keys = m_behaviours != nullptr ? m_behaviours->getKeys() : nullptr;
        // The number of entries precedes them in the archive, so the bindings are counted in a
        // pass of their own. A key with two bindings counts twice and is written twice.
        int entries = 0;
        for (int k = 0; keys != nullptr && k < keys->getSize(); ++k) {
            auto* bindings = static_cast<CXVector*>(m_behaviours->get(keys->at(k)));
            if (bindings != nullptr) entries += bindings->getSize();
        }
        *archive << entries;
        for (int k = 0; keys != nullptr && k < keys->getSize(); ++k) {
            auto* key = static_cast<CStringHashCode*>(keys->at(k));
            auto* bindings = static_cast<CXVector*>(m_behaviours->get(key));
            for (int i = 0; bindings != nullptr && i < bindings->getSize(); ++i) {
                auto* binding = static_cast<CXTriple*>(bindings->at(i));
                CMC_Object* behaviour = behaviourOf(binding);
                CXArray* arguments = argumentsOf(binding);
                // A null argument list and an empty one are both written as 0, and both come back
                // as null.
                int count = arguments != nullptr ? arguments->getSize() : 0;
                *archive << key->getString();
                *archive << (behaviour != nullptr ? behaviour->getName() : CXString());
                *archive << count;
                for (int a = 0; a < count; ++a) {
                    CXString* text = arguments->stringAt(a);
                    *archive << (text != nullptr ? *text : CXString());
                }
            }
        }
        delete keys;
        return;
    }

    *archive >> &m_name;
    int entries = 0;
    *archive >> &entries;
    // A failure here or further down simply returns; entries already read stay in the table.
    if (archive->failed()) return;
    if (entries > 0 && m_behaviours == nullptr) m_behaviours = new CHashtable(kVectorCapacity, 0.75, true);
    for (int e = 0; e < entries; ++e) {
        CXString key;
        CXString name;
        int count = 0;
        *archive >> &key;
        *archive >> &name;
        *archive >> &count;
        if (archive->failed()) return;
        CXArray* arguments = nullptr;
        if (count > 0) {
            // Only the first allocation is bounded by the cap. A count of two billion reserves
            // 1024 places, and the loop then stops at the first text the archive cannot supply.
            arguments = new CXArray(std::min(count, kArgumentCapacityCap), 0.75f);
            for (int a = 0; a < count; ++a) {
                auto* text = new CXString();
                *archive >> text;
                if (archive->failed()) {
                    // Neither the text nor the list has an owner yet, so both are freed by hand
                    // before leaving.
                    delete text;
                    CXString::releaseToVector(arguments);
                    return;
                }
                arguments->add(text);
            }
        }
        // Entries with the same key gather in one vector in stored order. addBehaviour() would not
        // do here: with the override flag on, each entry would replace the one before it.
        auto* bindings = getBehaviour(key);
        if (bindings == nullptr) {
            bindings = new CXVector(kVectorCapacity, kVectorGrowth);
            m_behaviours->put(new CStringHashCode(key), bindings);
        }
        // The real behaviour may not be loaded yet, so only its name is kept.
        // initializeBehaviours() with a null element later swaps it in and sets the event flags,
        // which are not set here.
        CMC_Object* placeholder = name.IsString() ? newPlaceholder(name) : nullptr;
        bindings->add(new CMC_Binding(placeholder, arguments, nullptr));
    }
}

// --- Statics ------------------------------------------------------------------------------------

CXString CMC_Object::typeToString(int type) {
    // A type without a text is shown as its number.
    const CMC_ObjectTypes::Entry* entry = CMC_ObjectTypes::byId(type);
    if (entry != nullptr && entry->typeText != nullptr) return CXString(entry->typeText);
    return CXString::toString(type);
}

int CMC_Object::getTypeId(const CXString& keyword) {
    const CMC_ObjectTypes::Entry* entry = CMC_ObjectTypes::byTypeKeyword(keyword);
    return entry != nullptr ? entry->id : -1;
}

void CMC_Object::flush(CMC_Variable* result, bool flag) {
    if (result == nullptr) return;
    // Only values with an id of 0 or more go back to the factory; one with a negative id is left
    // alone, and its holder remains responsible for it.
    if (result->getId() >= 0) CMC_VariableFactory::free(result);
}

CXString** CMC_Object::newEventList(std::initializer_list<const char*> names) {
    // One place more than there are names, for the null that ends the list: two names take three
    // places. deleteEventList() counts on that null to find the end.
    auto** list = new CXString*[names.size() + 1];
    std::size_t i = 0;
    for (const char* name : names) list[i++] = new CXString(name);
    list[i] = nullptr;
    return list;
}

void CMC_Object::deleteEventList(CXString** list) {
    if (list == nullptr) return;
    for (CXString** entry = list; *entry != nullptr; ++entry) delete *entry;
    delete[] list;
}

CXArray* CMC_Object::copyArguments(CXArray* arguments) {
    if (arguments == nullptr) return nullptr;
    // The capacity is kept, but is at least 1 even for a list that has none.
    auto* copy = new CXArray(std::max(1, arguments->getCapacity()), 0.75f);
    for (int i = 0; i < arguments->getSize(); ++i) {
        CXString* text = arguments->stringAt(i);
        // The texts are copied too, because releasing a list frees them along with it. A null
        // entry becomes an empty text, so later arguments keep their positions.
        copy->add(new CXString(text != nullptr ? *text : CXString()));
    }
    return copy;
}
