/*
 * Connects the media classes to the application, the image loader and the element creator, which
 * reach them through one static maker or plain functions. install must run before those users ask
 * for anything. Sound managers and held music players share one mixer, counted in s_mixerUsers:
 * making either adds a user, and deleting it takes one away.
 */
#include "media/CMediaSetup.h"

#include "graphics/CImageFile.h"
#include "media/CAnimationManager.h"
#include "media/CAnimo.h"
#include "media/CMElementCreator.h"
#include "media/CMusicPlayer.h"
#include "media/CSequencedPlayable.h"
#include "media/CRandomPlayable.h"
#include "media/CSound4.h"
#include "media/CSoundCodec.h"
#include "media/CSoundCodec_ADPCM.h"
#include "media/CSoundManager.h"
#include "media/CSndStream.h"
#include "shell/CApplication.h"

// The window's music player made here: the mixer its stream plays on stays while it lives (its stream is
// deleted, and its refill timer stopped, before the mixer can go).
class CMediaSetup::HeldMusicPlayer : public CMusicPlayer {
public:
    explicit HeldMusicPlayer(CWindow* window) : CMusicPlayer(window) { holdMixer(window); }
    ~HeldMusicPlayer() override {
        // This body runs before the base destructor, so playing must end here, ahead of the
        // release that may delete the mixer.
        stop();
        releaseMixer();
    }
};

CMediaSetup CMediaSetup::s_maker;
int CMediaSetup::s_mixerUsers = 0;

void CMediaSetup::install() {
    CApplication::setMediaManagersMaker(&s_maker);
    CImageFile::setAnimationMaker(&makeAnimation);
    CMElementCreator::setSequenceMaker(&makeSequence);
}

CPlayable* CMediaSetup::makeSequence(CWindow* window, CMElement* element) { return new CSequencedPlayable(window, element); }

CGraphicsObject* CMediaSetup::makeAnimation(CWindow* window, const CXString& name) { return new CAnimo(window, name); }

void CMediaSetup::holdMixer(CWindow* window) {
    CSound4::CreateDirectSoundInterface(window);
    ++s_mixerUsers;
}

void CMediaSetup::releaseMixer() {
    // Each holdMixer needs exactly one releaseMixer. With a sound manager and a music player the
    // count is 2; the first release leaves 1 and the mixer stays, the second deletes it.
    if (--s_mixerUsers == 0) CSound4::DestroySoundBuffer();
}

CAnimationManager* CMediaSetup::makeAnimationManager(CWindow*) { return new CAnimationManager(); }

CSoundManager* CMediaSetup::makeSoundManager(CWindow* window) {
    // The mixer is there before the sound manager is constructed.
    holdMixer(window);
    return new CSoundManager(window);
}

CMusicPlayerIfc* CMediaSetup::makeMusicPlayer(CWindow* window) { return new HeldMusicPlayer(window); }

void CMediaSetup::destroy(CAnimationManager* manager) { delete manager; }

void CMediaSetup::destroy(CSoundManager* manager) {
    // A null manager held no mixer, so it must not lower the count.
    if (manager == nullptr) return;
    delete manager;
    releaseMixer();
}

void CMediaSetup::initCodecs() {
    CSoundCodec::init_codecs();
    CSoundCodec_ADPCM::initialize(nullptr);
}

void CMediaSetup::doneCodecs() {
    // The reverse of the order in initCodecs.
    CSoundCodec_ADPCM::done();
    CSoundCodec::done_codecs();
}

void CMediaSetup::step(CAnimationManager* manager) {
    if (manager != nullptr) manager->domodal();
}

void CMediaSetup::step(CSoundManager* manager) {
    if (manager != nullptr) manager->domodal();
    // Runs without a sound manager too, since music streams have wraps of their own to deliver.
    CSndStream::deliverAllLoops();
}

uint32_t CMediaSetup::msUntilDue(CAnimationManager* manager) {
    return manager != nullptr ? manager->msUntilDue() : CAnimationManager::NOT_DUE;
}

void CMediaSetup::pause(CAnimationManager* manager) {
    if (manager != nullptr) manager->pause();
}

void CMediaSetup::resume(CAnimationManager* manager, CMC_Groupped* group) {
    if (manager != nullptr) manager->resume(group);
}

void CMediaSetup::pause(CSoundManager* manager) {
    if (manager != nullptr) manager->pause();
}

void CMediaSetup::resume(CSoundManager* manager) {
    if (manager != nullptr) manager->resume();
}

CRandomPlayerIfc* CMediaSetup::makeRandomPlayer(CWindow* window, CUnit6* unit) { return new CRandomPlayable(window, unit); }
