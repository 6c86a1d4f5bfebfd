#include "script/CMC_Class.h"

#include "core/CSafeName.h"
#include "core/CStringTokenizer.h"
#include "core/CXVector.h"
#include "script/CDefinitionCache.h"
#include "script/CMC_Class_Runner.h"
#include "script/CMC_ObjectHandle.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMElement.h"
#include "script/CMElements.h"
#include "shell/CPath.h"

#include <memory>
#include <vector>

namespace {

bool isContainerType(const CMC_Object* object) {
    const int type = object->getType();
    return type == CMC_ObjectTypes::APPLICATION || type == CMC_ObjectTypes::EPISODE || type == CMC_ObjectTypes::SCENE;
}

// The members in registration order, held by handles (a script run may destroy one meanwhile).
std::vector<CMC_ObjectHandle> snapshot(CXVector* list) {
    std::vector<CMC_ObjectHandle> held;
    held.reserve(static_cast<std::size_t>(list->getSize()));
    for (int i = 0; i < list->getSize(); ++i) held.emplace_back(static_cast<CMC_Object*>(list->at(i)));
    return held;
}

} // namespace

CMC_Class::CMC_Class(CMC_ObjectsContainer* scene, CMElement* element)
    : CMC_ObjectsContainer(scene != nullptr ? scene->getWindow() : nullptr, scene, element, CMC_ObjectTypes::CLASS) {
    if (element != nullptr) {
        m_definitionFile = element->getPropertyValue(CXString("DEF"));
        m_baseList = element->getPropertyValue(CXString("BASE"));
    }
    if (scene != nullptr) linkParent(scene);
}

CMC_Class::CMC_Class(CMC_ObjectsContainer* scene, CMC_Class* cls, const CXString& name)
    : CMC_ObjectsContainer(scene != nullptr ? scene->getWindow() : nullptr, scene, name, CMC_ObjectTypes::CLASS),
      m_instance(true) {
    if (cls != nullptr) {
        m_definitionFile = cls->m_definitionFile;
        m_baseList = cls->m_baseList;
        linkParent(cls);
    }
    import_base(m_baseList);
    import(m_definitionFile);
}

CMC_Class::~CMC_Class() {
    // Members of an instance that was never finalised (replaced, removed) go with it; no script runs here.
    // The links are compared before anything is read from an entry: a link may be gone already.
    std::vector<CMC_Object*> members;
    CXVector* list = getObjects();
    for (int i = 0; i < list->getSize(); ++i) {
        CXObject* entry = list->at(i);
        if (entry == m_links[0] || entry == m_links[1]) continue;
        auto* object = static_cast<CMC_Object*>(entry);
        if (!isContainerType(object)) members.push_back(object);
    }
    for (CMC_Object* object : members) {
        removeObject(object);
        delete object;
    }
}

bool CMC_Class::isChainLink(CMC_Object* object) {
    if (object == nullptr || object == m_links[0] || object == m_links[1]) return true;
    return isContainerType(object);
}

void CMC_Class::linkParent(CMC_ObjectsContainer* parent) {
    if (parent == nullptr || !setParent(parent)) return;
    // setParent registers the parent and the parent's parent here for lookups.
    m_links[0] = parent;
    m_links[1] = parent->getParent();
    if (m_instance) m_parentHeld.reset(parent);
}

void CMC_Class::parentGone() {
    // Neither link is read: the parent may be in its destruction, and its parent with it.
    const CXObject* gone = m_links[0];
    forgetParent(m_links[0], m_links[1]);
    m_links[0] = m_links[1] = nullptr;
    CMC_ObjectsContainer* owner = getScene();
    if (owner != gone && owner != this) linkParent(owner);
}

// --- Class files -------------------------------------------------------------------------------------------

bool CMC_Class::getClassPath(const CXString& fileName, CXString* path) {
    // The name stays inside the classes' folder: no drive, no root, no "..".
    if (!CSafeName::isFileBelow(fileName.view())) return false;
    return CPath::resolveGameFileName(getWindow(), CXString("$COMMON\\CLASSES\\") + fileName, path);
}

void CMC_Class::import(const CXString& fileName) {
    CXString path;
    if (!fileName.IsString() || !getClassPath(fileName, &path)) return;
    // Shared with the game's cache of parsed files: read, never changed.
    const std::shared_ptr<CMElements> elements = CDefinitionCache::load(this, getWindow(), path);
    if (elements == nullptr) return;
    delete resolveObjects(elements.get());
}

void CMC_Class::import_base(const CXString& list) {
    if (!list.IsString()) return;
    CStringTokenizer tokens(list, CXString(","));
    while (tokens.hasMoreTokens()) import(tokens.nextToken());
}

// --- Life ---------------------------------------------------------------------------------------------------

CMC_Class* CMC_Class::newInstance(const CXString& name) {
    auto* instance = new CMC_Class(getScene(), this, name);
    instance->init();
    return instance;
}

void CMC_Class::init() {
    for (const CMC_ObjectHandle& held : snapshot(getObjects())) {
        CMC_Object* object = held.get();
        if (object != nullptr && object != this && !isChainLink(object)) object->init();
    }
    CMC_Object::init();
}

bool CMC_Class::beginDelete() {
    if (m_deleting || m_finished) return false;
    m_deleting = true;
    return true;
}

bool CMC_Class::done(bool flag) {
    if (m_finished) return true;
    m_deleting = true;
    CMC_ObjectHandle self(this);
    if (auto* runner = dynamic_cast<CMC_Class_Runner*>(CMC_RunnerFactory::getRunner(CMC_ObjectTypes::CLASS)))
        CMC_Object::flush(runner->runClass(this, getScene(), nullptr, CXString("DESTRUCTOR")), false);
    if (!self) return true;
    unload();
    m_finished = true;
    return CMC_Object::done(flag);
}

void CMC_Class::finishDelete() {
    if (m_finished) return;
    unload();
    m_finished = true;
    CMC_Object::done(true);
}

void CMC_Class::unload() {
    // The links are compared before anything is read from an entry.
    finishObjects([this](CXObject* entry) { return entry == this || isChainLink(static_cast<CMC_Object*>(entry)); });
    // A method of this instance may still be running: the members are discarded, and go with the frame.
    std::vector<CMC_Object*> members;
    CXVector* list = getObjects();
    for (int i = 0; i < list->getSize(); ++i) {
        auto* object = static_cast<CMC_Object*>(list->at(i));
        if (!isChainLink(object)) members.push_back(object);
    }
    for (CMC_Object* object : members) {
        if (removeObject(object)) object->discard();
    }
}

void CMC_Class::addObject(CMC_Object* object) {
    if (object == nullptr) return;
    // The newcomer, then each definition it pushes one "SUPER_" further down; registered from the oldest
    // on, so that the list keeps them in the order their names were taken.
    std::vector<CMC_Object*> chain;
    for (CMC_Object* current = object; current != nullptr;) {
        chain.push_back(current);
        const CXString name = current->getName();
        const int id = getObjectId(name);
        CMC_Object* existing = id >= 0 ? getObject(id) : nullptr;
        if (existing == nullptr || existing == current) break;
        removeObject(existing);
        // The parent chain's entries are only lookup links: they make way without being renamed.
        if (isChainLink(existing)) break;
        existing->setName(CXString("SUPER_") + name);
        current = existing;
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) CMC_ObjectsContainer::addObject(*it);
}
