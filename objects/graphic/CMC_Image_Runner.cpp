/*
 * Carries out the script methods of an IMAGE object. A method number passes through stages in run:
 * LOAD, SETRESETPOSITION and SETASBUTTON act on the object and need no picture; numbers outside
 * the table, and SETSCALEFACTOR, go to the base runner; after that a missing picture ends the call
 * without a value. What is left goes to the shared code in CMC_GraphicMethods when m_common holds
 * the number, otherwise to the switch in runImage. Most answers come back as pooled script
 * variables, while GETSLIDECOMPS and GETCOLORAT append theirs to a named ARRAY.
 */
#include "objects/graphic/CMC_Image_Runner.h"

#include "core/CWholeFileWriter.h"
#include "graphics/CImage.h"
#include "graphics/CRefreshScreen.h"
#include "objects/graphic/CMC_GraphicMethods.h"
#include "objects/graphic/CMC_Image.h"
#include "script/CMC_Array.h"
#include "script/CMC_Double.h"
#include "script/CMC_Integer.h"
#include "script/CMC_ObjectHandle.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_Scene.h"
#include "script/CMC_Variable.h"
#include "script/CMC_VariableFactory.h"
#include "shell/CPath.h"

#include <cmath>
#include <initializer_list>

namespace {

using M = CMC_GraphicMethods;

// Each number must equal the Method value of the same name, because run and runImage compare
// against the enum. The table also decides which numbers run treats as known: a method with a case
// in runImage but no row here would go to the base runner.
constexpr CMC_Runner::MethodName kNames[] = {
    {"SHOW", 1}, {"HIDE", 2}, {"SETPOSITION", 5}, {"MOVE", 6}, {"LOAD", 7}, {"CLEARCLIPPING", 8},
    {"SETCLIPPING", 9}, {"GETPOSITIONX", 15}, {"GETPOSITIONY", 16}, {"GETWIDTH", 17}, {"GETHEIGHT", 18},
    {"ISNEAR", 23}, {"ISINSIDE", 24}, {"MONITORCOLLISION", 26}, {"REMOVEMONITORCOLLISION", 27},
    {"SETSCALEFACTOR", 28}, {"SETPRIORITY", 32}, {"GETALPHA", 33}, {"GETPIXEL", 34}, {"MERGEALPHA", 36},
    {"INVALIDATE", 37}, {"GETCENTERX", 40}, {"GETCENTERY", 41}, {"ISVISIBLE", 48}, {"LINK", 49},
    {"SETASBUTTON", 50}, {"SETOPACITY", 51}, {"SAVE", 52}, {"SETANCHOR", 53}, {"FLIPH", 54}, {"FLIPV", 55},
    {"RESETFLIPS", 56}, {"DRAWONTO", 57}, {"RESETPOSITION", 58}, {"SETRESETPOSITION", 59}, {"ISAT", 63},
    {"GETOPACITY", 64}, {"GETSLIDECOMPS", 65}, {"GETCOLORAT", 66}, {"GETCOLORRAT", 67}, {"GETCOLORGAT", 68},
    {"GETCOLORBAT", 69}, {"MERGEALPHA2", 70}, {"REPLACECOLOR", 71}, {"GETPRIORITY", 72},
};

CMC_Variable* integer(int value) { return CMC_VariableFactory::pooledInteger(value); }
CMC_Variable* boolean(bool value) { return CMC_VariableFactory::pooledBool(value); }

// Appends the values to the ARRAY of that name, as DOUBLEs or INTEGERs; any other object, or none: nothing.
void appendTo(CMC_ObjectsContainer* container, const CXString& name, std::initializer_list<double> values,
              bool asDouble) {
    CMC_Object* found = container->getObject(name);
    if (found == nullptr || found->getType() != CMC_ObjectTypes::ARRAY) return;
    // The cast itself checks nothing; it relies on the type number tested just above.
    auto* array = static_cast<CMC_Array*>(found);
    CMC_ObjectHandle hold(array);
    for (double v : values) {
        // The array's change handling may have ended it.
        if (hold.get() == nullptr) return;
        if (asDouble) {
            CMC_Double* value = CMC_VariableFactory::allocDouble();
            // A failed allocation ends the loop, and the values added before it stay in the array.
            if (value == nullptr) return;
            value->setValue(v);
            array->add(value);
        } else {
            CMC_Integer* value = CMC_VariableFactory::allocInteger();
            if (value == nullptr) return;
            value->setValue(static_cast<int>(v));
            array->add(value);
        }
    }
}

// A coordinate plus a component truncated toward zero, kept inside the int range.
int offset(int at, double by) {
    // The sum is formed in double so that it cannot overflow: offset(10, -3.7) gives 10 - 3 = 7,
    // and offset(2000000000, 1e9) reaches 3000000000 and is cut to 2147483647.
    double sum = static_cast<double>(at) + std::trunc(by);
    // Converting NaN or an out-of-range double to int is undefined, so both are dealt with before
    // the cast. NaN needs its own test because it would pass the two comparisons below unchanged.
    if (!(sum == sum)) sum = at;  // not a number
    if (sum > 2147483647.0) sum = 2147483647.0;
    if (sum < -2147483648.0) sum = -2147483648.0;
    return static_cast<int>(sum);
}

} // namespace

