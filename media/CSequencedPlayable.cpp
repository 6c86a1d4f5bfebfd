/*
 * Plays a tree of playables in which a child may hang under several sequences. The mode decides
 * what a play starts: the child chosen by the parameter's first character, a random one, or the
 * children in turn. Control runs from play through start into the child, and the child's finish
 * comes back to onPlayableFinished, which steps on or ends the play. Calls to children and
 * observers may destroy the sequence, so a handle on itself is checked before its members are used
 * again. Depth and height, kept up to date along the links, limit nesting and speed up the search
 * for cycles.
 */
#include "media/CSequencedPlayable.h"

#include "core/CDepthBudget.h"
#include "core/CXArray.h"
#include "media/CAnimationManager.h"
#include "media/CAnimo.h"
#include "media/CProxyPlayable.h"
#include "media/CSpeakingAnimation.h"
#include "platform/CrtRandom.h"
#include "shell/CApplication.h"
#include "shell/CWindow.h"

#include <algorithm>

CSequencedPlayable::CSequencedPlayable(CWindow* window) : CPlayable(window) {
    m_type = SEQUENCED;
    CApplication* application = window != nullptr ? window->GetApplicationInterface() : nullptr;
    CAnimationManager* manager = application != nullptr ? application->getAnimoManagerIfc() : nullptr;
    if (manager != nullptr) manager->add(this, nullptr);
}

CSequencedPlayable::CSequencedPlayable(CWindow* window, CMElement*) : CSequencedPlayable(window) {}

// Takes the sequence out of both sides of the tree. Loans and manager entries end first, then the
// parents forget it, and last the children are released. Both lists are moved into locals
// beforehand, so calls made on the way find them empty.
CSequencedPlayable::~CSequencedPlayable() {
    endAllLoans();
    CAnimationManager::forgetEverywhere(this);
    const std::unordered_set<CSequencedPlayable*> holders = std::move(m_holders);
    m_holders.clear();
    for (CSequencedPlayable* holder : holders) {
        for (Child& child : holder->m_children) {
            // The slot is emptied, not erased, so the indexes of the parent's other children and
            // its m_current keep their meaning. Code that walks m_children must therefore expect
            // null.
            if (child.playable == this) child.playable = nullptr;
        }
        holder->updateHeight();
    }
    std::vector<Child> children = std::move(m_children);
    m_children.clear();
    for (const Child& child : children) {
        CPlayable* playable = child.playable;
        // The kind is read from the link, recorded at adoption, because the playable itself may no
        // longer exist. This test has to come before the dynamic_cast, which would read the
        // object.
        if (playable == nullptr) continue;
        // A sound or animation of the resources manager may be gone already: it is not touched.
        if ((child.kind == SOUND || child.kind == ANIMATION) && !child.owned) continue;
        auto* sequence = dynamic_cast<CSequencedPlayable*>(playable);
        // Every link to a child sequence goes at its first one.
        const bool held = sequence != nullptr && sequence->m_holders.erase(this) > 0;
        // A child that still counts another parent only loses one count; otherwise it is deleted
        // here. A sequence that lives on gets its depth worked out again, since the longest chain
        // above it may have gone through this one.
        if (playable->getParentsNo() > 1) {
            playable->subParent();
            if (held) sequence->updateDepth();
            continue;
        }
        delete playable;
    }
}

// ---------------------------------------------------------------- the tree

void CSequencedPlayable::addChild(CPlayable* child) { adopt(child, false); }

bool CSequencedPlayable::adopt(CPlayable* child, bool owned) {
    return child != nullptr && adopt(child, owned, child->getName());
}

// Links a child below this sequence. It refuses null, the sequence itself, a sequence that already
// lies above it, and a link that would make a chain too long. All tests come before the first
// change, so a refusal leaves the tree as it was. The name given is kept in the link, and start
// puts it back on the child.
bool CSequencedPlayable::adopt(CPlayable* child, bool owned, const CXString& name) {
    if (child == nullptr || child == this) return false;
    auto* sequence = dynamic_cast<CSequencedPlayable*>(child);
    const int below = sequence != nullptr ? sequence->m_height : 1;
    if (sequence != nullptr && hasAncestor(sequence)) return false;
    // The longest chain through the new link is the part down to this sequence plus the part from
    // the child on. At depth 2, a child sequence of height 3 makes a chain of 5; a plain playable
    // counts as 1.
    if (m_depth + below > MAX_NESTING) return false;
    m_children.push_back(Child{child, child->getType(), owned, name});
    if (sequence != nullptr) {
        // The holders are a set, so a child linked twice below this sequence lists it once.
        sequence->m_holders.insert(this);
        sequence->raiseDepth(m_depth + 1);
    }
    raiseHeight(below + 1);
    child->setParent(this);
    return true;
}

