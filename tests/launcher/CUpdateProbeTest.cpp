/*
 * Runs the update probe over a table of folder contents, each case in a fresh temporary folder
 * made current before the probe is asked.
 */
#include "launcher/CUpdateProbe.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using tandrel::test::CurrentFolderGuard;
using tandrel::test::TempDir;

// What the "temp" folder of the current folder holds, and whether that is a waiting update.
struct ProbeCase {
    const char* name;
    // Files are written under temp/ whatever this says, so a row with false must list none.
    bool hasTemp;
    std::vector<const char*> files;
    bool pending;
};

TEST(CUpdateProbeTest, AnUpdateWaitsWhenTempHoldsADllOrAnExe) {
    // "dll" has no extension and "x.dll.bak" ends in another, so neither counts.
    const ProbeCase cases[] = {
        {"no temp folder", false, {}, false},
        {"empty temp folder", true, {}, false},
        {"other files only", true, {"readme.txt", "data.bf", "dll", "x.dll.bak"}, false},
        {"one dll", true, {"TandrelWEB.dll"}, true},
        {"one exe", true, {"readme.txt", "Tandrel.exe"}, true},
        {"both", true, {"a.dll", "b.exe"}, true},
        {"upper-case extension", true, {"UPDATE.DLL"}, true},
    };
    for (const ProbeCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        if (c.hasTemp) folder.makeFolder("temp");
        for (const char* file : c.files) folder.write(std::string("temp/") + file, "x");
        folder.write("elsewhere.dll", "x");  // only the "temp" folder counts
        // The probe takes no path, hence the change of current folder; declared after the folder,
        // this guard is destroyed first.
        CurrentFolderGuard here(folder.path());
        EXPECT_EQ(CUpdateProbe::isUpdatePending(), c.pending);
    }
}

} // namespace
