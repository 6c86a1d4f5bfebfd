#pragma once
#include "core/CXString.h"

// The keys of a definition element as the shell reads them: the script
// layer's element (CMElement) implements it, so that engine-side classes
// such as the scene unit read definitions without seeing the script types.
class CDefinitionKeys {
public:
    /// The value of the first property of the key by the boolean rule; false when absent.
    virtual bool definitionBool(const CXString& key) = 0;
    /// The value of the first property of the key by the integer rule; 0 when absent.
    virtual int definitionInt(const CXString& key) = 0;

protected:
    ~CDefinitionKeys() = default;
};
