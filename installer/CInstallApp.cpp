/*
 * Turns the command line into an installation or a removal and returns a result code. parse()
 * fills the Options, and run() sends a named removal to uninstall() before any disc is looked for.
 * Otherwise it finds the disc, loads its install.ini and hands both to a CInstallDlg, driven by
 * the batch front end or by a window. Problems found here are written to standard error.
 */
#include "installer/CInstallApp.h"

#include "installer/CBatchFrontEnd.h"
#include "installer/CInstallDlg.h"
#include "installer/CInstallIni.h"
#include "installer/CInstallLocale.h"
#include "installer/CInstallPaths.h"
#include "installer/CInstallWindow.h"
#include "installer/CSourceDisc.h"
#include "installer/CUninstaller.h"
#include "platform/Cp1250.h"
#include "platform/Drives.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/RegistryStore.h"
#include "platform/UserFolders.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <system_error>

namespace {

const char* const USAGE =
    "usage: tandrel-install [--source DISC] [--batch [--target FOLDER] [--language SECTION] [--type min|std|max]\n"
    "                       [--accept-licence] [--optional N,N...]]\n"
    "       tandrel-install --uninstall NAME [--batch]\n";

// Accepts only plain digits between commas. "3,12" gives 3 and 12, while "", "3," and "3,,12" are
// refused because each contains an empty item. Numbers read before a bad item stay in the vector.
bool parseList(const std::string& text, std::vector<int>& numbers) {
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string item = text.substr(start, comma - start);
        // At most nine digits keeps the value within 999999999, so std::stoi cannot overflow a
        // 32-bit int.
        if (item.empty() || item.size() > 9 || item.find_first_not_of("0123456789") != std::string::npos) return false;
        numbers.push_back(std::stoi(item));
        start = comma + 1;
    }
    return true;
}

std::string dataHome(const std::string& home) {
    const char* data = std::getenv("XDG_DATA_HOME");
    // An unset, empty or relative value is ignored, and the folder below home is used.
    if (data != nullptr && data[0] == '/') return data;
    return CInstallPaths::join(home, ".local/share");
}

// Prefers the game program lying beside this one; failing that, the bare name leaves it to the
// search path.
std::string tandrelProgram() {
    const std::string folder = platform::Process::executableFolder();
    const std::string beside = folder.empty() ? std::string() : folder + "/tandrel";
    std::error_code error;
    if (!beside.empty() && std::filesystem::is_regular_file(beside, error)) return beside;
    return "tandrel";
}

// The program the uninstall entries run: this one, by its path, unless it runs from the disc, which will not
// stay; then the one found on the search path.
std::string installProgram(const std::string& disc) {
    const std::string own = platform::Process::executablePath();
    // The bare name is also used when the program's own path is unknown.
    if (own.empty() || CInstallPaths::staysInside(disc, own)) return "tandrel-install";
    return own;
}

} // namespace

// Reads the switches from left to right. A repeated switch replaces its earlier value, except that
// --optional adds to the numbers already collected. On failure error is set, and options keeps
// whatever was read before.
bool CInstallApp::parse(const std::vector<std::string>& arguments, Options& options, std::string& error) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= arguments.size()) {
                error = a + " needs a value";
                return false;
            }
            // Advances the loop's own index, so the value is not read again as a switch.
            out = arguments[++i];
            return true;
        };
        if (a == "--batch") options.batch = true;
        else if (a == "--accept-licence") options.acceptLicence = true;
        else if (a == "--source") { if (!value(options.source)) return false; }
        else if (a == "--target") { if (!value(options.target)) return false; }
        else if (a == "--language") { if (!value(options.language)) return false; }
        else if (a == "--uninstall") {
            if (!value(options.uninstall)) return false;
            // run() takes an empty name to mean that no removal was asked for, so letting one
            // through would start an installation instead.
            if (options.uninstall.empty()) {
                error = "--uninstall needs the installation's name";
                return false;
            }
        }
        else if (a == "--type") {
            if (!value(options.type)) return false;
            if (options.type != "min" && options.type != "std" && options.type != "max") {
                error = "--type takes min, std or max";
                return false;
            }
        } else if (a == "--optional") {
            std::string list;
            if (!value(list)) return false;
            if (!parseList(list, options.optional)) {
                error = "--optional takes numbers separated by commas";
                return false;
            }
        } else {
            error = "unknown switch " + a;
            return false;
        }
    }
    return true;
}

// Looks in order at the folder given, the program's own folder and the CD drives. A given folder
// is returned without checking for install.ini, which run() does afterwards; the automatic choices
// must hold one.
std::string CInstallApp::findDisc(const Options& options) {
    if (!options.source.empty()) {
        std::error_code error;
        // Made absolute and tidied, so "../cd/./game" started from "/home/anna" becomes
        // "/home/cd/game".
        return std::filesystem::absolute(options.source, error).lexically_normal().string();
    }
    const std::string own = platform::Process::executableFolder();
    if (!own.empty() && CSourceDisc::holdsInstallIni(own)) return own;
    for (const platform::Drive& drive : platform::Drives::system().list())
        if (drive.type == platform::DriveType::CdRom && CSourceDisc::holdsInstallIni(drive.mountPath)) return drive.mountPath;
    return std::string();
}

