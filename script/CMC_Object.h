#pragma once
#include "core/CXObject.h"
#include "core/CXString.h"
#include "script/CMC_Binding.h"
#include "script/CMC_ObjectHandle.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <unordered_set>
#include <vector>

class CGraphicsObject;
class CHashtable;
class CMC_Behaviour;
class CMC_Class;
class CMC_ObjectsContainer;
class CMC_Runner;
class CMC_Variable;
class CMElement;
class CXArchive;
class CXArray;
class CXTriple;
class CXVector;

// The base of every script object: its name, type number, clone state and
// owning container, and the bindings of its events to behaviours.
//
// A binding is a CMC_Binding, the CXTriple of (behaviour, argument list
// CXArray* of CXString*, owner container) whose behaviour and owner are held
// through handles; the bindings of an event key live in a CXVector in the
// behaviour table. The object releases each binding's argument list with
// the binding. Only an object of type BEHAVIOUR (13) is ever run as a
// behaviour; a binding with a null, destroyed or other behaviour counts as
// bound but runs nothing.
//
// Whoever holds an object beyond the current statement holds it through a
// CMC_ObjectHandle; the object's destruction clears every such handle.
//
// Finished is not destroyed. An object that a script releases (CNVLOADER
// RELEASE, DELETE of a class instance) leaves its container, is finalised
// with done() and is then discarded: its handles are cleared at once, so its
// holders hear of it exactly as they hear of a destruction, and the frame
// trash destroys it at the next frame step. done() itself takes the object
// out of everything that can call it (the window's listener lists, hot spots,
// collision watching, engine notifiers) and lets go of what it lent; a type
// whose done() frees something another object uses clears its handles there.
//
// Bindings stay safe to change while events fire: while any event of the
// object is firing, removed bindings, their argument lists and emptied key
// vectors are kept aside and freed once the outermost firing ends.
//
// A type that overrides one form of onSignal brings the other into scope
// with `using CMC_Object::onSignal;`.
class CMC_Object : public CXObject {
public:
    /// An object with that name and type, override flag on, no container and no bindings.
    CMC_Object(const CXString& name, int type);
    /// An object named after the element, owned by the container (nothing is bound yet).
    CMC_Object(CMC_ObjectsContainer* container, CMElement* element, int type);
    /// Clears the handles that hold it, frees every binding and the event list; fires no event.
    ~CMC_Object() override;
    CMC_Object(const CMC_Object&) = delete;
    CMC_Object& operator=(const CMC_Object&) = delete;

    using CXObject::clone;

    /// The name.
    CXString toString() override;