// Takes out every link to the child without deleting it; false when there was none. Going from the
// back keeps the indexes still to be visited valid after an erase.
bool CSequencedPlayable::removeChild(CPlayable* child) {
    if (child == nullptr) return false;
    int links = 0;
    for (size_t i = m_children.size(); i-- > 0;) {
        if (m_children[i].playable != child) continue;
        m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(i));
        // With m_current at 2, erasing link 0 moves it to 1, so it still means the same child.
        // Erasing link 2 itself sets it to -1, for which getChild answers null.
        if (static_cast<int>(i) < m_current) --m_current;
        else if (static_cast<int>(i) == m_current) m_current = -1;
        child->subParent();
        ++links;
    }
    if (links == 0) return false;
    // The holder entry goes only after the last link is gone, since one entry stands for all links
    // from this sequence.
    if (auto* sequence = dynamic_cast<CSequencedPlayable*>(child)) {
        sequence->m_holders.erase(this);
        sequence->updateDepth();
    }
    updateHeight();
    return true;
}

CPlayable* CSequencedPlayable::getChild(int i) const {
    return i >= 0 && i < getCount() ? m_children[static_cast<size_t>(i)].playable : nullptr;
}

// Whether the given sequence is this one or lies above it over any path of holders; adopt uses it
// to keep the tree free of cycles. It relies on exact depths and heights: a sequence of depth 1
// and height 4 can lie above one of depth 3 and height 2, but not above another of depth 1.
bool CSequencedPlayable::hasAncestor(const CSequencedPlayable* sequence) const {
    if (this == sequence) return true;
    // A sequence above another has a longer chain below it and a shorter one above: the walk upward goes
    // only through sequences that still lie below the one looked for by both.
    auto below = [sequence](const CSequencedPlayable* at) {
        return at->m_depth > sequence->m_depth && at->m_height < sequence->m_height;
    };
    if (!below(this)) return false;
    if (m_holders.count(const_cast<CSequencedPlayable*>(sequence)) > 0) return true;
    std::vector<const CSequencedPlayable*> todo{this};
    // A sequence reached over several parents is queued once, so shared branches do not multiply
    // the walk.
    std::unordered_set<const CSequencedPlayable*> seen{this};
    while (!todo.empty()) {
        const CSequencedPlayable* at = todo.back();
        todo.pop_back();
        for (CSequencedPlayable* holder : at->m_holders) {
            if (holder == sequence) return true;
            if (below(holder) && seen.insert(holder).second) todo.push_back(holder);
        }
    }
    return false;
}

// Carries a longer chain upward after a link is added. If a sequence rises to height 4, its
// holders are offered 5, and the walk ends at each one that is already that high. It never lowers
// a height; updateHeight does that after a link is lost.
void CSequencedPlayable::raiseHeight(int height) {
    // Each sequence's chain only lengthens here, and never past MAX_NESTING: the work is bounded by the links.
    std::vector<std::pair<CSequencedPlayable*, int>> todo{{this, height}};
    while (!todo.empty()) {
        auto [at, length] = todo.back();
        todo.pop_back();
        if (length <= at->m_height) continue;
        at->m_height = length;
        for (CSequencedPlayable* holder : at->m_holders) todo.emplace_back(holder, length + 1);
    }
}

// The counterpart of raiseHeight, going down: each child sequence is offered one more than its
// parent. A child with several parents keeps the largest depth offered.
void CSequencedPlayable::raiseDepth(int depth) {
    std::vector<std::pair<CSequencedPlayable*, int>> todo{{this, depth}};
    while (!todo.empty()) {
        auto [at, length] = todo.back();
        todo.pop_back();
        if (length <= at->m_depth) continue;
        at->m_depth = length;
        for (const Child& child : at->m_children) {
            if (auto* sequence = dynamic_cast<CSequencedPlayable*>(child.playable)) todo.emplace_back(sequence, length + 1);
        }
    }
}

