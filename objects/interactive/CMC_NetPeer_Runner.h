#pragma once
#include "script/CMC_Runner.h"

class CMC_NetPeer;

// The methods NETSERVER and NETCLIENT share (257 to 261): sending commands,
// variables, texts and behaviours, and the last received text. Every other
// number goes to the common methods.
class CMC_NetPeer_Runner : public CMC_Runner {
public:
    enum Method { SENDCMD = 257, SENDVARIABLE = 258, SENDTEXT = 259, SENDBEHAVIOUR = 260, GETLATESTTEXT = 261 };

    /// The common table, then the five names.
    void prepareMthHashSet() override;
    using CMC_Runner::run;
    /// Runs 257 to 261 on a network object; other numbers go to the common methods.
    CMC_Result run(int method, CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters) override;

private:
    CMC_Variable* sendCmd(CMC_NetPeer* peer, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* sendVariable(CMC_NetPeer* peer, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* sendText(CMC_NetPeer* peer, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* sendBehaviour(CMC_NetPeer* peer, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* getLatestText(CMC_NetPeer* peer, CMC_ObjectsContainer* container, CXVector* parameters);
    // The target and the name/text: one argument is the second with an empty target; false without any.
    bool targetAndName(CXVector* parameters, CXString* target, CXString* name);
};
