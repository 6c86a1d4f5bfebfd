/*
 * Keeps an ordered list of owned value objects, changes it on request and tells script behaviours
 * which indexes changed. Values coming in pass through copyOf, so the caller keeps its own object
 * and the list holds a separate one. Changes that fire the event go through onChanged, which may
 * run a behaviour that edits or destroys this array. Loops that notify therefore hold a
 * CMC_ObjectHandle and test it before touching a member again. The arithmetic methods funnel into
 * combineAt, the searches into search or a probe of their own, and the marker walks into
 * stepMarker.
 */
#include "script/CMC_Array.h"

#include "core/CXArchive.h"
#include "script/CMC_ArrayFile.h"
#include "script/CMC_ArraySearch.h"
#include "script/CMC_ArraySort.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_RefreshSink.h"
#include "script/CMC_Variable.h"
#include "script/CMElement.h"
#include "script/CMC_Bool.h"
#include "script/CMC_Double.h"
#include "script/CMC_Integer.h"
#include "script/CMC_String.h"

#include <algorithm>
#include <memory>
#include <string>

// A null element leaves the flag off. The flag is read before initializeBehaviours binds the
// events.
CMC_Array::CMC_Array(CMC_ObjectsContainer* container, CMElement* element)
    : CMC_Object(container, element, CMC_ObjectTypes::ARRAY), m_marker(-1), m_sendOnChange(false) {
    if (element != nullptr) m_sendOnChange = element->getPropertyBoolValue(CXString("SENDONCHANGE"));
    initializeBehaviours(container, element);
}

// This base constructor takes no container, so setScene supplies it. clone and the stored forms
// later get it back through getScene.
CMC_Array::CMC_Array(CMC_ObjectsContainer* container, const CXString& name)
    : CMC_Object(name, CMC_ObjectTypes::ARRAY), m_marker(-1), m_sendOnChange(false) {
    setScene(container);
}

// The handles are let go first, so a loop further up the call stack that holds one finds it empty
// and stops instead of reading a deleted list.
CMC_Array::~CMC_Array() {
    releaseHandles();
    for (CMC_Variable* element : m_elements) delete element;
}

// --- Events -------------------------------------------------------------------------------------

namespace {

// Tells the development edition's debugger, when it listens, that the array's elements changed.
void tellRefresh(CMC_Array* array) {
    if (CMC_RefreshSink* sink = CMC_RefreshSink::get()) sink->onArrayChanged(array);
}

} // namespace

// The order matters: onChanged passes the constant ONCHANGED, 3, to getEventFlag, so that name has
// to stay fourth.
CXString** CMC_Array::getBehavioursList() { return newEventList({"ONINIT", "ONDONE", "ONSIGNAL", "ONCHANGED"}); }

// The debugger is told even when the flag is off. For index 4 the signal tried first is
// "ONCHANGED^4". Since a behaviour may run in here, a caller must not use members afterwards
// unless a handle shows that the array still exists.
void CMC_Array::onChanged(int index) {
    tellRefresh(this);
    if (!m_sendOnChange || !getEventFlag(ONCHANGED)) return;
    if (!onSignal(CXString("ONCHANGED^") + CXString::toString(index))) onSignal(CXString("ONCHANGED"));
}

void CMC_Array::notifyAll() {
    CMC_ObjectHandle self(this);
    // The handle is tested before the size is read, because the list is gone once the array is
    // destroyed. A behaviour that empties the list simply ends the loop.
    for (int i = 0; self && i < static_cast<int>(m_elements.size()); ++i) onChanged(i);
}

// --- Elements -----------------------------------------------------------------------------------

CMC_Variable* CMC_Array::copyOf(CMC_Variable* value) {
    if (value == nullptr) return nullptr;
    CXObject* made = value->clone();
    auto* copy = dynamic_cast<CMC_Variable*>(made);
    // A clone of some other class cannot be an element and is deleted here rather than leaked.
    // Callers take the null as a reason to leave the list alone.
    if (copy == nullptr) delete made;
    return copy;
}

