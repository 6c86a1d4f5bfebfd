#include "script/CMElement.h"

#include "script/CMElements.h"
#include "script/CMProperties.h"
#include "script/CMProperty.h"

#include <utility>

CMElement::CMElement(CXString name)
    : m_name(std::move(name)), m_properties(new CMProperties()), m_children(nullptr) {}

CMElement::~CMElement() {
    delete m_properties;
    delete m_children;
}

CMElements* CMElement::getChildren() {
    if (m_children == nullptr) m_children = new CMElements(false);
    return m_children;
}

void CMElement::addChild(CMElement* child) { getChildren()->add(child); }

void CMElement::addProperty(CXString key) {
    if (find(key) == nullptr) m_properties->add(new CMProperty(std::move(key)));
}

void CMElement::addProperty(CXString key, CXString value) {
    m_properties->add(new CMProperty(std::move(key), std::move(value)));
}

void CMElement::setProperty(const CXString& key, const CXString& value) {
    if (CMProperty* property = find(key)) property->setValue(value);
}

void CMElement::removeProperty(const CXString& key) {
    if (CMProperty* property = find(key)) m_properties->remove(property);
}

void CMElement::removeAll() {
    for (int i = 0; i < m_properties->getSize(); ++i) delete m_properties->getAt(i);
    m_properties->removeAll();
}

bool CMElement::isPropertyAvailable(const CXString& key) { return find(key) != nullptr; }

bool CMElement::hasProperty(const CXString& key) {
    CXString upper(key);
    upper.Upper();
    return find(upper) != nullptr;
}

CXString CMElement::getPropertyValue(const CXString& key) {
    CMProperty* property = find(key);
    return property ? property->getValue() : CXString();
}

int CMElement::getPropertyIntValue(const CXString& key) {
    CMProperty* property = find(key);
    return property ? property->getIntValue() : 0;
}

bool CMElement::getPropertyBoolValue(const CXString& key) {
    CMProperty* property = find(key);
    return property ? property->getBoolValue() : false;
}

double CMElement::getPropertyDoubleValue(const CXString& key) {
    CMProperty* property = find(key);
    return property ? property->getDoubleValue() : 0.0;
}

CXArray* CMElement::getPropertyListValue(const CXString& key) {
    CMProperty* property = find(key);
    return property ? property->getListValue() : nullptr;
}

CXSize CMElement::getPropertySizeValue(const CXString& key) {
    CMProperty* property = find(key);
    return property ? property->getSizeValue() : CXSize();
}

CXPoint CMElement::getPropertyPointValue(const CXString& key) {
    CMProperty* property = find(key);
    return property ? property->getPointValue() : CXPoint();
}

CXRect CMElement::getPropertyRectValue(const CXString& key) {
    CMProperty* property = find(key);
    return property ? property->getRectValue() : CXRect();
}

CMProperty* CMElement::find(const CXString& key) { return m_properties->get(key); }
