#include "media/CSpeakingAnimation.h"

#include "core/CFileResolver.h"
#include "graphics/CRefreshScreen.h"
#include "media/CAnimo.h"
#include "media/CSound4.h"
#include "platform/CrtRandom.h"
#include "shell/CResourcesManager.h"
#include "shell/CWindow.h"

#include <string_view>

namespace {

// How often a mouth event is drawn at random before the last draw is taken as it is.
constexpr int kMouthDraws = 10000;
// The drawing priority of an animation the speaking animation puts on the screen itself.
constexpr int kPriority = 1000;

CFileResolver* resolver(CPlayable* playable) { return static_cast<CFileResolver*>(playable); }

// Whether the last component of a file name is the invisible driver animation "PIXEL.ANN" (any case).
bool isPixelAnimation(const CXString& name) {
    std::string_view text = name.view();
    const std::size_t slash = text.find_last_of("\\/");
    if (slash != std::string_view::npos) text.remove_prefix(slash + 1);
    return CXString(text).equalsIgnoreCase(CXString("PIXEL.ANN"));
}

} // namespace

CSpeakingAnimation::CSpeakingAnimation(CWindow* window, CResourcesManager* resources)
    : CPlayable(window), m_resources(resources) {
    m_type = SPEAKING_ANIMATION;
}

CSpeakingAnimation::~CSpeakingAnimation() {
    endAllLoans();
    checkObjects();
    unobserve();
    dropSound();
    dropAnimation();
}

// ---------------------------------------------------------------- parts

CRefreshScreen* CSpeakingAnimation::refreshScreen() const {
    return m_window != nullptr ? dynamic_cast<CRefreshScreen*>(m_window->GetRefreshScreenInterface()) : nullptr;
}

void CSpeakingAnimation::checkObjects() {
    const bool talking = (m_status & PLAYING) != 0;
    if (m_animoWatch != nullptr) {
        if (!m_animoWatch->alive()) {
            // Its animation may be gone with it: forgotten, never touched.
            m_animoWatch.reset();
            m_animation.reset();
        } else if (!m_animation) {
            // The object ended the loan (it took another file): its animation now.
            m_animation = m_animoWatch->lendAnimation();
            if (m_animation && talking) m_animation->addNotifier(this);
        }
    }
    if (m_soundWatch != nullptr) {
        if (m_soundWatch->alive() && !m_sound) m_sound = m_soundWatch->lendSound();
        if (!m_soundWatch->alive() || !m_sound) {
            m_soundWatch.reset();
            m_sound.reset();
            m_soundSource = SoundSource::NONE;
        } else if (talking) {
            m_sound->addNotifier(this);
        }
    }
    // A sound of the manager or of its own that was deleted elsewhere (the manager flushed) is gone.
    if (!m_sound) m_soundSource = SoundSource::NONE;
    if (!m_animation) m_animationFromManager = false;
}

void CSpeakingAnimation::dropAnimation() {
    CAnimo* animation = m_animation.get();
    const bool fromManager = m_animationFromManager;
    m_animoWatch.reset();
    m_animation.reset();
    m_animationFromManager = false;
    if (animation != nullptr && observes(animation)) animation->removeNotifier(this);
    // The manager deletes it only at its last use; other holders keep theirs.
    if (animation != nullptr && fromManager && m_resources != nullptr) m_resources->remove(resolver(animation));
}

void CSpeakingAnimation::dropSound() {
    CSound4* sound = m_sound.get();
    const SoundSource source = m_soundSource;
    m_sound.reset();
    m_soundSource = SoundSource::NONE;
    m_soundWatch.reset();
    if (sound == nullptr) return;
    if (observes(sound)) sound->removeNotifier(this);
    if (source == SoundSource::MANAGER && m_resources != nullptr) m_resources->remove(resolver(sound));
    else if (source == SoundSource::OWN) delete sound;
}

CAnimo* CSpeakingAnimation::getAnimation() {
    checkObjects();
    return m_animation.get();
}

CSound4* CSpeakingAnimation::getSound() {
    checkObjects();
    return m_sound.get();
}

void CSpeakingAnimation::setAnimation(const CXString& name) { setAnimation(name, name); }