CMC_Variable* CMC_Array::get(int index) {
    if (index < 0 || index >= static_cast<int>(m_elements.size())) return nullptr;
    return m_elements[static_cast<std::size_t>(index)];
}

int CMC_Array::getSize() { return static_cast<int>(m_elements.size()); }

void CMC_Array::add(CMC_Variable* value) {
    CMC_Variable* copy = copyOf(value);
    if (copy == nullptr) return;
    // The copy is in the list before the notification, so a behaviour asking for that index finds
    // it. The third value added reports index 2.
    m_elements.push_back(copy);
    onChanged(static_cast<int>(m_elements.size()) - 1);
}

// Name "A" with 2 and 4 appends "A_2", "A_3" and "A_4"; a first above last appends nothing. The
// index reported is the place in the list, not the number in the text.
void CMC_Array::addClones(const CXString& name, int first, int last) {
    CMC_ObjectHandle self(this);
    // Counted in 64 bits, so a last number at the top of the int range ends the loop.
    for (int64_t i = first; self && i <= last; ++i) {
        m_elements.push_back(new CMC_String(CXString("temp"), name + "_" + CXString::toString(static_cast<int>(i))));
        onChanged(static_cast<int>(m_elements.size()) - 1);
    }
}

void CMC_Array::insertAt(int index, CMC_Variable* value) {
    // An index equal to the count is accepted and appends.
    if (index < 0 || index > static_cast<int>(m_elements.size())) return;
    CMC_Variable* copy = copyOf(value);
    if (copy == nullptr) return;
    m_elements.insert(m_elements.begin() + index, copy);
    onChanged(index);
}

void CMC_Array::changeAt(int index, CMC_Variable* value) {
    if (index < 0 || index >= static_cast<int>(m_elements.size())) return;
    // The copy is made before the old element is deleted, because get hands out the element itself
    // and the value may be that very object.
    CMC_Variable* copy = copyOf(value);
    if (copy == nullptr) return;
    CMC_Variable* old = m_elements[static_cast<std::size_t>(index)];
    m_elements[static_cast<std::size_t>(index)] = copy;
    delete old;
    onChanged(index);
}

void CMC_Array::removeAt(int index) {
    if (index < 0 || index >= static_cast<int>(m_elements.size())) return;
    CMC_Variable* old = m_elements[static_cast<std::size_t>(index)];
    // The pointer leaves the list before its object is deleted, so the list does not hold a
    // dangling entry during the delete.
    m_elements.erase(m_elements.begin() + index);
    delete old;
    tellRefresh(this);
}

void CMC_Array::removeAll() {
    std::vector<CMC_Variable*> old;
    // Swapping the list out first means the array is already empty while the old elements are
    // being deleted.
    old.swap(m_elements);
    for (CMC_Variable* element : old) delete element;
    tellRefresh(this);
}

void CMC_Array::remove(CMC_Variable* value) {
    const int index = search(value, true);
    if (index >= 0) removeAt(index);
}

bool CMC_Array::contains(CMC_Variable* value) { return search(value, true) >= 0; }

int CMC_Array::find(CMC_Variable* value) { return search(value, true); }

int CMC_Array::reversefind(CMC_Variable* value) { return search(value, false); }

// A null value gives -1, so contains answers false and remove does nothing.
int CMC_Array::search(CMC_Variable* value, bool forward) {
    if (value == nullptr) return -1;
    CMC_ArraySearch probe(value);
    const int count = static_cast<int>(m_elements.size());
    if (forward) {
        for (int i = 0; i < count; ++i)
            if (probe.matches(m_elements[static_cast<std::size_t>(i)])) return i;
    } else {
        for (int i = count - 1; i >= 0; --i)
            if (probe.matches(m_elements[static_cast<std::size_t>(i)])) return i;
    }
    return -1;
}

