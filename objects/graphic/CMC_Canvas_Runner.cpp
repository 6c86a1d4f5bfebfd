/*
 * Carries out CANVAS's script methods. run checks the target and the number and passes living
 * canvases to runCanvas. There ADD, CAPTURE, SETASBUTTON and RECREATE go through the CMC_Canvas
 * object, because they touch its members, flags or the canvas itself, while most others act
 * directly on the CCanvas. saveCopy takes its picture and runner as arguments, so that
 * CANVASOBSERVER's SAVE can share it.
 */
#include "objects/graphic/CMC_Canvas_Runner.h"

#include "core/CWholeFileWriter.h"
#include "graphics/CCanvas.h"
#include "graphics/CRefreshScreen.h"
#include "objects/graphic/CMC_Canvas.h"
#include "objects/graphic/CMC_GraphicMethods.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_Variable.h"
#include "script/CMC_VariableFactory.h"
#include "shell/CPath.h"

#include <cmath>
#include <memory>

namespace {

using M = CMC_GraphicMethods;

// These numbers must agree with the method constants used in runCanvas, and ADD and RECREATE must
// stay the lowest and highest for the range test in run.
constexpr CMC_Runner::MethodName kNames[] = {
    {"ADD", 1},           {"REMOVE", 2},        {"SHOW", 3},          {"HIDE", 4},
    {"SETPRIORITY", 5},   {"SETPOSITION", 6},   {"MOVE", 7},          {"CLEAR", 8},
    {"CAPTURE", 9},       {"SETOPACITY", 10},   {"SETASBUTTON", 11},  {"ERASE", 12},
    {"DRAW", 13},         {"SAVE", 14},         {"GETPOSITIONX", 15}, {"GETPOSITIONY", 16},
    {"GETWIDTH", 17},     {"GETHEIGHT", 18},    {"GETNUMVISIBLEPIXELS", 19}, {"RECREATE", 20},
};

// The largest width or height, in pixels, of a picture that saveCopy writes.
constexpr int kMaxSavedSide = 16384;

CMC_Variable* integer(int value) { return CMC_VariableFactory::pooledInteger(value); }

} // namespace

void CMC_Canvas_Runner::prepareMthHashSet() {
    CMC_Runner::prepareMthHashSet();
    registerMethods(kNames);
}

bool CMC_Canvas_Runner::registerWithFactory() {
    return CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pCanvasRunner,
                                             CMC_RunnerFactory::make<CMC_Canvas_Runner>);
}

CMC_Result CMC_Canvas_Runner::run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                                  CXVector* parameters) {
    auto* object = dynamic_cast<CMC_Canvas*>(target);
    if (object == nullptr || container == nullptr || method < ADD || method > RECREATE)
        return CMC_Runner::run(method, target, container, parameters);
    CCanvas* canvas = object->getCanvas();
    // This holds for RECREATE too: once done has dropped the canvas, a script cannot bring it
    // back.
    if (canvas == nullptr) return nullptr;
    return runCanvas(method, object, canvas, container, parameters);
}

// Reads the file name, two scale factors and a crop rectangle from the arguments, then crops
// before it scales. A refused argument ends the call without an answer to the script.
void CMC_Canvas_Runner::saveCopy(CGraphicsObject* picture, CMC_Runner* runner, CMC_ObjectsContainer* container,
                                 CXVector* parameters) {
    if (picture == nullptr || container == nullptr) return;
    const int count = M::count(parameters);
    const double sx = count > 1 ? M::doubleArg(runner, parameters, 1) : 1.0;
    const double sy = count > 2 ? M::doubleArg(runner, parameters, 2) : 1.0;
    // Zero, negative, infinite and NaN factors all end the call here, before a path is resolved or
    // pixels are copied.
    if (!std::isfinite(sx) || !std::isfinite(sy) || !(sx > 0.0) || !(sy > 0.0)) return;
    CXRect rect(0, 0, 0, 0);
    if (count > 3)
        rect = CXRect(M::intArg(runner, parameters, 3), M::intArg(runner, parameters, 4),
                      M::intArg(runner, parameters, 5), M::intArg(runner, parameters, 6));
    CXString path;
    // Script-named files stay inside the game's folders and off the engine's own files.
    if (!CPath::resolveGameWriteName(container->getWindow(), M::textArg(runner, parameters, 0), &path)) return;
    auto copy = std::make_unique<CGraphicsObject>(container->getWindow());
    // Cropping and scaling work on this copy, so the picture on show keeps its size and pixels.
    copy->Copy(picture);
    if (copy->GetDataPtr() == nullptr) return;
    // A rectangle without width or height, such as the default, means the whole picture. The
    // differences are taken in 64 bits because script values can be far apart: 2000000000 minus
    // -2000000000 does not fit an int.
    if (int64_t{rect.right} - rect.left != 0 && int64_t{rect.bottom} - rect.top != 0) copy->crop(rect);
    if (sx != 1.0 || sy != 1.0) {
        // The new size is worked out before Scale has to make it. A side of 3 scaled by 0.25 gives
        // 0.75, cut to 0, and is refused; 800 by 600 at 0.5 gives 400 by 300. Using doubles keeps
        // a huge factor from overflowing.
        const double width = std::trunc(copy->Width() * sx), height = std::trunc(copy->Height() * sy);
        if (width < 1.0 || height < 1.0 || width > kMaxSavedSide || height > kMaxSavedSide) return;
        copy->Scale(sx, sy);
    }
    // This second test covers pictures that were not scaled, and the size that Scale or crop
    // really left.
    if (copy->Width() < 1 || copy->Height() < 1 || copy->Width() > kMaxSavedSide || copy->Height() > kMaxSavedSide)
        return;
    CWholeFileWriter file(path);
    // The file is committed only when Save answers 0; after any other answer the writer goes out
    // of scope uncommitted.
    if (copy->Save(&file, COMPRESSION_NONE) == 0) file.commit();
}

