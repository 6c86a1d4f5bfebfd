#pragma once

class CMC_Array;
class CMC_Scene;
class CMC_Variable;

// What the development edition's debugger registers to hear of the changes
// its windows show: a scene initialised (the lists are filled again), a
// variable changed (the shown value follows), an array's elements changed
// (the shown elements follow). Without a sink (the web edition) each site
// makes one null test and nothing more. Main thread only, as the scripts.
class CMC_RefreshSink {
public:
    virtual ~CMC_RefreshSink() = default;
    /// The scene has been initialised: its objects made, its "__INIT__" and "ONINIT" run.
    virtual void onSceneInitialised(CMC_Scene* scene) = 0;
    /// The variable was set or changed (its change handling is about to run).
    virtual void onVariableChanged(CMC_Variable* variable) = 0;
    /// The array's elements changed (added, removed, replaced, reordered or recomputed).
    virtual void onArrayChanged(CMC_Array* array) = 0;

    /// Puts a sink in place (null: none); returns the previous one.
    static CMC_RefreshSink* setSink(CMC_RefreshSink* sink);
    /// The registered sink, or null (the web edition).
    static CMC_RefreshSink* get() { return s_sink; }

private:
    // The registered sink, or null.
    static CMC_RefreshSink* s_sink;
};
