#pragma once
#include <array>

class CMC_Variable;

// The value an array search looks for, converted once per element kind.
// An element's own equals decides (it converts the value to its type); the
// probe hands each element of the four basic kinds the value already in that
// kind, so a search over many elements converts it at most four times.
// Conversions it made go back to their pools when the probe ends.
class CMC_ArraySearch {
public:
    /// A probe for the value (not null; not owned).
    explicit CMC_ArraySearch(CMC_Variable* value);
    /// Hands back the conversions it made.
    ~CMC_ArraySearch();
    CMC_ArraySearch(const CMC_ArraySearch&) = delete;
    CMC_ArraySearch& operator=(const CMC_ArraySearch&) = delete;

    /// Whether the element equals the value, as the element's equals tells.
    bool matches(CMC_Variable* element);

private:
    CMC_Variable* m_value;
    std::array<CMC_Variable*, 5> m_forms{};  // by type 1 to 4: the value in that kind, or null
    std::array<bool, 5> m_converted{};       // whether the kind's form was asked for
    std::array<bool, 5> m_made{};            // whether the form is a conversion of the probe's own
};
