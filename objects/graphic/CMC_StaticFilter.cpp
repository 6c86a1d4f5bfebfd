/*
 * Connects a script object to one CFrameFilter, which does the actual work on the graphics objects
 * linked to it. The ACTION text picks the operation in makeFilter, and both the definition and the
 * binary form end up there. From then on m_filter is either that operation or null, and the
 * methods that use it test for null first. Names given to link and unlink are looked up in the
 * container that comes with the call.
 */
#include "objects/graphic/CMC_StaticFilter.h"

#include "core/CXArchive.h"
#include "graphics/CGraphicsObject.h"
#include "objects/graphic/CFrameFilter.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMElement.h"

CMC_StaticFilter::CMC_StaticFilter(CMC_ObjectsContainer* container, CMElement* element)
    : CMC_Object(container, element, TYPE) {
    if (element != nullptr) m_action = element->getPropertyValue(CXString("ACTION"));
    makeFilter(container);
    initializeBehaviours(container, element);
}

CMC_StaticFilter::CMC_StaticFilter(CMC_ObjectsContainer* container) : CMC_Object(CXString("temp"), TYPE) {
    setScene(container);
}

CMC_StaticFilter::~CMC_StaticFilter() {
    releaseHandles();
    m_filter.reset();
}

void CMC_StaticFilter::makeFilter(CMC_ObjectsContainer* container) {
    const CFrameOperations::Kind kind = CFrameOperations::kindOf(m_action);
    // The old operation goes before the new one is chosen, so an ACTION that names none leaves
    // m_filter null.
    m_filter.reset();
    if (kind != CFrameOperations::NONE)
        m_filter = std::make_unique<CFrameFilter>(container != nullptr ? container->getWindow() : nullptr, kind);
}

CXString CMC_StaticFilter::toString() { return CXString("Filter"); }

bool CMC_StaticFilter::doneFirst() { return true; }

bool CMC_StaticFilter::done(bool flag) {
    // Only the links go here; the operation itself stays until the destructor or the next
    // makeFilter.
    if (m_filter != nullptr) m_filter->unlinkAll();
    return CMC_Object::done(flag);
}

CXString** CMC_StaticFilter::getBehavioursList() { return newEventList({"ONINIT", "ONDONE", "ONSIGNAL"}); }

void CMC_StaticFilter::serialize(CXArchive* archive) {
    if (archive == nullptr) return;
    CMC_Object::serialize(archive);
    if (archive->isStoring()) {
        *archive << m_action;
        return;
    }
    CXString action;
    *archive >> &action;
    // Reading into a local first means a failed archive leaves the action and its links as they
    // were.
    if (archive->failed()) return;
    // makeFilter destroys the old operation, and destruction drops links without undo, so they are
    // unlinked properly beforehand.
    if (m_filter != nullptr) m_filter->unlinkAll();
    m_action = action;
    makeFilter(getScene());
}

void CMC_StaticFilter::setProperty(const CXString& name, const CXString& value) {
    if (m_filter != nullptr) m_filter->setProperty(name, value);
}

void CMC_StaticFilter::link(CMC_ObjectsContainer* container, const CXString& name) {
    if (m_filter == nullptr || container == nullptr) return;
    CGraphicsObject* object = container->getGraphicsObject(name);
    if (object == nullptr) return;
    CMC_Object* script = container->getObject(name);
    // A name that yields a graphics object but no script object counts as no animation.
    const bool animation = script != nullptr && script->getType() == CMC_ObjectTypes::ANIMO;
    // Invalidated on both sides of the link, because the operation may change the area the object
    // covers, as SCALE does.
    object->Invalidate();
    m_filter->link(object, animation);
    object->Invalidate();
}

void CMC_StaticFilter::unlink(CMC_ObjectsContainer* container, const CXString& name) {
    if (m_filter == nullptr || container == nullptr) return;
    if (CGraphicsObject* object = container->getGraphicsObject(name)) m_filter->unlink(object);
}