    /// Fires "ONINIT" when a binding was made for it.
    virtual void init();
    /// Whether the object is finalised before the others when its container unloads; false here.
    virtual bool doneFirst();
    /// Fires "ONDONE" when a binding was made for it; true.
    virtual bool done(bool flag);
    /// Sets the owner container.
    virtual void setScene(CMC_ObjectsContainer* container);
    /// The owner container.
    virtual CMC_ObjectsContainer* getScene();
    /// The number of clone names handed out so far.
    virtual int getClonesNo();
    /// The number after the last "_" of the name, 0 when there is none.
    virtual int getCloneIdx();
    /// Advances the clone counter and gives name + "_" + counter.
    virtual CXString getCloneName();
    /// The name its clone number index (1 and up) has: the name, "_" and the number.
    CXString cloneNameAt(int index) const;
    /// The next clone is numbered 1 again.
    virtual void resetClones();
    /// Per-frame hook; nothing here.
    virtual void flush();
    /// The index of the first event name with which the key begins, or -1.
    virtual int getBehaviourIndex(const CXString& key);
    /// Builds the bindings from the element's event properties, or, without an element, resolves the
    /// placeholders a binary load left.
    virtual void initializeBehaviours(CMC_ObjectsContainer* container, CMElement* element);
    /// A new null-terminated array of new event names (the caller frees it with deleteEventList); null here.
    virtual CXString** getBehavioursList();
    /// The object's own list of its event names (taken from getBehavioursList once and kept); null for a type
    /// without events.
    const std::vector<CXString>* getEventNames();
    /// The runner of an object whose type the runner factory does not serve; null here.
    virtual CMC_Runner* getRunner();
    /// The object as a value object (INTEGER, STRING, ..., EXPRESSION), or null when it is none; null here.
    virtual CMC_Variable* asVariable() { return nullptr; }
    /// The graphics object the object shows (ANIMO its animation, ...), or null; null here.
    virtual CGraphicsObject* graphicsObject() { return nullptr; }
    /// A named part of the graphics object ("object!part": an ANIMO's frame of that name), or null; a type
    /// without parts gives its whole graphics object, whatever the part.
    virtual CGraphicsObject* graphicsPart(const CXString& part) { return graphicsObject(); }
    /// Whether a binding to the key is accepted; true here.
    virtual bool verifyBehaviour(const CXString& key);
    /// Binds the behaviour (may be null) to the key; the binding takes over the argument list, which is
    /// released at once when the binding is refused.
    virtual void addBehaviour(const CXString& key, CMC_Object* behaviour, CXArray* arguments,
                              CMC_ObjectsContainer* container);
    /// Removes the key's bindings made by that container (the key's vector stays).
    virtual void removeBehaviour(const CXString& key, CMC_ObjectsContainer* container);
    /// Removes every binding of the key.
    virtual void removeBehaviourForce(const CXString& key);
    /// Removes every binding, the event list and the temporary behaviour list; flags become 0.
    virtual void removeAllBehaviours();
    /// The key's vector of bindings (CMC_Binding), or null.
    virtual CXVector* getBehaviour(const CXString& key);
    /// The binding at that index of the key's vector, or null outside it.
    virtual CMC_Binding* getSingleBehaviour(const CXString& key, int index);
    /// The anonymous behaviours made from this object's inline code that still exist (the vector is owned
    /// by the object and refilled by each call; the behaviours belong to the container).
    virtual CXVector* getTmpBehList();
    /// The script class the object belongs to.
    virtual CMC_Class* getClass();
    /// Sets the script class.
    virtual void setClass(CMC_Class* cls);
    /// Runs every behaviour bound to exactly the key with the given list in place of the bindings' own;
    /// true when the key had at least one binding.
    virtual bool onSignal(const CXString& key, CXArray* arguments);
    /// Runs every behaviour bound to exactly the key with the bindings' own lists; true when bound.
    virtual bool onSignal(const CXString& key);
    /// Writes or reads the common head (name and bindings) by the archive's direction.
    virtual void serialize(CXArchive* archive);
    /// Takes back every binding made by that container; empty keys go.
    virtual void onSceneDone(CMC_ObjectsContainer* scene);

    /// Makes the copy a clone of this object (name, events, bindings but "ONINIT") and registers it in
    /// the owner container, which then owns it; without an owner container the copy is destroyed.
    /// (Not virtual, so that a type overriding the copy operation clone() hides nothing.)
    void clone(CMC_Object* copy);
    /// Ends the part in the game of an object that has left its container and was finalised (done): every
    /// handle that holds it is cleared, and the frame trash destroys it at the next frame step. Once only.
    void discard();
    /// Whether the object was discarded (it waits in the frame trash).
    bool isDiscarded() const { return m_discarded; }
    /// Makes that many clones with the type's own copy (none for 0 or less, or when the type cannot copy).
    void clone(int count);
    /// A copy of the name.
    CXString getName() const { return m_name; }
    /// Replaces the name.
    void setName(const CXString& name) { m_name = name; }
    /// The type number.
    int getType() const { return m_typeId; }
    /// Whether the object was made by cloning.
    bool isClone() const { return m_clone; }
    /// Whether the object was marked temporary.
    bool isTemporary() const { return m_temporary; }
    /// Marks the object temporary for good.
    void setAsTemporary() { m_temporary = true; }
    /// Sets the override flag (binding a key first removes its bindings while it is on).
    void overideSignals(bool value) { m_override = value; }
    /// The override flag.
    bool getOverideSignals() const { return m_override; }
    /// The index of the event name equal to the key cut at its first "^", or -1.
    int getSignalIndex(const CXString& key);
    /// Whether the event flag at that index is set (false without flags or outside them).
    bool getEventFlag(int index) const;
    /// The number of event flags.
    int getEventFlagCount() const { return m_flagCount; }

