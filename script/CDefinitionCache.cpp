#include "script/CDefinitionCache.h"

#include "script/CMC_Application.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMElements.h"
#include "script/CMElementsLoader.h"
#include "script/CTextFileReader.h"
#include "shell/CApplication.h"
#include "shell/CCommandLine6.h"
#include "shell/CWindow.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <utility>

namespace {

// The first bytes of a coded file that writes its plain copy whenever it is opened.
constexpr std::string_view kDecodeHeader = "{<D:";

// Whether the window's command line asks for coded or plain copies of every definition file opened.
bool writesCopies(CWindow* window) {
    CApplication* application = window != nullptr ? window->GetApplicationInterface() : nullptr;
    const CCommandLine6* commandLine = application != nullptr ? application->getCommandLine() : nullptr;
    return commandLine != nullptr && (commandLine->isToCode() || commandLine->isToDecode());
}

std::shared_ptr<CMElements> uncached(CWindow* window, const CXString& fileName) {
    return std::shared_ptr<CMElements>(CMElementsLoader::load(window, fileName));
}

} // namespace

CDefinitionCache::CDefinitionCache() = default;

CDefinitionCache::~CDefinitionCache() = default;

std::shared_ptr<CMElements> CDefinitionCache::load(CWindow* window, const CXString& fileName) {
    if (writesCopies(window)) return uncached(window, fileName);
    auto reader = std::make_unique<CTextFileReader>(window, fileName);
    if (reader->LastError() != 0) return nullptr;
    const std::string_view text = reader->rest();
    // Opening it writes a copy: read as the loader reads it, every time.
    if (text.starts_with(kDecodeHeader)) return uncached(window, fileName);
    const std::size_t hash = std::hash<std::string_view>{}(text);
    for (Entry& entry : m_entries) {
        if (entry.hash != hash || entry.text != text) continue;
        entry.lastUse = ++m_clock;
        return entry.elements;
    }
    // Only a text that can be kept is copied (the loader takes the reader and releases it).
    const bool keeps = text.size() <= KEPT_BYTES;
    std::string kept = keeps ? std::string(text) : std::string();
    std::shared_ptr<CMElements> elements(CMElementsLoader::load(window, reader.release()));
    if (elements != nullptr && keeps) keep(hash, std::move(kept), elements);
    return elements;
}

std::shared_ptr<CMElements> CDefinitionCache::load(CMC_ObjectsContainer* container, CWindow* window,
                                                  const CXString& fileName) {
    // The chain is short (instance, class, scene, episode, application); the bound only guards the walk.
    int steps = 0;
    for (CMC_ObjectsContainer* current = container; current != nullptr && steps < 64;
         current = current->getParent(), ++steps) {
        if (current->getType() != CMC_ObjectTypes::APPLICATION) continue;
        if (auto* application = dynamic_cast<CMC_Application*>(current))
            return application->getDefinitionCache()->load(window, fileName);
        break;
    }
    return uncached(window, fileName);
}

void CDefinitionCache::keep(std::size_t hash, std::string text, const std::shared_ptr<CMElements>& elements) {
    if (text.size() > KEPT_BYTES) return;
    while (!m_entries.empty() && (m_entries.size() >= KEPT_FILES || m_bytes + text.size() > KEPT_BYTES)) {
        auto oldest = std::min_element(m_entries.begin(), m_entries.end(),
                                       [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
        m_bytes -= oldest->text.size();
        m_entries.erase(oldest);
    }
    m_bytes += text.size();
    m_entries.push_back(Entry{hash, std::move(text), elements, ++m_clock});
}
