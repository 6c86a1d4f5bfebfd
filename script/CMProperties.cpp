/*
 * Looks properties up by scanning in list order and deletes them when they are removed or the list
 * itself goes, so a pointer a caller got from here lasts only as long as its entry.
 */
#include "script/CMProperties.h"

#include "script/CMProperty.h"

CMProperties::CMProperties() : CXVector(101, 0.75f) {}

CMProperties::~CMProperties() {
    for (int i = 0; i < getSize(); ++i) delete at(i);
}

CMProperty* CMProperties::get(const CXString& key) {
    const std::string_view wanted = key.view();
    for (int i = 0; i < getSize(); ++i) {
        auto* property = static_cast<CMProperty*>(at(i));
        if (property->getName().view() == wanted) return property;
    }
    return nullptr;
}

bool CMProperties::contains(const CXString& key) { return get(key) != nullptr; }

CMProperty* CMProperties::getAt(int index) { return static_cast<CMProperty*>(at(index)); }

void CMProperties::remove(CXObject* obj) {
    const int index = find(obj);
    if (index < 0) return;
    // Unlinked before the delete, so the list is not left holding a freed object.
    removeAt(index);
    delete obj;
}
