/*
 * Ties one movie player to a script object and to the refresh screen. The constructor reads the
 * definition, makes the player, puts it on the screen and starts listening to it; the player's
 * callbacks then come back as script events, each fired only when its flag is set. After done the
 * player still exists but is silent, off the screen and no longer handed out.
 */
#include "objects/interactive/CMC_Movie.h"

#include "graphics/CRefreshScreen.h"
#include "media/CMoviePlayer.h"
#include "objects/graphic/CMC_GraphicMethods.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMElement.h"

namespace {

// Indexes of the event flags (the order of the event list).
enum EventIndex { STARTED = 3, FINISHED = 4, FRAME_UPDATED = 5 };

} // namespace

CMC_Movie::CMC_Movie(CMC_ObjectsContainer* container, CMElement* element) : CMC_Object(container, element, TYPE) {
    CWindow* window = container != nullptr ? container->getWindow() : nullptr;
    CXString fileName;
    int priority = 0;
    CXPoint position(0, 0);
    if (element != nullptr) {
        fileName = element->getPropertyValue(CXString("FILENAME"));
        priority = element->getPropertyIntValue(CXString("PRIORITY"));
        position = element->getPropertyPointValue(CXString("POSITION"));
    }
    // Without a FILENAME the player starts empty, and a script can give it a movie later with
    // LOAD.
    m_player = fileName.IsString() ? std::make_unique<CMoviePlayer>(window, fileName) : std::make_unique<CMoviePlayer>(window);
    CRefreshScreen* screen = CMC_GraphicMethods::windowScreen(window);
    if (priority >= 0 && screen != nullptr) screen->put(m_player.get(), priority);
    m_player->addNotifier(this);
    m_player->SetPosition(position);
    initializeBehaviours(container, element);
}

CMC_Movie::~CMC_Movie() {
    // Listening ends before the player is deleted, so that stopping it cannot call back into an
    // object being destroyed.
    stopObserving();
    m_player.reset();
}

bool CMC_Movie::done(bool flag) {
    // The common part runs while m_finished is still false, so an "ONDONE" handler can still reach
    // the player through getPlayer. A second done repeats this part but not the block below.
    const bool result = CMC_Object::done(flag);
    if (!m_finished) {
        m_finished = true;
        stopObserving();
        if (m_player) {
            m_player->stop(false);
            m_player->Invalidate();
            CRefreshScreen* screen = CMC_GraphicMethods::windowScreen(m_player->getWindow());
            if (screen != nullptr) *screen >> m_player.get();
        }
    }
    return result;
}

CXString** CMC_Movie::getBehavioursList() {
    // The order is fixed, because EventIndex counts into this list from 0: "ONINIT" is 0 and
    // "ONSTARTED" is 3. A name inserted before the last three would make the callbacks test the
    // wrong flags.
    return newEventList({"ONINIT", "ONDONE", "ONSIGNAL", "ONSTARTED", "ONFINISHED", "ONFRAMEUPDATED"});
}

CMoviePlayer* CMC_Movie::getPlayer() { return m_finished ? nullptr : m_player.get(); }

bool CMC_Movie::onPlayableStarted(CPlayable*) {
    if (getEventFlag(STARTED)) onSignal(CXString("ONSTARTED"));
    return false;
}

bool CMC_Movie::onPlayableTick(CPlayable*) {
    if (getEventFlag(FRAME_UPDATED)) onSignal(CXString("ONFRAMEUPDATED"));
    return false;
}

bool CMC_Movie::onPlayableFinished(CPlayable*) {
    if (getEventFlag(FINISHED)) onSignal(CXString("ONFINISHED"));
    return false;
}
