#pragma once
#include "core/CXString.h"

// The one table of script object types: each type's number, the keyword
// that type queries use (CMC_Object::getTypeId), its text form
// (CMC_Object::typeToString), and the "TYPE" keyword by which definition
// files create it, with the creation pass of the objects container. The
// definition keywords differ from the type keywords in three places
// ("STRUCT" / "STRUCTURE", "CANVAS_OBSERVER" / "CANVASOBSERVER",
// "VIRTUALGRAPHICSOBJECT" / "VIRTUAL_GRAPHICSOBJECT"), and some types have
// only one of the two. Keywords compare exactly, case included.
class CMC_ObjectTypes {
public:
    /// Type numbers the engine itself tests.
    enum Id {
        FUNCTIONS = 0,
        INTEGER = 1,
        STRING = 2,
        BOOL = 3,
        DOUBLE = 4,
        EXPRESSION = 12,
        BEHAVIOUR = 13,
        CANVASOBSERVER = 103,
        APPLICATION = 1000,
        EPISODE = 1001,
        SCENE = 1002,
        ANIMO = 2000,
        GROUP = 3000,
        ARRAY = 3001,
        STRUCTURE = 3002,
        CLASS = 3004,
    };

    /// One type.
    struct Entry {
        int id;
        const char* typeKeyword;        // getTypeId's keyword, or null
        const char* typeText;           // typeToString's text, or null (the number's digits)
        const char* definitionKeyword;  // the "TYPE" value that creates it, or null
        int pass;                       // the container's creation pass (1 to 6), 0 when not created from definitions
        bool sceneOwnedInPasses;        // resolveObjects constructs it with the container's scene
        bool sceneOwnedAlone;           // resolve constructs it with the container's scene
        const char* mergeName;          // an existing object of this name takes the element's bindings instead
        bool mergeNeedsSameName;        // the merge happens only when the element has exactly mergeName as its name
    };

    CMC_ObjectTypes() = delete;

    /// The entry of the type number, or null.
    static const Entry* byId(int id);
    /// The entry whose type keyword equals the text exactly, or null.
    static const Entry* byTypeKeyword(const CXString& keyword);
    /// The entry whose definition keyword equals the text exactly ("CANVASOBSERVER" also makes the screen
    /// observer, beside its "CANVAS_OBSERVER"), or null.
    static const Entry* byDefinitionKeyword(const CXString& keyword);
    /// The number of entries.
    static int count();
    /// The entry at the position (0 to count - 1), or null.
    static const Entry* at(int index);
    /// Whether the type is one of the value types INTEGER, STRING, BOOL, DOUBLE.
    static bool isBasicValue(int id) { return id >= INTEGER && id <= DOUBLE; }
};
