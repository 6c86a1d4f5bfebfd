#include "objects/interactive/CMC_InteractiveTypes.h"

#include "objects/interactive/CMC_Button.h"
#include "objects/interactive/CMC_Button_Runner.h"
#include "objects/interactive/CMC_Dialog.h"
#include "objects/interactive/CMC_Dialog_Runner.h"
#include "objects/interactive/CMC_EditBox.h"
#include "objects/interactive/CMC_EditBox_Runner.h"
#include "objects/interactive/CMC_Internet_Runner.h"
#include "objects/interactive/CMC_Joystick.h"
#include "objects/interactive/CMC_Joystick_Runner.h"
#include "objects/interactive/CMC_Keyboard.h"
#include "objects/interactive/CMC_Keyboard_Runner.h"
#include "objects/interactive/CMC_Mouse.h"
#include "objects/interactive/CMC_MouseClipper.h"
#include "objects/interactive/CMC_Mouse_Runner.h"
#include "objects/interactive/CMC_Movie.h"
#include "objects/interactive/CMC_Movie_Runner.h"
#include "objects/interactive/CMC_NetClient.h"
#include "objects/interactive/CMC_NetClient_Runner.h"
#include "objects/interactive/CMC_NetServer.h"
#include "objects/interactive/CMC_NetServer_Runner.h"
#include "objects/interactive/CMC_Sequence.h"
#include "objects/interactive/CMC_Sequence_Runner.h"
#include "objects/graphic/CMC_GraphicTypes.h"
#include "graphics/CPlayable.h"
#include "controls/CEditBox6Maker.h"
#include "net/CTandrelWEBInstaller.h"
#include "script/CMC_ObjectMakers.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_Scene.h"
#include "script/CMC_System.h"
#include "shell/CApplication.h"
#include "shell/CWindow.h"

namespace {

CMC_Object* makeKeyboard(CMC_ObjectsContainer* owner, CMElement* element) { return new CMC_Keyboard(owner, element); }

// An empty KEYBOARD that its stored form then fills.
CMC_Object* makeStoredKeyboard(CMC_ObjectsContainer* owner) { return new CMC_Keyboard(owner); }

// A JOYSTICK has no stored form: the binary scene reader never makes one, and a scene holding one is not stored.
CMC_Object* makeJoystick(CMC_ObjectsContainer* owner, CMElement* element) { return new CMC_Joystick(owner, element); }

CMC_Object* makeMouse(CMC_ObjectsContainer* owner, CMElement* element) { return new CMC_Mouse(owner, element); }

CMC_Object* makeButton(CMC_ObjectsContainer* owner, CMElement* element) { return new CMC_Button(owner, element); }

// An empty BUTTON that its stored form then fills (CREATE makes one too).
CMC_Object* makeStoredButton(CMC_ObjectsContainer* owner) { return new CMC_Button(owner); }

// The scene's CREATEOBJECT "BUTTON".
CMC_Object* makeSceneButton(CMC_Scene* scene, const CXString& name) { return CMC_Button::createForScene(scene, name); }

CMC_Object* makeDialog(CMC_ObjectsContainer* owner, CMElement* element) { return new CMC_Dialog(owner, element); }

// A DIALOG with an empty engine dialog that its stored head then names and binds.
CMC_Object* makeStoredDialog(CMC_ObjectsContainer* owner) { return new CMC_Dialog(owner); }

// An empty MOUSE that its stored form then fills.
CMC_Object* makeStoredMouse(CMC_ObjectsContainer* owner) { return new CMC_Mouse(owner); }

// The script application a network object of the container acts for (null outside a game's tree).
CMC_Application* applicationOf(CMC_ObjectsContainer* owner) {
    auto* scene = dynamic_cast<CMC_Scene*>(owner);
    return scene != nullptr ? scene->getMCApplication() : nullptr;
}

// A stopped NETSERVER over the container's window that its stored head then names and binds.
CMC_Object* makeStoredNetServer(CMC_ObjectsContainer* owner) {
    return new CMC_NetServer(owner != nullptr ? owner->getWindow() : nullptr, applicationOf(owner));
}

// An unconnected NETCLIENT over the container's window that its stored head then names and binds.
CMC_Object* makeStoredNetClient(CMC_ObjectsContainer* owner) {
    return new CMC_NetClient(owner != nullptr ? owner->getWindow() : nullptr, applicationOf(owner));
}

CMC_Object* makeEditBox(CMC_ObjectsContainer* owner, CMElement* element) { return new CMC_EditBox(owner, element); }

// An empty EDITBOX that its stored form then fills.
CMC_Object* makeStoredEditBox(CMC_ObjectsContainer* owner) { return new CMC_EditBox(owner); }

CMC_Object* makeSequence(CMC_ObjectsContainer* owner, CMElement* element) { return new CMC_Sequence(owner, element); }

// An empty SEQUENCE that its stored form then fills.
CMC_Object* makeStoredSequence(CMC_ObjectsContainer* owner) { return new CMC_Sequence(owner); }

// The scene's test for GETPLAYINGSEQ: the SEQUENCE's tree (loaded when needed) plays, paused or not.
bool isSequencePlaying(CMC_Object* object) {
    auto* sequence = dynamic_cast<CMC_Sequence*>(object);
    CPlayable* tree = sequence != nullptr ? sequence->getSequence() : nullptr;
    return tree != nullptr && tree->isPlaying();
}

// The scene's hook for RESUMESEQONLY: a paused tree (loaded when needed) resumes.
void resumePausedSequence(CMC_Object* object) {
    auto* sequence = dynamic_cast<CMC_Sequence*>(object);
    CPlayable* tree = sequence != nullptr ? sequence->getSequence() : nullptr;
    if (tree != nullptr && tree->isPaused()) tree->resume();
}

// MOVIE has no stored form: scenes holding one are not stored in binary.
CMC_Object* makeMovie(CMC_ObjectsContainer* owner, CMElement* element) { return new CMC_Movie(owner, element); }

} // namespace