    /// The text of a type number, or its decimal digits.
    static CXString typeToString(int type);
    /// The type number of an exact type keyword, or -1.
    static int getTypeId(const CXString& keyword);
    /// Hands a pooled value back to its pool; null and unpooled values are left alone.
    static void flush(CMC_Variable* result, bool flag);
    /// A new null-terminated array of new strings holding the names.
    static CXString** newEventList(std::initializer_list<const char*> names);
    /// Frees an array that getBehavioursList gave (null is ignored).
    static void deleteEventList(CXString** list);
    /// A new argument list holding copies of the texts (null for null).
    static CXArray* copyArguments(CXArray* arguments);

protected:
    /// Drops the event list (unless the object is a clone) and the event flags (their count stays).
    void flushBehList();
    /// Sets the clone flag (a type's own copy operation marks its copies).
    void markAsClone() { m_clone = true; }
    /// Lets go, while its container still exists, of what a discarded object holds there (discard calls it
    /// before the handles are cleared); nothing here.
    virtual void onDiscard() {}
    /// Clears every handle that holds this object (they give null from now on). A type whose destructor
    /// does more than free its own memory calls it first; CMC_Object's destructor calls it in any case.
    void releaseHandles() {
        if (m_handles != nullptr) CMC_ObjectHandle::clearAll(m_handles);
    }

private:
    friend class CMC_ObjectHandle;
    using EventList = std::vector<CXString>;
    // The anonymous behaviours made from inline code, and the list getTmpBehList last gave.
    struct AnonymousBehaviours;

    // Takes the event list from getBehavioursList when none is set; false when the type has none.
    bool ensureEventList();
    // Creates the event flags (all 0) when they do not exist.
    void ensureEventFlags();
    // Sets the flag at the index when the flags exist and the index lies inside them.
    void setEventFlag(int index);
    // Flags every event whose name begins the key; whether there was one.
    bool flagEveryMatch(const CXString& key);
    // Binds one property value of a definition (inline code or a behaviour name with arguments) once for
    // every event name that begins the key, flagging each.
    void bindDefinitionValue(CMC_ObjectsContainer* container, const CXString& key, CXString value);
    // Runs the bindings of the key; own lists unless `arguments` is used.
    bool fire(const CXString& key, CXArray* arguments, bool useGiven);
    // A placeholder of the binary form carrying a behaviour's name: a plain
    // type-0 object that this object owns until the behaviour is found.
    CMC_Object* newPlaceholder(const CXString& name);
    // Whether the binding's behaviour is one of this object's placeholders.
    bool isPlaceholder(CMC_Object* behaviour) const;
    // Destroys the object when it is one of this object's placeholders.
    void deletePlaceholder(CMC_Object* behaviour);
    // Frees a binding now, or after the outermost firing while events fire.
    void freeBinding(CXTriple* binding);
    // Frees an emptied key vector now, or after the outermost firing.
    void freeVector(CXVector* vector);
    // Frees the whole behaviour table (every binding and vector).
    void freeTable();
    // Frees what was kept aside during firing.
    void flushDeferred();
    // Removes the key's bindings for which the test holds.
    template <typename Test>
    void removeBindings(const CXString& key, Test test);

    CXString m_name;
    int m_typeId;
    bool m_clone;
    bool m_temporary;
    bool m_override;
    bool m_discarded = false;
    std::shared_ptr<EventList> m_events;  // shared with clones; freed with its last user
    CHashtable* m_behaviours;             // key -> CXVector of CMC_Binding; null without bindings
    std::unique_ptr<AnonymousBehaviours> m_tmpBehaviours;  // null before the first definition pass
    std::unique_ptr<uint8_t[]> m_flags;
    int m_flagCount;
    CMC_ObjectsContainer* m_container;
    CMC_Class* m_class;
    int m_cloneCounter;

    int m_firing;                          // depth of nested firings of this object's events
    std::vector<CXTriple*> m_deadBindings; // freed when the outermost firing ends
    std::vector<CXVector*> m_deadVectors;
    std::unique_ptr<std::unordered_set<CMC_Object*>> m_placeholders;  // owned; made with the first one
    CMC_ObjectHandle* m_handles = nullptr;            // the handles that hold this object (a list)
};
