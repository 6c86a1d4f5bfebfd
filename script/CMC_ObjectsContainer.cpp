#include "script/CMC_ObjectsContainer.h"

#include "core/CHashtable.h"
#include "core/CStringHashCode.h"
#include "core/CXVector.h"
#include "script/CMC_Behaviour.h"
#include "script/CMC_Class.h"
#include "script/CMC_Groupped.h"
#include "script/CMC_ObjectHandle.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_Variable.h"
#include "script/CMElement.h"
#include "script/CMElements.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

constexpr int kNameBuckets = 10001;
constexpr double kNameLoad = 1.0;
constexpr int kListCapacity = 1001;
constexpr int kVectorCapacity = 101;
constexpr float kGrowth = 0.75f;
constexpr int kPasses = 6;
// Rounds of finishing at an unload: objects that finishing scripts register are finished in the next round,
// up to this many (a script that registers a new object at every finish ends too).
constexpr int kFinishRounds = 16;

CMC_Object* makeBehaviour(CMC_ObjectsContainer* owner, CMElement* element) {
    return new CMC_Behaviour(owner, element);
}

// The registration table: the creator of each type, by its position in the type table.
std::vector<CMC_ObjectsContainer::Creator>& creators() {
    static std::vector<CMC_ObjectsContainer::Creator> table = [] {
        std::vector<CMC_ObjectsContainer::Creator> made(static_cast<std::size_t>(CMC_ObjectTypes::count()), nullptr);
        for (int i = 0; i < CMC_ObjectTypes::count(); ++i) {
            if (CMC_ObjectTypes::at(i)->id == CMC_ObjectTypes::BEHAVIOUR) made[static_cast<std::size_t>(i)] = makeBehaviour;
        }
        return made;
    }();
    return table;
}

// The position in the type table of the entry, or -1.
int positionOf(const CMC_ObjectTypes::Entry* entry) {
    for (int i = 0; entry != nullptr && i < CMC_ObjectTypes::count(); ++i) {
        if (CMC_ObjectTypes::at(i) == entry) return i;
    }
    return -1;
}

CMC_ObjectsContainer::Creator creatorOf(const CMC_ObjectTypes::Entry* entry) {
    int position = positionOf(entry);
    return position >= 0 ? creators()[static_cast<std::size_t>(position)] : nullptr;
}

// The "TYPE" value of an element, or false when it has none.
bool typeOf(CMElement* element, CXString* type) {
    static const CXString kType("TYPE");
    if (element == nullptr || !element->isPropertyAvailable(kType)) return false;
    *type = element->getPropertyValue(kType);
    return true;
}

// A new list, not owning its elements, holding the same elements.
CMElements* shallowCopy(CMElements* elements) {
    auto* copy = new CMElements(false);
    for (int i = 0; elements != nullptr && i < elements->getSize(); ++i) copy->add(elements->at(i));
    return copy;
}

} // namespace

// Starts at 1, so that a cache stamped 0 is never current.
unsigned long long CMC_ObjectsContainer::s_namesGeneration = 1;

CMC_ObjectsContainer::CMC_ObjectsContainer(CWindow* window, CMC_ObjectsContainer* owner, CMElement* element, int type)
    : CMC_Object(owner, element, type),
      m_lookupKey(new CStringHashCode()),
      m_objects(new CXVector(kListCapacity, kGrowth)),
      m_names(newNameTable()),
      m_parent(nullptr),
      m_window(window) {}

CMC_ObjectsContainer::CMC_ObjectsContainer(CWindow* window, CMC_ObjectsContainer* owner, const CXString& name, int type)
    : CMC_Object(name, type),
      m_lookupKey(new CStringHashCode()),
      m_objects(new CXVector(kListCapacity, kGrowth)),
      m_names(newNameTable()),
      m_parent(nullptr),
      m_window(window) {
    setScene(owner);
}

CMC_ObjectsContainer::~CMC_ObjectsContainer() {
    ++s_namesGeneration;
    emptyTrash();
    delete m_lookupKey;
    delete m_names;
    delete m_objects;
}

CHashtable* CMC_ObjectsContainer::newNameTable() { return new CHashtable(kNameBuckets, kNameLoad, true); }

