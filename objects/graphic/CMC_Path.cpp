#include "objects/graphic/CMC_Path.h"

#include "core/CDepthBudget.h"
#include "core/CXArchive.h"
#include "core/CXArray.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_SceneBinary.h"
#include "script/CMElement.h"

#include <string>

CMC_Path::CMC_Path(CMC_ObjectsContainer* container, CMElement* element) : CMC_Object(container, element, TYPE) {
    if (element != nullptr && container != nullptr) {
        CXArray* names = element->getPropertyValue(CXString("NODES")).toVector();
        if (names != nullptr) {
            for (int i = 0; i < names->getSize(); ++i) {
                auto* name = static_cast<CXString*>(names->at(i));
                add(container, name != nullptr ? *name : CXString());
            }
            CXString::releaseToVector(names);
        }
    }
    initializeBehaviours(container, element);
}

CMC_Path::CMC_Path(CMC_ObjectsContainer* container) : CMC_Object(CXString("temp"), TYPE) { setScene(container); }

CMC_Path::~CMC_Path() { releaseHandles(); }

void CMC_Path::add(CMC_ObjectsContainer* container, const CXString& name) {
    CMC_Object* found = container != nullptr && name.GetLength() > 0 ? container->getObject(name) : nullptr;
    m_nodes.emplace_back(found);
}

CMC_Object* CMC_Path::getNode(int index) const {
    if (index < 0 || index >= getSize()) return nullptr;
    return m_nodes[static_cast<std::size_t>(index)].get();
}

CXString CMC_Path::getNodeName(int index) const {
    CMC_Object* node = getNode(index);
    return node != nullptr ? node->getName() : CXString();
}

CXString CMC_Path::toString() {
    // A PATH among its own nodes (at any depth) stands for itself by its name there, and so does one nested
    // deeper than the depth budget admits: the text form always ends.
    CDepthBudget::Level level("path");
    if (m_writing || !level) return getName();
    m_writing = true;
    std::string text;
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
        text += '[';
        // Read by index: a node's text form may run script (an EXPRESSION's) that adds to this list.
        if (CMC_Object* object = m_nodes[i].get()) text += object->toString().view();
        text += ']';
    }
    m_writing = false;
    return CXString(text);
}

void CMC_Path::serialize(CXArchive* archive) {
    if (archive == nullptr) return;
    CMC_Object::serialize(archive);
    if (archive->isStoring()) {
        *archive << getSize();
        for (int i = 0; i < getSize(); ++i) *archive << getNodeName(i);
        return;
    }
    m_nodes.clear();
    int count = 0;
    *archive >> &count;
    if (archive->failed()) return;
    // Each name takes at least its four-byte length: a count that the stream cannot hold is a damaged stream.
    if (count < 0 || !CMC_SceneBinary::hasBytes(archive, 4LL * count)) {
        archive->markFailed();
        return;
    }
    m_nodes.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count && !archive->failed(); ++i) {
        CXString name;
        *archive >> &name;
        add(getScene(), name);
    }
    if (archive->failed()) m_nodes.clear();
}
