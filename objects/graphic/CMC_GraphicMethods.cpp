/*
 * Holds the stateless steps that script methods of graphic types share, so that each runner only
 * maps its own numbers onto them. A runner looks up its number with findCommon and hands the
 * common method to runCommon, which reads the arguments, acts on the graphics object and returns a
 * pooled value or null. Names in the arguments are resolved through the container, and a name that
 * finds nothing leads to a neutral result instead of an error. The other helpers cover pointer
 * listening, collision events, colour packing, anchors and pixel queries.
 */
#include "objects/graphic/CMC_GraphicMethods.h"

#include "core/CLittleEndian.h"
#include "core/CXArray.h"
#include "core/CXVector.h"
#include "core/WrapInt.h"
#include "graphics/CGraphicsObject.h"
#include "graphics/CRefreshScreen.h"
#include "script/CMC_Array.h"
#include "script/CMC_Bool.h"
#include "script/CMC_Double.h"
#include "script/CMC_Integer.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_Runner.h"
#include "script/CMC_Scene.h"
#include "script/CMC_String.h"
#include "script/CMC_Variable.h"
#include "script/CMC_VariableFactory.h"
#include "shell/CCollisionInspectorIfc.h"
#include "shell/CResourcesManager.h"
#include "shell/CUnit6.h"
#include "shell/CWindow.h"

#include <cstring>
#include <memory>

using tandrel::wrapAdd;
using tandrel::wrapSub;

int CMC_GraphicMethods::count(CXVector* arguments) { return arguments != nullptr ? arguments->getSize() : 0; }

// The typed reader may give null, which becomes 0 here, so callers can read any position without
// first testing the count. The other typed readers below follow the same pattern.
int CMC_GraphicMethods::intArg(CMC_Runner* runner, CXVector* arguments, int i) {
    CMC_Integer* value = runner->getParameterInteger(arguments, i);
    return value != nullptr ? value->getValue() : 0;
}

double CMC_GraphicMethods::doubleArg(CMC_Runner* runner, CXVector* arguments, int i) {
    CMC_Double* value = runner->getParameterDouble(arguments, i);
    return value != nullptr ? value->getValue() : 0.0;
}

bool CMC_GraphicMethods::boolArg(CMC_Runner* runner, CXVector* arguments, int i) {
    CMC_Bool* value = runner->getParameterBool(arguments, i);
    return value != nullptr && value->getValue();
}

CXString CMC_GraphicMethods::textArg(CMC_Runner* runner, CXVector* arguments, int i) {
    CMC_String* value = runner->getParameterString(arguments, i);
    return value != nullptr ? value->getValue() : CXString();
}

// Asks for the variable itself and tests its type, rather than going through the typed reader, so
// a caller can tell call forms apart before reading a value.
bool CMC_GraphicMethods::isIntegerArg(CMC_Runner* runner, CXVector* arguments, int i) {
    CMC_Variable* value = runner->getParameter(arguments, i);
    return value != nullptr && value->getType() == CMC_ObjectTypes::INTEGER;
}

bool CMC_GraphicMethods::isStringArg(CMC_Runner* runner, CXVector* arguments, int i) {
    CMC_Variable* value = runner->getParameter(arguments, i);
    return value != nullptr && value->getType() == CMC_ObjectTypes::STRING;
}

// The cast gives null when the window's screen interface is not a CRefreshScreen, so every caller
// has to test the result even when it has a window.
CRefreshScreen* CMC_GraphicMethods::windowScreen(CWindow* window) {
    return window != nullptr ? dynamic_cast<CRefreshScreen*>(window->GetRefreshScreenInterface()) : nullptr;
}

CRefreshScreen* CMC_GraphicMethods::screenOf(CMC_ObjectsContainer* container) {
    return container != nullptr ? windowScreen(container->getWindow()) : nullptr;
}

CMC_Scene* CMC_GraphicMethods::sceneOf(CMC_ObjectsContainer* owner) {
    if (owner == nullptr) return nullptr;
    // An owner with no scene above it is tried as the scene itself; the cast gives null if it is
    // something else.
    return dynamic_cast<CMC_Scene*>(owner->getScene() != nullptr ? owner->getScene() : owner);
}

CResourcesManager* CMC_GraphicMethods::unitManager() {
    CUnit6* unit = CMC_Scene::getDefUnit();
    return unit != nullptr ? unit->getResourcesManager() : nullptr;
}