bool CMC_ObjectsContainer::isStructural(CMC_Object* object) {
    int type = object->getType();
    return type == CMC_ObjectTypes::APPLICATION || type == CMC_ObjectTypes::EPISODE || type == CMC_ObjectTypes::SCENE;
}

// --- Registration -------------------------------------------------------------------------------

bool CMC_ObjectsContainer::removeObject(CMC_Object* object) {
    if (object == nullptr || !m_objects->contains(object)) return false;
    ++s_namesGeneration;
    m_names->remove(object);
    m_objects->remove(object);
    return true;
}

void CMC_ObjectsContainer::addObject(CMC_Object* object) {
    // A finished object that waits for the frame trash is registered nowhere again.
    if (object == nullptr || object->isDiscarded()) return;
    CXString name = object->getName();
    m_lookupKey->set(name.c_str());
    auto* existing = static_cast<CMC_Object*>(m_names->get(m_lookupKey));
    if (existing == object) return;
    // An object registered under another name (renamed since) keeps one entry only.
    removeObject(object);
    // An object taken back from the trash must not be destroyed with it.
    if (m_trashed.erase(object) != 0) m_trash.erase(std::remove(m_trash.begin(), m_trash.end(), object), m_trash.end());
    CMC_Object* replaced = nullptr;
    if (existing != nullptr) {
        removeObject(existing);
        if (existing->getType() == CMC_ObjectTypes::BEHAVIOUR) {
            // A behaviour stays runnable for the bindings made to it (two definitions merged into one
            // MOUSE or KEYBOARD name their inline code alike): it waits in the trash for the unload.
            keepInTrash(existing);
        } else if (!isStructural(existing)) {
            replaced = existing;
        }
    }
    ++s_namesGeneration;
    m_names->put(new CStringHashCode(name), object);
    m_longestName = std::max(m_longestName, static_cast<std::size_t>(name.GetLength()));
    m_objects->add(object);
    if (replaced != nullptr) finishReplaced(replaced);
}

void CMC_ObjectsContainer::finishReplaced(CMC_Object* replaced) {
    // As a released object: finished (its ONDONE fires, it stops answering the window, its hot spots and
    // timers), then discarded, its clones with it as a released object's go (clones of clones too, one
    // after another). The running statement may still use it: the frame trash destroys it.
    CMC_ObjectHandle self(this);
    std::vector<CMC_ObjectHandle> pending{CMC_ObjectHandle(replaced)};
    while (!pending.empty()) {
        CMC_Object* object = pending.back().get();
        pending.pop_back();
        if (object == nullptr) continue;
        // One that went to this container's trash earlier is the frame trash's from now on.
        if (self && m_trashed.erase(object) != 0)
            m_trash.erase(std::remove(m_trash.begin(), m_trash.end(), object), m_trash.end());
        if (object->isDiscarded()) continue;
        // The clones are found by name now, before any script runs (none once a script ended this container).
        for (int k = 1; self && k <= object->getClonesNo(); ++k) {
            CMC_Object* clone = ownObject(object->cloneNameAt(k).c_str());
            if (clone == nullptr || clone == object || clone->getType() == CMC_ObjectTypes::BEHAVIOUR ||
                isStructural(clone) || !removeObject(clone))
                continue;
            pending.emplace_back(clone);
        }
        // Registered nowhere now, it cannot be destroyed while it finishes (its done may clear its handles).
        if (object->getType() == CMC_ObjectTypes::CLASS) {
            // A class instance gets no DESTRUCTOR run when it is replaced: its members are finished (their
            // ONDONE fires), then the instance.
            if (auto* instance = dynamic_cast<CMC_Class*>(object)) instance->finishDelete();
        } else {
            object->done(false);
        }
        object->discard();
    }
}

void CMC_ObjectsContainer::keepInTrash(CMC_Object* object) {
    if (object == nullptr || object == this || isStructural(object)) return;
    if (m_trashed.insert(object).second) m_trash.push_back(object);
    ++s_namesGeneration;
}

