#pragma once
#include "script/CMC_Object.h"

#include <vector>

class CMC_ObjectsContainer;
class CMElement;
class CXArchive;

// VECTOR (type 2016): a fixed-length list of doubles with vector arithmetic.
// Only EXPAND changes the count; operations on a vector of another count do
// nothing (dot products give 0). Counts are kept to MAX_COUNT: a larger or
// negative SIZE, EXPAND or stored count is refused (a negative SIZE makes an
// empty vector). Its text form is the elements in the double text form
// joined by "," ("" when empty); its binary form is the count and each
// element times 1000 as an int32.
class CMC_Vector : public CMC_Object {
public:
    /// The type number.
    static constexpr int TYPE = 2016;
    /// The most elements a vector holds (2^20).
    static constexpr int MAX_COUNT = 1 << 20;

    /// A VECTOR of a definition element: "SIZE" elements, the first ones from the list "VALUE" (missing
    /// items 0), the element's events bound.
    CMC_Vector(CMC_ObjectsContainer* container, CMElement* element);
    /// A copy named "clone" in source's container (not entered in it); with no source an empty vector
    /// that the binary form fills.
    explicit CMC_Vector(CMC_Vector* source);
    /// An empty vector named "temp" for the container's binary form.
    explicit CMC_Vector(CMC_ObjectsContainer* container);
    ~CMC_Vector() override;

    /// A new copy made by the copy constructor.
    CXObject* clone() override;
    /// The elements in the double text form, joined by ",".
    CXString toString() override;
    /// The object head, then the count and the elements; a stored count that is negative, above MAX_COUNT
    /// or above what the bytes left can hold fails the archive and leaves the vector empty.
    void serialize(CXArchive* archive) override;

    /// The number of elements.
    int getCount() const { return static_cast<int>(m_values.size()); }
    /// The elements.
    const std::vector<double>& values() const { return m_values; }
    /// The element at the index, or 0 outside the vector.
    double get(int index) const;
    /// Sets the element at the index; nothing outside the vector.
    void set(int index, double value);
    /// Sets every element to the value.
    void fill(double value);

    /// Copies other's first min(count, other's count) elements over this one's.
    void assign(const CMC_Vector* other);
    /// Adds other's elements when both counts are equal; otherwise nothing.
    void add(const CMC_Vector* other);
    /// Subtracts other's elements when both counts are equal; otherwise nothing.
    void sub(const CMC_Vector* other);
    /// Negates every element.
    void neg();
    /// Multiplies every element by k.
    void mul(double k);
    /// The sum of the products of corresponding elements; 0 when the counts differ.
    double dot(const CMC_Vector* other) const;
    /// The square root of the sum of the squares (0 for an empty vector).
    double len() const;
    /// Divides every element by the length; a vector of length 0 stays as it is.
    void normalize();
    /// out element k = 2 × dot(this, n) × n element k − this element k for every element of out (missing
    /// elements of n and this read as 0); out may be this or n.
    void reflect(const CMC_Vector* n, CMC_Vector* out) const;
    /// Grows to newCount elements, zeros in front of the old ones; nothing below the count or above
    /// MAX_COUNT.
    void expand(int newCount);

private:
    std::vector<double> m_values;
};
