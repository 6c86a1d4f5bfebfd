#pragma once

// Start-up registration of the script input, media and network object
// types: everything CMC_GraphicTypes::registerAll registers (the script
// layer's types and the graphic ones), then the runners
// of NETSERVER and NETCLIENT, and INTERNET's creator and runner. Start-up code that wants these types calls it
// in place of CMC_ScriptTypes::registerAll.
class CMC_InteractiveTypes {
public:
    CMC_InteractiveTypes() = delete;

    /// Registers the script layer's types, then this folder's; calling it again changes nothing.
    static void registerAll();
};