void CMC_ObjectsContainer::emptyTrash() {
    std::vector<CMC_Object*> trash;
    trash.swap(m_trash);
    m_trashed.clear();
    for (CMC_Object* object : trash) delete object;
}

bool CMC_ObjectsContainer::setParent(CMC_ObjectsContainer* parent) {
    for (CMC_ObjectsContainer* link = parent; link != nullptr; link = link->m_parent) {
        if (link == this) return false;
    }
    if (m_parent != nullptr) {
        if (m_parent->m_parent != nullptr) removeObject(m_parent->m_parent);
        removeObject(m_parent);
    }
    m_parent = parent;
    ++s_namesGeneration;
    if (m_parent != nullptr) {
        if (m_parent->m_parent != nullptr) addObject(m_parent->m_parent);
        addObject(m_parent);
    }
    return true;
}

void CMC_ObjectsContainer::forgetParent(const CXObject* parent, const CXObject* grandparent) {
    for (const CXObject* link : {parent, grandparent}) {
        auto* entry = const_cast<CXObject*>(link);
        if (entry == nullptr || !m_objects->contains(entry)) continue;
        m_names->remove(entry);
        m_objects->remove(entry);
    }
    m_parent = nullptr;
    ++s_namesGeneration;
}

// --- Lookup -------------------------------------------------------------------------------------

CMC_Object* CMC_ObjectsContainer::getObject(const CXString& name) {
    if (CMC_Object* found = ownObject(name.c_str())) return found;
    // Clone 0 of an object is the object itself.
    if (name.endsWith(CXString("_0"))) return cloneZeroObject(name);
    return m_parent != nullptr ? m_parent->getObject(name) : nullptr;
}

bool CMC_ObjectsContainer::isRegistered(CMC_Object* object) {
    // By its name first; an object renamed since it was registered is looked for in the list.
    return ownObject(object->getName().c_str()) == object || m_objects->contains(object);
}

CMC_Object* CMC_ObjectsContainer::ownObject(const char* text) {
    m_lookupKey->set(text);
    return static_cast<CMC_Object*>(m_names->get(m_lookupKey));
}

CMC_Object* CMC_ObjectsContainer::cloneZeroObject(const CXString& name) {
    // The name loses one "_0" ending after another. Every shorter form is tried here; then the containers
    // above try the forms from the shortest to the full name, the nearest container first for each form.
    // That is the order of a lookup that strips one ending per call and asks the parent after it, worked
    // out in one pass: a name with thousands of endings costs one lookup per form and container, not a
    // recursion that deep, nor a lookup per path through the chain. A form longer than every name a
    // container has registered is not looked up there.
    std::string text(name.c_str(), static_cast<std::size_t>(name.GetLength()));
    std::vector<std::size_t> lengths{text.size()};
    while (lengths.back() >= 2 && text[lengths.back() - 2] == '_' && text[lengths.back() - 1] == '0')
        lengths.push_back(lengths.back() - 2);
    auto lookUp = [&text](CMC_ObjectsContainer* container, std::size_t length) -> CMC_Object* {
        if (length > container->m_longestName) return nullptr;
        const char kept = text[length];
        text[length] = '\0';
        CMC_Object* found = container->ownObject(text.c_str());
        text[length] = kept;
        return found;
    };
    for (std::size_t j = 1; j < lengths.size(); ++j) {
        if (CMC_Object* found = lookUp(this, lengths[j])) return found;
    }
    for (std::size_t j = lengths.size(); j-- > 0;) {
        for (CMC_ObjectsContainer* up = m_parent; up != nullptr; up = up->m_parent) {
            if (CMC_Object* found = lookUp(up, lengths[j])) return found;
        }
    }
    return nullptr;
}

CMC_Variable* CMC_ObjectsContainer::getVariable(const CXString& name) {
    CMC_Object* object = getObject(name);
    if (object == nullptr || !CMC_ObjectTypes::isBasicValue(object->getType())) return nullptr;
    return object->asVariable();
}

CMC_Object* CMC_ObjectsContainer::getObject(int index) { return static_cast<CMC_Object*>(m_objects->at(index)); }

