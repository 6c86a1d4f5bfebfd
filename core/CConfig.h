#pragma once
#include "core/CXObject.h"
#include "core/CXString.h"

#include <initializer_list>
#include <utility>

// One ini file (sections of key = value lines) read and written through the
// private-profile functions. Nothing is cached: every call goes to the file,
// so objects bound to the same file see each other's writes at once. A write
// that would forge another line is refused, not escaped: a CR or LF in any
// name or value, a "]" in a section name, a "=" in a key or a key starting
// with "[" or ";". A refused or failed write changes nothing and returns false.
class CConfig : public CXObject {
public:
    /// The longest value GetString returns.
    static constexpr int MAX_VALUE = 10239;

    /// Bound to no file.
    CConfig();
    /// Bound to the file name, used as given (nothing is opened).
    explicit CConfig(const CXString& fileName);
    ~CConfig() override;

    /// The key's value read as an integer; 0 when the file, section or key is missing.
    int GetInt(const CXString& section, const CXString& key);
    /// The key's text, cut to MAX_VALUE characters; "" when missing.
    CXString GetString(const CXString& section, const CXString& key);
    /// Writes the value as decimal text; false when refused or the file cannot be written.
    bool PutInt(const CXString& section, const CXString& key, int value);
    /// Writes the text; false when refused or the file cannot be written.
    bool PutString(const CXString& section, const CXString& key, const CXString& value);
    /// Writes the values as decimal text, in order, in one change of the file; false, with nothing written,
    /// when any is refused or the file cannot be written.
    bool PutInts(const CXString& section, std::initializer_list<std::pair<CXString, int>> values);

    /// The bound file name.
    CXString getFileName() const { return m_fileName; }

private:
    CXString m_fileName;
};
