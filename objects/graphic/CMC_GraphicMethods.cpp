#include "objects/graphic/CMC_GraphicMethods.h"

#include "core/CXVector.h"
#include "graphics/CGraphicsObject.h"
#include "graphics/CRefreshScreen.h"
#include "script/CMC_Array.h"
#include "script/CMC_Bool.h"
#include "script/CMC_Double.h"
#include "script/CMC_Integer.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_Runner.h"
#include "script/CMC_String.h"
#include "script/CMC_Variable.h"
#include "script/CMC_VariableFactory.h"
#include "shell/CWindow.h"

int CMC_GraphicMethods::count(CXVector* arguments) { return arguments != nullptr ? arguments->getSize() : 0; }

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

bool CMC_GraphicMethods::isIntegerArg(CMC_Runner* runner, CXVector* arguments, int i) {
    CMC_Variable* value = runner->getParameter(arguments, i);
    return value != nullptr && value->getType() == CMC_ObjectTypes::INTEGER;
}

bool CMC_GraphicMethods::isStringArg(CMC_Runner* runner, CXVector* arguments, int i) {
    CMC_Variable* value = runner->getParameter(arguments, i);
    return value != nullptr && value->getType() == CMC_ObjectTypes::STRING;
}

CRefreshScreen* CMC_GraphicMethods::screenOf(CMC_ObjectsContainer* container) {
    if (container == nullptr || container->getWindow() == nullptr) return nullptr;
    return dynamic_cast<CRefreshScreen*>(container->getWindow()->GetRefreshScreenInterface());
}

int16_t CMC_GraphicMethods::packColour(int r, int g, int b, bool fifteen) {
    int packed;
    if (fifteen)
        packed = ((r >> 3) & 31) << 10 | ((g >> 3) & 31) << 5 | ((b >> 3) & 31);
    else
        packed = static_cast<int>(static_cast<unsigned>(r >> 3) << 11) | ((g >> 2) & 63) << 5 | ((b >> 3) & 31);
    return static_cast<int16_t>(static_cast<uint16_t>(packed & 0xFFFF));
}

uint8_t CMC_GraphicMethods::opacityOf(int value) { return static_cast<uint8_t>((value % 257) & 0xFF); }

CXPoint CMC_GraphicMethods::namedAnchor(const CXString& name, CXPoint p, CXSize s) {
    const int w = s.width, h = s.height;
    if (name.equals(CXString("CENTER"))) return CXPoint(p.x + w / 2, p.y + h / 2);
    if (name.equals(CXString("LEFTUPPER"))) return CXPoint(p.x, p.y);
    if (name.equals(CXString("RIGHTUPPER"))) return CXPoint(p.x + w, p.y);
    if (name.equals(CXString("LEFTLOWER"))) return CXPoint(p.x, p.y + h);
    if (name.equals(CXString("RIGHTLOWER"))) return CXPoint(p.x + w, p.y + h);
    if (name.equals(CXString("LEFT"))) return CXPoint(p.x, p.y + h / 2);
    if (name.equals(CXString("RIGHT"))) return CXPoint(p.x + w, p.y + h / 2);
    if (name.equals(CXString("TOP"))) return CXPoint(p.x + w / 2, p.y);
    if (name.equals(CXString("BOTTOM"))) return CXPoint(p.x + w / 2, p.y + h);
    return CXPoint(0, 0);
}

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

int CMC_GraphicMethods::alphaAt(CGraphicsObject* planes, CXPoint p, CXSize s, int x, int y) {
    if (planes == nullptr) return 0;
    if (x < p.x || x >= p.x + s.width || y < p.y || y >= p.y + s.height) return 0;
    const char* alpha = planes->GetChannelAlpha();
    const int w = planes->Width();
    const long long row = static_cast<long long>(y) - p.y, column = static_cast<long long>(x) - p.x;
    if (alpha == nullptr || column >= w || row >= planes->Height()) return 0;
    return static_cast<signed char>(alpha[row * w + column]);
}

int CMC_GraphicMethods::pixelAt(CGraphicsObject* planes, CXPoint p, CXSize s, int x, int y) {
    if (planes == nullptr) return 0;
    if (x < p.x || x >= p.x + s.width || y < p.y || y >= p.y + s.height) return 0;
    const char* data = planes->GetDataPtr();
    const int w = planes->Width();
    const long long row = static_cast<long long>(y) - p.y, column = static_cast<long long>(x) - p.x;
    if (data == nullptr || column >= w || row >= planes->Height() || planes->GetBpp() < 15 || planes->GetBpp() > 16)
        return 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data) + (row * w + column) * 2;
    return static_cast<int16_t>(static_cast<uint16_t>(bytes[0] | bytes[1] << 8));
}

void CMC_GraphicMethods::mergeAlpha(CGraphicsObject* g, CMC_ObjectsContainer* container, CMC_Runner* runner,
                                    CXVector* arguments) {
    const int x = intArg(runner, arguments, 0), y = intArg(runner, arguments, 1);
    CGraphicsObject* stamp = container->getGraphicsObject(textArg(runner, arguments, 2));
    if (stamp != nullptr) g->mergeAlpha(CXPoint(x, y), stamp);
}

void CMC_GraphicMethods::drawOnto(CGraphicsObject* g, CMC_ObjectsContainer* container, CMC_Runner* runner,
                                  CXVector* arguments) {
    CGraphicsObject* target = container->getGraphicsObject(textArg(runner, arguments, 0));
    const int priority = count(arguments) == 2 ? intArg(runner, arguments, 1) : 0;
    if (target != nullptr && target != g) target->addObject(g, priority);
}

void CMC_GraphicMethods::replaceColours(CMC_ObjectsContainer* container, CMC_Runner* runner, CXVector* arguments,
                                        int16_t& from, int16_t& to, int first) {
    CRefreshScreen* screen = screenOf(container);
    const bool fifteen = screen != nullptr && screen->GetBpp() == 15;
    const int f = first;
    from = packColour(intArg(runner, arguments, f), intArg(runner, arguments, f + 1), intArg(runner, arguments, f + 2),
                      fifteen);
    to = packColour(intArg(runner, arguments, f + 3), intArg(runner, arguments, f + 4),
                    intArg(runner, arguments, f + 5), fifteen);
}