// Only direct ownership by a scene counts: an owner of another type gets null here even where
// sceneOf would find a scene through it.
CResourcesManager* CMC_GraphicMethods::sceneManager(CMC_ObjectsContainer* owner) {
    if (owner == nullptr || owner->getType() != CMC_ObjectTypes::SCENE) return nullptr;
    return unitManager();
}

CXString CMC_GraphicMethods::buttonName(int button) {
    switch (button) {
        case 0: return CXString("LEFT");
        case 1: return CXString("MIDDLE");
        case 2: return CXString("RIGHT");
        default: return CXString();
    }
}

// Click and release keys match by prefix, so a qualified key such as "ONCLICK^LEFT" counts too;
// the focus keys must match exactly.
bool CMC_GraphicMethods::isPointerEvent(const CXString& key) {
    return key.startsWith(CXString("ONCLICK")) || key.startsWith(CXString("ONRELEASE")) ||
           key.equals(CXString("ONFOCUSON")) || key.equals(CXString("ONFOCUSOFF"));
}

void CMC_GraphicMethods::listenForPointer(const CXString& key, CMouseListener* listener, CWindow* window,
                                          int priority, bool& listening, bool& pointerInside) {
    if (listening || !isPointerEvent(key)) return;
    // Forgets any earlier pointer state before listening begins. This happens even without a
    // window; listening then stays false, so a later pointer key can try again.
    pointerInside = false;
    if (window != nullptr) {
        listening = true;
        window->registerMouseListener(listener, priority);
    }
}

// Safe to repeat: the flag is cleared on the first call, so the mouse listener is removed once.
// The collision notifier is removed whether or not the mouse was listened to, because the two
// watches start independently.
void CMC_GraphicMethods::stopListening(CMouseListener* listener, CCollisionObserver* observer, CWindow* window,
                                       bool& listening) {
    if (listening && window != nullptr) window->removeMouseListener(listener);
    listening = false;
    if (CCollisionInspectorIfc* inspector = window != nullptr ? window->getCollisionInspectorInterface() : nullptr)
        inspector->removeNotifier(observer);
}

// Tries the specific handler first and the general one only if onSignal reports the first as not
// handled. For the event "ONCOLLISION" and a second object named "BALL", that is
// "ONCOLLISION^BALL", then "ONCOLLISION" with the names of first and second in that order.
void CMC_GraphicMethods::fireCollision(CMC_Object* object, const char* event, CMC_ObjectsContainer* owner,
                                       CGraphicsObject* first, CGraphicsObject* second) {
    const CXString other = owner != nullptr ? owner->getGraphicsObjectName(second, true) : CXString("UNKNOWN");
    if (object->onSignal(CXString(event) + "^" + other)) return;
    const CXString own = owner != nullptr ? owner->getGraphicsObjectName(first, true) : CXString("UNKNOWN");
    CXArray names(2, 0.75f);
    // The two owners keep the strings alive until the function returns, so the pointers put in
    // names stay valid throughout the onSignal call.
    auto a = std::make_unique<CXString>(own);
    auto b = std::make_unique<CXString>(other);
    names.add(a.get());
    names.add(b.get());
    object->onSignal(CXString(event), &names);
}

// Keeps the top bits of each component. For (255, 128, 0), 5-5-5 gives 31 << 10 | 16 << 5 = 32256,
// while 5-6-5 gives 31 << 11 | 32 << 5 = 64512, returned as -1024 because the result is signed.
int16_t CMC_GraphicMethods::packColour(int r, int g, int b, bool fifteen) {
    int packed;
    if (fifteen)
        packed = ((r >> 3) & 31) << 10 | ((g >> 3) & 31) << 5 | ((b >> 3) & 31);
    else
        packed = static_cast<int>(static_cast<unsigned>(r >> 3) << 11) | ((g >> 2) & 63) << 5 | ((b >> 3) & 31);
    // The cut to 16 bits also drops red bits that the 5-6-5 branch leaves unmasked: red 256 gives
    // 32 << 11 = 65536, which becomes 0.
    return static_cast<int16_t>(static_cast<uint16_t>(packed & 0xFFFF));
}

// 255 stays 255, 256 becomes 0 through the mask, 257 becomes 0 through the remainder, 300 becomes
// 43, and -1 becomes 255.
uint8_t CMC_GraphicMethods::opacityOf(int value) { return static_cast<uint8_t>((value % 257) & 0xFF); }

