#include "script/CMC_CNVLoader.h"

#include "core/CXVector.h"
#include "platform/FileSystem.h"
#include "script/CDefinitionCache.h"
#include "script/CMC_Groupped.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMElement.h"
#include "script/CMElements.h"
#include "shell/CPath.h"
#include "shell/CWindow.h"

#include <memory>
#include <vector>

namespace {

constexpr int kLoaderType = 12000;

bool isSeparator(char c) { return c == '\\' || c == '/'; }

} // namespace

CMC_CNVLoader::CMC_CNVLoader(CWindow* window, CMC_ObjectsContainer* container)
    : CMC_Object(CXString("CNVLOADER"), kLoaderType), m_window(window), m_home(container), m_current(container) {
    CMC_Object::setScene(container);
}

CMC_CNVLoader::~CMC_CNVLoader() = default;

CMC_ObjectsContainer* CMC_CNVLoader::getScene() {
    if (CMC_Object* current = m_current.get()) return static_cast<CMC_ObjectsContainer*>(current);
    return static_cast<CMC_ObjectsContainer*>(m_home.get());
}

void CMC_CNVLoader::setScene(CMC_ObjectsContainer* container) {
    m_current.reset(container);
    CMC_Object::setScene(container);
}

bool CMC_CNVLoader::resolveName(const CXString& fileName, CXString* path) const {
    if (!fileName.IsString()) return false;
    const std::string_view text = fileName.view();
    if (text.find(':') != std::string_view::npos || isSeparator(text.front())) return false;
    // "$" names count from the game's folder and may not climb out of it.
    if (text.front() == '$' || text.front() == '&') return CPath::resolveGameFileName(m_window, fileName, path);
    // Other names count from the current folder (a scene's folder inside the game) and may move about in
    // the game's folder, but not leave it.
    const CXString resolved = CPath::resolveFileName(m_window, fileName);
    const CXString game = CWindow::getCDPath();
    if (!game.IsString() || !platform::FileSystem::isInside(game.view(), resolved.view())) return false;
    *path = resolved;
    return true;
}

void CMC_CNVLoader::retire(CMC_ObjectsContainer* container, CMC_Object* object, std::vector<CMC_Object*>* retired) {
    if (object == nullptr || !container->removeObject(object)) return;
    // Listed before it is finalised: whatever its "ONDONE" does, it is discarded with the others.
    retired->push_back(object);
    object->done(false);
}

void CMC_CNVLoader::load(const CXString& fileName) {
    CMC_ObjectsContainer* scene = getScene();
    CXString path;
    if (scene == nullptr || !resolveName(fileName, &path)) return;
    // Shared with the game's cache of parsed files: read, never changed.
    const std::shared_ptr<CMElements> elements = CDefinitionCache::load(scene, m_window, path);
    if (elements == nullptr) return;
    if (scene->getObject(fileName) != nullptr || elements->getSize() == 0) return;

    CMC_ObjectHandle sceneHeld(scene);
    auto group = std::make_unique<CMC_Groupped>(fileName, scene);
    for (int i = 0; i < elements->getSize(); ++i) {
        std::unique_ptr<CXVector> made(scene->resolve(static_cast<CMElement*>(elements->at(i)), group.get()));
        if (made == nullptr) continue;
        for (int j = 0; j < made->getSize(); ++j) {
            auto* object = static_cast<CMC_Object*>(made->at(j));
            if (object == nullptr) continue;
            object->init();
            if (!sceneHeld) {
                // The container went away while the object initialised: nothing is left to load into.
                delete object;
                made->removeAll();
                return;
            }
            scene->addObject(object);
            group->add(object);
            if (CXVector* anonymous = object->getTmpBehList()) {
                for (int k = 0; k < anonymous->getSize(); ++k) group->add(static_cast<CMC_Object*>(anonymous->at(k)));
            }
        }
        made->removeAll();
    }
    scene->addObject(group.release());
}

void CMC_CNVLoader::release(const CXString& fileName) {
    CMC_ObjectsContainer* from = getScene();
    if (from == nullptr) return;
    CMC_Object* found = from->getObject(fileName);
    if (found == nullptr || found->getType() != CMC_ObjectTypes::GROUP) return;
    auto* group = dynamic_cast<CMC_Groupped*>(found);
    if (group == nullptr) return;
    // The group and what it lists are registered in the container the group was made in, which may lie
    // further up the chain.
    CMC_ObjectsContainer* scene = group->getScene() != nullptr ? group->getScene() : from;
    // Finalising runs scripts, which may remove anything: everything is held through handles.
    CMC_ObjectHandle sceneHeld(scene);
    CMC_ObjectHandle groupHeld(group);
    // What was finalised is discarded when the release ends, on every path out of it.
    std::vector<CMC_Object*> retired;
    struct DiscardAtEnd {
        std::vector<CMC_Object*>& list;
        ~DiscardAtEnd() {
            for (CMC_Object* object : list) object->discard();
        }
    } discardAtEnd{retired};
    std::vector<CMC_ObjectHandle> members;
    for (CMC_Object* member : group->getList()) members.emplace_back(member);

    for (CMC_ObjectHandle& held : members) {
        CMC_Object* member = held.get();
        if (member == nullptr || member->getType() != CMC_ObjectTypes::BEHAVIOUR) continue;
        if (!sceneHeld) return;
        if (groupHeld) group->remove(member);
        retire(scene, member, &retired);
    }
    for (CMC_ObjectHandle& held : members) {
        CMC_Object* member = held.get();
        if (member == nullptr || member->getType() == CMC_ObjectTypes::BEHAVIOUR) continue;
        const CXString base = member->getName();
        const int clones = member->getClonesNo();
        for (int k = 1; k <= clones && sceneHeld; ++k) {
            CXString name = base;
            name += "_";
            name += k;
            retire(scene, scene->getObject(name), &retired);
        }
        if (!sceneHeld) return;
        if (CMC_Object* still = held.get()) retire(scene, still, &retired);
    }
    if (sceneHeld && groupHeld) retire(scene, groupHeld.get(), &retired);
}