int CMC_Array::findAll(CMC_Variable* value, std::vector<int>& indexes) {
    if (value == nullptr) return 0;
    CMC_ArraySearch probe(value);
    int found = 0;
    for (std::size_t i = 0; i < m_elements.size(); ++i) {
        if (!probe.matches(m_elements[i])) continue;
        indexes.push_back(static_cast<int>(i));
        ++found;
    }
    return found;
}

bool CMC_Array::compareArr(CMC_Array* other) {
    // Comparing the sizes first keeps the shared index valid in both lists. Two empty arrays count
    // as equal.
    if (other == nullptr || other->m_elements.size() != m_elements.size()) return false;
    for (std::size_t i = 0; i < m_elements.size(); ++i) {
        if (!m_elements[i]->equals(other->m_elements[i])) return false;
    }
    return true;
}

void CMC_Array::swap(int i, int j) {
    const int count = static_cast<int>(m_elements.size());
    if (i < 0 || i >= count || j < 0 || j >= count) return;
    std::swap(m_elements[static_cast<std::size_t>(i)], m_elements[static_cast<std::size_t>(j)]);
    // The handle has to exist before the first notification, which may destroy the array. Equal
    // indexes pass the checks and notify the same place twice.
    CMC_ObjectHandle self(this);
    onChanged(i);
    if (self) onChanged(j);
}

// --- Marker -------------------------------------------------------------------------------------

int CMC_Array::stepMarker(int marker, int64_t delta, int count) {
    if (count <= 0) return marker;
    // The remainder takes the sign of the sum, so one addition of count brings it into range. With
    // 5 elements, marker 0 and delta -1 give -1, then 4. From the reset marker, delta 1 gives 0,
    // while delta -1 gives -2 and then 3, the last but one.
    int64_t position = (static_cast<int64_t>(marker) + delta) % count;
    if (position < 0) position += count;
    return static_cast<int>(position);
}

CMC_Variable* CMC_Array::moveMarker(int64_t delta) {
    if (m_elements.empty()) return nullptr;
    // The result is a valid index even if the list shrank below the marker: marker 9 with 4
    // elements and one step on gives 10 % 4 = 2.
    m_marker = stepMarker(m_marker, delta, static_cast<int>(m_elements.size()));
    return m_elements[static_cast<std::size_t>(m_marker)];
}

// Widening before the negation keeps the lowest int from overflowing.
CMC_Variable* CMC_Array::prev(int steps) { return moveMarker(-static_cast<int64_t>(steps)); }

CMC_Variable* CMC_Array::next(int steps) { return moveMarker(steps); }

void CMC_Array::resetMarker() { m_marker = -1; }

int CMC_Array::getMarkerPos() { return m_marker; }

void CMC_Array::setMarkerPos(int position) {
    const int count = static_cast<int>(m_elements.size());
    // The upper limit is applied first. On an empty list it turns 7 into -1, which is the reset
    // position.
    if (position >= count) position = count - 1;
    if (position < -1) position = -1;
    m_marker = position;
}

// --- Arithmetic ---------------------------------------------------------------------------------

bool CMC_Array::combineAt(int index, CMC_Variable* operand, int op) {
    // The return value says whether the array still exists, not whether anything was combined, so
    // an index outside the list gives true and a walk may go on.
    CMC_Variable* element = get(index);
    if (element == nullptr) return true;
    // The outcome is a pooled value of the element's own type; set keeps the element's type.
    CMC_Variable* outcome = element->calculate(operand, op);
    // Without an outcome the element keeps its value, yet the notification below still goes out.
    // The outcome is flushed after set has read it.
    if (outcome != nullptr) {
        element->set(outcome);
        CMC_Object::flush(outcome, false);
    }
    // The element is not touched again: the notification may remove it.
    CMC_ObjectHandle self(this);
    onChanged(index);
    return static_cast<bool>(self);
}

