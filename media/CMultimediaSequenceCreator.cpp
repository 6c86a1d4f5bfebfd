#include "media/CMultimediaSequenceCreator.h"

#include "core/CFile.h"
#include "core/CFileNameResolver.h"
#include "core/CLog.h"
#include "graphics/CPlayable.h"
#include "media/CMElementCreator.h"
#include "media/CSequencedPlayable.h"
#include "media/CTreeSequenceElements.h"
#include "script/CMElement.h"
#include "script/CMElements.h"
#include "shell/CPath.h"
#include "shell/CResourcesManager.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

CMultimediaSequenceCreator::CMultimediaSequenceCreator(CWindow* window, const CXString& fileName,
                                                       CResourcesManager* resources, CPlayableObserver* observer,
                                                       bool)
    : m_root(load(window, fileName, resources, observer, nullptr, &m_uses)), m_resources(resources) {}

CMultimediaSequenceCreator::~CMultimediaSequenceCreator() { destroy(m_root, m_resources, m_uses); }

CPlayable* CMultimediaSequenceCreator::load(CWindow* window, const CXString& fileName, CResourcesManager* resources,
                                            CPlayableObserver* observer, bool* logged,
                                            std::vector<CFileResolver*>* uses) {
    CTreeSequenceElements tree(window, resources);
    CXString path;
    bool read = false;
    if (CPath::resolveReadFileName(window, fileName, &path)) {
        // Text mode: a line ending in CR LF reads as one ending in LF.
        CFile file(window, path, CFile::MODE_READ | CFile::MODE_TEXT);
        read = file.GetHandle() != nullptr;
        if (read) readLines(file, tree, observer);
    }
    const CFileNameResolver parts(fileName);
    _tse_entry* rootEntry = tree.find(parts.getPureFileName());
    if (read && rootEntry == nullptr && (logged == nullptr || !*logged)) {
        reportMissingRoot(fileName, parts.getPureFileName(), tree);
        if (logged != nullptr) *logged = true;
    }
    CPlayable* root = rootEntry != nullptr ? rootEntry->playable : nullptr;
    // A sound keeps the WAV file it plays (the cache may share it under that name).
    if (root != nullptr && root->getType() != CPlayable::SOUND) root->setFilename(fileName);
    tree.deleteUnheld(root);
    const std::vector<CFileResolver*> taken = tree.takeUses();
    if (root == nullptr) {
        // Nothing holds what the tree took: it goes back at once.
        for (CFileResolver* resource : taken) resources->remove(resource);
    } else if (uses != nullptr) {
        uses->insert(uses->end(), taken.begin(), taken.end());
    }
    return root;
}

namespace {

// Splits the line at the separators (space, "=", line feed, ":"), a run of them counting as one, into at most
// `count` tokens; no token is empty. The number of tokens found.
int splitLine(std::string_view line, std::string_view* tokens, int count) {
    auto separator = [](char c) { return c == ' ' || c == '=' || c == '\n' || c == ':'; };
    int found = 0;
    std::size_t at = 0;
    while (found < count) {
        while (at < line.size() && separator(line[at])) ++at;
        if (at == line.size()) break;
        const std::size_t start = at;
        while (at < line.size() && !separator(line[at])) ++at;
        tokens[found++] = line.substr(start, at - start);
    }
    return found;
}

} // namespace

void CMultimediaSequenceCreator::readLines(CFile& file, CTreeSequenceElements& tree, CPlayableObserver* observer) {
    // The file is read in blocks and cut into lines as CFile::getLine cuts them: at each line feed (kept),
    // and a longer line in pieces of LINE_BUFFER - 1 characters; a piece ends at its first zero byte. Only a
    // block and one unfinished line are held at a time.
    constexpr std::size_t kPiece = CFile::LINE_BUFFER - 1;
    std::string pending;
    std::vector<char> block(64 * 1024);
    for (bool atEnd = false; !atEnd;) {
        const int got = file.Read(block.data(), static_cast<int>(block.size()));
        if (got > 0) pending.append(block.data(), static_cast<std::size_t>(got));
        else atEnd = true;
        std::size_t start = 0;
        while (start < pending.size()) {
            const std::size_t feed = pending.find('\n', start);
            std::size_t end;
            if (feed != std::string::npos && feed + 1 - start <= kPiece) {
                end = feed + 1;
            } else if (feed != std::string::npos || pending.size() - start >= kPiece) {
                end = start + kPiece;
            } else if (atEnd) {
                end = pending.size();
            } else {
                break;  // the rest of the line comes with the next block
            }
            std::string_view piece(pending.data() + start, end - start);
            piece = piece.substr(0, piece.find('\0'));
            if (!piece.empty()) readLine(tree, piece, observer);
            start = end;
        }
        pending.erase(0, start);
    }
}

