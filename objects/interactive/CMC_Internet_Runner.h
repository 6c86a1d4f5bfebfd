#pragma once
#include "script/CMC_Runner.h"

class CMC_Internet;

// INTERNET's methods GET, EXTRACT and GETPROGRESS (1 to 3), then the common
// ones. GET takes an address and an optional file name, EXTRACT an archive
// name and a destination; without them they do nothing.
class CMC_Internet_Runner : public CMC_Runner {
public:
    enum Method { GET = 1, EXTRACT, GETPROGRESS };

    /// The common table, then the three names.
    void prepareMthHashSet() override;
    using CMC_Runner::run;
    /// Runs 1 to 3 on an INTERNET; other numbers go to the common methods.
    CMC_Result run(int method, CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters) override;
    /// Registers the runner's maker with the factory.
    static bool registerWithFactory();
    /// Registers INTERNET's creator for definition files.
    static bool registerCreator();
};