// Works the height out again from the children and passes a change on to the holders. A plain
// child counts 1 and an empty slot nothing, so a sequence without children has height 1. With a
// plain child and a child sequence of height 3 it is 4, and falls to 2 when that sequence leaves.
// The walk stops where the value stays the same, and it ends because the links have no cycle.
void CSequencedPlayable::updateHeight() {
    std::vector<CSequencedPlayable*> todo{this};
    while (!todo.empty()) {
        CSequencedPlayable* at = todo.back();
        todo.pop_back();
        int best = 0;
        for (const Child& child : at->m_children) {
            if (child.playable == nullptr) continue;
            auto* sequence = dynamic_cast<CSequencedPlayable*>(child.playable);
            best = std::max(best, sequence != nullptr ? sequence->m_height : 1);
        }
        if (best + 1 == at->m_height) continue;
        at->m_height = best + 1;
        for (CSequencedPlayable* holder : at->m_holders) todo.push_back(holder);
    }
}

// Works the depth out again from the holders and passes a change down. Without holders the depth
// is 1, that of a root.
void CSequencedPlayable::updateDepth() {
    std::vector<CSequencedPlayable*> todo{this};
    while (!todo.empty()) {
        CSequencedPlayable* at = todo.back();
        todo.pop_back();
        int best = 0;
        for (CSequencedPlayable* holder : at->m_holders) best = std::max(best, holder->m_depth);
        if (best + 1 == at->m_depth) continue;
        at->m_depth = best + 1;
        for (const Child& child : at->m_children) {
            if (auto* sequence = dynamic_cast<CSequencedPlayable*>(child.playable)) todo.push_back(sequence);
        }
    }
}

// ---------------------------------------------------------------- playing

int CSequencedPlayable::indexOf(char c) {
    // Turns a character into a child index: '1' to '9' give 0 to 8, 'A' (65) gives 9, 'Z' 34, 'a'
    // (97) 35 and 'z' 60. The cast makes bytes from 128 up negative on every platform, so they
    // give a negative index, which callers find out of range, as they do the -8 of '0'.
    const int v = static_cast<signed char>(c);
    if (v >= '1' && v <= '9') return v - '1';
    if (v <= 'Z') return v - 56;
    return v - 62;
}

// What is left for a child. In PARAMETER mode the first character has already chosen the child, so
// a single character leaves nothing to pass on.
CXString CSequencedPlayable::getParameter() {
    if (m_parameter.GetLength() < 2) return CXString();
    if (m_mode == PARAMETER) return m_parameter.Right(1);
    return m_parameter;
}

CPlayable* CSequencedPlayable::getPlaying() {
    if (!isPlaying()) return nullptr;
    CPlayable* child = getChild(m_current);
    if (child == nullptr) return nullptr;
    // Sequences may nest, so this call can recurse; when the depth budget grants no further level,
    // the answer is null.
    CDepthBudget::Level level("sequence");
    return level ? child->getPlaying() : nullptr;
}

void CSequencedPlayable::accure(CPlayable* playable) {
    if (playable == nullptr) return;
    playable->setVolume(m_volume);
    playable->setPanning(m_panning);
    // A frequency of 0 or below means none was set here, and the child keeps its own.
    if (m_frequency > 0) playable->setFrequency(m_frequency);
}

// Prepares child i as this tree's and plays it. False means that this sequence was destroyed
// during the play, and the caller must return without touching a member. A missing child answers
// true, as the sequence itself still exists. A null parameter leaves the child's own parameter
// alone.
bool CSequencedPlayable::start(int i, const CXString* parameter) {
    CPlayable* child = getChild(i);
    if (child == nullptr) return true;
    CLentHandle<CPlayable> life(this);
    // A sound the cache shares may lie in other trees too: while this one plays it, it bears this tree's
    // name, parent and generic notifier. Its other observers (a SOUND object of its file, other trees) keep
    // hearing it: this sequence joins them and heeds only the child it started last.
    const CXString& name = m_children[static_cast<size_t>(i)].name;
    if (child->getName() != name) child->setName(name);
    child->setParent(this);
    child->addNotifier(this);
    child->preferGenericNotifier(getGenericNotifier());
    if (parameter != nullptr) child->setParameter(*parameter);
    // The former value is put back instead of false, since a start can happen inside another one
    // and the outer one is still under way.
    const bool starting = m_starting;
    m_starting = true;
    child->play();
    if (!life) return false;
    m_starting = starting;
    // The child may have been taken out meanwhile (an observer deleted it): look it up again.
    accure(getChild(i));
    return true;
}

