#pragma once
#include "script/CMC_Runner.h"

#include <span>

class CMC_System;

// The runner of the SYSTEM object (11000): the date and time in UTC, the
// tick and the processor clock, DELAY (a wait on the platform clock; none
// for 0 or less), COPYFILE (both names kept inside the game's folders, "$"
// and "&" standing for the CD path, the copy never onto the engine's own files), MINIMIZE, the command line's switches,
// and the web edition's INSTALL and UNINSTALL of one game (a single folder
// name; both run with the launcher's folder current, never the game's). Numbers it does not know go to the
// common methods of CMC_Runner (GETNAME gives "SYSTEM").
class CMC_System_Runner : public CMC_Runner {
public:
    /// The script method numbers.
    enum Method {
        GETDATE = 1,
        GETDATESTRING = 2,
        GETDAY = 3,
        GETDAYOFWEEK = 4,
        GETDAYOFWEEKSTRING = 5,
        GETMONTH = 6,
        GETMONTHSTRING = 7,
        GETYEAR = 8,
        GETTIMESTRING = 9,
        GETHOUR = 10,
        GETMINUTES = 11,
        GETSECONDS = 12,
        GETSYSTEMTIME = 13,
        GETMHZ = 14,
        DELAY = 15,
        COPYFILE = 16,
        MINIMIZE = 17,
        ISCMDLINEPARAMETER = 18,
        GETCMDLINEPARAMETER = 19,
        INSTALL = 20,
        UNINSTALL = 21,
    };

    CMC_System_Runner();
    ~CMC_System_Runner() override;

    /// The common methods first, then the 21 SYSTEM methods in number order.
    void prepareMthHashSet() override;
    using CMC_Runner::run;
    /// Runs the SYSTEM method of that number on a SYSTEM target; any other number goes to CMC_Runner::run.
    CMC_Result run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                   CXVector* parameters) override;

    /// The methods in the order they are registered.
    static std::span<const MethodName> methodNames();
    /// Gives the runner factory the maker of this runner for the slot of type 11000 (pSystemRunner).
    static bool registerWithFactory();

private:
    // COPYFILE: whether the copy succeeded.
    bool copyFile(CMC_ObjectsContainer* container, CXVector* parameters);
    // MINIMIZE.
    static void minimize(CMC_ObjectsContainer* container);
    // INSTALL and UNINSTALL.
    void install(CXVector* parameters);
    void uninstall(CXVector* parameters);
};
