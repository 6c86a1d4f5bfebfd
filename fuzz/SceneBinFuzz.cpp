// A container's object file (its name + ".bin"): any bytes must read into a
// fresh scene up to the first entry that nothing builds or whose stream
// fails, never more entries than the bytes can hold, and the scene must then
// unload its objects without a fault or a leak. The bytes are read from
// memory; only an IMAGE or an ANIMO opens a file (see below). Besides the script layer's types, the
// BUTTON, DIALOG, EDITBOX, TIMER, PATH, SCROLL, PATTERN, CANVAS,
// CANVASOBSERVER, FONT, TEXT, FILTER, STATICFILTER and SEQUENCE are read
// (their forms hold names, numbers and texts and load no file: a DIALOG's
// form is its head alone and it starts with an empty panel, a CANVAS makes a
// canvas of the size read, held to what a canvas can be, a FONT's fonts stay
// empty, a SEQUENCE's file is read only at an initialisation, which never
// comes here, a TEXT lays its text out with the FONT read before it, a
// PATTERN's grid starts empty); a TIMER and a FILTER's effect register with
// the window's timers, which a pass of the timer list after the unload
// clears again. An EDITBOX builds its box in the shared scene unit with the
// FONT read before it; after the unload the unit must list no box.
//
// An IMAGE reads the picture and an ANIMO the animation its stored file
// name names, as a game read from its binary form does: the input runs with
// the target's scratch folder as the current folder, which holds one small
// picture (pic.img) and one small animation (walk.ann). Names that could
// leave that folder (a ".." or a drive's ':' anywhere in the input) stop
// the reading at the first IMAGE or ANIMO, so nothing outside the scratch
// folder is ever opened.
//
// Flags (added unless the command line sets it):
// -entropic_feature_frequency_threshold=8: the pictures' reading brings a
// few thousand features more, and with the default threshold libFuzzer's
// bookkeeping of rare features took about half of the time.
#include "core/CFile_Stream.h"
#include "core/CXArchive.h"
#include "fuzz/DefaultFlags.h"
#include "fuzz/GameAssets.h"
#include "fuzz/ScratchFolder.h"
#include "objects/graphic/CMC_Animo.h"
#include "objects/graphic/CMC_Canvas.h"
#include "objects/graphic/CMC_CanvasObserver.h"
#include "objects/graphic/CMC_Filter.h"
#include "objects/graphic/CMC_Font.h"
#include "objects/graphic/CMC_Image.h"
#include "objects/graphic/CMC_Path.h"
#include "objects/graphic/CMC_Pattern.h"
#include "objects/graphic/CMC_Scroll.h"
#include "objects/graphic/CMC_StaticFilter.h"
#include "objects/graphic/CMC_Text.h"
#include "objects/graphic/CMC_Timer.h"
#include "controls/CEditBox6Maker.h"
#include "objects/interactive/CMC_Button.h"
#include "objects/interactive/CMC_Dialog.h"
#include "objects/interactive/CMC_EditBox.h"
#include "objects/interactive/CMC_Sequence.h"
#include "script/CMC_Behaviour.h"
#include "script/CMC_ObjectMakers.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_Scene.h"
#include "script/CMC_SceneBinary.h"
#include "script/CMC_ScriptTypes.h"
#include "shell/CApplication.h"
#include "shell/CResourcesManager.h"
#include "shell/CUnit6.h"
#include "shell/CWindow.h"
#include "shell/CXTimer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

