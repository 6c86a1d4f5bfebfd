/*
 * Builds the tree of playables a sequence file describes, driven key by key as the file is read. A
 * name is declared with add, then setType creates its playable at once, from the file name and
 * event stored by then; the keys that act on a playable do nothing while the entry has none.
 * Sounds and animations are shared through the resources manager when there is one, with their
 * uses noted in m_uses. At the end deleteUnheld discards what no sequence holds, and takeUses
 * hands the noted uses over.
 */
#include "media/CTreeSequenceElements.h"

#include "core/CFileNameResolver.h"
#include "graphics/CPlayable.h"
#include "media/CAnimo.h"
#include "media/CProxyPlayable.h"
#include "media/CSequenceObjectsIfc.h"
#include "media/CSequencedPlayable.h"
#include "media/CSound4.h"
#include "media/CSpeakingAnimation.h"
#include "shell/CApplication.h"
#include "shell/CPath.h"
#include "shell/CResourcesManager.h"
#include "shell/CScreenIfc.h"
#include "shell/CWindow.h"

#include <cstdlib>

CTreeSequenceElements::CTreeSequenceElements(CWindow* window, CResourcesManager* resources)
    : m_window(window), m_resources(resources) {}

CTreeSequenceElements::~CTreeSequenceElements() = default;

// The index gives a position and m_entries the object, each in its own allocation, so a returned
// pointer stays valid when later names make the vector grow.
_tse_entry* CTreeSequenceElements::find(std::string_view name) {
    auto it = m_index.find(name);
    return it != m_index.end() ? m_entries[it->second].get() : nullptr;
}

_tse_entry* CTreeSequenceElements::getEntry(int i) {
    return i >= 0 && i < getCount() ? m_entries[static_cast<size_t>(i)].get() : nullptr;
}

void CTreeSequenceElements::add(const CXString& name) {
    if (getCount() >= MAX_ENTRIES || contains(name)) return;
    auto entry = std::make_unique<_tse_entry>();
    entry->name = name;
    // The position is the vector's size before the push, so the third name gets 2. The two lines
    // must keep this order, and the duplicate check above keeps index and vector in step.
    m_index.emplace(name.str(), m_entries.size());
    m_entries.push_back(std::move(entry));
}

// ---------------------------------------------------------------- keys

void CTreeSequenceElements::setType(const CXString& name, const CXString& value, CPlayableObserver* observer) {
    _tse_entry* entry = find(name);
    if (entry == nullptr) return;
    int kind;
    if (value == "SIMPLE") kind = _tse_entry::SIMPLE;
    else if (value == "SEQUENCE") kind = _tse_entry::SEQUENCE;
    else if (value == "SPEAKING") kind = _tse_entry::SPEAKING;
    else return;
    entry->kind = kind;
    create(entry, observer);
}

void CTreeSequenceElements::setFileName(const CXString& name, const CXString& value) {
    if (_tse_entry* entry = find(name)) entry->fileName = value;
}

void CTreeSequenceElements::setEvent(const CXString& name, const CXString& value) {
    if (_tse_entry* entry = find(name)) entry->event = value;
}

void CTreeSequenceElements::setMode(const CXString& name, const CXString& value) {
    _tse_entry* entry = find(name);
    if (entry == nullptr || entry->playable == nullptr) return;
    if (value == "SEQUENCE") entry->playable->setMode(CSequencedPlayable::SEQUENCE);
    else if (value == "RANDOM") entry->playable->setMode(CSequencedPlayable::RANDOM);
    else if (value == "PARAMETER") entry->playable->setMode(CSequencedPlayable::PARAMETER);
}

void CTreeSequenceElements::setWaitMode(const CXString& name, bool wait) {
    _tse_entry* entry = find(name);
    if (entry != nullptr && entry->playable != nullptr) entry->playable->setWaitMode(wait);
}

void CTreeSequenceElements::addSequenceEvent(const CXString& name, const CXString& eventName, const CXString& value) {
    _tse_entry* entry = find(name);
    if (entry != nullptr && entry->playable != nullptr) entry->playable->addEvent(eventName, value);
}

void CTreeSequenceElements::add(const CXString& child, const CXString& parent) {
    _tse_entry* from = find(child);
    _tse_entry* to = find(parent);
    if (from == nullptr || to == nullptr || from->playable == nullptr || to->playable == nullptr) return;
    auto* sequence = dynamic_cast<CSequencedPlayable*>(to->playable);
    if (sequence == nullptr) return;
    // The parent count rises only when the sequence took the child. deleteUnheld reads a count of
    // 0 as held by nobody, so counting a refused link would keep an unheld playable from being
    // deleted.
    if (sequence->adopt(from->playable, from->owned, from->name)) from->playable->addParent();
}

void CTreeSequenceElements::show(const CXString& name) {
    _tse_entry* entry = find(name);
    if (entry == nullptr || entry->playable == nullptr) return;
    if (entry->kind == _tse_entry::SIMPLE || entry->kind == _tse_entry::SPEAKING) entry->playable->show();
}

