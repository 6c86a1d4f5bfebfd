#include "installer/CInstallApp.h"

#include "installer/CBatchFrontEnd.h"
#include "installer/CInstallDlg.h"
#include "installer/CInstallIni.h"
#include "installer/CInstallLocale.h"
#include "installer/CInstallPaths.h"
#include "installer/CInstallWindow.h"
#include "installer/CSourceDisc.h"
#include "platform/Drives.h"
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
    "                       [--accept-licence] [--optional N,N...]]\n";

bool parseList(const std::string& text, std::vector<int>& numbers) {
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string item = text.substr(start, comma - start);
        if (item.empty() || item.size() > 9 || item.find_first_not_of("0123456789") != std::string::npos) return false;
        numbers.push_back(std::stoi(item));
        start = comma + 1;
    }
    return true;
}

std::string dataHome(const std::string& home) {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/') return data;
    return CInstallPaths::join(home, ".local/share");
}

std::string tandrelProgram() {
    const std::string folder = platform::Process::executableFolder();
    const std::string beside = folder.empty() ? std::string() : folder + "/tandrel";
    std::error_code error;
    if (!beside.empty() && std::filesystem::is_regular_file(beside, error)) return beside;
    return "tandrel";
}

} // namespace

bool CInstallApp::parse(const std::vector<std::string>& arguments, Options& options, std::string& error) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= arguments.size()) {
                error = a + " needs a value";
                return false;
            }
            out = arguments[++i];
            return true;
        };
        if (a == "--batch") options.batch = true;
        else if (a == "--accept-licence") options.acceptLicence = true;
        else if (a == "--source") { if (!value(options.source)) return false; }
        else if (a == "--target") { if (!value(options.target)) return false; }
        else if (a == "--language") { if (!value(options.language)) return false; }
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

std::string CInstallApp::findDisc(const Options& options) {
    if (!options.source.empty()) {
        std::error_code error;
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
    if (!parse(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), options, error)) {
        std::cerr << "tandrel-install: " << error << "\n" << USAGE;
        return ERROR;
    }
    const std::string root = findDisc(options);
    if (root.empty()) {
        std::cerr << "tandrel-install: no game disc found: no install.ini beside the program or on a CD "
                     "(--source names the disc's folder)\n";
        return ERROR;
    }
    const std::string iniPath = CSourceDisc::findIn(root, "install.ini");
    CInstallIni ini;
    std::error_code fsError;
    if (iniPath.empty() || !std::filesystem::is_regular_file(iniPath, fsError) || !ini.load(iniPath)) {
        std::cerr << "tandrel-install: cannot read install.ini in " << root << "\n";
        return ERROR;
    }
    CSourceDisc disc(root);
    platform::RegistryStore registry;
    const std::string home = platform::UserFolders::home();
    CInstallDlg::Environment environment{dataHome(home), tandrelProgram(), home};

    if (options.batch) {
        CBatchFrontEnd ui({options.target, options.type, options.acceptLicence, options.optional}, std::cerr);
        CInstallDlg dialog(ini, disc, ui, registry, environment);
        if (!dialog.OnInitDialog(options.language, CInstallLocale::languageId())) return CANCELLED;
        switch (dialog.OnOK()) {
        case CInstallDlg::Outcome::Installed: return DONE;
        case CInstallDlg::Outcome::Cancelled: return CANCELLED;
        case CInstallDlg::Outcome::Failed: return ERROR;
        }
        return ERROR;
    }
    CInstallWindow window;
    if (!window.open(&error)) {
        std::cerr << "tandrel-install: cannot open a window: " << error << " (--batch installs without one)\n";
        return ERROR;
    }
    CInstallDlg dialog(ini, disc, window, registry, environment);
    return window.runMain(dialog, options.language, CInstallLocale::languageId());
}