int CMC_ObjectsContainer::getObjectId(const CXString& name) {
    for (int i = 0; i < m_objects->getSize(); ++i) {
        if (static_cast<CMC_Object*>(m_objects->at(i))->getName() == name) return i;
    }
    return -1;
}

int CMC_ObjectsContainer::getElementsNo() { return m_names->getSize(); }

CXVector* CMC_ObjectsContainer::getObjects() { return m_objects; }

CGraphicsObject* CMC_ObjectsContainer::getGraphicsObject(const CXString& name) {
    if (name.GetLength() == 0) return nullptr;
    // "object!part": a named part of the object's graphic; with nothing after the "!", the whole graphic.
    const int bang = name.Find('!', 0);
    CMC_Object* owner = getObject(bang >= 0 ? name.Left(bang) : name);
    if (owner == nullptr) return nullptr;
    const CXString part = bang >= 0 ? name.Right(bang + 1) : CXString();
    return part.GetLength() > 0 ? owner->graphicsPart(part) : owner->graphicsObject();
}

bool CMC_ObjectsContainer::isLink(CMC_Object* object) const {
    return m_parent != nullptr && (object == m_parent || object == m_parent->m_parent);
}

bool CMC_ObjectsContainer::membersShow(CMC_ObjectsContainer* instance, CGraphicsObject* object) {
    // Instances nest (NEW run by an instance's code registers the new one there): the members are walked
    // with a list of instances still to see, not by recursion, each instance once.
    std::vector<CMC_ObjectsContainer*> pending{instance};
    std::unordered_set<CMC_ObjectsContainer*> seen{instance};
    while (!pending.empty()) {
        CMC_ObjectsContainer* scope = pending.back();
        pending.pop_back();
        for (int i = 0; i < scope->m_objects->getSize(); ++i) {
            auto* member = static_cast<CMC_Object*>(scope->m_objects->at(i));
            if (member == nullptr || scope->isLink(member) || member->getType() == CMC_ObjectTypes::CANVASOBSERVER)
                continue;
            if (member->graphicsObject() == object) return true;
            if (member->getType() != CMC_ObjectTypes::CLASS) continue;
            auto* inner = dynamic_cast<CMC_ObjectsContainer*>(member);
            if (inner != nullptr && seen.insert(inner).second) pending.push_back(inner);
        }
    }
    return false;
}

CXString CMC_ObjectsContainer::getGraphicsObjectName(CGraphicsObject* object, bool withParents) {
    if (object != nullptr) {
        for (CMC_ObjectsContainer* scope = this; scope != nullptr; scope = withParents ? scope->m_parent : nullptr) {
            for (int i = 0; i < scope->m_objects->getSize(); ++i) {
                auto* candidate = static_cast<CMC_Object*>(scope->m_objects->at(i));
                // A screen observer's graphic is the screen, which no object owns.
                if (candidate == nullptr || scope->isLink(candidate) ||
                    candidate->getType() == CMC_ObjectTypes::CANVASOBSERVER)
                    continue;
                if (candidate->graphicsObject() == object) return candidate->getName();
                // A script-class instance answers for what its members show, with its own name.
                if (candidate->getType() != CMC_ObjectTypes::CLASS) continue;
                auto* instance = dynamic_cast<CMC_ObjectsContainer*>(candidate);
                if (instance != nullptr && membersShow(instance, object)) return candidate->getName();
            }
        }
    }
    return CXString("UNKNOWN");
}

CXVector* CMC_ObjectsContainer::getObjectsOfType(int type) {
    auto* found = new CXVector(kVectorCapacity, kGrowth);
    for (int i = 0; i < m_objects->getSize(); ++i) {
        auto* object = static_cast<CMC_Object*>(m_objects->at(i));
        if (object->getType() == type) found->add(object);
    }
    return found;
}

// --- Creation from definitions ------------------------------------------------------------------

bool CMC_ObjectsContainer::registerCreator(const CXString& keyword, Creator creator) {
    int position = positionOf(CMC_ObjectTypes::byDefinitionKeyword(keyword));
    if (position < 0) return false;
    creators()[static_cast<std::size_t>(position)] = creator;
    return true;
}