void CSpeakingAnimation::setAnimation(const CXString& objectName, const CXString& fileName) {
    checkObjects();
    dropAnimation();
    CSequenceObjectsIfc* lookup = CSequenceObjectsIfc::get();
    if (std::unique_ptr<CSequenceObjectsIfc::Watch> watch = lookup != nullptr ? lookup->watchAnimo(m_window, objectName) : nullptr) {
        if (CLentHandle<CAnimo> lent = watch->lendAnimation()) {
            m_animation = lent;
            m_animoWatch = std::move(watch);
            if ((m_status & PLAYING) != 0) m_animation->addNotifier(this);
            return;
        }
    }
    if (m_resources == nullptr || !fileName.IsString()) return;
    CFileResolver* found = m_resources->get(fileName);
    auto* animation = dynamic_cast<CAnimo*>(found);
    // Another kind of resource under that name: its use goes back and the animation is made anew.
    if (found != nullptr && animation == nullptr) m_resources->remove(found);
    if (animation == nullptr) {
        animation = new CAnimo(m_window, fileName);
        resolver(animation)->setFilename(fileName);  // also when the file did not load
        m_resources->add(resolver(animation));
    }
    m_animation.reset(animation);
    m_animationFromManager = true;
    // The invisible driver animation runs the talk's events without being drawn.
    if (!isPixelAnimation(fileName)) {
        if (CRefreshScreen* screen = refreshScreen()) screen->put(animation, kPriority);
    }
    if ((m_status & PLAYING) != 0) animation->addNotifier(this);
}

void CSpeakingAnimation::substAnimation(CAnimo* animation) {
    checkObjects();
    if (animation == nullptr) {
        dropAnimation();
        return;
    }
    if (animation == m_animation.get()) return;
    // Held as handed in: the ANIMO object (when one lent the animation before) is forgotten.
    dropAnimation();
    m_animation.reset(animation);
    if ((m_status & PLAYING) != 0) animation->addNotifier(this);
}

void CSpeakingAnimation::apply(const CXString& name) { apply(name, name); }

void CSpeakingAnimation::apply(const CXString& objectName, const CXString& fileName) {
    checkObjects();
    dropSound();
    CSequenceObjectsIfc* lookup = CSequenceObjectsIfc::get();
    std::unique_ptr<CSequenceObjectsIfc::Watch> watch =
        lookup != nullptr && objectName.IsString() ? lookup->watchSound(m_window, objectName) : nullptr;
    if (CLentHandle<CSound4> lent = watch != nullptr ? watch->lendSound() : CLentHandle<CSound4>()) {
        m_sound = lent;
        m_soundSource = SoundSource::OBJECT;
        m_soundWatch = std::move(watch);
    } else if (fileName.IsString()) {
        CFileResolver* found = m_resources != nullptr ? m_resources->get(fileName) : nullptr;
        auto* shared = dynamic_cast<CSound4*>(found);
        if (found != nullptr && shared == nullptr) m_resources->remove(found);
        if (shared != nullptr) {
            m_sound.reset(shared);
            m_soundSource = SoundSource::MANAGER;
        } else {
            m_sound.reset(new CSound4(m_window, fileName, true, false));
            if (m_resources != nullptr) {
                m_resources->add(resolver(m_sound.get()));
                m_soundSource = SoundSource::MANAGER;
            } else {
                m_soundSource = SoundSource::OWN;
            }
        }
    }
    setFilename(fileName);
}

void CSpeakingAnimation::apply(CPlayable* sound) {
    auto* taken = dynamic_cast<CSound4*>(sound);
    if (taken == nullptr) return;
    // Its file, shared through the manager (the same sound when the manager holds it), else a sound of its own:
    // nothing is kept that another owner may delete.
    apply(CXString(), taken->getFileName());
}

// ---------------------------------------------------------------- the talk

CXString CSpeakingAnimation::prefixed(const char* what) const {
    return m_prefix.IsString() ? m_prefix + CXString("_") + CXString(what) : CXString(what);
}

bool CSpeakingAnimation::isMouthEvent(const CXString& name) const {
    const std::string_view text = name.view();
    if (!m_prefix.IsString()) return !text.empty() && text.front() >= '0' && text.front() <= '9';
    const std::string_view prefix = m_prefix.view();
    if (text.size() < prefix.size() + 1 || text.substr(0, prefix.size()) != prefix || text[prefix.size()] != '_')
        return false;
    const std::string_view rest = text.substr(prefix.size() + 1);
    return rest != "START" && rest != "END" && rest != "STOP";
}

void CSpeakingAnimation::unobserve() {
    // Only a registration still held is undone: a part that went meanwhile took it away itself.
    if (m_animation && observes(m_animation.get())) m_animation->removeNotifier(this);
    if (m_sound && observes(m_sound.get())) m_sound->removeNotifier(this);
}

bool CSpeakingAnimation::startSound() {
    m_soundStarted = true;
    if (!m_sound) return true;
    CLentHandle<CPlayable> life(this);
    // Added beside the sound's other observers, not as its only one: a shared sound's SOUND object and
    // other sequences keep hearing it.
    m_sound->addNotifier(this);
    m_sound->play();
    if (!life) return false;
    checkObjects();  // what heard of the sound's start may have let go of a scene object
    return true;
}