void CTreeSequenceElements::hide(const CXString& name) {
    _tse_entry* entry = find(name);
    if (entry == nullptr || entry->playable == nullptr) return;
    if (entry->kind == _tse_entry::SIMPLE || entry->kind == _tse_entry::SPEAKING) entry->playable->hide();
}

CSpeakingAnimation* CTreeSequenceElements::speaking(const CXString& name) {
    _tse_entry* entry = find(name);
    if (entry == nullptr || entry->kind != _tse_entry::SPEAKING) return nullptr;
    return dynamic_cast<CSpeakingAnimation*>(entry->playable);
}

void CTreeSequenceElements::setAnimoFN(const CXString& name, const CXString& value) {
    CSpeakingAnimation* talk = speaking(name);
    if (talk == nullptr) return;
    CXString path;
    // A name that resolves to no file is still passed on, with an empty path, because it may be
    // the name of a scene object.
    if (!CPath::resolveReadFileName(m_window, value, &path)) path = CXString();
    talk->setAnimation(value, path);
}

void CTreeSequenceElements::setWAVFN(const CXString& name, const CXString& value) {
    CSpeakingAnimation* talk = speaking(name);
    if (talk == nullptr) return;
    // Entries of this file come before files on disk: a value that matches a declared name with a
    // playable takes that playable. A declared name without one falls through and is treated as a
    // file name.
    if (_tse_entry* source = find(value); source != nullptr && source->playable != nullptr) {
        talk->apply(source->playable);
        return;
    }
    CApplication* application = m_window != nullptr ? m_window->GetApplicationInterface() : nullptr;
    const CXString wavPath = application != nullptr ? application->getWAVPath(value) : value;
    CXString path;
    if (!CPath::resolveReadFileName(m_window, wavPath, &path)) path = CXString();
    talk->apply(value, path);
}

void CTreeSequenceElements::setStarting(const CXString& name, bool starting) {
    if (CSpeakingAnimation* talk = speaking(name)) talk->setStarting(starting);
}

void CTreeSequenceElements::setEnding(const CXString& name, bool ending) {
    if (CSpeakingAnimation* talk = speaking(name)) talk->setEnding(ending);
}

void CTreeSequenceElements::setPrefix(const CXString& name, const CXString& value) {
    if (CSpeakingAnimation* talk = speaking(name)) talk->setPrefix(value);
}

// ---------------------------------------------------------------- playables

void CTreeSequenceElements::create(CPlayableObserver* observer) {
    for (auto& entry : m_entries) create(entry.get(), observer);
}

void CTreeSequenceElements::create(_tse_entry* entry, CPlayableObserver* observer) {
    if (entry == nullptr) return;
    // A second TYPE line makes a new playable; the first one stays where ADD put it, and goes at the end of
    // the load when nothing holds it (others may hold what it holds).
    if (entry->playable != nullptr) m_replaced.emplace_back(entry->playable, entry->owned);
    // Both fields are reset before the new playable is made, because createSimple sets owned only
    // for a sound made without a manager and would otherwise leave the old flag standing.
    entry->playable = nullptr;
    entry->owned = false;
    CPlayable* playable = nullptr;
    switch (entry->kind) {
        case _tse_entry::SEQUENCE: playable = new CSequencedPlayable(m_window); break;
        case _tse_entry::SIMPLE: playable = createSimple(entry); break;
        case _tse_entry::SPEAKING: playable = new CSpeakingAnimation(m_window, m_resources); break;
        default: break;
    }
    entry->playable = playable;
    if (playable == nullptr) return;
    playable->setName(entry->name);
    // A sound of the cache may lie in other trees too: their observers stay, and each tree picks its own
    // when it starts the sound.
    if (playable->getType() == CPlayable::SOUND && !entry->owned) playable->addGenericNotifier(observer);
    else playable->setGenericNotifier(observer);
}

int CTreeSequenceElements::eventNumber(CPlayable* animation, const CXString& event) {
    auto* animo = dynamic_cast<CAnimo*>(animation);
    const int found = animo != nullptr ? animo->resolveEventName(event) : -1;
    // An event found by name wins over the number: "3" gives 7 when the event named 3 has number
    // 7, and 3 when no event has that name. Text that is no number gives 0.
    return found >= 0 ? found : std::atoi(event.c_str());
}

