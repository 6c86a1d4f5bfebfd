#pragma once

class CLentHandleBase;

// An engine resource that is lent: a sound, an animation, any playable. A
// script object lends the resource it holds (a SOUND its sound, an ANIMO its
// animation), the resources manager lends the resources it caches, and a
// playable lends itself to the code that must learn whether a call it made
// ended it. Borrowers never keep a raw pointer to it across steps: they hold
// a CLentHandle, which is cleared
// - when the resource is destroyed (every handle), and
// - when the lender it was lent through ends its loans (endLoans with that
//   lender): a script object does so at its done, when it lets the resource
//   go and when it loads another in its place; the resource itself may live
//   on for its other holders.
// A borrower that still needs the resource takes it again from its lender
// (which then lends what it holds now). Handles cost a few pointer writes
// and allocate nothing. Main thread only.
class CLendable {
public:
    /// Nothing lent.
    CLendable() = default;
    /// A copy starts with nothing lent (the loans stay with the original).
    CLendable(const CLendable&) {}
    /// Keeps this resource's own loans.
    CLendable& operator=(const CLendable&) { return *this; }
    /// Clears every handle to this resource.
    virtual ~CLendable();

    /// Clears every handle lent through the lender (null: those taken without a lender).
    void endLoans(const void* lender);
    /// Clears every handle to this resource.
    void endAllLoans();
    /// The number of handles that hold this resource now.
    int getLoanCount() const;

private:
    friend class CLentHandleBase;
    CLentHandleBase* m_loans = nullptr;  // the handles that hold this resource (a list)
};

// The typeless part of CLentHandle: its place in the resource's list.
class CLentHandleBase {
public:
    /// The lender the resource was lent through (null: none); kept after the handle is cleared.
    const void* getLender() const { return m_lender; }

protected:
    CLentHandleBase() = default;
    ~CLentHandleBase() { detach(); }
    CLentHandleBase(const CLentHandleBase&) = delete;
    CLentHandleBase& operator=(const CLentHandleBase&) = delete;

    // Links the handle, holding nothing, into the resource's list (not null) under the lender.
    void attach(CLendable* resource, const void* lender);
    // Unlinks the handle from its resource's list (nothing when it holds none).
    void detach();
    // The resource held, or null once it was cleared.
    CLendable* target() const { return m_target; }

private:
    friend class CLendable;
    CLendable* m_target = nullptr;
    const void* m_lender = nullptr;
    CLentHandleBase* m_prev = nullptr;
    CLentHandleBase* m_next = nullptr;
};

// A borrower's hold on a lent resource of type T (T derives from CLendable):
// a weak reference that the resource's destruction, or its lender's end of
// the loan, clears. It never deletes the resource and never keeps it alive.
template <class T>
class CLentHandle : public CLentHandleBase {
public:
    /// Holds nothing.
    CLentHandle() = default;
    /// Holds the resource (null: nothing), lent through the lender (null: none).
    explicit CLentHandle(T* resource, const void* lender = nullptr) { reset(resource, lender); }
    /// A second hold on what the other one holds, under the same lender.
    CLentHandle(const CLentHandle& other) : CLentHandleBase() { reset(other.get(), other.getLender()); }
    /// Holds what the other one holds, under the same lender.
    CLentHandle& operator=(const CLentHandle& other) {
        if (this != &other) reset(other.get(), other.getLender());
        return *this;
    }
    /// Lets go (the resource is not deleted).
    ~CLentHandle() = default;

    /// Holds that resource from now on (null: nothing), lent through the lender.
    void reset(T* resource = nullptr, const void* lender = nullptr) {
        detach();
        m_resource = resource;
        if (resource != nullptr) attach(resource, lender);
    }
    /// The resource while the loan lasts; null once it was cleared, or when the handle holds nothing.
    T* get() const { return target() != nullptr ? m_resource : nullptr; }
    /// get().
    T* operator->() const { return get(); }
    /// Whether the handle holds a resource.
    explicit operator bool() const { return target() != nullptr; }

private:
    T* m_resource = nullptr;
};