CXPoint CMC_GraphicMethods::namedAnchor(const CXString& name, CXPoint p, CXSize s) {
    // Sums wrap as every coordinate of the engine does.
    const int w = s.width, h = s.height;
    // Halves round toward zero, and the right and bottom edges lie one past the last pixel. A
    // corner at (10, 20) with size 101 by 50 gives centre 60, right 111, middle 45 and bottom 70.
    const int left = p.x, centre = wrapAdd(p.x, w / 2), right = wrapAdd(p.x, w);
    const int top = p.y, middle = wrapAdd(p.y, h / 2), bottom = wrapAdd(p.y, h);
    if (name.equals(CXString("CENTER"))) return CXPoint(centre, middle);
    if (name.equals(CXString("LEFTUPPER"))) return CXPoint(left, top);
    if (name.equals(CXString("RIGHTUPPER"))) return CXPoint(right, top);
    if (name.equals(CXString("LEFTLOWER"))) return CXPoint(left, bottom);
    if (name.equals(CXString("RIGHTLOWER"))) return CXPoint(right, bottom);
    if (name.equals(CXString("LEFT"))) return CXPoint(left, middle);
    if (name.equals(CXString("RIGHT"))) return CXPoint(right, middle);
    if (name.equals(CXString("TOP"))) return CXPoint(centre, top);
    if (name.equals(CXString("BOTTOM"))) return CXPoint(centre, bottom);
    // An unknown name gives the origin of the coordinates, not the rectangle's corner.
    return CXPoint(0, 0);
}

// Exactly two arguments select the name form. Any other count is read as four edges and a
// percentage, with missing values as 0.
bool CMC_GraphicMethods::isNear(CGraphicsObject* g, CMC_ObjectsContainer* container, CMC_Runner* runner,
                                CXVector* arguments) {
    if (count(arguments) == 2) {
        CGraphicsObject* other = container->getGraphicsObject(textArg(runner, arguments, 0));
        const int percent = intArg(runner, arguments, 1);
        // A name that finds nothing has no box to compare with.
        return other != nullptr && g->isNear(other, percent);
    }
    const CXRect r(intArg(runner, arguments, 0), intArg(runner, arguments, 1), intArg(runner, arguments, 2),
                   intArg(runner, arguments, 3));
    return g->isNear(r, intArg(runner, arguments, 4));
}

void CMC_GraphicMethods::setClipping(CGraphicsObject* g, CMC_ObjectsContainer* container, CMC_Runner* runner,
                                     CXVector* arguments) {
    // The rectangle starts out as the one CLEARCLIPPING passes, so a name that finds nothing
    // removes the clipping instead of leaving the old one in place.
    CXRect rect(0, 0, 0, 0);
    if (count(arguments) == 1) {
        CGraphicsObject* other = container->getGraphicsObject(textArg(runner, arguments, 0));
        if (other != nullptr) rect = other->GetBoundingBox();
    } else {
        rect = CXRect(intArg(runner, arguments, 0), intArg(runner, arguments, 1), intArg(runner, arguments, 2),
                      intArg(runner, arguments, 3));
    }
    g->SetClippingRect(rect);
}

// One argument is taken as a name, whatever its type; any other count is read as x and y, so a
// call without arguments sets (0, 0). The corner and size matter only to the name form.
void CMC_GraphicMethods::setAnchor(CGraphicsObject* g, CXPoint corner, CXSize size, CMC_Runner* runner,
                                   CXVector* arguments) {
    if (count(arguments) == 1)
        g->setAnchor(namedAnchor(textArg(runner, arguments, 0), corner, size));
    else
        g->setAnchor(CXPoint(intArg(runner, arguments, 0), intArg(runner, arguments, 1)));
}

void CMC_GraphicMethods::getAnchor(CGraphicsObject* g, CMC_ObjectsContainer* container, CMC_Runner* runner,
                                   CXVector* arguments) {
    const CXPoint anchor = g->getAnchor();
    CMC_Object* found = container->getObject(textArg(runner, arguments, 0));
    // Only an ARRAY takes the two numbers; any other object, or none, leaves everything as it is.
    if (found == nullptr || found->getType() != CMC_ObjectTypes::ARRAY) return;
    auto* array = static_cast<CMC_Array*>(found);
    // The handle has to be taken before the first add, while the pointer is certainly alive; it is
    // what shows afterwards whether the array still exists.
    CMC_ObjectHandle hold(array);
    CMC_Integer* value = CMC_VariableFactory::allocInteger();
    if (value == nullptr) return;
    value->setValue(anchor.x);
    array->add(value);
    // The array's change handling may have ended it.
    if (hold.get() == nullptr) return;
    value->setValue(anchor.y);
    array->add(value);
}

