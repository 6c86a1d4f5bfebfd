#pragma once

#include <string>
#include <vector>

// The installer program: reads its switches, finds the game's disc and its
// "install.ini", and runs the main dialog's flow with a window or, with
// "--batch", without one. With "--uninstall NAME" it removes that
// installation instead (after a question, which "--batch" leaves out); the
// uninstall entries of an installation run it so. Exit status: 0 installed
// (removed), 1 an error, 2 cancelled or refused.
class CInstallApp {
public:
    /// The exit statuses.
    static constexpr int DONE = 0;
    static constexpr int ERROR = 1;
    static constexpr int CANCELLED = 2;
    /// The switches.
    struct Options {
        bool batch = false;
        std::string source;        // --source
        std::string target;        // --target
        std::string language;      // --language
        std::string type;          // --type: "min", "std" or "max"
        bool acceptLicence = false;  // --accept-licence
        std::vector<int> optional;   // --optional 0,2
        std::string uninstall;       // --uninstall: the installation's name (UTF-8)
    };
    /// Reads the switches (argument zero excluded); false (why in error) for an unknown or incomplete one.
    static bool parse(const std::vector<std::string>& arguments, Options& options, std::string& error);
    /// The disc's folder: --source; else the program's own folder when it holds "install.ini"; else the first
    /// CD mount that holds it; "" when none does.
    static std::string findDisc(const Options& options);
    /// Runs the installer; the exit status.
    static int run(int argc, char** argv);
    /// Removes the installation named by --uninstall, asking first unless --batch; the exit status.
    static int uninstall(const Options& options);
};
