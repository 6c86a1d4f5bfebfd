#pragma once
#include "core/CXString.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CMC_ObjectsContainer;
class CMElements;
class CWindow;

// The definition files a game has parsed, kept by their text: a scene
// entered again, a class instance made again or a file loaded again whose
// bytes are those of a text parsed before gets that text's elements without
// parsing it again. The file is read every time, so a file changed on disk
// (or another file found under the name) is parsed anew, exactly as an
// uncached read would; only the parsing is saved. Files that must be parsed
// each time they are opened for what the opening writes (the "code" and
// "decode" switches, a "{<D:" coded file that writes its plain copy) are
// never kept. At most KEPT_FILES texts and KEPT_BYTES bytes of text are
// kept, the least recently used going first.
//
// The elements are shared: callers read them (properties, children) and
// never change or release them.
class CDefinitionCache {
public:
    /// The most texts kept.
    static constexpr std::size_t KEPT_FILES = 64;
    /// The most bytes of text kept (a larger text is parsed but not kept).
    static constexpr std::size_t KEPT_BYTES = 8u << 20;

    CDefinitionCache();
    /// Releases every kept text and its elements (lists handed out stay valid with their holders).
    ~CDefinitionCache();
    CDefinitionCache(const CDefinitionCache&) = delete;
    CDefinitionCache& operator=(const CDefinitionCache&) = delete;

    /// The elements of the named file as CMElementsLoader::load(window, fileName) makes them (shared, read
    /// only), or null when the file cannot be read.
    std::shared_ptr<CMElements> load(CWindow* window, const CXString& fileName);
    /// The elements of the named file through the cache of the game the container belongs to (its
    /// application, found along its parents); without one, parsed as CMElementsLoader::load does.
    static std::shared_ptr<CMElements> load(CMC_ObjectsContainer* container, CWindow* window, const CXString& fileName);
    /// How many texts are kept.
    std::size_t size() const { return m_entries.size(); }

private:
    struct Entry {
        std::size_t hash;
        std::string text;
        std::shared_ptr<CMElements> elements;
        uint64_t lastUse;
    };

    // Keeps the text and its elements, dropping the least recently used texts beyond the bounds.
    void keep(std::size_t hash, std::string text, const std::shared_ptr<CMElements>& elements);

    std::vector<Entry> m_entries;
    std::size_t m_bytes = 0;
    uint64_t m_clock = 0;
};
