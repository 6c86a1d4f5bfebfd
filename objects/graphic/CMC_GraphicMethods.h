#pragma once
#include "core/CXPoint.h"
#include "core/CXRect.h"
#include "core/CXSize.h"
#include "core/CXString.h"

#include <cstdint>
#include <functional>
#include <vector>

class CCollisionObserver;
class CGraphicsObject;
class CMC_Object;
class CMC_Scene;
class CMC_Variable;
class CMouseListener;
class CResourcesManager;
class CWindow;
class CMC_ObjectsContainer;
class CMC_Runner;
class CRefreshScreen;
class CXVector;

// The steps of the script methods that graphic types share (clipping,
// proximity, opacity, anchors, alpha and pixel queries, drawing onto another
// object, colour replacement), on a graphics object g. Arguments are read by
// position through the runner's readers; a missing argument reads as 0, FALSE
// or the empty text, never outside the argument list.
class CMC_GraphicMethods {
public:
    CMC_GraphicMethods() = delete;

    // The methods every graphic type answers the same way (each runner maps its own numbers onto these).
    // ISINSIDE and ISAT stay with the runners: each type has its own hit test.
    enum class Common {
        MOVE, CLEARCLIPPING, SETCLIPPING, ISNEAR, MONITORCOLLISION, REMOVEMONITORCOLLISION, SETPRIORITY,
        GETPRIORITY, INVALIDATE, ISVISIBLE, GETOPACITY, FLIPH, FLIPV, RESETFLIPS, DRAWONTO
    };
    // A runner's method number and the common method it stands for.
    struct CommonName {
        int number;
        Common method;
    };

    /// The common method a method name stands for; false for a name each type answers its own way.
    static bool commonMethod(const char* name, Common& method);
    /// The common methods among a runner's name table (CMC_Runner::MethodName entries), under the runner's numbers.
    template <class Names>
    static std::vector<CommonName> commonNumbers(const Names& names) {
        std::vector<CommonName> found;
        Common method{};
        for (const auto& name : names)
            if (commonMethod(name.name, method)) found.push_back({name.number, method});
        return found;
    }
    /// The entry of a runner's number among its common methods, or null.
    static const CommonName* findCommon(const std::vector<CommonName>& common, int number);

    /// Argument i as an integer (0 when missing).
    static int intArg(CMC_Runner* runner, CXVector* arguments, int i);
    /// Argument i as a double (0 when missing).
    static double doubleArg(CMC_Runner* runner, CXVector* arguments, int i);
    /// Argument i as a bool (false when missing).
    static bool boolArg(CMC_Runner* runner, CXVector* arguments, int i);
    /// Argument i as a text (empty when missing).
    static CXString textArg(CMC_Runner* runner, CXVector* arguments, int i);
    /// The number of arguments (0 without a list).
    static int count(CXVector* arguments);
    /// Whether argument i is an INTEGER value (as it stands).
    static bool isIntegerArg(CMC_Runner* runner, CXVector* arguments, int i);
    /// Whether argument i is a STRING value (as it stands).
    static bool isStringArg(CMC_Runner* runner, CXVector* arguments, int i);