int CMC_Canvas_Runner::visiblePixels(CCanvas* canvas) {
    CGraphicsObject* base = canvas != nullptr ? canvas->getBaseLayer() : nullptr;
    // The loop below reads one alpha byte per pixel, so it needs uncompressed data. Only the
    // background layer is looked at: children not yet captured do not count, and a canvas without
    // that layer or its alpha answers 0.
    const char* alpha = base != nullptr && base->GetCompression() == COMPRESSION_NONE ? base->GetChannelAlpha() : nullptr;
    if (alpha == nullptr) return 0;
    const int64_t pixels = int64_t{base->Width()} * base->Height();
    int count = 0;
    // Any alpha but 0 counts as visible, so a pixel at 1 weighs as much as one at 255.
    for (int64_t i = 0; i < pixels; ++i) count += alpha[i] != 0 ? 1 : 0;
    return count;
}

CMC_Variable* CMC_Canvas_Runner::runCanvas(int method, CMC_Canvas* object, CCanvas* canvas,
                                           CMC_ObjectsContainer* container, CXVector* parameters) {
    auto number = [this, parameters](int i) { return M::intArg(this, parameters, i); };
    auto named = [this, parameters, container](int i) {
        return container->getGraphicsObject(M::textArg(this, parameters, i));
    };
    switch (method) {
        // The priority defaults to 0 here, unlike the 1000 of CANVASOBSERVER's ADD.
        case ADD: object->add(M::textArg(this, parameters, 0), M::count(parameters) > 1 ? number(1) : 0); return nullptr;
        case REMOVE: canvas->remove(named(0)); return nullptr;
        case SHOW: canvas->Visible(true); return nullptr;
        case HIDE: canvas->Visible(false); return nullptr;
        case SETPRIORITY:
            if (CRefreshScreen* screen = M::screenOf(container)) screen->SetPriority(canvas, number(0));
            canvas->Invalidate();
            return nullptr;
        case SETPOSITION:
            // Invalidated on both sides of the move, so that the area the canvas leaves is
            // repainted as well as the one it arrives at.
            canvas->Invalidate();
            canvas->setPosition(number(0), number(1));
            canvas->Invalidate();
            return nullptr;
        case MOVE: canvas->Move(number(0), number(1)); return nullptr;
        case CLEAR:
            // This empties the canvas, not the object's member list, so RECREATE can still offer
            // those members to the next canvas.
            canvas->removeAll();
            canvas->clear(true);
            canvas->Invalidate();
            return nullptr;
        // Called without an argument, CAPTURE also finishes and discards the members.
        case CAPTURE: object->capture(M::count(parameters) > 0 ? M::boolArg(this, parameters, 0) : true); return nullptr;
        // Only the low eight bits are kept: 255 stays 255, 256 becomes 0, 300 becomes 44 and -1
        // becomes 255.
        case SETOPACITY: canvas->SetOpacity(static_cast<uint8_t>(number(0) & 0xFF)); return nullptr;
        case SETASBUTTON:
            object->setAsButton(M::boolArg(this, parameters, 0), M::count(parameters) > 1 ? M::boolArg(this, parameters, 1) : true);
            return nullptr;
        case ERASE: canvas->erase(named(0), number(1), number(2)); return nullptr;
        case DRAW: {
            CGraphicsObject* graphic = named(0);
            if (graphic != nullptr) canvas->draw(graphic->getDrawn(), number(1), number(2));
            return nullptr;
        }
        case SAVE: saveCopy(canvas, this, container, parameters); return nullptr;
        case GETPOSITIONX: return integer(canvas->GetPosition().x);
        case GETPOSITIONY: return integer(canvas->GetPosition().y);
        case GETWIDTH: return integer(canvas->Width());
        case GETHEIGHT: return integer(canvas->Height());
        case GETNUMVISIBLEPIXELS: return integer(visiblePixels(canvas));
        case RECREATE:
            // The arguments are width, height, alpha, background, priority and keepEmpty. create
            // deletes the canvas that the local pointer still names, so nothing after this call
            // may use it.
            object->create(CXSize(number(0), number(1)), M::boolArg(this, parameters, 2), M::boolArg(this, parameters, 3),
                           number(4), M::boolArg(this, parameters, 5));
            return nullptr;
        default: return nullptr;
    }
}
