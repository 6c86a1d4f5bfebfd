#pragma once
#include "script/CMC_Runner.h"

#include <span>

// The runner of the CNV loader (type 12000): LOAD (file name) loads into
// the calling container, RELEASE (file name) releases in the container of
// the last LOAD. Both read their first argument as text, ignore the rest
// and give no value; without an argument they do nothing. Other numbers go
// to the common methods of CMC_Runner.
class CMC_CNVLoader_Runner : public CMC_Runner {
public:
    /// The script method numbers.
    enum Method { LOAD = 1, RELEASE = 2 };

    CMC_CNVLoader_Runner();
    ~CMC_CNVLoader_Runner() override;

    /// The common methods first, then LOAD and RELEASE.
    void prepareMthHashSet() override;
    using CMC_Runner::run;
    /// Runs LOAD or RELEASE on a loader; any other number goes to CMC_Runner::run.
    CMC_Result run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                   CXVector* parameters) override;

    /// The loader methods in the order they are registered.
    static std::span<const MethodName> methodNames();
    /// Gives the runner factory the maker of this runner for the slot of type 12000 (pCNVLoaderRunner).
    static bool registerWithFactory();
};