// Tells the start, then starts a child or a run of children by mode. The start is told even when
// no child can be chosen afterwards, as with an empty parameter or an empty list.
void CSequencedPlayable::play() {
    CDepthBudget::Level level("sequence");
    if (!level) return;
    CLentHandle<CPlayable> life(this);
    // Each play may tell its finish once again.
    m_finishTold = false;
    notify(STARTED);
    if (!life) return;
    const int count = getCount();
    if (m_mode == PARAMETER) {
        if (m_parameter.GetLength() == 0) return;
        const int index = indexOf(m_parameter.c_str()[0]);
        if (index < 0 || index >= count) return;
        const CXString rest = getParameter();
        // The first character is spent by this choice, so a further play without a new parameter
        // chooses by what remains.
        m_parameter = rest;
        m_current = index;
        // Set before the start, so a child that ends within its own play finds the sequence
        // playing and ends it properly.
        m_status |= PLAYING;
        if (!start(index, &rest)) return;
    } else if (m_mode == RANDOM) {
        if (count == 0) return;
        m_current = platform::CrtRandom::rand() % count;
        m_status |= PLAYING;
        // A copy, because calls made during the start may change m_parameter while the child is
        // still being given it.
        const CXString whole = m_parameter;
        if (!start(m_current, &whole)) return;
        ++m_position;
    } else {
        m_current = 0;
        if (count == 0) return;
        m_position = -1;
        // Starts children one after another until one has the wait mode or the last is reached.
        // With three children of which only the second waits, the first and second start now, and
        // m_position ends at 1. Finishes are heeded only from the child started last.
        for (bool first = true;; first = false) {
            if (!first) ++m_current;
            const CXString whole = m_parameter;
            if (!start(m_current, &whole)) return;
            ++m_position;
            CPlayable* started = getChild(m_current);
            // The count is read again in each round, since a start can change the list.
            if (m_position >= getCount() - 1 || started == nullptr || started->getWaitMode()) break;
        }
        // Set only after the run: if the last child started has already ended, next finds it not
        // playing and moves on.
        m_status |= PLAYING;
    }
}

// Moves the play on when the current child is no longer playing, and returns the position reached.
// In PARAMETER mode it changes nothing; there the end comes through onPlayableFinished.
int CSequencedPlayable::next() {
    if (isPaused()) return m_position;
    if (!isPlaying()) return m_position;
    CPlayable* current = getChild(m_current);
    if (m_mode == RANDOM) {
        if (m_current >= 0 && (current == nullptr || !current->isPlaying())) stop(false);
    } else if (m_mode == SEQUENCE) {
        if (m_current >= 0 && (current == nullptr || !current->isPlaying())) {
            // With three children, position 1 starts the third and becomes 2; at position 2 no
            // child is left and the sequence ends.
            if (m_position < getCount() - 1) {
                // The parameter travels along the row: each child's becomes that of the next one.
                if (current != nullptr) m_parameter = current->getParam();
                ++m_current;
                const CXString parameter = m_parameter;
                CLentHandle<CPlayable> life(this);
                // The answer is 0 when the sequence was destroyed on the way, as m_position can no
                // longer be read.
                if (!start(m_current, &parameter)) return 0;
                if (!life) return 0;
                ++m_position;
            } else {
                CLentHandle<CPlayable> life(this);
                stop(true);
                if (!life) return 0;
            }
        }
    }
    return m_position;
}

// Hears the end of a child. In SEQUENCE mode next starts the following child or ends the play; in
// the other modes one child is the whole play, so it stops. The finish is told only when nothing
// plays on.
bool CSequencedPlayable::onPlayableFinished(CPlayable* playable) {
    if (isPaused() || m_seeking) return false;
    // A child this sequence is not playing now (a shared sound another tree or object played) is not its news.
    if (playable == nullptr || playable != getChild(m_current)) return false;
    // In mode 1 a child that ends while it is being started is moved past by the next step, so a run of
    // children that end at once never nests one start inside another.
    if (m_starting && m_mode == SEQUENCE) return false;
    CLentHandle<CPlayable> life(this);
    if (isPlaying()) {
        if (m_mode == SEQUENCE) {
            next();
        } else {
            stop(false);
        }
        if (!life) return false;
    }
    if (m_mode != SEQUENCE || !isPlaying()) tellFinished();
    return false;
}

void CSequencedPlayable::tellFinished() {
    // A stop with notification reaches this sequence again through the child: it is told once.
    if (m_finishTold) return;
    // Set before the notification, so a finish that comes back from within an observer is not told
    // a second time.
    m_finishTold = true;
    notify(FINISHED);
}