int CInstallApp::run(int argc, char** argv) {
    Options options;
    std::string error;
    // Skips the program's name, and copes with an argc of 0, where there is no name to skip.
    if (!parse(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), options, error)) {
        std::cerr << "tandrel-install: " << error << "\n" << USAGE;
        return ERROR;
    }
    if (!options.uninstall.empty()) return uninstall(options);
    const std::string root = findDisc(options);
    if (root.empty()) {
        std::cerr << "tandrel-install: no game disc found: no install.ini beside the program or on a CD "
                     "(--source names the disc's folder)\n";
        return ERROR;
    }
    const std::string iniPath = CSourceDisc::findIn(root, "install.ini");
    CInstallIni ini;
    std::error_code fsError;
    // The tests run in this order so that load() sees only a path that was found and is a regular
    // file, not a folder of that name.
    if (iniPath.empty() || !std::filesystem::is_regular_file(iniPath, fsError) || !ini.load(iniPath)) {
        std::cerr << "tandrel-install: cannot read install.ini in " << root << "\n";
        return ERROR;
    }
    CSourceDisc disc(root);
    platform::RegistryStore registry;
    const std::string home = platform::UserFolders::home();
    // The values are matched to the structure's fields by position, so their order here must
    // follow its declaration.
    CInstallDlg::Environment environment{dataHome(home), tandrelProgram(), home, installProgram(root)};

    if (options.batch) {
        CBatchFrontEnd ui({options.target, options.type, options.acceptLicence, options.optional}, std::cerr);
        CInstallDlg dialog(ini, disc, ui, registry, environment);
        // A false result ends the run as cancelled, before OnOK() is reached.
        if (!dialog.OnInitDialog(options.language, CInstallLocale::languageId())) return CANCELLED;
        switch (dialog.OnOK()) {
        case CInstallDlg::Outcome::Installed: return DONE;
        case CInstallDlg::Outcome::Cancelled: return CANCELLED;
        case CInstallDlg::Outcome::Failed: return ERROR;
        }
        return ERROR;
    }
    // Declared before the dialog that is given it, so it is destroyed after that dialog.
    CInstallWindow window;
    if (!window.open(&error)) {
        std::cerr << "tandrel-install: cannot open a window: " << error << " (--batch installs without one)\n";
        return ERROR;
    }
    CInstallDlg dialog(ini, disc, window, registry, environment);
    return window.runMain(dialog, options.language, CInstallLocale::languageId());
}

// Asks first unless in batch mode, then removes and reports. The name is kept in two encodings:
// options.uninstall stays UTF-8 for the terminal, while name and shown are Windows-1250 for the
// registry and the message boxes.
int CInstallApp::uninstall(const Options& options) {
    // The name arrives as the menu entry gave it (UTF-8); the registry keys hold it in Windows-1250.
    const std::string name = platform::Cp1250::fromUtf8(options.uninstall);
    platform::RegistryStore registry;
    CUninstaller remover(registry, dataHome(platform::UserFolders::home()));
    std::string shown = remover.displayName(name);
    // Without a recorded display name, the installation's own name is shown.
    if (shown.empty()) shown = name;
    // Asked only about an installation that can be removed; otherwise the removal says why not.
    if (!options.batch && remover.isRecorded(name)) {
        const std::string question =
            platform::Cp1250::fromUtf8("Czy na pewno chcesz odinstalować program '") + shown + "' ?";
        // No answer counts as a refusal, so nothing is removed unless the user agreed or --batch
        // was given.
        if (!platform::MessageBox::current().askYesNo(shown, question, nullptr)) {
            std::cerr << "tandrel-install: " << options.uninstall
                      << " not removed (declined, or no question could be asked; --batch removes without asking)\n";
            return CANCELLED;
        }
    }
    std::vector<std::string> notes;
    const CUninstaller::Outcome outcome = remover.remove(name, notes);
    std::string report;
    // The notes are printed whether or not the removal succeeded.
    for (const std::string& note : notes) report += "tandrel-install: " + note + "\n";
    std::cerr << report;
    if (outcome == CUninstaller::Outcome::Removed) {
        std::cerr << "tandrel-install: " << options.uninstall << " removed\n";
        return DONE;
    }
    // Shown only on failure and outside batch mode. The report was built as UTF-8 for the
    // terminal, so it is converted here for the message box.
    if (!options.batch) platform::MessageBox::current().show(shown, platform::Cp1250::fromUtf8(report), nullptr);
    return ERROR;
}
