#pragma once
#include "core/CXObject.h"
#include "core/CXString.h"

#include <string_view>
#include <vector>

class CFile;
class CFileResolver;
class CMElements;
class CPlayable;
class CPlayableObserver;
class CResourcesManager;
class CTreeSequenceElements;
class CWindow;

// Reads a sequence file into a tree of playables and answers its root. The
// file is text: "#" lines are comments; other lines are split at spaces,
// "=", ":" and line ends (a run of them counts as one, no token is empty).
// "NAME x" declares the entry x; "x KEY values" sets a property of a
// declared entry (TYPE, FILENAME, EVENT, SHOW, HIDE, MODE, SEQEVENT, ADD,
// WAIT, and for speaking animations ANIMOFN, WAVFN, STARTING, ENDING,
// PREFIX; the rest is ignored). The entry named like the file (no folder,
// no extension) is the root. Playables that no sequence holds when the
// reading ends (all of them when there is no root) are deleted, so a file
// that gives nothing leaks nothing. What cannot be read is skipped; only a
// file read whole without its root entry is logged (CLog), for the author.
class CMultimediaSequenceCreator : public CXObject {
public:
    /// Loads the file at once and keeps its root.
    CMultimediaSequenceCreator(CWindow* window, const CXString& fileName, CResourcesManager* resources,
                               CPlayableObserver* observer, bool unused);
    /// Deletes the root it holds (destroy).
    ~CMultimediaSequenceCreator() override;
    CMultimediaSequenceCreator(const CMultimediaSequenceCreator&) = delete;
    CMultimediaSequenceCreator& operator=(const CMultimediaSequenceCreator&) = delete;

    /// The root loaded by the constructor, or null.
    CPlayable* get() const { return m_root; }

    /// Reads the file (its name must pass the read-name check) through the resources manager (may be null);
    /// every playable made gets the observer as its generic notifier. The root (named after the file unless it
    /// is a sound, which keeps its WAV file), or null. A file read without an entry named like it is logged,
    /// unless the flag given is set already; a line logged sets it. The uses the tree took of the manager's
    /// animations and sounds are appended to `uses` (destroy gives them back); without it they stay taken.
    static CPlayable* load(CWindow* window, const CXString& fileName, CResourcesManager* resources,
                           CPlayableObserver* observer, bool* logged = nullptr,
                           std::vector<CFileResolver*>* uses = nullptr);
    /// The parameter character that selects child index of a sequence in parameter mode: "1"–"9" for 0–8,
    /// "A"–"Z" for 9–34, "a" on for 35 on.
    static char getParameter(int index);
    /// A tree from definition elements: the named element made through CMElementCreator::createPlayable,
    /// its child elements the same way, each held by one more parent; named `name`. Null when the element is
    /// missing or makes nothing.
    static CPlayable* create(CWindow* window, CMElements* elements, const CXString& name);
    /// There is no writer: false.
    static bool save(CPlayable* root, const CXString& fileName);
    /// Deletes a root that load or create answered, unless it is a sound the resources manager holds
    /// (null: nothing); then gives the manager back the uses load took for that tree.
    static void destroy(CPlayable* root, CResourcesManager* resources, const std::vector<CFileResolver*>& uses = {});

private:
    // Every line of the open file applied to the entries.
    static void readLines(CFile& file, CTreeSequenceElements& tree, CPlayableObserver* observer);
    // One line of the file (not empty) applied to the entries.
    static void readLine(CTreeSequenceElements& tree, std::string_view line, CPlayableObserver* observer);
    // Logs that a file read whole has no entry named like it (and an entry that differs only in case).
    static void reportMissingRoot(const CXString& fileName, const CXString& rootName, CTreeSequenceElements& tree);
    // create's step for one element below the elements on the path; made counts the playables made.
    static CPlayable* createAt(CWindow* window, CMElements* elements, const CXString& name,
                               std::vector<CXString>& path, int& made);

    std::vector<CFileResolver*> m_uses;  // the manager's uses the root's tree took
    CPlayable* m_root;
    CResourcesManager* m_resources;
};