// The shared methods are picked out of kNames once here, so run only has to search m_common.
CMC_Image_Runner::CMC_Image_Runner() : m_common(M::commonNumbers(kNames)) {}

void CMC_Image_Runner::prepareMthHashSet() {
    CMC_Runner::prepareMthHashSet();
    registerMethods(kNames);
}

bool CMC_Image_Runner::registerWithFactory() {
    return CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pImageRunner,
                                             CMC_RunnerFactory::make<CMC_Image_Runner>);
}

// Follows two shrinking spirals that start from (dx, dy): p turns one way, q the other. Each step
// tests p before q and stops at the first end point where isAt answers false. The starting vector
// itself is not tested. If 90 steps find nothing, the outputs hold the last p.
void CMC_Image_Runner::slideComponents(CImage* image, double dx, double dy, int x, int y, double& outX,
                                       double& outY) {
    // The functions take radians: 57.2958 less nine full turns leaves about 0.747, roughly 42.8
    // degrees a step. From (60, 0) the first p is about (36.7, -34.0) and the first q (36.7,
    // 34.0); with (x, y) at (100, 100) the points tested are (136, 67) and (136, 133).
    const double c = std::cos(57.29577951307855), s = std::sin(57.29577951307855), k = 5.0 / 6.0;
    double px = dx, py = dy, qx = dx, qy = dy;
    // A vector of length 1000 is shorter than 1 after 38 steps. From then on offset truncates both
    // components to 0, and the point tested is (x, y) itself.
    for (int step = 0; step < 90; ++step) {
        // Both new components are computed before either old one is overwritten, since each needs
        // the old pair.
        const double nx = k * (c * px + s * py), ny = k * (c * py - s * px);
        px = nx, py = ny;
        if (!image->isAt(CXPoint(offset(x, px), offset(y, py)), true)) break;
        const double mx = k * (c * qx - s * qy), my = k * (c * qy + s * qx);
        qx = mx, qy = my;
        if (!image->isAt(CXPoint(offset(x, qx), offset(y, qy)), true)) {
            px = qx, py = qy;
            break;
        }
    }
    outX = px, outY = py;
}

