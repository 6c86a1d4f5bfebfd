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
    *m_life = false;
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
            m_animation = nullptr;
        } else if (CAnimo* now = m_animoWatch->getAnimation(); now != m_animation) {
            m_animation = now;
            if (now != nullptr && talking) now->addNotifier(this);
        }
    }
    if (m_soundWatch != nullptr) {
        CSound4* now = m_soundWatch->alive() ? m_soundWatch->getSound() : nullptr;
        if (now == nullptr) {
            m_soundWatch.reset();
            m_sound = nullptr;
            m_soundSource = SoundSource::NONE;
        } else if (now != m_sound) {
            m_sound = now;
            if (talking) now->addNotifier(this);
        }
    }
}

void CSpeakingAnimation::dropAnimation() {
    CAnimo* animation = m_animation;
    const bool fromManager = m_animationFromManager;
    std::unique_ptr<CSequenceObjectsIfc::Watch> watch = std::move(m_animoWatch);
    m_animation = nullptr;
    m_animationFromManager = false;
    if (animation != nullptr && observes(animation)) animation->removeNotifier(this);
    // The ANIMO object stops giving this playable its animations.
    if (watch != nullptr && watch->alive()) watch->release(this);
    // The manager deletes it only at its last use; other holders keep theirs.
    if (animation != nullptr && fromManager && m_resources != nullptr) m_resources->remove(resolver(animation));
}

void CSpeakingAnimation::dropSound() {
    CSound4* sound = m_sound;
    const SoundSource source = m_soundSource;
    m_sound = nullptr;
    m_soundSource = SoundSource::NONE;
    m_soundWatch.reset();
    if (sound == nullptr) return;
    if (observes(sound)) sound->removeNotifier(this);
    if (source == SoundSource::MANAGER && m_resources != nullptr) m_resources->remove(resolver(sound));
    else if (source == SoundSource::OWN) delete sound;
}

CAnimo* CSpeakingAnimation::getAnimation() {
    checkObjects();
    return m_animation;
}

CSound4* CSpeakingAnimation::getSound() {
    checkObjects();
    return m_sound;
}

void CSpeakingAnimation::setAnimation(const CXString& name) { setAnimation(name, name); }

