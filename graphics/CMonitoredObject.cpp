/*
 * Searches the touching list by pointer from the front; addTouching refuses duplicates, so
 * removeTouching erases only the first match and ignores an object not listed.
 */
#include "graphics/CMonitoredObject.h"

#include <algorithm>

bool CMonitoredObject::touches(CGraphicsObject* other) const {
    return std::find(collidingWith.begin(), collidingWith.end(), other) != collidingWith.end();
}

void CMonitoredObject::addTouching(CGraphicsObject* other) {
    if (!touches(other)) collidingWith.push_back(other);
}

void CMonitoredObject::removeTouching(CGraphicsObject* other) {
    auto it = std::find(collidingWith.begin(), collidingWith.end(), other);
    if (it != collidingWith.end()) collidingWith.erase(it);
}
