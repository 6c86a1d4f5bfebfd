/*
 * Keeps an ordered list of handles to script objects, with a marker for stepping through it, and
 * passes method calls on to those objects. Additions end in append; single removals, whether
 * requested or caused by an object's destruction, end in eraseAt. forward and toString both visit
 * the members through walk, which records its position in m_walks. eraseAt and removeAll correct
 * the recorded positions, so any new code that takes entries out of m_members must do the same. A
 * flag for each of the two operations stops a group from entering it again while it is still
 * running.
 */
#include "script/CMC_Groupped.h"

#include "core/CDepthBudget.h"
#include "script/CMC_Array.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_Runner.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_Variable.h"

#include <algorithm>
#include <string>

CMC_Groupped::CMC_Groupped(CMC_ObjectsContainer* container, CMElement* element)
    : CMC_Object(container, element, CMC_ObjectTypes::GROUP) {
    initializeBehaviours(container, element);
}

CMC_Groupped::CMC_Groupped(const CXString& name, CMC_ObjectsContainer* container)
    : CMC_Object(name, CMC_ObjectTypes::GROUP) {
    setScene(container);
}

CMC_Groupped::~CMC_Groupped() {
    releaseHandles();
    m_walks.clear();
    m_members.clear();
}

// --- Members ------------------------------------------------------------------------------------

void CMC_Groupped::Member::objectDestroyed() {
    CMC_Groupped* group = m_group;
    // The entry (this handle) is destroyed by the erase: nothing of it is touched afterwards.
    for (std::size_t i = 0; i < group->m_members.size(); ++i) {
        // Compares the entry's own address, not the object, because an object listed twice has two
        // entries and each must take out itself.
        if (group->m_members[i].get() == this) {
            group->eraseAt(i);
            return;
        }
    }
}

void CMC_Groupped::append(CMC_Object* object) { m_members.push_back(std::make_unique<Member>(this, object)); }

void CMC_Groupped::eraseAt(std::size_t index) {
    // A walk's position is stepped back when the removed entry lies at or before it, because the
    // loop's increment follows. At position 2, removing index 1 gives 1, then 2 again, where the
    // old index 3 now lies.
    for (int64_t* walk : m_walks) {
        if (static_cast<int64_t>(index) <= *walk) --*walk;
    }
    // The entry is moved out first and destroyed on return, when the list is already closed up
    // again.
    std::unique_ptr<Member> gone = std::move(m_members[index]);
    m_members.erase(m_members.begin() + static_cast<std::ptrdiff_t>(index));
}

void CMC_Groupped::add(CMC_Object* object) {
    if (object != nullptr && !contains(object)) append(object);
}

void CMC_Groupped::addClones(const CXString& base, int first, int last) {
    CMC_ObjectsContainer* container = getScene();
    if (container == nullptr) return;
    // Counted in 64 bits, so a last number at the top of the int range ends the loop.
    for (int64_t i = first; i <= last; ++i) {
        // With base "X", first 1 and last 3 this looks up X_1, X_2 and X_3. A second call with the
        // same range lists them again.
        CMC_Object* found = container->getObject(base + "_" + CXString::toString(static_cast<int>(i)));
        if (found != nullptr) append(found);
    }
}

void CMC_Groupped::remove(CMC_Object* object) {
    for (std::size_t i = 0; i < m_members.size(); ++i) {
        if (m_members[i]->get() == object) {
            eraseAt(i);
            return;
        }
    }
}

bool CMC_Groupped::contains(CMC_Object* object) const {
    return std::any_of(m_members.begin(), m_members.end(),
                       [object](const std::unique_ptr<Member>& member) { return member->get() == object; });
}

void CMC_Groupped::removeAll() {
    // The increment in walk turns -1 into 0, so a walk in progress goes on with whatever is added
    // after the clearing.
    for (int64_t* walk : m_walks) *walk = -1;
    std::vector<std::unique_ptr<Member>> gone;
    gone.swap(m_members);
}

CMC_Object* CMC_Groupped::get(int index) const {
    if (index < 0 || index >= getSize()) return nullptr;
    return m_members[static_cast<std::size_t>(index)]->get();
}

