#pragma once
#include "script/CMC_Object.h"

#include <memory>

class CMC_ObjectsContainer;
class CMC_Variable;
class CMElement;
class CXQuene;

// The script queues FIFO (type 2018) and LIFO (type 2019): named queues of
// values that differ only in the kind of queue they hold. Each entry is a
// copy of a pushed value that belongs to the queue alone (no pool hands it
// out, so the per-frame clearing of the pools leaves it as it is); an
// argument that is no INTEGER, STRING, BOOL or DOUBLE is queued as an empty
// entry. Popping hands out a pooled copy of the entry and destroys the
// entry. A queue starts empty and keeps nothing in the scene's binary form;
// it has no copy operation (clone gives no object).
class CMC_Quene : public CMC_Object {
public:
    /// The position of ONEMPTY in the event list.
    static constexpr int ONEMPTY = 3;

    /// Destroys every queued entry, then the queue.
    ~CMC_Quene() override;

    /// The queue of entries (CMC_Variable*, null for an empty entry); owned by the object.
    virtual CXQuene* getQuene();
    /// ONINIT, ONDONE, ONSIGNAL, ONEMPTY.
    CXString** getBehavioursList() override;

    /// Appends a private copy of the value (an empty entry for null or a value of another kind).
    void push(CMC_Variable* value);
    /// Takes out the next entry and gives a pooled copy of it (no value for an empty entry). On an empty
    /// queue fires "ONEMPTY" and gives a pooled STRING "NULL"; that is the only case in which it fires.
    CMC_Variable* pop();
    /// The number of entries.
    int getSize();

protected:
    /// An object of a definition element with that type number and queue, the element's events bound.
    CMC_Quene(CMC_ObjectsContainer* container, CMElement* element, int type, CXQuene* quene);
    /// An object named "temp" in the container with that type number and queue, no bindings (the binary
    /// scene form names it afterwards).
    CMC_Quene(CMC_ObjectsContainer* container, const CXString& name, int type, CXQuene* quene);

private:
    std::unique_ptr<CXQuene> m_quene;
};

// FIFO (type 2018): pops the entry pushed first.
class CMC_Fifo : public CMC_Quene {
public:
    /// A FIFO of a definition element.
    CMC_Fifo(CMC_ObjectsContainer* container, CMElement* element);
    /// A FIFO named "temp" for the scene's binary form.
    explicit CMC_Fifo(CMC_ObjectsContainer* container);
    ~CMC_Fifo() override;
};

// LIFO (type 2019): pops the entry pushed last.
class CMC_Lifo : public CMC_Quene {
public:
    /// A LIFO of a definition element.
    CMC_Lifo(CMC_ObjectsContainer* container, CMElement* element);
    /// A LIFO named "temp" for the scene's binary form.
    explicit CMC_Lifo(CMC_ObjectsContainer* container);
    ~CMC_Lifo() override;
};