CMC_Result CMC_Image_Runner::run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                                 CXVector* parameters) {
    auto* object = dynamic_cast<CMC_Image*>(target);
    if (object == nullptr || container == nullptr) return CMC_Runner::run(method, target, container, parameters);
    // LOAD has to come before the picture test below, or an object without a picture could never
    // get one.
    if (method == LOAD) {
        object->load(M::textArg(this, parameters, 0), true);
        return nullptr;
    }
    if (method == SETRESETPOSITION) {
        object->SetStartingPosition(M::intArg(this, parameters, 0), M::intArg(this, parameters, 1));
        return nullptr;
    }
    if (method == SETASBUTTON) {
        // Reading this argument into a local fixes the order of the two reads, which the language
        // leaves open between arguments of one call.
        const bool cursor = M::boolArg(this, parameters, 1);
        object->setAsButton(M::boolArg(this, parameters, 0), cursor);
        return nullptr;
    }
    bool known = false;
    for (const CMC_Runner::MethodName& name : kNames) known = known || name.number == method;
    // This stands before the picture test, so the base runner gets these numbers even when the
    // object has no picture.
    if (!known || method == SETSCALEFACTOR) return CMC_Runner::run(method, target, container, parameters);
    // Everything else works on the picture; an object without one does nothing.
    CImage* image = object->getImage();
    if (image == nullptr) return nullptr;
    // Collision monitoring is ended on the object, not on the picture, so the shared code receives
    // that step as a callable.
    if (const M::CommonName* common = M::findCommon(m_common, method))
        return M::runCommon(common->method, image, object, [object] { object->removeCollisionsMonitoring(); },
                            container, this, parameters);
    return runImage(method, object, image, container, parameters);
}

void CMC_Image_Runner::link(CImage* image, CMC_ObjectsContainer* container, const CXString& name) {
    // The cast gives null both for a name that finds nothing and for an object of another type, so
    // one test covers both.
    auto* other = dynamic_cast<CMC_Image*>(container->getObject(name));
    // No IMAGE of that name, or one without a picture: nothing happens.
    if (other == nullptr || other->getImage() == nullptr) return;
    // The anchor point is applied to the top-left corner again; the size stays the image's own.
    image->SetPosition(image->GetPosition());
    image->setSize(image->Size());
    // The other picture's pixels and alpha plane are shown from now on, looked up at each use (the picture
    // may be reloaded, flushed or destroyed later); this image's own pixels are kept for when it is gone.
    image->linkPixels(other->getImage());
    image->Invalidate();
}

void CMC_Image_Runner::save(CImage* image, CMC_ObjectsContainer* container, const CXString& name) {
    CXString path;
    // Script-named files stay inside the game's folders and off the engine's own files.
    if (!CPath::resolveGameWriteName(container->getWindow(), name, &path)) return;
    CWholeFileWriter file(path);
    // The commit depends on Save returning 0; after any other result the writer goes out of scope
    // uncommitted.
    if (image->Save(&file, COMPRESSION_NONE) == 0) file.commit();
}

