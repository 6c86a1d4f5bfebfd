#pragma once
#include <vector>

class CMC_Variable;

// The order ARRAY SORT gives: each element in turn, index 0 first, goes
// before the first element already placed that compares greater than it
// (the placed element's own compare, which converts the newcomer to its
// kind), else last. Equal elements keep their order.
//
// For a mixed list that order is whatever the pairwise comparisons decide,
// so it is built by that insertion. A list of one basic kind whose values are
// totally ordered (no NaN among DOUBLEs) gives the same order by a stable
// sort on the values, which takes n log n instead of n² comparisons.
class CMC_ArraySort {
public:
    CMC_ArraySort() = delete;

    /// Puts the elements (not null) into that ascending order.
    static void sort(std::vector<CMC_Variable*>& elements);

private:
    // The insertion described above.
    static void byInsertion(std::vector<CMC_Variable*>& elements);
    // The stable sort of a list of one basic kind; false, the list untouched, when it is not one.
    static bool byValue(std::vector<CMC_Variable*>& elements);
};
