#pragma once
#include "core/CXObject.h"
#include "core/CXPoint.h"
#include "core/CXRect.h"
#include "core/CXSize.h"
#include "core/CXString.h"
#include "script/CMPropertyBlock.h"
#include "shell/CDefinitionKeys.h"

#include <string_view>

class CMElements;
class CMProperties;
class CMProperty;
class CXArray;

// One named element of a definition file: its KEY=VALUE properties in the
// order of their lines and the elements attached to it as children. Keys
// and names compare exactly, letter case counting (hasProperty excepted);
// every lookup finds the first property of a key. The element owns its
// property list and its child list, never the children themselves, so an
// element may be the child of several others and child links may form
// cycles. Typed getters read the value text by the rules of CMProperty and
// give 0, false, 0.0, null or zeros when the key is absent. Properties that
// a loader hands over stay in a compact block until the property list is
// first asked for or changed; every answer is the same in either form.
class CMElement : public CXObject, public CDefinitionKeys {
public:
    /// An element of that name with no properties and no children.
    explicit CMElement(CXString name);
    /// A new element of that name, made in one allocation with its name's text (released by delete).
    static CMElement* create(std::string_view name);
    /// Frees an element, made by new or by create.
    static void operator delete(void* element) { ::operator delete(element); }
    /// Releases the properties and the child list (not the children).
    ~CMElement() override;
    CMElement(const CMElement&) = delete;
    CMElement& operator=(const CMElement&) = delete;

    /// The element's name (callers keep a copy).
    const CXString& getName() const { return m_name; }
    /// Replaces the name.
    void setName(const CXString& name) { m_name = name; }
    /// The property list, for walking every property in order (the same list on every call).
    CMProperties* getProperties();
    /// The list of children (it does not own them).
    CMElements* getChildren();

    /// Appends a child; repeats are allowed and nothing is owned.
    void addChild(CMElement* child);
    /// Appends the key with an empty value, only when no property of that key exists.
    void addProperty(CXString key);
    /// Appends the key and value, also when the key exists already.
    void addProperty(CXString key, CXString value);
    /// Replaces the value of the first property of the key; an absent key adds nothing.
    void setProperty(const CXString& key, const CXString& value);
    /// Takes out and releases the first property of the key, if any.
    void removeProperty(const CXString& key);
    /// Takes out and releases every property.
    void removeAll();
    /// Appends count properties given in the compact form of CMPropertyBlock::encode, as addProperty
    /// with a key and value would one by one (storing them in the pool's memory when one is given).
    void appendLoadedProperties(std::string_view encoded, int count, CMPropertyBlock::Pool* pool = nullptr);

    /// Whether a property of exactly that key exists.
    bool isPropertyAvailable(const CXString& key);
    /// Whether a property exists under the key upper-cased (a stored key with a lower-case letter is never found).
    bool hasProperty(const CXString& key);

    /// The value of the first property of the key; empty when absent.
    CXString getPropertyValue(const CXString& key);
    /// The value by the integer rule; 0 when absent.
    int getPropertyIntValue(const CXString& key);
    /// The value by the boolean rule; false when absent.
    bool getPropertyBoolValue(const CXString& key);
    /// getPropertyBoolValue, for readers that see the element as definition keys.
    bool definitionBool(const CXString& key) override { return getPropertyBoolValue(key); }
    /// getPropertyIntValue, for readers that see the element as definition keys.
    int definitionInt(const CXString& key) override { return getPropertyIntValue(key); }
    /// The value by the real rule; 0.0 when absent.
    double getPropertyDoubleValue(const CXString& key);
    /// A new array of new strings by the list rule, owned by the caller; null when absent.
    CXArray* getPropertyListValue(const CXString& key);
    /// Width and height from the value; (0, 0) when absent.
    CXSize getPropertySizeValue(const CXString& key);
    /// x and y from the value; (0, 0) when absent.
    CXPoint getPropertyPointValue(const CXString& key);
    /// Left, top, right and bottom from the value; all 0 when absent.
    CXRect getPropertyRectValue(const CXString& key);

private:
    // An element whose name's text lies in room (its own allocation's tail).
    CMElement(std::string_view name, char* room);

    // The first property of exactly that key, or null (turns compact properties into objects).
    CMProperty* find(const CXString& key);
    // Whether the properties are still in their compact form.
    bool isCompact() const { return !m_loaded.empty(); }
    // Calls read with the first property of the key, or gives fallback when there is none. A compact
    // property is read through an object made for the call, so both forms read values alike.
    template <typename T, typename Read>
    T readProperty(const CXString& key, T fallback, Read read);

    CXString m_name;
    CMProperties* m_properties;  // made when first needed; null while none was asked for
    CMPropertyBlock m_loaded;    // the loaded properties until the list is made
    CMElements* m_children;      // made when first asked for: most elements never have children
};
