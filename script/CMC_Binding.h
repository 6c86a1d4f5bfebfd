#pragma once
#include "core/CXTriple.h"
#include "script/CMC_ObjectHandle.h"

class CMC_Object;
class CMC_ObjectsContainer;
class CXArray;

// One event binding of a script object: the triple of behaviour, argument
// list and owner container that the bindings are kept as. The behaviour and
// the owner container are held through handles, so a binding whose
// behaviour or owner has been destroyed keeps counting as bound but holds
// null there (the triple's first and third pointers are cleared with them).
// The binding does not own the argument list; its object releases it.
class CMC_Binding : public CXTriple {
public:
    /// A binding of the behaviour (may be null) with the argument list, made by the owner container.
    CMC_Binding(CMC_Object* behaviour, CXArray* arguments, CMC_ObjectsContainer* owner);

    /// A new binding holding the same three.
    CXObject* clone() override;

    /// The behaviour while it exists, else null.
    CMC_Object* getBehaviour() const { return m_behaviour.get(); }
    /// Binds another behaviour (may be null).
    void setBehaviour(CMC_Object* behaviour);
    /// The argument list (may be null).
    CXArray* getArguments() const { return static_cast<CXArray*>(getSecond()); }
    /// The container that made the binding while it exists, else null.
    CMC_ObjectsContainer* getOwner() const;

    // The behaviour and the owner are changed through the handles only.
    void setFirst(void*) = delete;
    void setThird(void*) = delete;

private:
    // A handle that also clears one pointer of the triple when its object goes.
    class Slot : public CMC_ObjectHandle {
    public:
        Slot(CMC_Binding* binding, bool first) : m_binding(binding), m_first(first) {}
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;

    protected:
        void objectDestroyed() override;

    private:
        CMC_Binding* m_binding;
        bool m_first;
    };

    Slot m_behaviour{this, true};
    Slot m_owner{this, false};
};