void CMC_Array::combineAll(CMC_Variable* operand, int op) {
    if (operand == nullptr) return;
    // A private copy of the operand: a long walk takes many pooled outcomes, and a pool that has gone
    // round may hand out a pooled operand's slot again.
    std::unique_ptr<CMC_Variable> own(copyOf(operand));
    CMC_Variable* value = own != nullptr ? own.get() : operand;
    for (int i = 0; i < static_cast<int>(m_elements.size()); ++i) {
        // On false the array is gone, so the loop must leave before it reads the size again.
        if (!combineAt(i, value, op)) return;
    }
}

void CMC_Array::combineRange(int first, int last, int op) {
    if (first < 0) first = 0;
    // Bounds outside the list are cut down: -2 to 1 covers indexes 0 and 1. The element is fetched
    // afresh each round because the previous notification may have changed the list.
    for (int64_t i = first; i <= last && i < static_cast<int64_t>(m_elements.size()); ++i) {
        CMC_Variable* element = m_elements[static_cast<std::size_t>(i)];
        if (!combineAt(static_cast<int>(i), element, op)) return;
    }
}

void CMC_Array::sum(CMC_Variable* value) { combineAll(value, CMC_Variable::ADD); }
void CMC_Array::sub(CMC_Variable* value) { combineAll(value, CMC_Variable::SUB); }
void CMC_Array::mul(CMC_Variable* value) { combineAll(value, CMC_Variable::MUL); }
void CMC_Array::div(CMC_Variable* value) { combineAll(value, CMC_Variable::DIV); }
void CMC_Array::suma(int first, int last) { combineRange(first, last, CMC_Variable::ADD); }
void CMC_Array::suba(int first, int last) { combineRange(first, last, CMC_Variable::SUB); }
void CMC_Array::mula(int first, int last) { combineRange(first, last, CMC_Variable::MUL); }
void CMC_Array::diva(int first, int last) { combineRange(first, last, CMC_Variable::DIV); }
// combineAt hands the operand on unchecked, so the single-element operations test for null
// themselves; combineAll does it for the whole-list ones.
void CMC_Array::mulat(int index, CMC_Variable* value) { if (value != nullptr) combineAt(index, value, CMC_Variable::MUL); }
void CMC_Array::divat(int index, CMC_Variable* value) { if (value != nullptr) combineAt(index, value, CMC_Variable::DIV); }
void CMC_Array::addat(int index, CMC_Variable* value) { if (value != nullptr) combineAt(index, value, CMC_Variable::ADD); }
void CMC_Array::subat(int index, CMC_Variable* value) { if (value != nullptr) combineAt(index, value, CMC_Variable::SUB); }
void CMC_Array::modat(int index, CMC_Variable* value) { if (value != nullptr) combineAt(index, value, CMC_Variable::MOD); }

// --- Order --------------------------------------------------------------------------------------

void CMC_Array::sort(bool ascending) {
    CMC_ArraySort::sort(m_elements);
    // Reversing the stable order also reverses equal elements: two equal values that stood as a, b
    // come out as b, a.
    if (!ascending) std::reverse(m_elements.begin(), m_elements.end());
    tellRefresh(this);
}

void CMC_Array::resetValue(CMC_Variable* element) {
    switch (element->getType()) {
        case CMC_ObjectTypes::INTEGER:
            if (auto* number = dynamic_cast<CMC_Integer*>(element)) number->setValue(0);
            break;
        case CMC_ObjectTypes::STRING:
            // A string is reset to the text "NULL", not to an empty text. Elements of types not
            // listed here keep their value.
            if (auto* text = dynamic_cast<CMC_String*>(element)) text->setValue(CXString("NULL"));
            break;
        case CMC_ObjectTypes::BOOL:
            if (auto* flag = dynamic_cast<CMC_Bool*>(element)) flag->setValue(false);
            break;
        case CMC_ObjectTypes::DOUBLE:
            if (auto* real = dynamic_cast<CMC_Double*>(element)) real->setValue(0.0);
            break;
        default:
            break;
    }
}

