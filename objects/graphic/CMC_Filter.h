#pragma once
#include "core/CXString.h"
#include "objects/graphic/CFilterObserver.h"
#include "script/CMC_Object.h"

#include <memory>

class CFilterEffect;
class CMC_ObjectsContainer;
class CMElement;
class CXArchive;

// FILTER (type 2014): a timed effect on other graphics objects. ACTION names
// the effect, case-sensitively: FADEIN, FADEOUT, FADEINOUT, PATH, WATER or
// WAVING; any other text leaves the object without one, and its methods then
// do nothing. Scripts LINK objects by name, set the effect's parameters
// (SETPROPERTY), and START and STOP it for each linked object.
//
// Events: "ONSTARTED" when an object's effect starts (before it runs),
// "ONFINISHED" on every tick that did not end it, "ONTICK" when it stops (by
// STOP or because the effect finished); each first in its specific form,
// "EVENT^" and the name given at LINK, and only when nothing ran for that in
// its generic form. An object linked as "OBJECT!PART" has only the generic
// forms. The object keeps the linked script object's name, never a pointer;
// an entry whose graphics object is destroyed leaves the effect silently.
//
// done() takes the effect off the window's timers and unlinks everything:
// nothing calls a finished FILTER. The binary form holds the ACTION only.
class CMC_Filter : public CMC_Object, public CFilterObserver {
public:
    /// The type number.
    static constexpr int TYPE = 2014;

    /// From a definition element: ACTION, the effect it names, then the events.
    CMC_Filter(CMC_ObjectsContainer* container, CMElement* element);
    /// An object named "temp" without effect (the binary form fills it).
    explicit CMC_Filter(CMC_ObjectsContainer* container);
    /// Destroys the effect: its timer and every entry go, without events.
    ~CMC_Filter() override;

    /// "Filter".
    CXString toString() override;
    /// True: done before the ordinary objects when the container unloads.
    bool doneFirst() override;
    /// The effect leaves the window's timers and every linked object is unlinked, then the common done.
    bool done(bool flag) override;
    /// "ONINIT", "ONDONE", "ONSIGNAL", "ONSTARTED", "ONFINISHED", "ONTICK".
    CXString** getBehavioursList() override;
    /// The common head and ACTION; reading makes the effect ACTION names with default parameters.
    void serialize(CXArchive* archive) override;

    /// ONSTARTED^name, else ONSTARTED (when the object has a behaviour for it at all).
    void onFilterStarted(CEffectEntry* entry, CFilterEffect* effect) override;
    /// ONFINISHED^name, else ONFINISHED.
    void onFilterTick(CEffectEntry* entry, CFilterEffect* effect) override;
    /// ONTICK^name, else ONTICK.
    void onFilterFinished(CEffectEntry* entry, CFilterEffect* effect) override;

    /// The effect's parameter by name and value text (nothing without an effect).
    void setProperty(const CXString& name, const CXString& value);
    /// Links the graphics object of that name, looked up in the container (nothing when none).
    void link(CMC_ObjectsContainer* container, const CXString& name);
    /// Unlinks the named graphics object; no event.
    void unlink(CMC_ObjectsContainer* container, const CXString& name);
    /// Starts the effect for the named object.
    void start(CMC_ObjectsContainer* container, const CXString& name);
    /// Stops the effect for the named object.
    void stop(CMC_ObjectsContainer* container, const CXString& name);
    /// Whether the effect runs for the named object.
    bool isRunning(CMC_ObjectsContainer* container, const CXString& name);

    /// The ACTION text.
    const CXString& getAction() const { return m_action; }
    /// The effect (null when ACTION names none).
    CFilterEffect* getEffect() const { return m_effect.get(); }

private:
    // Makes the effect ACTION names (none for any other text) and registers as its observer.
    void makeEffect(CMC_ObjectsContainer* container);
    // The common pattern of the three events: the specific form, else the generic one.
    void fire(int flag, const char* event, const CXString& name);

    std::unique_ptr<CFilterEffect> m_effect;
    CXString m_action;
};