// The near edges belong to the rectangle and the far ones do not: corner 10 with width 5 holds x
// from 10 to 14, and a zero size holds nothing. With corner 2147483640 and width 20 the far edge
// wraps to -2147483636, so no x passes both tests.
bool CMC_GraphicMethods::inRectangle(CXPoint p, CXSize s, int x, int y) {
    // The far edges wrap as every coordinate of the engine does: a rectangle that wraps past the largest
    // coordinate holds no point, and a point inside lies less than the size from the corner.
    return x >= p.x && x < wrapAdd(p.x, s.width) && y >= p.y && y < wrapAdd(p.y, s.height);
}

int CMC_GraphicMethods::alphaAt(CGraphicsObject* planes, CXPoint p, CXSize s, int x, int y) {
    if (planes == nullptr || !inRectangle(p, s, x, y)) return 0;
    // A run-length picture is read as it is drawn (its packed bytes are no pixels), without expanding it
    // whole; 0 where nothing can be read.
    uint8_t value = 0;
    // Coordinates are made relative to the corner, since the planes are addressed from their own
    // top left.
    if (!planes->readAlpha(wrapSub(x, p.x), wrapSub(y, p.y), value)) return 0;
    // The byte is read as signed, so an alpha of 200 comes back as -56. A result of 0 can mean
    // either a transparent pixel or nothing to read.
    return static_cast<signed char>(value);
}

int CMC_GraphicMethods::pixelAt(CGraphicsObject* planes, CXPoint p, CXSize s, int x, int y) {
    if (planes == nullptr || !inRectangle(p, s, x, y)) return 0;
    // Read as alphaAt reads (beyond the pixels: 0); 15- and 16-bit pixels only.
    if (planes->GetBpp() < 15 || planes->GetBpp() > 16) return 0;
    // Two bytes are enough because the depth test above admits only 15- and 16-bit pixels; a
    // deeper pixel would not fit.
    unsigned char bytes[2] = {0, 0};
    if (!planes->readPixel(wrapSub(x, p.x), wrapSub(y, p.y), reinterpret_cast<char*>(bytes))) return 0;
    // The low byte comes first: bytes 00 F8 make 0xF800, returned as -2048.
    return static_cast<int16_t>(CLittleEndian::read16(bytes));
}

void CMC_GraphicMethods::mergeAlpha(CGraphicsObject* g, CMC_ObjectsContainer* container, CMC_Runner* runner,
                                    CXVector* arguments) {
    // The position comes first and the name third, and the call changes nothing when the name
    // finds no object.
    const int x = intArg(runner, arguments, 0), y = intArg(runner, arguments, 1);
    CGraphicsObject* stamp = container->getGraphicsObject(textArg(runner, arguments, 2));
    if (stamp != nullptr) g->mergeAlpha(CXPoint(x, y), stamp);
}

void CMC_GraphicMethods::drawOnto(CGraphicsObject* g, CMC_ObjectsContainer* container, CMC_Runner* runner,
                                  CXVector* arguments) {
    CGraphicsObject* target = container->getGraphicsObject(textArg(runner, arguments, 0));
    const int priority = count(arguments) == 2 ? intArg(runner, arguments, 1) : 0;
    // The named object receives g, not the other way round. The second test keeps an object from
    // being added to itself. The priority is 0 unless there are exactly two arguments.
    if (target != nullptr && target != g) target->addObject(g, priority);
}

// Each colour takes three arguments in the order red, green, blue. With first = 1, the old colour
// is read from arguments 1 to 3 and the new one from 4 to 6.
void CMC_GraphicMethods::replaceColours(CMC_ObjectsContainer* container, CMC_Runner* runner, CXVector* arguments,
                                        int16_t& from, int16_t& to, int first) {
    CRefreshScreen* screen = screenOf(container);
    // Both colours follow the screen's depth so that they are packed alike; without a screen they
    // are packed as 5-6-5.
    const bool fifteen = screen != nullptr && screen->GetBpp() == 15;
    const int f = first;
    from = packColour(intArg(runner, arguments, f), intArg(runner, arguments, f + 1), intArg(runner, arguments, f + 2),
                      fifteen);
    to = packColour(intArg(runner, arguments, f + 3), intArg(runner, arguments, f + 4),
                    intArg(runner, arguments, f + 5), fifteen);
}