void CSequencedPlayable::stop(bool notifyFinished) {
    CPlayable* current = getChild(m_current);
    if (current == nullptr || !isPlaying()) return;
    // Both bits are cleared before the child stops. The finish it reports on the way then finds
    // the sequence not playing, and onPlayableFinished only tells it on instead of starting the
    // next child.
    m_status &= ~(PLAYING | PAUSED);
    CLentHandle<CPlayable> life(this);
    current->stop(notifyFinished);
    // A child that does not report its stop at once still ends the sequence's play now (told once).
    if (notifyFinished && life) tellFinished();
}

void CSequencedPlayable::pause() {
    CPlayable* current = getChild(m_current);
    if (current == nullptr || !isPlaying()) return;
    current->pause();
    // The PLAYING bit stays set beside this one. While it is set, next and onPlayableFinished do
    // nothing, so the row stands still until resume.
    m_status |= PAUSED;
}

void CSequencedPlayable::resume() {
    CPlayable* current = getChild(m_current);
    if (current == nullptr || !isPaused()) return;
    current->resume();
    m_status &= ~PAUSED;
}

// Stops the current child and starts another: -1 is the first, -2 the last, -3 the one before, -4
// the one after, and other values are an index. With four children and m_current at 1, -3 gives 0
// and -4 gives 2. Out of range, nothing starts.
void CSequencedPlayable::seek(int position) {
    CLentHandle<CPlayable> life(this);
    if (CPlayable* current = getChild(m_current)) {
        // Keeps the finish of the stopped child from stepping the row on or ending the play.
        m_seeking = true;
        current->stop(true);
        if (!life) return;
        m_seeking = false;
    }
    // Read after the stop, whose observers may have changed the list.
    const int count = getCount();
    switch (position) {
        case -1: m_current = 0; break;
        case -2: m_current = count - 1; break;
        case -3: m_current = m_current - 1; break;
        case -4: m_current = m_current + 1 < count ? m_current + 1 : -1; break;
        default: m_current = position; break;
    }
    if (m_current < 0 || m_current >= count) return;
    start(m_current, nullptr);
}

// ---------------------------------------------------------------- queries

CXString CSequencedPlayable::getLastPlayedEvent(const CXString& name) {
    // For an empty name or this sequence's own, follows the current children down to the plain
    // playable and answers its name. For another name it asks the nested sequences in order and
    // takes the first answer that is not empty. A sequence that is not playing answers empty, so
    // idle branches drop out.
    if (!isPlaying()) return CXString();
    CPlayable* current = getChild(m_current);
    if (current == nullptr) return CXString();
    CDepthBudget::Level level("sequence");
    if (!level) return CXString();
    if (name.GetLength() == 0 || name == m_name) {
        if (auto* nested = dynamic_cast<CSequencedPlayable*>(current)) return nested->getLastPlayedEvent(CXString());
        return current->getName();
    }
    for (const Child& child : m_children) {
        auto* nested = dynamic_cast<CSequencedPlayable*>(child.playable);
        if (nested == nullptr) continue;
        CXString answer = nested->getLastPlayedEvent(name);
        if (answer.GetLength() > 0) return answer;
    }
    return CXString();
}

// Finds what a parameter would lead to without playing anything. A sequence in PARAMETER mode uses
// a character to choose, so '2' takes index 1, while the other modes go to the first child and use
// none. Where the way ends early, the answer is the last playable reached, at the least this
// sequence.
CPlayable* CSequencedPlayable::get(const CXString& eventName) {
    CXString path = CPlayable::getParameter(eventName);
    CPlayable* at = this;
    while (path.GetLength() > 0) {
        auto* sequence = dynamic_cast<CSequencedPlayable*>(at);
        if (sequence == nullptr) break;
        if (sequence->m_mode == PARAMETER) {
            CPlayable* chosen = sequence->getChild(indexOf(path.c_str()[0]));
            if (chosen == nullptr) break;
            path = path.Right(1);
            at = chosen;
        } else {
            CPlayable* first = sequence->getChild(0);
            if (first == nullptr) break;
            at = first;
        }
    }
    return at;
}

