#pragma once
#include "script/CMC_Object.h"

#include <cstdint>
#include <vector>

class CMC_ObjectsContainer;
class CMC_Variable;
class CMElement;
class CXArchive;

// ARRAY (type 3001): an ordered list of value objects, an iteration marker
// and a switchable change event. The array owns its elements: every value
// handed in is copied with the value's own clone (the copy keeps the
// source's name and carries the clone mark), and elements the array builds
// itself (addClones, loadINI) are STRING values named "temp". Elements stay
// contiguous from index 0; removing one, or destroying the array, deletes it.
//
// The marker is a plain number that only the marker operations move; it may
// point past the last element after the list shrank. -1 means reset.
//
// ONCHANGED, when the send-on-change flag is on and some form of it is
// bound, fires as 'ONCHANGED^' and the element's index, and as the generic
// "ONCHANGED" when nothing is bound to the specific one. Operations that
// notify several elements re-read the count before each one and never touch
// an element again after its notification: the behaviour it runs may change
// or empty the array. Should a behaviour destroy the array itself, the
// operation ends there.
//
// The stored forms (the ini value and the binary file) are read and written
// by CMC_ArrayFile; file names are script names that must stay inside the
// game's folder (CPath::resolveGameFileName; saved files also off the
// engine's own files, CPath::resolveGameWriteName).
class CMC_Array : public CMC_Object {
public:
    /// The position of ONCHANGED in the event list.
    static constexpr int ONCHANGED = 3;

    /// An empty array of a definition: the flag from "SENDONCHANGE", then the element's events are bound.
    CMC_Array(CMC_ObjectsContainer* container, CMElement* element);
    /// An empty array of that name in the container: flag off, marker -1, no bindings.
    CMC_Array(CMC_ObjectsContainer* container, const CXString& name);
    /// Deletes every element.
    ~CMC_Array() override;

    using CMC_Object::clone;

    /// The element at the index (the element itself), or null outside 0..count-1.
    virtual CMC_Variable* get(int index);
    /// Appends a clone of the value (nothing for null or a value that makes no copy); notifies its index.
    virtual void add(CMC_Variable* value);
    /// Appends the STRING elements "temp" holding name + "_" + i for i = first..last; notifies each index.
    virtual void addClones(const CXString& name, int first, int last);
    /// Inserts a clone of the value at the index (0..count); notifies the index; outside: nothing.
    virtual void insertAt(int index, CMC_Variable* value);
    /// Replaces the element at the index by a clone of the value and deletes the old one; notifies the index.
    virtual void changeAt(int index, CMC_Variable* value);
    /// Removes and deletes the element at the index; outside 0..count-1: nothing. No event.
    virtual void removeAt(int index);
    /// Deletes every element. No event; the marker stays.
    virtual void removeAll();
    /// Removes and deletes the first element that equals the value. No event.
    virtual void remove(CMC_Variable* value);
    /// Whether some element equals the value.
    virtual bool contains(CMC_Variable* value);
    /// The index of the first element that equals the value, or -1.
    virtual int find(CMC_Variable* value);
    /// The indexes of every element that equals the value, ascending, appended to the list; their number.
    virtual int findAll(CMC_Variable* value, std::vector<int>& indexes);
    /// The index of the last element that equals the value, or -1.
    virtual int reversefind(CMC_Variable* value);
    /// Writes the elements' texts joined by "," to the game's ini file (section the container's name, key
    /// the array's name); nothing when the ini layer refuses the text.
    virtual void saveINI();
    /// Replaces the elements by STRING elements from the ini value split at ","; no event.
    virtual void loadINI();
    /// The number of elements.
    virtual int getSize();
    /// Moves the marker back by the steps (wrapping) and gives the element there; null, marker kept, when empty.
    virtual CMC_Variable* prev(int steps);
    /// Moves the marker on by the steps (wrapping) and gives the element there; null, marker kept, when empty.
    virtual CMC_Variable* next(int steps);
    /// Marker -1.
    virtual void resetMarker();
    /// The marker as stored.
    virtual int getMarkerPos();
    /// The marker held within -1..count-1.
    virtual void setMarkerPos(int position);
    /// Every element += the value (the element's own arithmetic; it keeps its type); notifies each.
    virtual void sum(CMC_Variable* value);
    /// Every element -= the value; notifies each.
    virtual void sub(CMC_Variable* value);
    /// Every element *= the value; notifies each.
    virtual void mul(CMC_Variable* value);
    /// Every element /= the value; notifies each.
    virtual void div(CMC_Variable* value);
    /// Each element of first..last (within the list) added to itself; notifies each.
    virtual void suma(int first, int last);
    /// Each element of first..last subtracted from itself; notifies each.
    virtual void suba(int first, int last);
    /// Each element of first..last multiplied by itself; notifies each.
    virtual void mula(int first, int last);
    /// Each element of first..last divided by itself; notifies each.
    virtual void diva(int first, int last);
    /// The element at the index *= the value; notifies it; outside: nothing.
    virtual void mulat(int index, CMC_Variable* value);
    /// The element at the index /= the value; notifies it.
    virtual void divat(int index, CMC_Variable* value);
    /// The element at the index += the value; notifies it.
    virtual void addat(int index, CMC_Variable* value);
    /// The element at the index -= the value; notifies it.
    virtual void subat(int index, CMC_Variable* value);
    /// The element at the index %= the value; notifies it.
    virtual void modat(int index, CMC_Variable* value);
    /// Exchanges two elements; notifies i, then j; either outside: nothing.
    virtual void swap(int i, int j);
    /// Stable ascending order of the elements' compare; descending is exactly its reverse. No event.
    virtual void sort(bool ascending);
    /// Replaces the elements by those of the binary file; notifies each index. A missing, refused or damaged
    /// file leaves the array empty and fires nothing.
    virtual void load(const CXString& fileName);
    /// Writes the elements of the four basic kinds to the binary file in one step; nothing for a refused name.
    virtual void save(const CXString& fileName);
    /// Whether the other array has as many elements and each equals the one at its index here.
    virtual bool compareArr(CMC_Array* other);

