#pragma once
#include "script/CMC_Runner.h"

class CMC_Episode;

// The methods a script calls on an episode (type 1001), as in
// EPISODE1^GOTO(SCENE2): moving to the next, previous or an earlier scene,
// to a named one or back to the first, and asking for the current and the
// last left scene. Moves are only recorded; the episode makes the switch at
// the end of the frame. Every other number goes to the common methods of
// CMC_Runner.
class CMC_Episode_Runner : public CMC_Runner {
public:
    /// The method numbers.
    enum Method {
        NEXT = 1,
        PREV = 2,
        BACK = 3,
        RESTART = 4,
        GOTO = 5,
        GETLATESTSCENE = 6,
        GETCURRENTSCENE = 7,
    };

    /// The common methods, then NEXT, PREV, BACK, RESTART, GOTO, GETLATESTSCENE, GETCURRENTSCENE.
    void prepareMthHashSet() override;
    using CMC_Runner::run;
    /// Runs the method of that number on the episode; numbers it does not know go to CMC_Runner::run.
    CMC_Result run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                   CXVector* parameters) override;

    /// Gives the runner factory the maker of this runner for the slot of type 1001 (pEpisodeRunner).
    static bool registerWithFactory();

private:
    CMC_Variable* next(CMC_Episode* episode, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* prev(CMC_Episode* episode, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* back(CMC_Episode* episode, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* restart(CMC_Episode* episode, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* _goto(CMC_Episode* episode, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* getLatestScene(CMC_Episode* episode, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* getCurrentScene(CMC_Episode* episode, CMC_ObjectsContainer* container, CXVector* parameters);
};