void CMultimediaSequenceCreator::readLine(CTreeSequenceElements& tree, std::string_view line,
                                          CPlayableObserver* observer) {
    if (line.front() == '#') return;
    // The tokens a line uses: the entry (or NAME), the key and up to two values; the rest is never read.
    std::string_view tokens[4];
    const int count = splitLine(line, tokens, 4);
    if (count == 0) return;
    if (tokens[0] == "NAME") {
        if (count > 1) tree.add(CXString(tokens[1]));
        return;
    }
    if (tree.find(tokens[0]) == nullptr) return;
    const CXString entry(tokens[0]);
    const std::string_view key = tokens[1];
    const CXString value(tokens[2]);
    if (key == "TYPE") tree.setType(entry, value, observer);
    else if (key == "FILENAME") tree.setFileName(entry, value);
    else if (key == "EVENT") tree.setEvent(entry, value);
    else if (key == "SHOW") tree.show(entry);
    else if (key == "HIDE") tree.hide(entry);
    else if (key == "MODE") tree.setMode(entry, value);
    else if (key == "SEQEVENT") tree.addSequenceEvent(entry, value, CXString(tokens[3]));
    else if (key == "ADD") tree.add(entry, value.GetLength() > 0 ? value : CXString("ROOT"));
    else if (key == "WAIT") {
        if (value == "TRUE") tree.setWaitMode(entry, true);
        else if (value == "FALSE") tree.setWaitMode(entry, false);
    } else if (key == "ANIMOFN") tree.setAnimoFN(entry, value);
    else if (key == "WAVFN") tree.setWAVFN(entry, value);
    else if (key == "PREFIX") tree.setPrefix(entry, value);
    else if (key == "STARTING" || key == "ENDING") {
        if (value != "TRUE" && value != "FALSE") return;
        if (key == "STARTING") tree.setStarting(entry, value == "TRUE");
        else tree.setEnding(entry, value == "TRUE");
    }
}

void CMultimediaSequenceCreator::reportMissingRoot(const CXString& fileName, const CXString& rootName,
                                                   CTreeSequenceElements& tree) {
    if (!CLog::hasSink()) return;
    CXString text = CXString("Sequence file ") + fileName + ": no entry named \"" + rootName +
                    "\" (its top entry must be spelled like the file name, letter case included); nothing plays";
    for (int i = 0; i < tree.getCount(); ++i) {
        const CXString& name = tree.getEntry(i)->name;
        if (!name.equalsIgnoreCase(rootName)) continue;
        text += CXString("; found \"") + name + "\"";
        break;
    }
    CLog::write(text + "\n", true);
}

char CMultimediaSequenceCreator::getParameter(int index) {
    if (index < 9) return static_cast<char>(index + 49);
    if (index < 35) return static_cast<char>(index + 56);
    return static_cast<char>(index + 62);
}

CPlayable* CMultimediaSequenceCreator::create(CWindow* window, CMElements* elements, const CXString& name) {
    std::vector<CXString> path;
    int made = 0;
    CPlayable* root = createAt(window, elements, name, path, made);
    if (root != nullptr) root->setName(name);
    return root;
}

CPlayable* CMultimediaSequenceCreator::createAt(CWindow* window, CMElements* elements, const CXString& name,
                                                std::vector<CXString>& path, int& made) {
    CMElement* element = elements != nullptr ? elements->get(name) : nullptr;
    if (element == nullptr || made >= CTreeSequenceElements::MAX_ENTRIES) return nullptr;
    CPlayable* playable = CMElementCreator::createPlayable(window, element);
    if (playable == nullptr) return nullptr;
    ++made;
    auto* sequence = dynamic_cast<CSequencedPlayable*>(playable);
    CMElements* children = element->getChildren();
    // A chain deeper than a tree may nest is cut here.
    if (sequence == nullptr || static_cast<int>(path.size()) + 1 >= CSequencedPlayable::MAX_NESTING) return playable;
    path.push_back(name);
    for (int i = 0; children != nullptr && children->getAt(i) != nullptr; ++i) {
        const CXString childName = children->getAt(i)->getName();
        // An element that names one of the elements it lies in would close a cycle: it is left out.
        if (std::find(path.begin(), path.end(), childName) != path.end()) continue;
        CPlayable* child = createAt(window, elements, childName, path, made);
        if (child == nullptr) continue;
        // Every playable made here is this tree's own, animations included.
        if (sequence->adopt(child, true)) {
            child->addParent();
        } else {
            delete child;
        }
    }
    path.pop_back();
    return playable;
}

bool CMultimediaSequenceCreator::save(CPlayable*, const CXString&) { return false; }

void CMultimediaSequenceCreator::destroy(CPlayable* root, CResourcesManager* resources,
                                         const std::vector<CFileResolver*>& uses) {
    if (root != nullptr && !(root->getType() == CPlayable::SOUND && resources != nullptr &&
                             resources->getUseCount(static_cast<CFileResolver*>(root)) > 0))
        delete root;
    // The tree no longer plays the manager's animations and sounds: their uses go back, after it is gone
    // (the last one deletes the resource).
    if (resources == nullptr) return;
    for (CFileResolver* resource : uses) resources->remove(resource);
}
