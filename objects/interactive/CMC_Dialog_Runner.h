#pragma once
#include "script/CMC_Runner.h"

// DIALOG's methods: SHOW, HIDE, SETBACKGROUND (an IMAGE's or ANIMO's
// picture becomes the background) and ADD (a BUTTON's engine button, or an
// IMAGE's, ANIMO's or TEXT's graphic, joins the dialog). Names are looked up
// in the calling statement's container; an object of any other type, a
// missing name or argument, or a DIALOG without engine dialog changes
// nothing. No method has a result. Other numbers go to the common run.
class CMC_Dialog_Runner : public CMC_Runner {
public:
    enum Method { SHOW = 1, HIDE = 2, SETBACKGROUND = 3, ADD = 4 };

    /// The common table, then the four names.
    void prepareMthHashSet() override;
    using CMC_Runner::run;
    /// Runs the four methods on a DIALOG; other numbers go to the common run.
    CMC_Result run(int method, CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters) override;
    /// Registers the runner's maker with the factory.
    static bool registerWithFactory();
};