CMC_ObjectsContainer::Creator CMC_ObjectsContainer::getCreator(const CXString& keyword) {
    return creatorOf(CMC_ObjectTypes::byDefinitionKeyword(keyword));
}

CMC_Object* CMC_ObjectsContainer::resolveEx(CMElement* element) { return nullptr; }

bool CMC_ObjectsContainer::mergesOutside(const CXString& name) { return false; }

CMC_ObjectsContainer* CMC_ObjectsContainer::sceneOrSelf() {
    CMC_ObjectsContainer* scene = getScene();
    return scene != nullptr ? scene : this;
}

CMElements* CMC_ObjectsContainer::resolveObjects(CMElements* elements) {
    CMElements* working = shallowCopy(elements);
    for (int pass = 1; pass <= kPasses; ++pass) {
        if (pass == 1) {
            runPass(pass, elements, working);
        } else {
            CMElements* visit = shallowCopy(working);
            runPass(pass, visit, working);
            delete visit;
        }
        if (pass == 4) {
            // Conditions can be found now that every object of the file exists.
            CXVector* registered = m_names->getElements();
            for (int i = 0; i < registered->getSize(); ++i) {
                auto* object = static_cast<CMC_Object*>(registered->at(i));
                if (object->getType() != CMC_ObjectTypes::BEHAVIOUR) continue;
                if (auto* behaviour = dynamic_cast<CMC_Behaviour*>(object)) behaviour->resolveCondition();
            }
        }
    }
    return working;
}

void CMC_ObjectsContainer::runPass(int pass, CMElements* visit, CMElements* working) {
    for (int i = 0; visit != nullptr && i < visit->getSize(); ++i) {
        auto* element = static_cast<CMElement*>(visit->at(i));
        CMC_Object* object = createInPass(pass, element);
        if (object == nullptr) continue;
        working->remove(element);
        addObject(object);
    }
}

CMC_Object* CMC_ObjectsContainer::createInPass(int pass, CMElement* element) {
    CXString type;
    if (!typeOf(element, &type)) return nullptr;
    const CMC_ObjectTypes::Entry* entry = CMC_ObjectTypes::byDefinitionKeyword(type);
    if (entry == nullptr || entry->pass == 0) {
        // A keyword of no pass: offered to the extension modules in the last pass.
        if (pass != kPasses) return nullptr;
        CMC_ObjectsContainer* scene = getScene();
        return scene != nullptr ? scene->resolveEx(element) : nullptr;
    }
    if (entry->pass != pass) return nullptr;
    if (entry->mergeName != nullptr) {
        CXString mergeName(entry->mergeName);
        if (!entry->mergeNeedsSameName || element->getName() == mergeName) {
            if (CMC_Object* existing = getObject(mergeName)) {
                // The element's events go to the one existing object; the element stays among the leftovers.
                existing->initializeBehaviours(this, element);
                return nullptr;
            }
            // A copy made for storing merges as its original would, but binds nothing into the live game.
            if (mergesOutside(mergeName)) return nullptr;
        }
    }
    Creator creator = creatorOf(entry);
    if (creator == nullptr) return nullptr;
    return creator(entry->sceneOwnedInPasses ? sceneOrSelf() : this, element);
}

CXVector* CMC_ObjectsContainer::resolve(CMElement* element, CMC_Groupped* group) {
    auto* result = new CXVector(kVectorCapacity, kGrowth);
    CXString type;
    if (!typeOf(element, &type)) return result;
    const CMC_ObjectTypes::Entry* entry = CMC_ObjectTypes::byDefinitionKeyword(type);
    CMC_Object* object = nullptr;
    if (entry == nullptr || entry->pass == 0) {
        CMC_ObjectsContainer* scene = getScene();
        object = scene != nullptr ? scene->resolveEx(element) : nullptr;
    } else if (Creator creator = creatorOf(entry)) {
        object = creator(entry->sceneOwnedAlone ? sceneOrSelf() : this, element);
    }
    if (object == nullptr) return result;
    result->add(object);
    if (group == nullptr) return result;
    // The behaviours bound to the object's events whose names begin with "beh_" (its anonymous ones) join
    // the group.
    const std::vector<CXString>* events = object->getEventNames();
    if (events == nullptr) return result;
    const CXString anonymous("beh_");
    for (const CXString& event : *events) {
        CXVector* bindings = object->getBehaviour(event);
        for (int i = 0; bindings != nullptr && i < bindings->getSize(); ++i) {
            CMC_Object* behaviour = static_cast<CMC_Binding*>(bindings->at(i))->getBehaviour();
            if (behaviour != nullptr && behaviour->getName().startsWith(anonymous)) group->add(behaviour);
        }
    }
    return result;
}

