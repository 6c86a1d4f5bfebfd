#pragma once

// Start-up registration of the script graphic object types: everything
// CMC_ScriptTypes::registerAll registers, then the creators, runners and
// stored-form makers of this folder's types.
// Start-up code that wants these types calls it (or a registration above it
// that calls it) in place of CMC_ScriptTypes::registerAll.
class CMC_GraphicTypes {
public:
    CMC_GraphicTypes() = delete;

    /// Registers the script layer's types, then this folder's; calling it again changes nothing.
    static void registerAll();
};
