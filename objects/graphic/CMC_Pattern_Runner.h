#pragma once
#include "script/CMC_Runner.h"

class CMC_Pattern;
class CPattern;
class CPatternEntry;

// PATTERN's eleven methods: ADD and REMOVE of entries, SETGRID, MOVE and
// SETPOSITION of the grid, and the questions by point (GETGRAPHICSAT,
// GETALIASAT, GETINFOAT), by alias (GETALIASINFO), by cell (GETALIASATCELL)
// and GETCELLCORD. Cells and layers outside the grid are ignored (nothing
// added or removed, "NULL" answered); the ARRAY methods append to an ARRAY
// of that name and leave anything else alone. Other numbers go to the
// common run.
class CMC_Pattern_Runner : public CMC_Runner {
public:
    enum Method {
        ADD = 1, SETGRID = 2, MOVE = 3, GETGRAPHICSAT = 4, REMOVE = 5, GETALIASAT = 6, GETINFOAT = 7,
        GETALIASINFO = 8, GETCELLCORD = 9, GETALIASATCELL = 10, SETPOSITION = 11
    };

    /// The common table, then the eleven names.
    void prepareMthHashSet() override;
    using CMC_Runner::run;
    /// Runs the eleven methods on a PATTERN with a pattern; other numbers go to the common run.
    CMC_Result run(int method, CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters) override;
    /// Registers the runner's maker with the factory.
    static bool registerWithFactory();

private:
    // ADD: (alias, column, row, object name, order [, layer]).
    void add(CPattern* pattern, CMC_ObjectsContainer* container, CXVector* parameters);
    // REMOVE: (column, row [, layer]) when the first argument is an INTEGER, else (alias).
    void remove(CPattern* pattern, CXVector* parameters);
    // GETGRAPHICSAT: the name of the object hit, "NULL" for none.
    CMC_Variable* getGraphicsAt(CPattern* pattern, CMC_ObjectsContainer* container, CXVector* parameters);
    // GETCELLCORD: whether the point lies on the pattern (edges included); appends its column and row.
    CMC_Variable* getCellCord(CPattern* pattern, CMC_ObjectsContainer* container, CXVector* parameters);
    // Appends the entry's seven values to the ARRAY of that name (the entry may be null: nothing).
    static void appendInfo(CPattern* pattern, CPatternEntry* entry, CMC_ObjectsContainer* container,
                           const CXString& arrayName);
};