void CSequencedPlayable::collect(CXArray* into, std::unordered_set<const void*>& seen, int kind, bool animations) {
    // The set holds the sequences visited as well as the playables found, so a sequence under two
    // parents is searched once.
    if (!seen.insert(this).second) return;
    CDepthBudget::Level level("sequence");
    if (!level) return;
    for (const Child& child : m_children) {
        CPlayable* playable = child.playable;
        if (playable == nullptr) continue;
        if (auto* nested = dynamic_cast<CSequencedPlayable*>(playable)) {
            nested->collect(into, seen, kind, animations);
            continue;
        }
        CPlayable* found = nullptr;
        if (animations) {
            // A proxy or speaking animation is not an animation itself, so the one behind it is
            // collected, and may be null.
            if (playable->getType() == ANIMATION) found = playable;
            else if (auto* proxy = dynamic_cast<CProxyPlayable*>(playable)) found = proxy->getAnimation();
            else if (auto* talk = dynamic_cast<CSpeakingAnimation*>(playable)) found = talk->getAnimation();
        } else if (playable->getType() == kind) {
            found = playable;
        }
        // Two proxies of the same animation add it once.
        if (found != nullptr && seen.insert(found).second) into->add(found);
    }
}

// The array is new and belongs to the caller, who deletes it.
CXArray* CSequencedPlayable::getAllAnimations() {
    auto* all = new CXArray();
    std::unordered_set<const void*> seen;
    collect(all, seen, ANIMATION, true);
    return all;
}

CXArray* CSequencedPlayable::getAllOfType(int kind) {
    auto* all = new CXArray();
    std::unordered_set<const void*> seen;
    collect(all, seen, kind, false);
    return all;
}

namespace {

// The animation getBoundingBox and getPosition describe: the first, or the first playing one.
CAnimo* chosenAnimation(CXArray* all, int mode) {
    for (int i = 0; i < all->getSize(); ++i) {
        // The elements went in as CPlayable pointers and are taken out as that type before the
        // cast to CAnimo.
        auto* animation = dynamic_cast<CAnimo*>(static_cast<CPlayable*>(all->at(i)));
        if (animation == nullptr) continue;
        // Mode 1 takes the first animation whether it plays or not; other modes skip those that
        // are not playing.
        if (mode == 1 || animation->isPlaying()) return animation;
    }
    return nullptr;
}

} // namespace

CXRect CSequencedPlayable::getBoundingBox(int mode) {
    std::unique_ptr<CXArray> all(getAllAnimations());
    CAnimo* animation = chosenAnimation(all.get(), mode);
    return animation != nullptr ? animation->GetBoundingBox() : CXRect();
}

CXPoint CSequencedPlayable::getPosition(int mode) {
    std::unique_ptr<CXArray> all(getAllAnimations());
    CAnimo* animation = chosenAnimation(all.get(), mode);
    // Without a matching animation the answer is (0, 0), which a caller cannot tell from a real
    // position there.
    return animation != nullptr ? animation->GetPosition() : CXPoint(0, 0);
}

// ---------------------------------------------------------------- placement

void CSequencedPlayable::move(int dx, int dy) {
    // Works on the collected list, where each animation stands once. A shared one moved through
    // every link would add dx and dy several times.
    std::unique_ptr<CXArray> all(getAllAnimations());
    for (int i = 0; i < all->getSize(); ++i) {
        if (auto* animation = dynamic_cast<CAnimo*>(static_cast<CPlayable*>(all->at(i)))) animation->Move(dx, dy);
    }
}

void CSequencedPlayable::setPosition(int x, int y) {
    CDepthBudget::Level level("sequence");
    if (!level) return;
    // The position is absolute, so a child reached over two links still ends at the same place.
    for (const Child& child : m_children) {
        if (child.playable != nullptr) child.playable->setPosition(x, y);
    }
}

void CSequencedPlayable::setVisibility(bool visible) {
    CDepthBudget::Level level("sequence");
    if (!level) return;
    for (const Child& child : m_children) {
        // Children that already agree are left out. This is why a child must keep its own flag in
        // step with what it shows.
        if (child.playable != nullptr && child.playable->isVisible() != visible) child.playable->setVisibility(visible);
    }
    // Set last, and not at all when the depth budget refuses the level, so the flag does not claim
    // a change the children never received.
    m_visible = visible;
}

void CSequencedPlayable::alwaysOnTop() {
    CDepthBudget::Level level("sequence");
    if (!level) return;
    // Passed on in list order, so a later child is raised after an earlier one.
    for (const Child& child : m_children) {
        if (child.playable != nullptr) child.playable->alwaysOnTop();
    }
}