// Compares whole names, case included, and leaves method untouched when it returns false, so a
// caller must test the result before using it.
bool CMC_GraphicMethods::commonMethod(const char* name, Common& method) {
    struct Entry {
        const char* name;
        Common method;
    };
    // A method belongs here only if every graphic type can run it through runCommon, because
    // commonNumbers picks up any runner's method whose name matches an entry.
    static constexpr Entry kCommon[] = {
        {"MOVE", Common::MOVE}, {"CLEARCLIPPING", Common::CLEARCLIPPING}, {"SETCLIPPING", Common::SETCLIPPING},
        {"ISNEAR", Common::ISNEAR}, {"MONITORCOLLISION", Common::MONITORCOLLISION},
        {"REMOVEMONITORCOLLISION", Common::REMOVEMONITORCOLLISION}, {"SETPRIORITY", Common::SETPRIORITY},
        {"GETPRIORITY", Common::GETPRIORITY}, {"INVALIDATE", Common::INVALIDATE}, {"ISVISIBLE", Common::ISVISIBLE},
        {"GETOPACITY", Common::GETOPACITY}, {"FLIPH", Common::FLIPH}, {"FLIPV", Common::FLIPV},
        {"RESETFLIPS", Common::RESETFLIPS}, {"DRAWONTO", Common::DRAWONTO},
    };
    for (const Entry& entry : kCommon) {
        if (std::strcmp(entry.name, name) == 0) {
            method = entry.method;
            return true;
        }
    }
    return false;
}

// The result points into the vector passed in, so it is valid only while that vector lives and is
// not changed.
const CMC_GraphicMethods::CommonName* CMC_GraphicMethods::findCommon(const std::vector<CommonName>& common,
                                                                     int number) {
    for (const CommonName& entry : common)
        if (entry.number == number) return &entry;
    return nullptr;
}

// The caller must pass a g that is not null, as the cases use it untested. The forms that look up
// a name also need a container. A null result means the method has no value, not that it failed.
CMC_Variable* CMC_GraphicMethods::runCommon(Common method, CGraphicsObject* g, CCollisionObserver* observer,
                                            const std::function<void()>& stopWatching,
                                            CMC_ObjectsContainer* container, CMC_Runner* runner,
                                            CXVector* arguments) {
    auto integer = [](int value) -> CMC_Variable* { return CMC_VariableFactory::pooledInteger(value); };
    auto boolean = [](bool value) -> CMC_Variable* { return CMC_VariableFactory::pooledBool(value); };
    // May be null: SETPRIORITY then does nothing and GETPRIORITY answers -1.
    CRefreshScreen* screen = screenOf(container);
    switch (method) {
        case Common::MOVE: g->Move(intArg(runner, arguments, 0), intArg(runner, arguments, 1)); return nullptr;
        case Common::CLEARCLIPPING: g->SetClippingRect(0, 0, 0, 0); return nullptr;
        case Common::SETCLIPPING: setClipping(g, container, runner, arguments); return nullptr;
        case Common::ISNEAR: return boolean(isNear(g, container, runner, arguments));
        case Common::MONITORCOLLISION: {
            CMC_Scene* scene = sceneOf(container);
            // The observer is registered with the scene, if one is found; the object's own flag is
            // set on the next line in either case.
            if (scene != nullptr) scene->monitorCollisions(g, boolArg(runner, arguments, 0), observer);
            g->setMonitorCollisions(true);
            return nullptr;
        }
        case Common::REMOVEMONITORCOLLISION:
            // The caller supplies how its watch is ended; that runs first, then the object's flag
            // is cleared.
            stopWatching();
            g->setMonitorCollisions(false);
            return nullptr;
        case Common::SETPRIORITY:
            if (screen != nullptr) screen->SetPriority(g, intArg(runner, arguments, 0));
            return nullptr;
        case Common::GETPRIORITY: return integer(screen != nullptr ? screen->GetPriority(g) : -1);
        case Common::INVALIDATE: g->Invalidate(); return nullptr;
        case Common::ISVISIBLE: return boolean(g->IsVisible());
        case Common::GETOPACITY: return integer(g->GetOpacity());
        // Each flip change is followed by Invalidate so that the altered picture is repainted.
        case Common::FLIPH: g->FlipH(); g->Invalidate(); return nullptr;
        case Common::FLIPV: g->FlipV(); g->Invalidate(); return nullptr;
        case Common::RESETFLIPS: g->resetFlips(); g->Invalidate(); return nullptr;
        case Common::DRAWONTO: drawOnto(g, container, runner, arguments); return nullptr;
    }
    return nullptr;
}