void CSpeakingAnimation::play() {
    checkObjects();
    CLentHandle<CPlayable> life(this);
    notify(STARTED);
    if (!life) return;
    checkObjects();  // what heard of the start may have let go of a scene object
    m_soundStarted = false;
    m_endingPhase = false;
    if (m_sound) m_sound->addNotifier(this);
    if (!m_animation) return;
    m_status |= PLAYING;
    m_animation->addNotifier(this);
    if (m_sound) {
        m_sound->load();
        m_sound->setVolume(m_volume);
        m_sound->setPanning(m_panning);
        if (m_frequency > 0) m_sound->setFrequency(m_frequency);
    }
    if (m_starting) {
        m_animation->Play(prefixed("START"), 0, 15);
        if (!life) return;
        checkObjects();  // what heard of the opening may have ended the loans of the animation and the sound
        // Without an opening event the sound starts at once; otherwise it waits for the opening to end.
        if (m_animation && m_animation->isPlaying()) return;
    }
    if (!startSound()) return;
    playOnOf();
}

bool CSpeakingAnimation::playOnOf() {
    checkObjects();
    if (!m_sound || !m_sound->IsPlaying()) return finish();
    if (!m_animation) return true;
    const int count = m_animation->GetNOE();
    if (count <= 0) return true;
    int pick = 0;
    for (int draw = 0; draw < kMouthDraws; ++draw) {
        pick = platform::CrtRandom::rand() % count;
        if (isMouthEvent(m_animation->GetEventName(pick))) break;
    }
    CLentHandle<CPlayable> life(this);
    m_animation->Play(pick, 0, 15);
    return !!life;
}

bool CSpeakingAnimation::close() {
    CLentHandle<CPlayable> life(this);
    stop(false);
    if (!life) return false;
    notify(FINISHED);
    return !!life;
}

bool CSpeakingAnimation::finish() {
    checkObjects();
    m_endingPhase = true;
    if (!m_animation || !m_animation->isPlaying() || !m_animation->IsVisible()) return close();
    CLentHandle<CPlayable> life(this);
    m_animation->Stop();
    if (!life) return false;
    if (!m_ending || !m_animation) return close();
    m_animation->Play(prefixed("END"), 0, 15);
    if (!life) return false;
    if (m_animation && !m_animation->isPlaying()) {
        m_animation->Play(prefixed("STOP"), 0, 15);
        if (!life) return false;
    }
    // The closing event's end finishes the talk; without one it is over now.
    if (!m_animation || !m_animation->isPlaying()) return close();
    return true;
}

bool CSpeakingAnimation::onPlayableFinished(CPlayable* playable) {
    checkObjects();
    if (playable == nullptr || (m_status & PLAYING) == 0) return false;
    if (playable == m_animation.get()) {
        // The opening event just ended: the sound starts now.
        if (!m_soundStarted && !startSound()) return false;
        if (m_endingPhase) {
            close();
            return false;
        }
        playOnOf();
    } else if (playable == m_sound.get()) {
        finish();
    }
    return false;
}

void CSpeakingAnimation::stop(bool notifyFinished) {
    checkObjects();
    CLentHandle<CPlayable> life(this);
    m_status &= ~PLAYING;
    // The parts' own finish notices must not move the talk on (an opening cut short never starts the
    // sound): nothing of them is heard from here on.
    unobserve();
    if (m_sound) {
        if (notifyFinished) m_sound->stop(true);
        else m_sound->Stop();
        m_sound->Flush();  // the next talk loads it again
    }
    if (m_animation) {
        if (notifyFinished) m_animation->stop(true);
        else m_animation->Stop();
        if (!life) return;
    }
    m_soundStarted = false;
    if (notifyFinished) notify(FINISHED);
}

void CSpeakingAnimation::pause() {
    checkObjects();
    if (m_sound) m_sound->pause();
    if (m_animation) m_animation->pause();
}

void CSpeakingAnimation::resume() {
    checkObjects();
    CLentHandle<CPlayable> life(this);
    if (m_sound) m_sound->resume();
    if (!life) return;
    if (m_animation) m_animation->resume();
}

bool CSpeakingAnimation::isPlaying() {
    checkObjects();
    return (m_sound && m_sound->IsPlaying()) || (m_animation && m_animation->isPlaying());
}

// ---------------------------------------------------------------- placement

void CSpeakingAnimation::move(int dx, int dy) {
    checkObjects();
    if (m_animation) m_animation->move(dx, dy);
}

void CSpeakingAnimation::setPosition(int x, int y) {
    checkObjects();
    if (!m_animation) return;
    m_animation->Invalidate();
    m_animation->SetPosition(x, y);
    m_animation->Invalidate();
}

bool CSpeakingAnimation::isVisible() {
    checkObjects();
    return m_animation && m_animation->IsVisible();
}

void CSpeakingAnimation::setVisibility(bool visible) {
    checkObjects();
    if (m_animation) m_animation->Visible(visible);
}

void CSpeakingAnimation::alwaysOnTop() {
    checkObjects();
    CRefreshScreen* screen = refreshScreen();
    if (screen != nullptr && m_animation) screen->SetFlags(m_animation.get(), 1);
}