// --- Notifications and unloading ----------------------------------------------------------------

void CMC_ObjectsContainer::onSubSceneDone(CMC_ObjectsContainer* container) {
    for (int i = 0; i < m_objects->getSize(); ++i) static_cast<CMC_Object*>(m_objects->at(i))->onSceneDone(container);
    if (m_parent != nullptr) m_parent->onSubSceneDone(container);
}

void CMC_ObjectsContainer::unload() {
    finishObjects([this](CXObject* entry) {
        auto* object = static_cast<CMC_Object*>(entry);
        return object == this || isLink(object) || isStructural(object);
    });
    std::vector<CMC_Object*> doomed;
    for (int i = 0; i < m_objects->getSize(); ++i) {
        auto* object = static_cast<CMC_Object*>(m_objects->at(i));
        if (!isStructural(object)) doomed.push_back(object);
    }
    // A table of its first size is emptied where it is (its buckets are kept); a grown one is made anew.
    if (m_names->getBucketCount() == kNameBuckets) {
        m_names->clear();
    } else {
        delete m_names;
        m_names = newNameTable();
    }
    m_objects->removeAll();
    ++s_namesGeneration;
    // Bindings to a destroyed behaviour keep counting but run nothing: their handles are cleared.
    for (CMC_Object* object : doomed) delete object;
    emptyTrash();
    onSignal(CXString("ONDONE"));
}

void CMC_ObjectsContainer::finishObjects(const std::function<bool(CXObject*)>& leaveOut) {
    // Each object once, whatever the finishing scripts do meanwhile: the order comes from a copy of the
    // list held through handles. One that a script releases or replaces (finished there, its handles
    // cleared) is skipped; one no longer registered here is not this container's to finish; one that
    // the scripts register meanwhile is finished in a further round. What was finished is remembered by
    // address (sorted): a finished object is not destroyed before the unload ends, and a type's done may
    // clear its handles.
    std::vector<CMC_Object*> finished;
    auto isFinished = [&finished](CMC_Object* object) {
        return std::binary_search(finished.begin(), finished.end(), object);
    };
    for (int round = 0; round < kFinishRounds; ++round) {
        std::vector<CMC_ObjectHandle> due;
        for (int i = 0; i < m_objects->getSize(); ++i) {
            CXObject* entry = m_objects->at(i);
            if (leaveOut(entry)) continue;
            auto* object = static_cast<CMC_Object*>(entry);
            if (!isFinished(object)) due.emplace_back(object);
        }
        if (due.empty()) return;
        std::vector<char> doneNow(due.size(), 0);
        const std::size_t before = finished.size();
        // Class instances first, while every other object still exists; then the objects that ask to go
        // first; then the rest; the behaviours last, so that the ONDONE behaviours of the others still run.
        for (int stage = 0; stage < 4; ++stage) {
            for (std::size_t i = 0; i < due.size(); ++i) {
                CMC_Object* object = due[i].get();
                if (object == nullptr || doneNow[i] != 0 || !isRegistered(object)) continue;
                const int type = object->getType();
                const int kind = type == CMC_ObjectTypes::CLASS       ? 0
                                 : type == CMC_ObjectTypes::BEHAVIOUR ? 3
                                 : object->doneFirst()                ? 1
                                                                      : 2;
                if (kind != stage) continue;
                doneNow[i] = 1;
                finished.push_back(object);
                object->done(true);
            }
        }
        std::sort(finished.begin() + static_cast<std::ptrdiff_t>(before), finished.end());
        std::inplace_merge(finished.begin(), finished.begin() + static_cast<std::ptrdiff_t>(before), finished.end());
    }
}
