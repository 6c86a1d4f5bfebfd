#pragma once
#include "core/CXString.h"

#include <functional>

namespace platform {
class RegistryStore;
}

// Where the web edition keeps its settings: the per-user registry store
// (the user's own unless one is set, as tests do) and the two addresses,
// each a build setting (empty unless the build gives one) that the values
// "Server" and "DownloadBase" of "Software\Orvenstead\TandrelWeb" override.
class CWebSettings {
public:
    CWebSettings() = delete;

    /// The key of the web edition's own values.
    static constexpr const char* WEB_KEY = "Software\\Orvenstead\\TandrelWeb";

    /// Uses that store from now on (not owned; null: the user's own store, opened per use).
    static void setRegistry(platform::RegistryStore* registry);
    /// Runs the function with the store in force.
    static void withRegistry(const std::function<void(platform::RegistryStore&)>& use);
    /// The server address a connection is tested with when none is given ("" = none).
    static CXString getDefaultServer();
    /// The address the launcher's downloads are fetched below ("" = none).
    static CXString getDownloadBase();

private:
    static platform::RegistryStore* s_registry;
};
