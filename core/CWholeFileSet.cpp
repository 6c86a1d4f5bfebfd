/*
 * Collects named byte blocks in memory and commits them in two passes, so that a bad name or a
 * failed temporary write is met before the first old file is replaced.
 */
#include "core/CWholeFileSet.h"

#include "platform/PartFile.h"
#include "platform/PathResolver.h"

#include <memory>

void CWholeFileSet::add(const CXString& name, std::string bytes) {
    for (File& file : m_files) {
        if (file.name.equals(name)) {
            file.bytes = std::move(bytes);
            return;
        }
    }
    m_files.push_back(File{name, std::move(bytes)});
}

bool CWholeFileSet::commit() {
    platform::PathResolver& resolver = platform::PathResolver::instance();
    std::vector<std::unique_ptr<platform::PartFile>> parts;
    for (const File& file : m_files) {
        const std::string path = file.name.IsString() ? resolver.resolve(file.name.view()) : std::string();
        if (path.empty()) return false;
        auto part = std::make_unique<platform::PartFile>();
        // Dropping the parts (their destructors) removes every temporary written so far.
        if (!part->open(path) || !part->write(file.bytes.data(), file.bytes.size())) return false;
        parts.push_back(std::move(part));
    }
    // Each commit tells the name resolver about its new file.
    bool all = true;
    // part->commit() stands first so that && cannot skip it: after one failed commit the remaining
    // files are still committed, and the result stays false.
    for (const auto& part : parts) all = part->commit() && all;
    return all;
}
