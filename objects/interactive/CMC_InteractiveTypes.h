#pragma once

// Start-up registration of the script input, media and network object
// types: everything CMC_GraphicTypes::registerAll registers (the script
// layer's types and the graphic ones), then the runners and stored-form
// makers of NETSERVER and NETCLIENT (which only a scene's binary form
// builds), INTERNET's creator and runner, and the creators,
// runners and stored-form makers of KEYBOARD, MOUSE (with the MOUSE's
// cursor confinement registered as the window's mouse clipper), BUTTON
// (with the scene's CREATEOBJECT maker) and EDITBOX (with the engine's edit
// box registered as the scene unit's edit-box maker), and the web installer
// of SYSTEM. Start-up
// code that wants these types calls it in place of CMC_ScriptTypes::registerAll.
class CMC_InteractiveTypes {
public:
    CMC_InteractiveTypes() = delete;

    /// Registers the script layer's types, then this folder's; calling it again changes nothing.
    static void registerAll();
};