// Tries three sources in order: a scene object watched under the file name, an ANN file, a WAV
// file. The first two come back wrapped in a new proxy, while a sound is returned itself and may
// be shared by several entries.
CPlayable* CTreeSequenceElements::createSimple(_tse_entry* entry) {
    if (CSequenceObjectsIfc* objects = CSequenceObjectsIfc::get()) {
        if (auto watch = objects->watchAnimo(m_window, entry->fileName)) {
            // The loan lasts until the event number is known, since eventNumber needs the
            // animation; the proxy is given only the watch. When nothing can be lent, the name is
            // tried as a file.
            if (CLentHandle<CAnimo> animation = watch->lendAnimation()) {
                auto* proxy = new CProxyPlayable(m_window, std::move(watch));
                proxy->setEvent(eventNumber(animation.get(), entry->event));
                return proxy;
            }
        }
    }
    const CFileNameResolver parts(entry->fileName);
    const CXString extension = parts.getExtension();
    if (extension == "ANN") {
        CXString path;
        if (!CPath::resolveReadFileName(m_window, entry->fileName, &path)) return nullptr;
        CAnimo* animation = nullptr;
        if (m_resources != nullptr) {
            CFileResolver* found = m_resources->get(path);
            animation = dynamic_cast<CAnimo*>(found);
            // A resource of another type under this path cannot serve, so it is passed to remove
            // and a new animation is made. It is not noted in m_uses, which lists only what the
            // playables use.
            if (animation == nullptr && found != nullptr) m_resources->remove(found);
            if (animation != nullptr) m_uses.push_back(found);
        }
        bool owned = false;
        if (animation == nullptr) {
            animation = new CAnimo(m_window, path);
            // Only a newly made animation is put on the screen here; one found in the manager
            // skips this step, so sharing does not put it there again.
            if (CScreenIfc* screen = m_window != nullptr ? m_window->GetRefreshScreenInterface() : nullptr)
                screen->putItem(animation, 1000);
            if (m_resources != nullptr) {
                m_resources->add(static_cast<CFileResolver*>(static_cast<CPlayable*>(animation)));
                m_uses.push_back(static_cast<CFileResolver*>(static_cast<CPlayable*>(animation)));
            } else {
                owned = true;
            }
        }
        // The owned flag goes to the proxy and not to the entry, because the entry's playable is
        // the proxy. In the WAV branch the sound is the playable itself, so there the entry
        // carries the flag.
        auto* proxy = new CProxyPlayable(m_window, animation, owned);
        proxy->setEvent(eventNumber(animation, entry->event));
        return proxy;
    }
    if (extension == "WAV") {
        CApplication* application = m_window != nullptr ? m_window->GetApplicationInterface() : nullptr;
        const CXString wavPath = application != nullptr ? application->getWAVPath(entry->fileName) : entry->fileName;
        CXString path;
        if (!CPath::resolveReadFileName(m_window, wavPath, &path)) return nullptr;
        if (m_resources != nullptr) {
            CFileResolver* found = m_resources->get(path);
            if (auto* sound = dynamic_cast<CSound4*>(found)) {
                m_uses.push_back(found);
                return sound;
            }
            if (found != nullptr) m_resources->remove(found);
        }
        auto* sound = new CSound4(m_window, path, true, false);
        if (m_resources != nullptr) {
            m_resources->add(static_cast<CFileResolver*>(sound));
            m_uses.push_back(static_cast<CFileResolver*>(sound));
        } else {
            entry->owned = true;
        }
        return sound;
    }
    return nullptr;
}

void CTreeSequenceElements::deleteUnheld(CPlayable* keeper) {
    // A parentless sequence deletes what it holds alone, so the entries forget every playable first and
    // only the parentless ones are deleted: nothing is deleted twice.
    // The keeper may lie under an unheld sequence (a root that another entry holds): it leaves it first.
    if (keeper != nullptr && keeper->getParentsNo() > 0) {
        for (auto& entry : m_entries) {
            if (auto* sequence = dynamic_cast<CSequencedPlayable*>(entry->playable)) sequence->removeChild(keeper);
        }
        for (auto& [playable, owned] : m_replaced) {
            if (auto* sequence = dynamic_cast<CSequencedPlayable*>(playable)) sequence->removeChild(keeper);
        }
    }
    // The list is complete before the first deletion, because deleting a sequence can delete its
    // children, whose parent counts could then no longer be read.
    std::vector<std::pair<CPlayable*, bool>> unheld;
    for (auto& entry : m_entries) {
        CPlayable* playable = entry->playable;
        if (playable == nullptr) continue;
        // With A holding B and nothing holding A, only A is listed, and B is left to A. A playable
        // held by two sequences has a count of 2 and is not listed either.
        if (playable != keeper && playable->getParentsNo() == 0) unheld.emplace_back(playable, entry->owned);
    }
    for (auto& [playable, owned] : m_replaced) {
        if (playable != keeper && playable->getParentsNo() == 0) unheld.emplace_back(playable, owned);
    }
    m_replaced.clear();
    for (auto& entry : m_entries) entry->playable = nullptr;
    for (auto& [playable, owned] : unheld) {
        const int kind = playable->getType();
        // An unowned sound belongs to the resources manager and is given back through m_uses. Two
        // entries can share it, so it may stand in the list twice; a sound owned by an entry was
        // made for that entry alone and is listed once.
        if ((kind != CPlayable::SOUND && kind != CPlayable::ANIMATION) || owned) delete playable;
    }
}
