#include "media/CMultimediaSequenceCreator.h"

#include "core/CFile.h"
#include "core/CFileNameResolver.h"
#include "core/CStringTokenizer.h"
#include "graphics/CPlayable.h"
#include "media/CMElementCreator.h"
#include "media/CSequencedPlayable.h"
#include "media/CTreeSequenceElements.h"
#include "script/CMElement.h"
#include "script/CMElements.h"
#include "shell/CPath.h"
#include "shell/CResourcesManager.h"

#include <algorithm>

CMultimediaSequenceCreator::CMultimediaSequenceCreator(CWindow* window, const CXString& fileName,
                                                       CResourcesManager* resources, CPlayableObserver* observer,
                                                       bool)
    : m_root(load(window, fileName, resources, observer)), m_resources(resources) {}

CMultimediaSequenceCreator::~CMultimediaSequenceCreator() { destroy(m_root, m_resources); }

CPlayable* CMultimediaSequenceCreator::load(CWindow* window, const CXString& fileName, CResourcesManager* resources,
                                            CPlayableObserver* observer) {
    CTreeSequenceElements tree(window, resources);
    CXString path;
    if (CPath::resolveReadFileName(window, fileName, &path)) {
        // Text mode: a line ending in CR LF reads as one ending in LF.
        CFile file(window, path, CFile::MODE_READ | CFile::MODE_TEXT);
        if (file.GetHandle() != nullptr) {
            for (;;) {
                const CXString line = file.getLine();
                if (line.GetLength() == 0) break;
                readLine(tree, line, observer);
            }
        }
    }
    const CFileNameResolver parts(fileName);
    _tse_entry* rootEntry = tree.find(parts.getPureFileName());
    CPlayable* root = rootEntry != nullptr ? rootEntry->playable : nullptr;
    // A sound keeps the WAV file it plays (the cache may share it under that name).
    if (root != nullptr && root->getType() != CPlayable::SOUND) root->setFilename(fileName);
    tree.deleteUnheld(root);
    return root;
}

void CMultimediaSequenceCreator::readLine(CTreeSequenceElements& tree, const CXString& line,
                                          CPlayableObserver* observer) {
    if (line.c_str()[0] == '#') return;
    CStringTokenizer tokens(line, CXString(" =\n:"));
    if (!tokens.hasMoreTokens()) return;
    const CXString first = tokens.nextToken();
    if (first == "NAME") {
        if (tokens.hasMoreTokens()) tree.add(tokens.nextToken());
        return;
    }
    if (!tree.contains(first)) return;
    const CXString key = tokens.nextToken();
    const CXString value = tokens.nextToken();
    if (key == "TYPE") tree.setType(first, value, observer);
    else if (key == "FILENAME") tree.setFileName(first, value);
    else if (key == "EVENT") tree.setEvent(first, value);
    else if (key == "SHOW") tree.show(first);
    else if (key == "HIDE") tree.hide(first);
    else if (key == "MODE") tree.setMode(first, value);
    else if (key == "SEQEVENT") tree.addSequenceEvent(first, value, tokens.nextToken());
    else if (key == "ADD") tree.add(first, value.GetLength() > 0 ? value : CXString("ROOT"));
    else if (key == "WAIT") {
        if (value == "TRUE") tree.setWaitMode(first, true);
        else if (value == "FALSE") tree.setWaitMode(first, false);
    } else if (key == "ANIMOFN") tree.setAnimoFN(first, value);
    else if (key == "WAVFN") tree.setWAVFN(first, value);
    else if (key == "PREFIX") tree.setPrefix(first, value);
    else if (key == "STARTING" || key == "ENDING") {
        if (value != "TRUE" && value != "FALSE") return;
        if (key == "STARTING") tree.setStarting(first, value == "TRUE");
        else tree.setEnding(first, value == "TRUE");
    }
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

void CMultimediaSequenceCreator::destroy(CPlayable* root, CResourcesManager* resources) {
    if (root == nullptr) return;
    if (root->getType() == CPlayable::SOUND && resources != nullptr &&
        resources->getUseCount(static_cast<CFileResolver*>(root)) > 0)
        return;
    delete root;
}