// Expects a picture that is not null, which run has checked. Table numbers without a case here
// reach the default and answer no value.
CMC_Variable* CMC_Image_Runner::runImage(int method, CMC_Image* object, CImage* image,
                                         CMC_ObjectsContainer* container, CXVector* parameters) {
    switch (method) {
        case SHOW: image->Visible(true); return nullptr;
        case HIDE: image->Visible(false); return nullptr;
        case SETPOSITION:
            // Invalidating on both sides of the move covers the place the picture leaves as well
            // as the one it takes.
            image->Invalidate();
            image->SetPosition(M::intArg(this, parameters, 0), M::intArg(this, parameters, 1));
            image->Invalidate();
            return nullptr;
        case RESETPOSITION: {
            // The starting position is kept by the object, where SETRESETPOSITION stores it even
            // while there is no picture.
            const CXPoint start = object->GetStartingPosition();
            image->Invalidate();
            image->SetPosition(start.x, start.y);
            image->Invalidate();
            return nullptr;
        }
        case GETPOSITIONX: return integer(image->GetPosition().x);
        case GETPOSITIONY: return integer(image->GetPosition().y);
        case GETWIDTH: return integer(image->Size().width);
        case GETHEIGHT: return integer(image->Size().height);
        case GETCENTERX:
            return integer(static_cast<int>((static_cast<long long>(image->GetPosition().x) + image->Size().width) / 2));
        case GETCENTERY:
            return integer(
                static_cast<int>((static_cast<long long>(image->GetPosition().y) + image->Size().height) / 2));
        case ISINSIDE:
            return boolean(image->isInside(M::intArg(this, parameters, 0), M::intArg(this, parameters, 1),
                                           M::boolArg(this, parameters, 2)));
        case ISAT:
            return boolean(image->isAt(CXPoint(M::intArg(this, parameters, 0), M::intArg(this, parameters, 1)),
                                       M::boolArg(this, parameters, 2)));
        case GETALPHA:
            // A linked image reads the pixels it shows.
            return integer(M::alphaAt(image->pixelSource(), image->GetPosition(), image->Size(), M::intArg(this, parameters, 0),
                                      M::intArg(this, parameters, 1)));
        // As with GETALPHA, the pixels come from the linked source, but the position and size are
        // the image's own.
        case GETPIXEL:
            return integer(M::pixelAt(image->pixelSource(), image->GetPosition(), image->Size(), M::intArg(this, parameters, 0),
                                      M::intArg(this, parameters, 1)));
        case MERGEALPHA: M::mergeAlpha(image, container, this, parameters); return nullptr;
        case MERGEALPHA2: {
            CGraphicsObject* other = container->getGraphicsObject(M::textArg(this, parameters, 2));
            // With fewer than four parameters the flag is false and the fourth is not read.
            const bool fill = M::count(parameters) > 3 && M::boolArg(this, parameters, 3);
            // A name that finds no graphic, or finds this same image, leaves the pixels alone.
            if (other != nullptr && other != image)
                image->mergeAlpha2(CXPoint(M::intArg(this, parameters, 0), M::intArg(this, parameters, 1)), other,
                                   fill);
            return nullptr;
        }
        case LINK: link(image, container, M::textArg(this, parameters, 0)); return nullptr;
        // The cast keeps the low eight bits: 255 stays 255, while 256 becomes 0 and -1 becomes
        // 255.
        case SETOPACITY: image->SetOpacity(static_cast<uint8_t>(M::intArg(this, parameters, 0))); return nullptr;
        case SAVE: save(image, container, M::textArg(this, parameters, 0)); return nullptr;
        case SETANCHOR: M::setAnchor(image, image->GetPosition(), image->Size(), this, parameters); return nullptr;
        case GETSLIDECOMPS: {
            double x = 0, y = 0;
            // Parameters 0 and 1 are the vector, 2 and 3 the point, and 4 names the ARRAY. The x
            // and y results are appended as two DOUBLEs, so repeated calls make the array grow.
            slideComponents(image, M::doubleArg(this, parameters, 0), M::doubleArg(this, parameters, 1),
                            M::intArg(this, parameters, 2), M::intArg(this, parameters, 3), x, y);
            appendTo(container, M::textArg(this, parameters, 4), {x, y}, true);
            return nullptr;
        }
        case GETCOLORAT:
            M::intArg(this, parameters, 0);
            M::intArg(this, parameters, 1);
            appendTo(container, M::textArg(this, parameters, 2), {0, 0, 0, 0}, false);
            return nullptr;
        case GETCOLORRAT:
        case GETCOLORGAT:
        case GETCOLORBAT:
            // Nothing is read: the answer is always 0.
            M::intArg(this, parameters, 0);
            M::intArg(this, parameters, 1);
            return integer(0);
        case REPLACECOLOR: {
            int16_t from = 0, to = 0;
            // Both colours are filled in by reference here, before the picture is changed.
            M::replaceColours(container, this, parameters, from, to, 1);
            image->replace_color(from, to);
            return nullptr;
        }
        default: return nullptr;
    }
}