constexpr int kImageType = 2008;
CWindow* g_window = nullptr;
fuzz::ScratchFolder* g_folder = nullptr;
// Whether this input may build IMAGEs and ANIMOs (its names stay in the scratch folder).
bool g_filesAllowed = false;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::DefaultFlags::add(argc, argv, {"-entropic_feature_frequency_threshold=8"});
    CMC_ScriptTypes::registerAll();
    CMC_ObjectMakers::registerMaker(CMC_Button::TYPE,
                                    [](CMC_ObjectsContainer* owner) -> CMC_Object* { return new CMC_Button(owner); });
    CMC_ObjectMakers::registerMaker(CMC_Dialog::TYPE,
                                    [](CMC_ObjectsContainer* owner) -> CMC_Object* { return new CMC_Dialog(owner); });
    CMC_ObjectMakers::registerMaker(CMC_Font::TYPE,
                                    [](CMC_ObjectsContainer* owner) -> CMC_Object* { return new CMC_Font(owner); });
    CMC_ObjectMakers::registerMaker(CMC_Text::TYPE,
                                    [](CMC_ObjectsContainer* owner) -> CMC_Object* { return new CMC_Text(owner); });
    CMC_ObjectMakers::registerMaker(CMC_Timer::TYPE,
                                    [](CMC_ObjectsContainer* owner) -> CMC_Object* { return new CMC_Timer(owner); });
    CMC_ObjectMakers::registerMaker(CMC_Path::TYPE,
                                    [](CMC_ObjectsContainer* owner) -> CMC_Object* { return new CMC_Path(owner); });
    CMC_ObjectMakers::registerMaker(CMC_Scroll::TYPE,
                                    [](CMC_ObjectsContainer* owner) -> CMC_Object* { return new CMC_Scroll(owner); });
    CMC_ObjectMakers::registerMaker(CMC_Pattern::TYPE,
                                    [](CMC_ObjectsContainer* owner) -> CMC_Object* { return new CMC_Pattern(owner); });
    CMC_ObjectMakers::registerMaker(CMC_Filter::TYPE,
                                    [](CMC_ObjectsContainer* owner) -> CMC_Object* { return new CMC_Filter(owner); });
    CMC_ObjectMakers::registerMaker(CMC_StaticFilter::TYPE,
                                    [](CMC_ObjectsContainer* owner) -> CMC_Object* { return new CMC_StaticFilter(owner); });
    CMC_ObjectMakers::registerMaker(CMC_Sequence::TYPE,
                                    [](CMC_ObjectsContainer* owner) -> CMC_Object* { return new CMC_Sequence(owner); });
    CMC_ObjectMakers::registerMaker(CMC_EditBox::TYPE,
                                    [](CMC_ObjectsContainer* owner) -> CMC_Object* { return new CMC_EditBox(owner); });
    CApplication::setEditBoxMaker(&CEditBox6Maker::instance());
    CMC_ObjectMakers::registerMaker(CMC_Canvas::TYPE, [](CMC_ObjectsContainer* owner) -> CMC_Object* {
        auto* canvas = new CMC_Canvas(owner, static_cast<CCanvas*>(nullptr));
        canvas->setScene(owner);
        return canvas;
    });
    CMC_ObjectMakers::registerMaker(CMC_CanvasObserver::TYPE,
                                    [](CMC_ObjectsContainer* owner) -> CMC_Object* { return new CMC_CanvasObserver(owner); });
    CMC_ObjectMakers::registerMaker(kImageType, [](CMC_ObjectsContainer* owner) -> CMC_Object* {
        return g_filesAllowed ? new CMC_Image(owner) : nullptr;
    });
    CMC_ObjectMakers::registerMaker(CMC_ObjectTypes::ANIMO, [](CMC_ObjectsContainer* owner) -> CMC_Object* {
        return g_filesAllowed ? new CMC_Animo(owner) : nullptr;
    });
    g_folder = new fuzz::ScratchFolder("SceneBinFuzz");
    std::ofstream(g_folder->path() / "pic.img", std::ios::binary) << fuzz::GameAssets::picture(4, 3, 2, 1, 0x1000);
    std::ofstream(g_folder->path() / "walk.ann", std::ios::binary) << fuzz::GameAssets::animation(3, 1, 2, 0x2000);
    g_folder->inside([] { g_window = new CWindow(nullptr, CXString(g_folder->path().c_str())); });
    CWindow::setCDPath(CWindow::rootPath);
    std::atexit([] {
        delete g_window;
        delete g_folder;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string_view text(bytes);
    g_filesAllowed = text.find("..") == std::string_view::npos && text.find(':') == std::string_view::npos;
    CFile_Stream file(bytes.data(), static_cast<int>(bytes.size()));
    CXArchive archive(&file, false);
    auto* scene = new CMC_Scene(g_window, CMC_ObjectTypes::SCENE);
    scene->setName(CXString("S"));
    int read = 0;
    g_folder->inside([&] { read = CMC_SceneBinary::readObjects(scene, &archive); });
    // The three folder texts and the count, then per entry its type number and a head at least.
    if (read < 0 || (read > 0 && static_cast<std::size_t>(read) * (4 + CMC_SceneBinary::MIN_HEAD_BYTES) + 16 > size))
        std::abort();
    scene->unload();
    delete scene;
    // Objects replaced under their names while reading went to the frame trash: a frame step empties it.
    CMC_Behaviour::flushTrash();
    // Every box went with its EDITBOX, every picture and animation with the last object showing it.
    if (CUnit6* unit = CMC_Scene::getDefUnit(); unit != nullptr && !unit->getEditBoxes().empty()) std::abort();
    if (CUnit6* unit = CMC_Scene::getDefUnit(); unit != nullptr && unit->getResourcesManager() != nullptr &&
                                                unit->getResourcesManager()->getSize() != 0)
        std::abort();
    // The timers of the TIMERs read were taken off the list; the pass deletes them.
    g_window->GetTimerInterface()->domodal();
    return 0;
}
