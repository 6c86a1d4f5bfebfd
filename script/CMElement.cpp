/*
 * Stores an element's properties in one of two forms: a compact block as loaded, or a list of
 * property objects. Reads go through isPropertyAvailable and readProperty, which search whichever
 * form is current without changing it. Calls that change a property or hand out the list go
 * through getProperties, which moves the block into the list once and for good. From then on the
 * block stays empty, since later loaded properties join the list directly; isCompact relies on
 * this to choose where to look.
 */
#include "script/CMElement.h"

#include "script/CMElements.h"
#include "script/CMProperties.h"
#include "script/CMProperty.h"

#include <new>
#include <utility>

CMElement::CMElement(CXString name) : m_name(std::move(name)), m_properties(nullptr), m_children(nullptr) {}

CMElement::CMElement(std::string_view name, char* room)
    : m_name(name, room), m_properties(nullptr), m_children(nullptr) {}

CMElement* CMElement::create(std::string_view name) {
    // The name's text follows the element in the same block; the string never frees it.
    void* block = ::operator new(sizeof(CMElement) + CXString::borrowedRoom(name.size()));
    // The text starts right behind the object, so the allocation must cover both sizes. One delete
    // frees both, after the destructor has finished with the string.
    return new (block) CMElement(name, static_cast<char*>(block) + sizeof(CMElement));
}

CMElement::~CMElement() {
    // Either pointer may still be null, which delete accepts.
    delete m_properties;
    delete m_children;
}

CMProperties* CMElement::getProperties() {
    if (m_properties == nullptr) m_properties = new CMProperties();
    if (isCompact()) {
        // Added one by one, so the list grows exactly as when the loader added them.
        m_loaded.forEach([this](std::string_view key, std::string_view value) {
            m_properties->add(new CMProperty(CXString(key), CXString(value)));
        });
        // Emptying the block switches isCompact to false. Without it, lookups would go on reading
        // the old text and the next call would add every property again.
        m_loaded.clear();
    }
    return m_properties;
}

void CMElement::appendLoadedProperties(std::string_view encoded, int count, CMPropertyBlock::Pool* pool) {
    if (m_properties == nullptr) {
        m_loaded.append(encoded, count, pool);
        return;
    }
    // A list already handed out stays the one callers hold.
    CMPropertyBlock block;
    // A temporary block, used only to decode the bytes, so it takes no pool memory. Appending to
    // m_loaded instead would make isCompact true again and hide the list from every lookup.
    block.append(encoded, count);
    block.forEach([this](std::string_view key, std::string_view value) {
        m_properties->add(new CMProperty(CXString(key), CXString(value)));
    });
}

CMElements* CMElement::getChildren() {
    // The false makes the list non-owning; an owning one would delete an element once for every
    // parent it has.
    if (m_children == nullptr) m_children = new CMElements(false);
    return m_children;
}

// T is taken from the fallback, so its type must match what read returns. The result must not
// point into the property, because in compact form that object dies on return.
template <typename T, typename Read>
T CMElement::readProperty(const CXString& key, T fallback, Read read) {
    if (isCompact()) {
        std::string_view value;
        if (!m_loaded.find(key.view(), value)) return fallback;
        const CMProperty property(key, CXString(value));
        return read(property);
    }
    const CMProperty* property = m_properties != nullptr ? m_properties->get(key) : nullptr;
    return property != nullptr ? read(*property) : fallback;
}

void CMElement::addChild(CMElement* child) { getChildren()->add(child); }

void CMElement::addProperty(CXString key) {
    // The check comes before the key is moved, and a key already present leaves a compact element
    // compact.
    if (!isPropertyAvailable(key)) getProperties()->add(new CMProperty(std::move(key)));
}

// A repeated key is stored but hidden behind the first: after adding A=1 and A=2, reading A gives
// 1, and 2 only once the first is removed.
void CMElement::addProperty(CXString key, CXString value) {
    getProperties()->add(new CMProperty(std::move(key), std::move(value)));
}

void CMElement::setProperty(const CXString& key, const CXString& value) {
    // Tested first because find would turn the whole block into objects even for an absent key.
    if (!isPropertyAvailable(key)) return;
    if (CMProperty* property = find(key)) property->setValue(value);
}

void CMElement::removeProperty(const CXString& key) {
    if (!isPropertyAvailable(key)) return;
    if (CMProperty* property = find(key)) m_properties->remove(property);
}

void CMElement::removeAll() {
    // Brings compact properties into the list so that they are released too. The list object
    // itself survives, so a pointer from getProperties stays usable, but pointers to its
    // properties do not.
    CMProperties* list = getProperties();
    for (int i = 0; i < list->getSize(); ++i) delete list->getAt(i);
    list->removeAll();
}

bool CMElement::isPropertyAvailable(const CXString& key) {
    std::string_view value;
    if (isCompact()) return m_loaded.find(key.view(), value);
    return m_properties != nullptr && m_properties->get(key) != nullptr;
}

bool CMElement::hasProperty(const CXString& key) {
    // Works on a copy because Upper changes the string in place. Asking for "type" finds a stored
    // "TYPE", which isPropertyAvailable would not.
    CXString upper(key);
    upper.Upper();
    return isPropertyAvailable(upper);
}

// An absent key and an empty value look the same here; isPropertyAvailable tells them apart.
CXString CMElement::getPropertyValue(const CXString& key) {
    if (isCompact()) {
        // A copy of a stored value has the capacity of a string built from its text.
        std::string_view value;
        return m_loaded.find(key.view(), value) ? CXString(value) : CXString();
    }
    return readProperty(key, CXString(), [](const CMProperty& property) { return property.getValue(); });
}

int CMElement::getPropertyIntValue(const CXString& key) {
    return readProperty(key, 0, [](const CMProperty& property) { return property.getIntValue(); });
}

bool CMElement::getPropertyBoolValue(const CXString& key) {
    return readProperty(key, false, [](const CMProperty& property) { return property.getBoolValue(); });
}

double CMElement::getPropertyDoubleValue(const CXString& key) {
    return readProperty(key, 0.0, [](const CMProperty& property) { return property.getDoubleValue(); });
}

CXArray* CMElement::getPropertyListValue(const CXString& key) {
    // The cast gives readProperty the type CXArray*; a bare nullptr would make T the null pointer
    // type.
    return readProperty(key, static_cast<CXArray*>(nullptr),
                        [](const CMProperty& property) { return property.getListValue(); });
}

CXSize CMElement::getPropertySizeValue(const CXString& key) {
    return readProperty(key, CXSize(), [](const CMProperty& property) { return property.getSizeValue(); });
}

CXPoint CMElement::getPropertyPointValue(const CXString& key) {
    return readProperty(key, CXPoint(), [](const CMProperty& property) { return property.getPointValue(); });
}

CXRect CMElement::getPropertyRectValue(const CXString& key) {
    return readProperty(key, CXRect(), [](const CMProperty& property) { return property.getRectValue(); });
}

// Returns the list's own object, so a change made through it lasts, unlike the temporary that
// readProperty builds.
CMProperty* CMElement::find(const CXString& key) { return getProperties()->get(key); }
