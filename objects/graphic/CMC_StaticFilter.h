#pragma once
#include "core/CXString.h"
#include "script/CMC_Object.h"

#include <memory>

class CFrameFilter;
class CMC_ObjectsContainer;
class CMElement;
class CXArchive;

// STATICFILTER (type 2015): the script face of one frame filter
// (CFrameFilter), which changes the pixels of the graphics objects linked to
// it once, by the operation ACTION names (COLORCHANNEL, GRAYSCALE, BLUR,
// ROTATE, SCALE, NEGATIVE, RANDOMJITTER, WAVES; case counts), with
// parameters set by SETPROPERTY and an optional undo at UNLINK. An ACTION
// naming none leaves the object without an operation: its methods do
// nothing. Its events are the common three.
//
// done() unlinks everything (undoing with CANUNDO) before the common done;
// destroyed without done (replaced under its name), it still lets go of
// every link and leaves its animations' observers. A STATICFILTER is never
// copied. Its binary form is the common head and the ACTION text; reading it
// back makes the operation with default parameters.
class CMC_StaticFilter : public CMC_Object {
public:
    /// The type number.
    static constexpr int TYPE = 2015;

    /// From a definition element: ACTION, the operation it names, then the events.
    CMC_StaticFilter(CMC_ObjectsContainer* container, CMElement* element);
    /// An object named "temp" without an operation, owned by the container (the binary form fills it).
    explicit CMC_StaticFilter(CMC_ObjectsContainer* container);
    /// Destroys the operation (links go without undo), then the rest.
    ~CMC_StaticFilter() override;

    /// "Filter".
    CXString toString() override;
    /// True: done before the ordinary objects when the container unloads.
    bool doneFirst() override;
    /// Unlinks every object (undoing with CANUNDO), then the common done ("ONDONE").
    bool done(bool flag) override;
    /// The common three events.
    CXString** getBehavioursList() override;
    /// The common head and the ACTION text; reading makes the operation anew.
    void serialize(CXArchive* archive) override;

    /// SETPROPERTY: hands the name and value to the operation.
    void setProperty(const CXString& name, const CXString& value);
    /// LINK: the named graphics object (OBJECT!PART included) is linked and filtered.
    void link(CMC_ObjectsContainer* container, const CXString& name);
    /// UNLINK: the named graphics object is unlinked (restored with CANUNDO).
    void unlink(CMC_ObjectsContainer* container, const CXString& name);

    /// The ACTION text.
    const CXString& getAction() const { return m_action; }
    /// The operation, or null when ACTION names none.
    CFrameFilter* getFilter() const { return m_filter.get(); }

private:
    // Makes the operation ACTION names for the container's window.
    void makeFilter(CMC_ObjectsContainer* container);

    std::unique_ptr<CFrameFilter> m_filter;
    CXString m_action;
};