std::vector<CMC_Object*> CMC_Groupped::getList() const {
    std::vector<CMC_Object*> list;
    list.reserve(m_members.size());
    for (const auto& member : m_members) list.push_back(member->get());
    return list;
}

// --- Marker -------------------------------------------------------------------------------------

CMC_Object* CMC_Groupped::moveMarker(int64_t delta) {
    if (m_members.empty()) return nullptr;
    m_marker = CMC_Array::stepMarker(m_marker, delta, getSize());
    return get(m_marker);
}

// Widened before the negation, since the lowest int has no positive counterpart in 32 bits.
CMC_Object* CMC_Groupped::prev(int step) { return moveMarker(-static_cast<int64_t>(step)); }

CMC_Object* CMC_Groupped::next(int step) { return moveMarker(step); }

void CMC_Groupped::resetMarker() { m_marker = -1; }

int CMC_Groupped::getMarkerPos() { return m_marker; }

void CMC_Groupped::setMarkerPos(int position) {
    const int count = getSize();
    // The upper bound is applied first, so an empty group always ends at -1. With three members, 7
    // becomes 2 and -5 becomes -1.
    if (position >= count) position = count - 1;
    if (position < -1) position = -1;
    m_marker = position;
}

// --- Forwarding ---------------------------------------------------------------------------------

void CMC_Groupped::forward(const CXString& method, CMC_ObjectsContainer* container, CXVector* parameters) {
    if (m_forwarding) return;  // reached again through its own members
    CDepthBudget::Level level("group");
    if (!level) return;
    CMC_ObjectHandle self(this);
    m_forwarding = true;
    walk([&](CMC_Object* member) {
        CMC_Runner* runner = CMC_RunnerFactory::getRunner(member->getType());
        if (runner == nullptr) runner = member->getRunner();
        if (runner == nullptr) return;
        CMC_Variable* result = runner->run(method, member, container, parameters).value();
        // Only basic values are handed back; a result of another type is left alone.
        if (result != nullptr && CMC_ObjectTypes::isBasicValue(result->getType())) CMC_Object::flush(result, false);
    });
    // A member's method may have destroyed this group, so the flag is touched only while the
    // handle still holds it.
    if (self) m_forwarding = false;
}

template <typename Visit>
void CMC_Groupped::walk(Visit visit) {
    // The position follows removals (walks register it), so every member is visited once, also when the
    // visits add, remove or destroy members; the walk ends should the group itself be destroyed.
    CMC_ObjectHandle self(this);
    int64_t position = 0;
    m_walks.push_back(&position);
    for (; self && position < static_cast<int64_t>(m_members.size()); ++position) {
        CMC_Object* member = m_members[static_cast<std::size_t>(position)]->get();
        if (member != nullptr) visit(member);
    }
    // Found by address, because a walk nested in this one registers a position of its own.
    if (self) m_walks.erase(std::find(m_walks.begin(), m_walks.end(), &position));
}

// --- Copy and text ------------------------------------------------------------------------------

CXObject* CMC_Groupped::clone() {
    auto* copy = new CMC_Groupped(CXString("cloned"), getScene());
    // Uses append, not add, so objects listed more than once stay so in the copy.
    for (const auto& member : m_members) {
        if (CMC_Object* object = member->get()) copy->append(object);
    }
    return copy;
}

CXString CMC_Groupped::toString() {
    if (m_printing) return CXString();
    CDepthBudget::Level level("group");
    if (!level) return CXString();
    CMC_ObjectHandle self(this);
    m_printing = true;
    std::string text;
    bool first = true;
    walk([&](CMC_Object* member) {
        if (member->getType() == CMC_ObjectTypes::GROUP) {
            auto* group = dynamic_cast<CMC_Groupped*>(member);
            // Returns before the comma is written: a group listed between A and B in itself gives
            // "A,B", not "A,,B".
            if (group != nullptr && group->m_printing) return;
        }
        if (!first) text += ',';
        text += member->toString().view();
        first = false;
    });
    if (self) m_printing = false;
    return CXString(text);
}
