/*
 * Finds ANIMO and SOUND objects by name for the sequence players and wraps each in a watch. The
 * watch keeps a handle to the script object, not to its media, and asks the object for the
 * animation or sound at each loan. A destroyed object therefore yields an empty loan instead of a
 * stale pointer.
 */
#include "objects/graphic/CMC_SequenceObjects.h"

#include "media/CAnimo6.h"
#include "media/CSound4.h"
#include "objects/graphic/CMC_Animo.h"
#include "objects/graphic/CMC_Sound.h"
#include "script/CMC_Application.h"
#include "script/CMC_ObjectHandle.h"
#include "script/CMC_Scene.h"
#include "shell/CApplication.h"
#include "shell/CWindow.h"

CMC_SequenceObjects CMC_SequenceObjects::s_instance;

namespace {

// A watch over one ANIMO or SOUND object through a handle that its destruction clears; what it lends is lent
// through the object, which ends those loans when it lets the animation or sound go.
class ObjectWatch : public CSequenceObjectsIfc::Watch {
public:
    explicit ObjectWatch(CMC_Object* object) : m_handle(object) {}

    bool alive() const override { return static_cast<bool>(m_handle); }

    CLentHandle<CAnimo> lendAnimation() const override {
        // A cleared handle gives null, the cast passes null on, and the loan comes out empty, so
        // callers need not ask alive first.
        auto* animo = dynamic_cast<CMC_Animo*>(m_handle.get());
        CAnimo* animation = animo != nullptr ? animo->getAnimo() : nullptr;
        return CLentHandle<CAnimo>(animation, animo);
    }

    CLentHandle<CSound4> lendSound() const override {
        auto* sound = dynamic_cast<CMC_Sound*>(m_handle.get());
        // The object is named as lender so that it can end the loan itself: CMC_Sound::letGo calls
        // endLoans with the same pointer.
        return CLentHandle<CSound4>(sound != nullptr ? sound->getSound() : nullptr, sound);
    }

private:
    CMC_ObjectHandle m_handle;
};

} // namespace

CMC_Object* CMC_SequenceObjects::find(CWindow* window, const CXString& name) {
    CApplication* application = window != nullptr ? window->GetApplicationInterface() : nullptr;
    CMC_Application* script = application != nullptr ? application->getMCApplicationIfc() : nullptr;
    // Two steps down are needed: the application's current scene is the episode, and the episode's
    // current scene is the one searched. A missing link gives null.
    CMC_Scene* episode = script != nullptr ? script->getCurrentScene() : nullptr;
    CMC_Scene* scene = episode != nullptr ? episode->getCurrentScene() : nullptr;
    return scene != nullptr ? scene->getObject(name) : nullptr;
}

std::unique_ptr<CSequenceObjectsIfc::Watch> CMC_SequenceObjects::watchAnimo(CWindow* window, const CXString& name) {
    auto* animo = dynamic_cast<CMC_Animo*>(find(window, name));
    // The animation is checked at this moment only; the object may let it go later, so a loan from
    // the watch can still be empty.
    if (animo == nullptr || animo->getAnimo() == nullptr) return nullptr;
    return std::make_unique<ObjectWatch>(animo);
}

std::unique_ptr<CSequenceObjectsIfc::Watch> CMC_SequenceObjects::watchSound(CWindow* window, const CXString& name) {
    auto* sound = dynamic_cast<CMC_Sound*>(find(window, name));
    if (sound == nullptr || sound->getSound() == nullptr) return nullptr;
    return std::make_unique<ObjectWatch>(sound);
}
