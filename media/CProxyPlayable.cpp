/*
 * Plays one event of an animation on behalf of a tree of playables. Control calls first ask
 * getAnimation, which renews an ended loan from the watched object or lets go of it once the
 * object is gone. While the animation plays, the proxy listens to it and turns its finish into its
 * own.
 */
#include "media/CProxyPlayable.h"

#include "media/CAnimo.h"

CProxyPlayable::CProxyPlayable(CWindow* window, CAnimo* animation, bool owned)
    : CPlayable(window), m_animation(animation), m_owned(owned && animation != nullptr) {
    m_type = PROXY;
}

CProxyPlayable::CProxyPlayable(CWindow* window, std::unique_ptr<CSequenceObjectsIfc::Watch> object)
    : CPlayable(window), m_owned(false), m_object(std::move(object)) {
    m_type = PROXY;
    if (m_object != nullptr) m_animation = m_object->lendAnimation();
}

CProxyPlayable::~CProxyPlayable() {
    endAllLoans();
    dropOwned();
}

void CProxyPlayable::dropOwned() {
    // The pointer is taken out and the handle cleared before the delete, so the proxy no longer
    // points at the animation while it is destroyed.
    CAnimo* owned = m_owned ? m_animation.get() : nullptr;
    m_owned = false;
    m_animation.reset();
    delete owned;
}

CAnimo* CProxyPlayable::getAnimation() {
    if (m_object != nullptr) {
        if (!m_object->alive()) {
            // The object is gone: nothing it lent is touched again.
            m_object.reset();
            m_animation.reset();
        } else if (!m_animation) {
            // The object took another animation in place of the one it lent.
            m_animation = m_object->lendAnimation();
        }
    }
    return m_animation.get();
}

void CProxyPlayable::substAnimation(CAnimo* animation) {
    dropOwned();
    // With null the watch must go too, or getAnimation would borrow the object's animation again.
    // With another animation the watch stays, and the object's own one is lent again once the
    // substitute is gone.
    if (animation == nullptr) m_object.reset();
    m_animation.reset(animation);
}

void CProxyPlayable::play() {
    CLentHandle<CPlayable> self(this);
    notify(STARTED);
    // An observer told of the start may have deleted this proxy, so no member is read before this
    // check.
    if (!self) return;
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
    CLentHandle<CPlayable> self(this);
    animation->stop(notifyFinished);
    if (!self) return;
    // The animation is asked for again, since the stop may have ended the loan or replaced it.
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
    // Only a finish of the animation held now counts; one from an animation since replaced is
    // ignored.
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
