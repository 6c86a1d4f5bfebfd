#include "media/CProxyPlayable.h"

#include "media/CAnimo.h"

CProxyPlayable::CProxyPlayable(CWindow* window, CAnimo* animation, bool owned)
    : CPlayable(window), m_animation(animation), m_owned(owned && animation != nullptr) {
    m_type = PROXY;
}

CProxyPlayable::CProxyPlayable(CWindow* window, std::unique_ptr<CSequenceObjectsIfc::Watch> object)
    : CPlayable(window), m_animation(nullptr), m_owned(false), m_object(std::move(object)) {
    m_type = PROXY;
    if (m_object != nullptr) {
        m_animation = m_object->getAnimation();
        m_object->hold(this);
    }
}

CProxyPlayable::~CProxyPlayable() {
    m_life.reset();
    if (m_object != nullptr && m_object->alive()) m_object->release(this);
    if (m_owned) delete m_animation;
}

CAnimo* CProxyPlayable::getAnimation() {
    if (m_object != nullptr && !m_object->alive()) {
        // The object is gone and took its animation: nothing of it is touched again.
        m_object.reset();
        m_animation = nullptr;
    }
    return m_animation;
}

void CProxyPlayable::substAnimation(CAnimo* animation) {
    if (m_owned) delete m_animation;
    m_owned = false;
    m_animation = animation;
}

void CProxyPlayable::play() {
    std::weak_ptr<char> life = m_life;
    notify(STARTED);
    if (life.expired()) return;
    CAnimo* animation = getAnimation();
    if (animation == nullptr) return;
    animation->SetCurrentEvent(m_event);
    animation->addNotifier(this);
    animation->play();
}

void CProxyPlayable::stop(bool notifyFinished) {
    m_status &= ~PLAYING;
    CAnimo* animation = getAnimation();
    if (animation == nullptr) return;
    // The animation's finish reaches this proxy first, which passes it on.
    std::weak_ptr<char> life = m_life;
    animation->stop(notifyFinished);
    if (life.expired()) return;
    if (CAnimo* still = getAnimation()) still->removeNotifier(this);
}

void CProxyPlayable::pause() {
    if (CAnimo* animation = getAnimation()) animation->pause();
}

void CProxyPlayable::resume() {
    if (CAnimo* animation = getAnimation()) animation->resume();
}

bool CProxyPlayable::onPlayableFinished(CPlayable* playable) {
    CAnimo* animation = getAnimation();
    if (animation == nullptr || playable != static_cast<CPlayable*>(animation)) return false;
    animation->removeNotifier(this);
    notify(FINISHED);
    return false;
}

bool CProxyPlayable::isPlaying() {
    CAnimo* animation = getAnimation();
    return animation != nullptr && animation->isPlaying();
}

void CProxyPlayable::setVisibility(bool visible) {
    // The own flag follows: a sequence compares it before passing a change on.
    m_visible = visible;
    CAnimo* animation = getAnimation();
    if (animation != nullptr) animation->setVisibility(visible);
}
