/*
 * Carries out script calls on a masked graphics object. A call passes through run in a fixed
 * order: foreign targets and unknown numbers go to the common run, SETASBUTTON is served from the
 * script object, then methods shared by graphic types go to the common helper, and what remains
 * reaches runMasked. Apart from SETASBUTTON, the type's own methods do nothing on a finished
 * object and answer null.
 */
#include "objects/graphic/CMC_VirtualGraphicsObject_Runner.h"

#include "media/CAnimo.h"
#include "objects/graphic/CMC_VirtualGraphicsObject.h"
#include "objects/graphic/CVirtualGraphicsObject.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_Variable.h"
#include "script/CMC_VariableFactory.h"

namespace {

using M = CMC_GraphicMethods;

// A number added here counts as known in run, so it also needs a case in runMasked unless the
// shared methods cover it; otherwise it ends in the default case and answers null.
constexpr CMC_Runner::MethodName kNames[] = {
    {"SHOW", 1},         {"HIDE", 2},          {"SETPOSITION", 3},  {"MOVE", 4},
    {"SETSOURCE", 5},    {"SETMASK", 6},       {"CLEARCLIPPING", 7}, {"SETCLIPPING", 8},
    {"GETPOSITIONX", 9}, {"GETPOSITIONY", 10}, {"GETWIDTH", 11},     {"GETHEIGHT", 12},
    {"ISNEAR", 13},      {"ISINSIDE", 14},     {"MONITORCOLLISION", 15}, {"REMOVEMONITORCOLLISION", 16},
    {"SETPRIORITY", 17}, {"INVALIDATE", 18},   {"ISVISIBLE", 19},    {"SETASBUTTON", 20},
};

CMC_Variable* integer(int value) { return CMC_VariableFactory::pooledInteger(value); }
CMC_Variable* boolean(bool value) { return CMC_VariableFactory::pooledBool(value); }

} // namespace

// Built once from the table, pairing this runner's numbers with the shared methods they stand for.
CMC_VirtualGraphicsObject_Runner::CMC_VirtualGraphicsObject_Runner() : m_common(M::commonNumbers(kNames)) {}

void CMC_VirtualGraphicsObject_Runner::prepareMthHashSet() {
    CMC_Runner::prepareMthHashSet();
    registerMethods(kNames);
}

bool CMC_VirtualGraphicsObject_Runner::registerWithFactory() {
    return CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pVGORunner,
                                             CMC_RunnerFactory::make<CMC_VirtualGraphicsObject_Runner>);
}

void CMC_VirtualGraphicsObject_Runner::setMask(CVirtualGraphicsObject* g, CMC_ObjectsContainer* container,
                                               const CXString& name) {
    // Two lookups of one name: the script object tells the type, the graphics object supplies the
    // mask.
    CMC_Object* object = container->getObject(name);
    CGraphicsObject* found = container->getGraphicsObject(name);
    // An unknown name leaves the present mask in place.
    if (found == nullptr) return;
    // "object!part" names no script object: its part is a plain mask.
    auto* animation = object != nullptr && object->getType() == CMC_ObjectTypes::ANIMO ? dynamic_cast<CAnimo*>(found)
                                                                                      : nullptr;
    if (animation != nullptr) {
        g->setAnimoMask(animation);
    } else {
        g->setMask(found);
    }
}

CMC_Result CMC_VirtualGraphicsObject_Runner::run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                                                 CXVector* parameters) {
    auto* object = dynamic_cast<CMC_VirtualGraphicsObject*>(target);
    bool known = false;
    for (const CMC_Runner::MethodName& name : kNames) known = known || name.number == method;
    // The container is checked here because SETSOURCE and SETMASK use it without a test of their
    // own.
    if (object == nullptr || container == nullptr || !known)
        return CMC_Runner::run(method, target, container, parameters);
    // Handled before the masked object is fetched, since it only sets flags on the script object;
    // it therefore works on a finished one too.
    if (method == SETASBUTTON) {
        const bool cursor = M::boolArg(this, parameters, 1);
        object->setAsButton(M::boolArg(this, parameters, 0), cursor);
        return nullptr;
    }
    CVirtualGraphicsObject* g = object->getVirtualGraphicsObject();
    if (g == nullptr) return nullptr;
    // Must come before runMasked, which has no case for MOVE, SETPRIORITY, ISVISIBLE and other
    // shared methods. The helper is given the shared method's own number, not this runner's: the
    // two numberings need not agree.
    if (const M::CommonName* common = M::findCommon(m_common, method))
        return M::runCommon(common->method, g, object, [object] { object->removeCollisionsMonitoring(); }, container,
                            this, parameters);
    return runMasked(method, object, g, container, parameters);
}

CMC_Variable* CMC_VirtualGraphicsObject_Runner::runMasked(int method, CMC_VirtualGraphicsObject*,
                                                          CVirtualGraphicsObject* g, CMC_ObjectsContainer* container,
                                                          CXVector* parameters) {
    switch (method) {
        case SHOW: g->Visible(true); return nullptr;
        case HIDE: g->Visible(false); return nullptr;
        case SETPOSITION:
            // Invalidated on both sides of the move: first where the object was, then where it now
            // is. Without the first call the old place could keep stale pixels.
            g->Invalidate();
            g->SetPosition(M::intArg(this, parameters, 0), M::intArg(this, parameters, 1));
            g->Invalidate();
            return nullptr;
        case SETSOURCE: {
            CGraphicsObject* source = container->getGraphicsObject(M::textArg(this, parameters, 0));
            // A name that finds nothing keeps the current source instead of clearing it.
            if (source != nullptr) g->setSource(source);
            return nullptr;
        }
        case SETMASK: setMask(g, container, M::textArg(this, parameters, 0)); return nullptr;
        case GETPOSITIONX: return integer(g->GetPosition().x);
        case GETPOSITIONY: return integer(g->GetPosition().y);
        case GETWIDTH: return integer(g->Width());
        case GETHEIGHT: return integer(g->Height());
        case ISINSIDE: {
            const CXPoint point(M::intArg(this, parameters, 0), M::intArg(this, parameters, 1));
            // The third argument asks for the exact test. A point outside the box answers false
            // either way; one inside answers true at once without it, and with it gets the answer
            // of testHit.
            const bool exact = M::boolArg(this, parameters, 2);
            // The box first; an exact test then reads the mask under the point.
            if (!g->GetBoundingBox().IsInRect(point)) return boolean(false);
            return boolean(!exact || g->testHit(point, false));
        }
        default: return nullptr;
    }
}