void CMC_InteractiveTypes::registerAll() {
    CMC_GraphicTypes::registerAll();
    CMC_NetServer_Runner::registerWithFactory();
    CMC_ObjectMakers::registerMaker(CMC_NetServer::TYPE, makeStoredNetServer);
    CMC_NetClient_Runner::registerWithFactory();
    CMC_ObjectMakers::registerMaker(CMC_NetClient::TYPE, makeStoredNetClient);
    CMC_Internet_Runner::registerWithFactory();
    CMC_Internet_Runner::registerCreator();
    CMC_ObjectsContainer::registerCreator(CXString("KEYBOARD"), makeKeyboard);
    CMC_Keyboard_Runner::registerWithFactory();
    CMC_ObjectMakers::registerMaker(CMC_Keyboard::TYPE, makeStoredKeyboard);
    CMC_ObjectsContainer::registerCreator(CXString("MOUSE"), makeMouse);
    CMC_Mouse_Runner::registerWithFactory();
    CMC_ObjectMakers::registerMaker(CMC_Mouse::TYPE, makeStoredMouse);
    CWindow::setMouseClipper(CMC_MouseClipper::instance());
    CMC_ObjectsContainer::registerCreator(CXString("BUTTON"), makeButton);
    CMC_Button_Runner::registerWithFactory();
    CMC_ObjectMakers::registerMaker(CMC_Button::TYPE, makeStoredButton);
    CMC_Scene::registerObjectMaker(CXString("BUTTON"), makeSceneButton);
    CMC_ObjectsContainer::registerCreator(CXString("DIALOG"), makeDialog);
    CMC_Dialog_Runner::registerWithFactory();
    CMC_ObjectMakers::registerMaker(CMC_Dialog::TYPE, makeStoredDialog);
    CMC_ObjectsContainer::registerCreator(CXString("EDITBOX"), makeEditBox);
    CMC_EditBox_Runner::registerWithFactory();
    CMC_ObjectMakers::registerMaker(CMC_EditBox::TYPE, makeStoredEditBox);
    CApplication::setEditBoxMaker(&CEditBox6Maker::instance());
    CMC_ObjectsContainer::registerCreator(CXString("SEQUENCE"), makeSequence);
    CMC_Sequence_Runner::registerWithFactory();
    CMC_ObjectMakers::registerMaker(CMC_Sequence::TYPE, makeStoredSequence);
    CMC_Scene::setPlayingTest(CMC_Sequence::TYPE, isSequencePlaying);
    CMC_Scene::setResumeHook(CMC_Sequence::TYPE, resumePausedSequence);
    CMC_ObjectsContainer::registerCreator(CXString("MOVIE"), makeMovie);
    CMC_Movie_Runner::registerWithFactory();
    CMC_ObjectsContainer::registerCreator(CXString("JOYSTICK"), makeJoystick);
    CMC_Joystick_Runner::registerWithFactory();
    CMC_System::setWebInstaller(&CTandrelWEBInstaller::instance());
}
