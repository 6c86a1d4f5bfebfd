/*
 * Turns a module name into a file name, loads that shared library and drives it through three
 * entry points. The constructor does all the loading: it checks the name, finds the file in the
 * modules folder, opens it and looks up the entry points. A failure at one of these steps leaves
 * the interface null and the loaded flag false. The destructor goes by that flag, so release is
 * called only for a module whose create was called.
 */
#include "script/CMC_DLLExModuleInterface.h"

#include "core/CReport.h"
#include "platform/EngineFiles.h"
#include "platform/SharedLibrary.h"
#include "script/CMC_ExternObject.h"

#include <cctype>
#include <string_view>

namespace {

constexpr std::size_t kLongestName = 64;

bool isNameCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.' || c == '-';
}

// Only the text is folded to lower case, so the ending must be passed in lower case.
bool endsWithIgnoringCase(std::string_view text, std::string_view ending) {
    if (text.size() < ending.size()) return false;
    for (std::size_t i = 0; i < ending.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[text.size() - ending.size() + i])) != ending[i]) return false;
    }
    return true;
}

} // namespace

std::string CMC_DLLExModuleInterface::fileNameOf(const CXString& name) {
    const std::string_view text = name.view();
    if (text.empty() || text.size() > kLongestName || text.front() == '.' ||
        text.find("..") != std::string_view::npos)
        return std::string();
    // Slashes, backslashes and colons fail here, so an accepted name is one file name and never a
    // path.
    for (char c : text) {
        if (!isNameCharacter(c)) return std::string();
    }
    std::string file(text);
    if (file.find('.') == std::string::npos) return file + ".so";
    // Games name their modules by their Windows file names.
    if (endsWithIgnoringCase(file, ".dll")) file.replace(file.size() - 4, 4, ".so");
    return file;
}

std::string CMC_DLLExModuleInterface::modulesFolder() { return platform::EngineFiles::modulesFolder(); }

void CMC_DLLExModuleInterface::setModulesFolder(const std::string& folder) {
    platform::EngineFiles::setModulesFolder(folder);
}

CMC_DLLExModuleInterface::CMC_DLLExModuleInterface(const CXString& name, CMC_ObjectsContainer* container)
    : m_name(name), m_library(std::make_unique<platform::SharedLibrary>()) {
    const std::string file = fileNameOf(name);
    const std::string folder = modulesFolder();
    // An empty string stands for failure at each stage, so a refused name never starts a folder
    // search.
    const std::string found = file.empty() || folder.empty() ? std::string() : platform::SharedLibrary::findFile(folder, file);
    if (found.empty() || !m_library->open(folder + "/" + found)) {
        if (CReport::isOn()) {
            // Games know their modules by their Windows names.
            CXString text("Error while loading dll: ");
            text += name;
            if (name.view().find('.') == std::string_view::npos) text += ".dll";
            text += ".\n";
            CReport::show(text);
        }
        return;
    }
    const auto create = reinterpret_cast<CreateEntry>(m_library->symbol("create"));
    const auto release = reinterpret_cast<ReleaseEntry>(m_library->symbol("release"));
    const auto interfaceEntry = reinterpret_cast<InterfaceEntry>(m_library->symbol("getModuleInterface"));
    if (create == nullptr || release == nullptr || interfaceEntry == nullptr) {
        // A module without all three entry points is not one: it stays inert.
        m_library->close();
        return;
    }
    m_release = release;
    m_loaded = true;
    // The interface is asked for only after create has received the container.
    create(container);
    m_interface = interfaceEntry();
}

CMC_DLLExModuleInterface::~CMC_DLLExModuleInterface() {
    // Every create is paired with one release, whether or not the module gave an interface.
    if (m_loaded) m_release();
    // The release function is code inside the library, so the library is closed only after that
    // call.
    m_library->close();
}
