/*
 * Carries one unit through the scenes that use it: initialize attaches a scene, and done puts the
 * unit back into a detached state from which it can be attached again. The window is the route to
 * the screen, timers, music and input listeners, and calls without a window mostly do nothing. The
 * random player lives only between attaching and detaching, while the resources manager lasts as
 * long as the unit and is merely emptied by done. The remembered music name also outlives done,
 * which lets a track play on across scenes.
 */
#include "shell/CUnit6.h"

#include "core/CXString.h"
#include "shell/CApplication.h"
#include "shell/CDefinitionKeys.h"
#include "shell/CMediaManagersMaker.h"
#include "shell/CRandomPlayerIfc.h"
#include "shell/CResourcesManager.h"
#include "shell/CScreenIfc.h"
#include "shell/CUnitScene.h"
#include "shell/CWindow.h"
#include "shell/CXTimer.h"

#include "platform/FrameCapture.h"

#include <cstdint>
#include <string>

CUnit6::CUnit6(CWindow* window, const CXString& name)
    : m_window(window), m_name(name), m_resources(new CResourcesManager(window)) {
    CApplication* application = window != nullptr ? window->GetApplicationInterface() : nullptr;
    if (application != nullptr && application->getGeneralResourcesManager() != nullptr)
        application->getGeneralResourcesManager()->add(m_resources);
}

CUnit6::~CUnit6() {
    CXTimer::forgetTarget(this);
    // The dragged item and the caret hold this unit as their watcher. Letting go of both here
    // keeps an item destroyed later from calling a deleted unit.
    dropDragged();
    flushEditBoxes();
    setCursor(nullptr);
    // The listener bases leave the window's lists by themselves.
    delete m_randomPlayer;
    // Leaving the general manager, it hands up what holders outside the scene still use.
    delete m_resources;
}

void CUnit6::setTimer(int id, int period, bool onlyWhileActive) {
    if (m_window != nullptr) m_window->SetTimer(id, static_cast<uint32_t>(period), this, onlyWhileActive);
}

void CUnit6::killTimer(int id) {
    if (m_window != nullptr) m_window->KillTimer(id);
}

void CUnit6::initialize(CUnitScene* scene, CUnit6* unit) {
    // Scenes hand over the shared unit, which is this one, so the music name
    // survives a switch of scene.
    m_music = unit != nullptr ? unit->m_music : CXString();
    m_retCode = 0;
    m_scene = scene;
    m_initiallyUpdated = false;
    m_active = true;
    // Attaching twice without done leaves the earlier player here, so it is deleted before the
    // pointer is reused.
    delete m_randomPlayer;
    m_randomPlayer = nullptr;
    if (CMediaManagersMaker* media = CApplication::getMediaManagersMaker()) m_randomPlayer = media->makeRandomPlayer(m_window, this);
    if (m_randomPlayer != nullptr) m_randomPlayer->addNotifier(this);
    setBackground();
    if (m_window != nullptr) {
        m_window->removeKeyListener(this);  // registered once, also when attached twice without done
        m_window->registerKeyListener(this);
        m_window->registerMouseListener(this, 100000);
    }
}

CScreenIfc* CUnit6::getCanvas() const { return m_window != nullptr ? m_window->GetRefreshScreenInterface() : nullptr; }

void CUnit6::putOnCanvas(CScreenItem* item, CDefinitionKeys* definition) {
    CScreenIfc* canvas = getCanvas();
    if (item == nullptr || definition == nullptr || canvas == nullptr) return;
    if (!definition->definitionBool(CXString("TOCANVAS"))) return;
    // ALWAYSONTOP wins over PRIORITY: with PRIORITY 5 and the flag set, the item is queued at
    // 1000.
    const int priority = definition->definitionBool(CXString("ALWAYSONTOP")) ? 1000 : definition->definitionInt(CXString("PRIORITY"));
    canvas->putItem(item, priority);
}

void CUnit6::setBackground() {
    CScreenIfc* canvas = m_window != nullptr ? m_window->GetRefreshScreenInterface() : nullptr;
    if (canvas != nullptr) canvas->showBackground(m_background);
}

void CUnit6::done(CUnitScene* scene, CUnit6* /*unit*/) {
    // A late done from a scene already replaced is ignored, so it cannot tear down its successor.
    // A null scene detaches whichever one is attached.
    if (scene != nullptr && scene != m_scene) return;
    // Must come before the background is dropped and its name cleared, because the saved frame is
    // labelled with that name.
    if (m_scene != nullptr) saveEndingFrame();
    dropDragged();
    CScreenIfc* canvas = m_window != nullptr ? m_window->GetRefreshScreenInterface() : nullptr;
    if (canvas != nullptr) canvas->dropBackground();
    m_background = CXString();
    m_scene = nullptr;
    m_initiallyUpdated = false;
    m_active = false;
    delete m_randomPlayer;
    m_randomPlayer = nullptr;
    if (m_window != nullptr) {
        m_window->removeKeyListener(this);
        m_window->removeMouseListener(this);
    }
    m_resources->flush();
}

void CUnit6::saveEndingFrame() {
    // The test hook keeps the frame on screen as the scene ends, named after the scene's background.
    std::string label = m_background.IsString() ? m_background.str() : std::string("scene");
    const std::size_t dot = label.rfind('.');
    // Only the last extension is cut: "a.b.png" gives "a.b", while ".png" stays whole rather than
    // leaving an empty label.
    if (dot != std::string::npos && dot > 0) label.erase(dot);
    platform::FrameCapture::save(label);
}

void CUnit6::addRandomPlayable(CPlayable* playable, double frequency, int limit, CXString parameter) {
    if (m_randomPlayer != nullptr) m_randomPlayer->add(playable, frequency, limit, parameter);
}

void CUnit6::removeRandomPlayable(CPlayable* playable) {
    if (m_randomPlayer != nullptr) m_randomPlayer->remove(playable);
}

void CUnit6::onInitialUpdate() {
    m_initiallyUpdated = true;
    startMusic(nullptr, false);
}

void CUnit6::startMusic(const CXString* fileName, bool force) {
    if (!force && (m_scene == nullptr || !m_scene->shouldMusicBeStarted())) return;
    CXString name;
    if (fileName != nullptr) {
        name = *fileName;
    } else if (m_scene != nullptr) {
        name = m_scene->getMusicFilename();
    }
    if (!name.IsString()) return;
    bool playing = m_window != nullptr && m_window->isMusicPlaying();
    // The name alone is not enough, since m_music keeps its value after stopMusic: a stopped track
    // must start again when asked for by the same name. While "THEME.WAV" plays, asking for
    // "theme.wav" leaves it running, even with force.
    if (playing && name.equalsIgnoreCase(m_music)) return;
    m_music = name;
    if (m_window != nullptr) m_window->StartMusic(name, true);
}

void CUnit6::stopMusic() {
    if (m_window != nullptr) m_window->StopMusic();
}

CMElements* CUnit6::resolveObjects(CUnitScene* /*scene*/, CMElements* elements) { return elements; }