void CSpeakingAnimation::setAnimation(const CXString& objectName, const CXString& fileName) {
    checkObjects();
    dropAnimation();
    CSequenceObjectsIfc* lookup = CSequenceObjectsIfc::get();
    if (std::unique_ptr<CSequenceObjectsIfc::Watch> watch = lookup != nullptr ? lookup->watchAnimo(m_window, objectName) : nullptr) {
        if (CAnimo* animation = watch->getAnimation()) {
            m_animation = animation;
            m_animoWatch = std::move(watch);
            m_animoWatch->hold(this);
            if ((m_status & PLAYING) != 0) animation->addNotifier(this);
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
    m_animation = animation;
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
    if (animation == m_animation) return;
    // The ANIMO object (when one lends it) stays: this is its new animation.
    std::unique_ptr<CSequenceObjectsIfc::Watch> watch = std::move(m_animoWatch);
    dropAnimation();
    m_animoWatch = std::move(watch);
    m_animation = animation;
    if ((m_status & PLAYING) != 0) animation->addNotifier(this);
}

void CSpeakingAnimation::apply(const CXString& name) { apply(name, name); }

void CSpeakingAnimation::apply(const CXString& objectName, const CXString& fileName) {
    checkObjects();
    dropSound();
    CSequenceObjectsIfc* lookup = CSequenceObjectsIfc::get();
    std::unique_ptr<CSequenceObjectsIfc::Watch> watch =
        lookup != nullptr && objectName.IsString() ? lookup->watchSound(m_window, objectName) : nullptr;
    if (CSound4* sound = watch != nullptr ? watch->getSound() : nullptr) {
        m_sound = sound;
        m_soundSource = SoundSource::OBJECT;
        m_soundWatch = std::move(watch);
    } else if (fileName.IsString()) {
        CFileResolver* found = m_resources != nullptr ? m_resources->get(fileName) : nullptr;
        auto* shared = dynamic_cast<CSound4*>(found);
        if (found != nullptr && shared == nullptr) m_resources->remove(found);
        if (shared != nullptr) {
            m_sound = shared;
            m_soundSource = SoundSource::MANAGER;
        } else {
            m_sound = new CSound4(m_window, fileName, true, false);
            if (m_resources != nullptr) {
                m_resources->add(resolver(m_sound));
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
    if (m_animation != nullptr && observes(m_animation)) m_animation->removeNotifier(this);
    if (m_sound != nullptr && observes(m_sound)) m_sound->removeNotifier(this);
}

bool CSpeakingAnimation::startSound() {
    m_soundStarted = true;
    if (m_sound == nullptr) return true;
    std::weak_ptr<bool> life = m_life;
    // Added beside the sound's other observers, not as its only one: a shared sound's SOUND object and
    // other sequences keep hearing it.
    m_sound->addNotifier(this);
    m_sound->play();
    if (life.expired()) return false;
    checkObjects();  // what heard of the sound's start may have let go of a scene object
    return true;
}

void CSpeakingAnimation::play() {
    checkObjects();
    std::weak_ptr<bool> life = m_life;
    notify(STARTED);
    if (life.expired()) return;
    checkObjects();  // what heard of the start may have let go of a scene object
    m_soundStarted = false;
    m_endingPhase = false;
    if (m_sound != nullptr) m_sound->addNotifier(this);
    if (m_animation == nullptr) return;
    m_status |= PLAYING;
    m_animation->addNotifier(this);
    if (m_sound != nullptr) {
        m_sound->load();
        m_sound->setVolume(m_volume);
        m_sound->setPanning(m_panning);
        if (m_frequency > 0) m_sound->setFrequency(m_frequency);
    }
    if (m_starting) {
        m_animation->Play(prefixed("START"), 0, 15);
        if (life.expired()) return;
        // Without an opening event the sound starts at once; otherwise it waits for the opening to end.
        if (m_animation != nullptr && m_animation->isPlaying()) return;
    }
    if (!startSound()) return;
    playOnOf();
}

bool CSpeakingAnimation::playOnOf() {
    checkObjects();
    if (m_sound == nullptr || !m_sound->IsPlaying()) return finish();
    if (m_animation == nullptr) return true;
    const int count = m_animation->GetNOE();
    if (count <= 0) return true;
    int pick = 0;
    for (int draw = 0; draw < kMouthDraws; ++draw) {
        pick = platform::CrtRandom::rand() % count;
        if (isMouthEvent(m_animation->GetEventName(pick))) break;
    }
    std::weak_ptr<bool> life = m_life;
    m_animation->Play(pick, 0, 15);
    return !life.expired();
}

bool CSpeakingAnimation::close() {
    std::weak_ptr<bool> life = m_life;
    stop(false);
    if (life.expired()) return false;
    notify(FINISHED);
    return !life.expired();
}

bool CSpeakingAnimation::finish() {
    checkObjects();
    m_endingPhase = true;
    if (m_animation == nullptr || !m_animation->isPlaying() || !m_animation->IsVisible()) return close();
    std::weak_ptr<bool> life = m_life;
    m_animation->Stop();
    if (life.expired()) return false;
    if (!m_ending || m_animation == nullptr) return close();
    m_animation->Play(prefixed("END"), 0, 15);
    if (life.expired()) return false;
    if (m_animation != nullptr && !m_animation->isPlaying()) {
        m_animation->Play(prefixed("STOP"), 0, 15);
        if (life.expired()) return false;
    }
    // The closing event's end finishes the talk; without one it is over now.
    if (m_animation == nullptr || !m_animation->isPlaying()) return close();
    return true;
}

bool CSpeakingAnimation::onPlayableFinished(CPlayable* playable) {
    checkObjects();
    if (playable == nullptr || (m_status & PLAYING) == 0) return false;
    if (playable == m_animation) {
        // The opening event just ended: the sound starts now.
        if (!m_soundStarted && !startSound()) return false;
        if (m_endingPhase) {
            close();
            return false;
        }
        playOnOf();
    } else if (playable == m_sound) {
        finish();
    }
    return false;
}

void CSpeakingAnimation::stop(bool notifyFinished) {
    checkObjects();
    std::weak_ptr<bool> life = m_life;
    m_status &= ~PLAYING;
    // The parts' own finish notices must not move the talk on (an opening cut short never starts the
    // sound): nothing of them is heard from here on.
    unobserve();
    if (m_sound != nullptr) {
        if (notifyFinished) m_sound->stop(true);
        else m_sound->Stop();
        m_sound->Flush();  // the next talk loads it again
    }
    if (m_animation != nullptr) {
        if (notifyFinished) m_animation->stop(true);
        else m_animation->Stop();
        if (life.expired()) return;
    }
    m_soundStarted = false;
    if (notifyFinished) notify(FINISHED);
}

void CSpeakingAnimation::pause() {
    checkObjects();
    if (m_sound != nullptr) m_sound->pause();
    if (m_animation != nullptr) m_animation->pause();
}

void CSpeakingAnimation::resume() {
    checkObjects();
    std::weak_ptr<bool> life = m_life;
    if (m_sound != nullptr) m_sound->resume();
    if (life.expired()) return;
    if (m_animation != nullptr) m_animation->resume();
}

bool CSpeakingAnimation::isPlaying() {
    checkObjects();
    return (m_sound != nullptr && m_sound->IsPlaying()) || (m_animation != nullptr && m_animation->isPlaying());
}

// ---------------------------------------------------------------- placement

void CSpeakingAnimation::move(int dx, int dy) {
    checkObjects();
    if (m_animation != nullptr) m_animation->move(dx, dy);
}

void CSpeakingAnimation::setPosition(int x, int y) {
    checkObjects();
    if (m_animation == nullptr) return;
    m_animation->Invalidate();
    m_animation->SetPosition(x, y);
    m_animation->Invalidate();
}

bool CSpeakingAnimation::isVisible() {
    checkObjects();
    return m_animation != nullptr && m_animation->IsVisible();
}

void CSpeakingAnimation::setVisibility(bool visible) {
    checkObjects();
    if (m_animation != nullptr) m_animation->Visible(visible);
}

void CSpeakingAnimation::alwaysOnTop() {
    checkObjects();
    CRefreshScreen* screen = refreshScreen();
    if (screen != nullptr && m_animation != nullptr) screen->SetFlags(m_animation, 1);
}