    /// Every element moves down one place and the first goes last, its value reset to its type's empty
    /// one; notifies every index.
    void shiftLeft();
    /// Every element moves up one place and the last goes first, reset likewise; notifies every index.
    void shiftRight();
    /// As shiftLeft without the reset.
    void rotateLeft();
    /// As shiftRight without the reset.
    void rotateRight();

    /// A new array "cloned" in the same container with clones of the elements; flag off, marker -1.
    CXObject* clone() override;
    /// The elements' texts joined by ",".
    CXString toString() override;
    /// ONINIT, ONDONE, ONSIGNAL, ONCHANGED.
    CXString** getBehavioursList() override;
    /// The common head, then the send-on-change flag as one byte; the elements are not part of it.
    void serialize(CXArchive* archive) override;

    /// The send-on-change flag.
    bool getSendOnChange() const { return m_sendOnChange; }
    /// Sets the send-on-change flag.
    void setSendOnChange(bool send) { m_sendOnChange = send; }

    /// The marker after moving from marker by delta over count elements (count > 0): the sum reduced into
    /// 0..count-1 in 64-bit arithmetic, reset (-1) counting as -1. Used by every marker walk.
    static int stepMarker(int marker, int64_t delta, int count);

private:
    // Fires ONCHANGED for the index when the flag is on and some form is bound.
    void onChanged(int index);
    // A clone of the value as an element, or null.
    static CMC_Variable* copyOf(CMC_Variable* value);
    // The element at the index combined with the operand by the operator and notified; false when the
    // array was destroyed by the notification.
    bool combineAt(int index, CMC_Variable* operand, int op);
    // Every element combined with the operand.
    void combineAll(CMC_Variable* operand, int op);
    // The elements first..last (within the list) each combined with itself.
    void combineRange(int first, int last, int op);
    // Moves the marker by delta and gives the element there (null, marker kept, when empty).
    CMC_Variable* moveMarker(int64_t delta);
    // Notifies every index from 0 while the array lasts.
    void notifyAll();
    // The first (forward) or last index of an element equal to the value, or -1.
    int search(CMC_Variable* value, bool forward);
    // The element reset to its type's empty value (shifts).
    static void resetValue(CMC_Variable* element);

    std::vector<CMC_Variable*> m_elements;  // owned
    int m_marker;
    bool m_sendOnChange;
};