    /// The refresh screen of a window, or null.
    static CRefreshScreen* windowScreen(CWindow* window);
    /// The refresh screen of the container's window, or null.
    static CRefreshScreen* screenOf(CMC_ObjectsContainer* container);
    /// The scene of an object owned by owner: owner's scene, else owner when it is a scene; null otherwise.
    static CMC_Scene* sceneOf(CMC_ObjectsContainer* owner);
    /// The default unit's resources manager, or null.
    static CResourcesManager* unitManager();
    /// The default unit's resources manager when owner is a SCENE, else null.
    static CResourcesManager* sceneManager(CMC_ObjectsContainer* owner);
    /// The mouse button's name: "LEFT", "MIDDLE", "RIGHT", or empty.
    static CXString buttonName(int button);
    /// Whether an event key needs the pointer (ONCLICK..., ONRELEASE..., ONFOCUSON, ONFOCUSOFF).
    static bool isPointerEvent(const CXString& key);
    /// Joins the window's mouse listeners (once, at priority) when the key needs the pointer.
    static void listenForPointer(const CXString& key, CMouseListener* listener, CWindow* window, int priority,
                                 bool& listening, bool& pointerInside);
    /// Leaves the window's mouse listeners (when listening) and the collision inspector's notices: nothing of
    /// the window reaches the object any more.
    static void stopListening(CMouseListener* listener, CCollisionObserver* observer, CWindow* window,
                              bool& listening);
    /// A collision event on object: "event^other", else "event" with the two names (owner null: "UNKNOWN").
    static void fireCollision(CMC_Object* object, const char* event, CMC_ObjectsContainer* owner,
                              CGraphicsObject* first, CGraphicsObject* second);
    /// The colour packed for the screen: 5-5-5 when fifteen, else 5-6-5, as a signed 16-bit value.
    static int16_t packColour(int r, int g, int b, bool fifteen);
    /// The opacity SETOPACITY stores: the remainder by 257 (sign of the value), cut to 8 bits.
    static uint8_t opacityOf(int value);
    /// The anchor point of a name for a rectangle at corner with size; (0, 0) for an unknown name.
    static CXPoint namedAnchor(const CXString& name, CXPoint corner, CXSize size);
    /// ISNEAR: (name, percent) or (left, top, right, bottom, percent); a name that finds nothing: false.
    static bool isNear(CGraphicsObject* g, CMC_ObjectsContainer* container, CMC_Runner* runner, CXVector* arguments);
    /// SETCLIPPING: (name) takes that object's bounding box (none found: no clipping), else four integers.
    static void setClipping(CGraphicsObject* g, CMC_ObjectsContainer* container, CMC_Runner* runner,
                            CXVector* arguments);
    /// SETANCHOR on a rectangle at corner with size: (name) or (x, y).
    static void setAnchor(CGraphicsObject* g, CXPoint corner, CXSize size, CMC_Runner* runner, CXVector* arguments);
    /// GETANCHOR: appends the anchor's x and y to the ARRAY of that name (anything else: nothing).
    static void getAnchor(CGraphicsObject* g, CMC_ObjectsContainer* container, CMC_Runner* runner,
                          CXVector* arguments);
    /// Whether (x, y) lies in the rectangle at corner with size, its far edges wrapping at the 32-bit limits.
    static bool inRectangle(CXPoint corner, CXSize size, int x, int y);
    /// The alpha (as a signed byte) of planes at (x, y) of a rectangle at corner with size; 0 outside or without
    /// an alpha plane.
    static int alphaAt(CGraphicsObject* planes, CXPoint corner, CXSize size, int x, int y);
    /// The 16-bit pixel (signed) likewise; 0 outside or without pixel data.
    static int pixelAt(CGraphicsObject* planes, CXPoint corner, CXSize size, int x, int y);
    /// MERGEALPHA: (x, y, name) stamps the named object's alpha into g's.
    static void mergeAlpha(CGraphicsObject* g, CMC_ObjectsContainer* container, CMC_Runner* runner,
                           CXVector* arguments);
    /// DRAWONTO: (name, [priority]) makes the named object draw g onto itself.
    static void drawOnto(CGraphicsObject* g, CMC_ObjectsContainer* container, CMC_Runner* runner,
                         CXVector* arguments);
    /// The two packed colours of REPLACECOLOR's six arguments (from argument first on) for the container's
    /// screen.
    static void replaceColours(CMC_ObjectsContainer* container, CMC_Runner* runner, CXVector* arguments, int16_t& from,
                               int16_t& to, int first = 0);
    /// Runs a common method on g, watched by observer (stopWatching ends that watch); null for no value.
    static CMC_Variable* runCommon(Common method, CGraphicsObject* g, CCollisionObserver* observer,
                                   const std::function<void()>& stopWatching, CMC_ObjectsContainer* container,
                                   CMC_Runner* runner, CXVector* arguments);
};
