/*
 * Sorts a list of script values in place, ascending. A list whose elements all share one basic
 * type is sorted by keys read once from each; when that path declines, the list is still in its
 * original order and goes through pairwise insertion instead. The hand-over depends on this:
 * nothing may be written back before the keyed path is certain to succeed. Only the pointers move;
 * no element is created or destroyed here.
 */
#include "script/CMC_ArraySort.h"

#include "core/CSortedVector.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_Variable.h"
#include "script/CMC_Bool.h"
#include "script/CMC_Double.h"
#include "script/CMC_Integer.h"
#include "script/CMC_String.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

namespace {

// The elements paired with a key taken once from each, sorted stably by the key, written back.
template <typename Value, typename Key, typename Less>
bool sortByKey(std::vector<CMC_Variable*>& elements, Key (*keyOf)(Value*), Less less) {
    std::vector<std::pair<Key, CMC_Variable*>> keyed;
    keyed.reserve(elements.size());
    for (CMC_Variable* element : elements) {
        auto* value = dynamic_cast<Value*>(element);
        if (value == nullptr) return false;
        keyed.emplace_back(keyOf(value), element);
    }
    // Stability keeps equal elements in list order: INTEGERs 3 (first), 1, 3 (second) become 1, 3
    // (first), 3 (second), as insertion would give.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [&less](const auto& a, const auto& b) { return less(a.first, b.first); });
    for (std::size_t i = 0; i < keyed.size(); ++i) elements[i] = keyed[i].second;
    return true;
}

int integerKey(CMC_Integer* value) { return value->getValue(); }
bool boolKey(CMC_Bool* value) { return value->getValue(); }
double doubleKey(CMC_Double* value) { return value->getValue(); }
// The key ends at the first zero byte, since it is built from a C string.
std::string stringKey(CMC_String* value) { return value->getValue().c_str(); }

} // namespace

void CMC_ArraySort::sort(std::vector<CMC_Variable*>& elements) {
    // byValue reads front(), which needs a list that is not empty.
    if (elements.size() < 2) return;
    if (!byValue(elements)) byInsertion(elements);
}

void CMC_ArraySort::byInsertion(std::vector<CMC_Variable*>& elements) {
    CSortedVector sorted(static_cast<int>(elements.size()));
    for (CMC_Variable* element : elements) sorted.add(element);
    for (std::size_t i = 0; i < elements.size(); ++i) elements[i] = static_cast<CMC_Variable*>(sorted.at(static_cast<int>(i)));
}

bool CMC_ArraySort::byValue(std::vector<CMC_Variable*>& elements) {
    const int type = elements.front()->getType();
    for (CMC_Variable* element : elements) {
        if (element->getType() != type) return false;
    }
    // The keys order exactly as the types' compare does between two values of the type.
    switch (type) {
        case CMC_ObjectTypes::INTEGER:
            return sortByKey<CMC_Integer, int>(elements, integerKey, [](int a, int b) { return a < b; });
        case CMC_ObjectTypes::BOOL:
            return sortByKey<CMC_Bool, bool>(elements, boolKey, [](bool a, bool b) { return !a && b; });
        case CMC_ObjectTypes::STRING:
            // Characters compared as unsigned bytes up to the first zero, as strcmp does.
            return sortByKey<CMC_String, std::string>(
                elements, stringKey, [](const std::string& a, const std::string& b) { return std::strcmp(a.c_str(), b.c_str()) < 0; });
        case CMC_ObjectTypes::DOUBLE:
            // A NaN is neither less than nor greater than any number, which breaks the strict weak
            // ordering std::stable_sort requires, so one NaN sends the whole list to insertion.
            for (CMC_Variable* element : elements) {
                auto* real = dynamic_cast<CMC_Double*>(element);
                if (real == nullptr || std::isnan(real->getValue())) return false;
            }
            return sortByKey<CMC_Double, double>(elements, doubleKey, [](double a, double b) { return a < b; });
        default:
            return false;
    }
}
