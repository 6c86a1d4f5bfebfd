#pragma once
#include "objects/graphic/CMC_GraphicMethods.h"
#include "script/CMC_Runner.h"

#include <vector>

class CMC_VirtualGraphicsObject;
class CVirtualGraphicsObject;

// VIRTUALGRAPHICSOBJECT's twenty methods: showing and placing the masked
// object, SETSOURCE and SETMASK, and the methods graphic types share. Other
// numbers go to the common run. A finished object does nothing and answers
// no value.
class CMC_VirtualGraphicsObject_Runner : public CMC_Runner {
public:
    enum Method {
        SHOW = 1, HIDE = 2, SETPOSITION = 3, MOVE = 4, SETSOURCE = 5, SETMASK = 6, CLEARCLIPPING = 7,
        SETCLIPPING = 8, GETPOSITIONX = 9, GETPOSITIONY = 10, GETWIDTH = 11, GETHEIGHT = 12, ISNEAR = 13,
        ISINSIDE = 14, MONITORCOLLISION = 15, REMOVEMONITORCOLLISION = 16, SETPRIORITY = 17, INVALIDATE = 18,
        ISVISIBLE = 19, SETASBUTTON = 20
    };

    /// Learns which of its methods every graphic type answers alike.
    CMC_VirtualGraphicsObject_Runner();
    /// The common table, then the twenty names.
    void prepareMthHashSet() override;
    using CMC_Runner::run;
    /// Runs the twenty methods on a VIRTUALGRAPHICSOBJECT; other numbers go to the common run.
    CMC_Result run(int method, CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters) override;
    /// Registers the runner's maker with the factory.
    static bool registerWithFactory();

    /// SETMASK: an ANIMO's current frame (kept), else the graphics object of that name as it is; a name
    /// that finds no graphics object changes nothing.
    static void setMask(CVirtualGraphicsObject* g, CMC_ObjectsContainer* container, const CXString& name);

private:
    // The methods on the masked object; a null result for methods that answer nothing.
    CMC_Variable* runMasked(int method, CMC_VirtualGraphicsObject* object, CVirtualGraphicsObject* g,
                            CMC_ObjectsContainer* container, CXVector* parameters);

    std::vector<CMC_GraphicMethods::CommonName> m_common;
};