void CMC_Array::rotateLeft() {
    if (m_elements.empty()) return;
    // 1, 2, 3 becomes 2, 3, 1. Only pointers move, so the objects stay the same.
    std::rotate(m_elements.begin(), m_elements.begin() + 1, m_elements.end());
    notifyAll();
}

void CMC_Array::rotateRight() {
    if (m_elements.empty()) return;
    // Reverse iterators turn the left rotation into a right one: 1, 2, 3 becomes 3, 1, 2.
    std::rotate(m_elements.rbegin(), m_elements.rbegin() + 1, m_elements.rend());
    notifyAll();
}

void CMC_Array::shiftLeft() {
    if (m_elements.empty()) return;
    // The reset comes before the rotation because rotateLeft notifies, after which the element may
    // no longer exist. Integers 5, 6, 7 become 6, 7, 0, and behaviours already see the 0.
    resetValue(m_elements.front());
    rotateLeft();
}

void CMC_Array::shiftRight() {
    if (m_elements.empty()) return;
    resetValue(m_elements.back());
    rotateRight();
}

// --- Whole array --------------------------------------------------------------------------------

CXObject* CMC_Array::clone() {
    auto* copy = new CMC_Array(getScene(), CXString("cloned"));
    copy->m_elements.reserve(m_elements.size());
    for (CMC_Variable* element : m_elements) {
        // Pushing directly fires no event. An element that makes no copy is skipped, so the clone
        // can be shorter than its source.
        if (CMC_Variable* made = copyOf(element)) copy->m_elements.push_back(made);
    }
    return copy;
}

CXString CMC_Array::toString() {
    std::string text;
    for (std::size_t i = 0; i < m_elements.size(); ++i) {
        if (i > 0) text += ',';
        text += m_elements[i]->toString().view();
    }
    return CXString(text);
}

void CMC_Array::serialize(CXArchive* archive) {
    if (archive == nullptr) return;
    // The common part comes first in both directions, so reading follows the order of writing.
    CMC_Object::serialize(archive);
    if (archive->isStoring()) {
        *archive << m_sendOnChange;
    } else {
        *archive >> &m_sendOnChange;
    }
}

// --- Stored forms -------------------------------------------------------------------------------

void CMC_Array::saveINI() { CMC_ArrayFile::saveINI(getScene(), getName(), toString()); }

void CMC_Array::loadINI() {
    const CXString text = CMC_ArrayFile::loadINI(getScene(), getName());
    removeAll();
    // The pieces become STRING elements whatever their type was when saved, so an integer 7
    // returns as the text "7".
    for (const CXString& piece : CMC_ArrayFile::splitINI(text)) m_elements.push_back(new CMC_String(CXString("temp"), piece));
    tellRefresh(this);
}

void CMC_Array::save(const CXString& fileName) { CMC_ArrayFile::save(getScene(), fileName, m_elements); }

void CMC_Array::load(const CXString& fileName) {
    // The list is emptied before the file is tried, which is why a failed load does not bring the
    // old elements back.
    removeAll();
    std::vector<CMC_Variable*> loaded;
    if (!CMC_ArrayFile::load(getScene(), fileName, loaded)) return;
    CMC_ObjectHandle self(this);
    // Marks how far ownership has passed to the array: entries below i belong to the list, the
    // rest still to this method. It outlives the loop so the leftovers can be deleted.
    std::size_t i = 0;
    for (; self && i < loaded.size(); ++i) {
        m_elements.push_back(loaded[i]);
        // The index comes from the current size rather than from i, since a behaviour may have
        // added or removed elements meanwhile.
        onChanged(static_cast<int>(m_elements.size()) - 1);
    }
    // What a vanished array could not take is deleted here.
    for (; i < loaded.size(); ++i) delete loaded[i];
}
