/*
 * Works out each address by starting from the build's text and letting a non-empty stored value
 * replace it, read through whichever store withRegistry hands over.
 */
#include "net/CWebSettings.h"

#include "platform/RegistryStore.h"

#ifndef TANDREL_DEFAULT_SERVER
#define TANDREL_DEFAULT_SERVER ""
#endif
#ifndef TANDREL_DOWNLOAD_BASE
#define TANDREL_DOWNLOAD_BASE ""
#endif

platform::RegistryStore* CWebSettings::s_registry = nullptr;

namespace {

CXString setting(const char* name, const char* builtIn) {
    CXString value(builtIn);
    CWebSettings::withRegistry([&](platform::RegistryStore& store) {
        // A stored empty text counts as unset, so it cannot blank out the built-in address.
        if (auto stored = store.getString(CWebSettings::WEB_KEY, name); stored && !stored->empty())
            value = CXString(std::string_view(*stored));
    });
    return value;
}

} // namespace

void CWebSettings::setRegistry(platform::RegistryStore* registry) { s_registry = registry; }

void CWebSettings::withRegistry(const std::function<void(platform::RegistryStore&)>& use) {
    if (s_registry != nullptr) {
        use(*s_registry);
        return;
    }
    // This store lives just for the call, so the function must not keep the reference.
    platform::RegistryStore own;
    use(own);
}

CXString CWebSettings::getDefaultServer() { return setting("Server", TANDREL_DEFAULT_SERVER); }

CXString CWebSettings::getDownloadBase() { return setting("DownloadBase", TANDREL_DOWNLOAD_BASE); }
