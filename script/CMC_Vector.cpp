/*
 * Stores a script vector as a list of doubles and does element-wise arithmetic on it in place. The
 * list gets its length from a definition element, a copied source or an archive; the arithmetic
 * then works within that length, and only expand lengthens it afterwards. Index checks and count
 * comparisons come before element access, so a mismatched operand or an outside index falls
 * through quietly instead of raising an error. normalize builds on len, and reflect builds on dot.
 */
#include "script/CMC_Vector.h"

#include "core/CXArchive.h"
#include "core/CXArray.h"
#include "core/CXString.h"
#include "script/CMElement.h"
#include "script/CMC_SceneBinary.h"

#include <algorithm>
#include <cmath>
#include <string>

CMC_Vector::CMC_Vector(CMC_ObjectsContainer* container, CMElement* element) : CMC_Object(container, element, TYPE) {
    if (element != nullptr) {
        CXArray* items = element->getPropertyListValue(CXString("VALUE"));
        const int size = element->getPropertyIntValue(CXString("SIZE"));
        // The range is tested before the allocation; a refused SIZE leaves the list empty, but the
        // events below are still bound.
        if (size > 0 && size <= MAX_COUNT) {
            m_values.assign(static_cast<std::size_t>(size), 0.0);
            // The smaller count bounds the loop: SIZE 4 with the items 1 and 2 gives 1, 2, 0, 0,
            // while SIZE 1 ignores the second item.
            const int given = items != nullptr ? std::min(items->getSize(), size) : 0;
            for (int k = 0; k < given; ++k) {
                CXString* item = items->stringAt(k);
                m_values[static_cast<std::size_t>(k)] = item != nullptr ? item->toDouble() : 0.0;
            }
        }
        // Stands outside the size test so that the list is released for a refused SIZE too; items
        // must not be used after it.
        CXString::releaseToVector(items);
    }
    initializeBehaviours(container, element);
}

CMC_Vector::CMC_Vector(CMC_Vector* source) : CMC_Object(CXString("clone"), TYPE) {
    if (source == nullptr) return;
    setScene(source->getScene());
    m_values = source->m_values;
}

CMC_Vector::CMC_Vector(CMC_ObjectsContainer* container) : CMC_Object(CXString("temp"), TYPE) { setScene(container); }

CMC_Vector::~CMC_Vector() { releaseHandles(); }

CXObject* CMC_Vector::clone() { return new CMC_Vector(this); }

CXString CMC_Vector::toString() {
    std::string text;
    for (std::size_t k = 0; k < m_values.size(); ++k) {
        if (k > 0) text += ',';
        text += CXString::toString(m_values[k]).view();
    }
    return CXString(text);
}

void CMC_Vector::serialize(CXArchive* archive) {
    if (archive == nullptr) return;
    CMC_Object::serialize(archive);
    if (archive->isStoring()) {
        *archive << getCount();
        for (double value : m_values) *archive << value;
        return;
    }
    // Old elements go first, so each early return below leaves an empty vector rather than stale
    // values.
    m_values.clear();
    int count = 0;
    *archive >> &count;
    if (archive->failed()) return;
    // Each element takes four bytes: a count that the stream cannot hold is a damaged stream.
    if (count < 0 || count > MAX_COUNT || !CMC_SceneBinary::hasBytes(archive, 4LL * count)) {
        archive->markFailed();
        return;
    }
    m_values.assign(static_cast<std::size_t>(count), 0.0);
    for (double& value : m_values) *archive >> &value;
    // A stream that breaks off midway would otherwise leave read values mixed with zeros.
    if (archive->failed()) m_values.clear();
}

double CMC_Vector::get(int index) const {
    // The negative test must precede the cast, which would turn -1 into a huge unsigned index.
    return index >= 0 && index < getCount() ? m_values[static_cast<std::size_t>(index)] : 0.0;
}

void CMC_Vector::set(int index, double value) {
    if (index >= 0 && index < getCount()) m_values[static_cast<std::size_t>(index)] = value;
}

void CMC_Vector::fill(double value) { std::fill(m_values.begin(), m_values.end(), value); }

void CMC_Vector::assign(const CMC_Vector* other) {
    // Copying onto itself would give copy_n overlapping ranges, which it does not allow.
    if (other == nullptr || other == this) return;
    // With 5 elements here and 3 in other, the last two keep their values.
    const std::size_t n = std::min(m_values.size(), other->m_values.size());
    std::copy_n(other->m_values.begin(), n, m_values.begin());
}

void CMC_Vector::add(const CMC_Vector* other) {
    if (other == nullptr || other->m_values.size() != m_values.size()) return;
    for (std::size_t k = 0; k < m_values.size(); ++k) m_values[k] += other->m_values[k];
}

void CMC_Vector::sub(const CMC_Vector* other) {
    if (other == nullptr || other->m_values.size() != m_values.size()) return;
    for (std::size_t k = 0; k < m_values.size(); ++k) m_values[k] -= other->m_values[k];
}

void CMC_Vector::neg() {
    for (double& value : m_values) value = -value;
}

void CMC_Vector::mul(double k) {
    for (double& value : m_values) value *= k;
}

double CMC_Vector::dot(const CMC_Vector* other) const {
    if (other == nullptr || other->m_values.size() != m_values.size()) return 0.0;
    double sum = 0.0;
    for (std::size_t k = 0; k < m_values.size(); ++k) sum += m_values[k] * other->m_values[k];
    return sum;
}

double CMC_Vector::len() const {
    double sum = 0.0;
    for (double value : m_values) sum += value * value;
    return std::sqrt(sum);
}

void CMC_Vector::normalize() {
    const double length = len();
    // Avoids 0/0, which would turn the elements into NaN; an empty vector also leaves here.
    if (length == 0.0) return;
    for (double& value : m_values) value /= length;
}

void CMC_Vector::reflect(const CMC_Vector* n, CMC_Vector* out) const {
    if (n == nullptr || out == nullptr) return;
    // Taken before out changes. With this (1, 2) and n (0, 1), d is 2 and out becomes (-1, 2). n
    // is used at its given length, not normalized; differing counts make d 0, leaving just the
    // negated elements.
    const double d = dot(n);
    // Both inputs are read in full before out, which may be either of them, is written.
    const std::vector<double> v = m_values;
    const std::vector<double> direction = n->m_values;
    for (std::size_t k = 0; k < out->m_values.size(); ++k) {
        const double nk = k < direction.size() ? direction[k] : 0.0;
        const double vk = k < v.size() ? v[k] : 0.0;
        out->m_values[k] = 2.0 * d * nk - vk;
    }
}

void CMC_Vector::expand(int newCount) {
    if (newCount < getCount() || newCount > MAX_COUNT) return;
    // Old elements move up by the number added: (1, 2) expanded to 4 becomes (0, 0, 1, 2), so
    // indexes held by callers shift by 2.
    m_values.insert(m_values.begin(), static_cast<std::size_t>(newCount - getCount()), 0.0);
}
