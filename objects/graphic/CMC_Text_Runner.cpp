/*
 * Runs the script methods of a TEXT on its engine text. run sorts each call: foreign targets and
 * numbers go to the common run, methods shared by graphics objects go to runCommon, and the rest,
 * with MOVE, go to runText. The helpers below turn script arguments into rectangles, colours and
 * shortened numbers. Nearly everything acts on the engine text directly; SETFONT goes through the
 * object, which has to hold on to the FONT.
 */
#include "objects/graphic/CMC_Text_Runner.h"

#include "core/CXRect.h"
#include "graphics/CMultilineText6.h"
#include "graphics/CRefreshScreen.h"
#include "objects/graphic/CMC_Text.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_String.h"
#include "script/CMC_Variable.h"
#include "script/CMC_VariableFactory.h"

namespace {

using M = CMC_GraphicMethods;

// The numbers run from 1 to 30 without a gap, and run accepts them by that range, so a method
// added at the end needs the upper bound moved as well. A name without a case in runText, such as
// ISNEAR or DRAWONTO, does something only if it is among the common graphics methods.
constexpr CMC_Runner::MethodName kNames[] = {
    {"SETTEXT", 1}, {"SETJUSTIFY", 2}, {"SHOW", 3}, {"HIDE", 4}, {"SETPOSITION", 5}, {"MOVE", 6}, {"LOAD", 7},
    {"CLEARCLIPPING", 8}, {"SETCLIPPING", 9}, {"GETPOSITIONX", 10}, {"GETPOSITIONY", 11}, {"GETWIDTH", 12},
    {"GETHEIGHT", 13}, {"ISNEAR", 14}, {"SETPRIORITY", 15}, {"SETCOLOR", 16}, {"DRAWONTO", 17}, {"SETRECT", 18},
    {"SETTEXTDOUBLE", 19}, {"SETOPACITY", 20}, {"SETFONT", 21}, {"GETWORDAT", 22}, {"GETWORDATXY", 23},
    {"GETWORDPOSX", 24}, {"GETWORDPOSY", 25}, {"SEARCH", 26}, {"SETWORDCOLOR", 27}, {"INVALIDATE", 28},
    {"GETWORDWIDTH", 29}, {"GETNUMWORDS", 30},
};

CMC_Variable* integer(int value) { return CMC_VariableFactory::pooledInteger(value); }

// The rectangle of the graphics object of that name, by the given measure; (0, 0, 0, 0) when there is none.
template <typename Measure>
CXRect namedRect(CMC_ObjectsContainer* container, const CXString& name, Measure measure) {
    CGraphicsObject* named = container->getGraphicsObject(name);
    return named != nullptr ? measure(named) : CXRect(0, 0, 0, 0);
}

} // namespace

// The numbers of the common graphics methods are worked out once from the table, and run then
// looks them up by number.
CMC_Text_Runner::CMC_Text_Runner() : m_common(M::commonNumbers(kNames)) {}

void CMC_Text_Runner::prepareMthHashSet() {
    CMC_Runner::prepareMthHashSet();
    registerMethods(kNames);
}

bool CMC_Text_Runner::registerWithFactory() {
    return CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pTextRunner, CMC_RunnerFactory::make<CMC_Text_Runner>);
}

CMC_Result CMC_Text_Runner::run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                                CXVector* parameters) {
    auto* object = dynamic_cast<CMC_Text*>(target);
    // A null container is turned away here too, because namedRect uses the container without a
    // test.
    if (object == nullptr || container == nullptr || method < SETTEXT || method > GETNUMWORDS)
        return CMC_Runner::run(method, target, container, parameters);
    CMultilineText6* text = object->getText();
    // A TEXT that is finished or not yet filled gives no result at all, even for the getters,
    // which do not answer 0.
    if (text == nullptr) return nullptr;
    // MOVE moves the text's rectangle (its own Move), not just its picture.
    if (method != MOVE) {
        // The common methods win: apart from MOVE, a number found here never reaches its case in
        // runText.
        if (const M::CommonName* common = M::findCommon(m_common, method))
            return M::runCommon(common->method, text, nullptr, [] {}, container, this, parameters);
    }
    return runText(method, object, text, container, parameters);
}

// Cuts and does not round, and the point itself stays. For "3.14159" and 2 digits the point is at
// index 1, so 1 + 1 + 2 = 4 characters remain, "3.14"; with 0 digits it is "3.", and "2.999" with
// 1 digit gives "2.9".
CXString CMC_Text_Runner::cutDecimals(const CXString& text, int digits) {
    const int point = text.Find('.');
    // A negative count, or a text without a point, leaves the text whole.
    if (digits < 0 || point < 0) return text;
    // Counted in 64 bits: a huge count never wraps round to a short cut.
    const long long keep = static_cast<long long>(point) + 1 + digits;
    // Nothing is padded: "1.5" with 3 digits would keep 5 characters but has only 3, so it comes
    // back unchanged.
    if (keep >= text.GetLength()) return text;
    return text.Left(static_cast<int>(keep));
}

// Packs three arguments in a row, starting at the given index: SETCOLOR starts at 0, SETWORDCOLOR
// at 1 because the word's number comes first. The packing follows the depth of the container's
// screen; without a screen the 15-bit form is not used.
int CMC_Text_Runner::colourOf(CMC_ObjectsContainer* container, CXVector* parameters, int first) {
    CRefreshScreen* screen = M::screenOf(container);
    const bool fifteen = screen != nullptr && screen->GetBpp() == 15;
    return M::packColour(M::intArg(this, parameters, first), M::intArg(this, parameters, first + 1),
                         M::intArg(this, parameters, first + 2), fifteen);
}

void CMC_Text_Runner::setJustify(CMultilineText6* text, CMC_ObjectsContainer* container, CXVector* parameters) {
    // Six arguments are four numbers and two justification names. Any other count is read as an
    // object's name followed by the two justification names.
    if (M::count(parameters) == 6) {
        const CXRect rect(M::intArg(this, parameters, 0), M::intArg(this, parameters, 1),
                          M::intArg(this, parameters, 2), M::intArg(this, parameters, 3));
        text->setJustify(rect, CMC_Text::resolveJustify(M::textArg(this, parameters, 4)),
                         CMC_Text::resolveJustify(M::textArg(this, parameters, 5)));
        return;
    }
    // A name that finds nothing still takes effect: the text is placed in the empty rectangle.
    const CXRect rect = namedRect(container, M::textArg(this, parameters, 0),
                                  [](CGraphicsObject* g) { return g->GetBoundingBox(); });
    text->setJustify(rect, CMC_Text::resolveJustify(M::textArg(this, parameters, 1)),
                     CMC_Text::resolveJustify(M::textArg(this, parameters, 2)));
}

void CMC_Text_Runner::setRect(CMultilineText6* text, CMC_ObjectsContainer* container, CXVector* parameters) {
    CXRect rect(0, 0, 0, 0);
    switch (M::count(parameters)) {
        case 1:
            // This takes the object's getRect(), where SETJUSTIFY takes its bounding box.
            rect = namedRect(container, M::textArg(this, parameters, 0), [](CGraphicsObject* g) { return g->getRect(); });
            break;
        case 4:
            rect = CXRect(M::intArg(this, parameters, 0), M::intArg(this, parameters, 1), M::intArg(this, parameters, 2),
                          M::intArg(this, parameters, 3));
            break;
        // Any other number of arguments leaves the text where it is.
        default: return;
    }
    // The engine text has no separate way in here for the rectangle alone, so its present
    // justifications are handed back with the new one.
    text->setJustify(rect, text->getHJustify(), text->getVJustify());
}

void CMC_Text_Runner::setTextDouble(CMultilineText6* text, CXVector* parameters) {
    CMC_String* value = getParameterString(parameters, 0);
    const int digits = M::intArg(this, parameters, 1);
    // Without a string in the first place, neither the text nor a variable changes.
    if (value == nullptr) return;
    const CXString cut = cutDecimals(value->getValue(), digits);
    text->setText(cut);
    // A STRING argument takes the cut text itself (its variable changes, with its change notice), last: the
    // notice runs script, which may end the text.
    value->setValue(cut);
}

// Reached only from run, which has made sure that the object, its engine text and the container
// are there. Setters give null, getters a pooled variable.
CMC_Variable* CMC_Text_Runner::runText(int method, CMC_Text* object, CMultilineText6* text,
                                       CMC_ObjectsContainer* container, CXVector* parameters) {
    switch (method) {
        case SETTEXT: text->setText(M::textArg(this, parameters, 0)); return nullptr;
        case SETJUSTIFY: setJustify(text, container, parameters); return nullptr;
        case SHOW: text->Visible(true); return nullptr;
        case HIDE: text->Visible(false); return nullptr;
        case SETPOSITION:
            text->SetPosition(M::intArg(this, parameters, 0), M::intArg(this, parameters, 1));
            return nullptr;
        case MOVE:
            text->Move(CXPoint(M::intArg(this, parameters, 0), M::intArg(this, parameters, 1)));
            return nullptr;
        case LOAD:
            // Only a file of the game's folders, up to the text's size limit; anything else leaves the text.
            text->Load(M::textArg(this, parameters, 0));
            return nullptr;
        case GETPOSITIONX: return integer(text->GetPosition().x);
        case GETPOSITIONY: return integer(text->GetPosition().y);
        case GETWIDTH: return integer(text->Width());
        case GETHEIGHT: return integer(text->Height());
        case SETCOLOR: text->setColor(colourOf(container, parameters, 0)); return nullptr;
        case SETRECT: setRect(text, container, parameters); return nullptr;
        case SETTEXTDOUBLE: setTextDouble(text, parameters); return nullptr;
        case SETOPACITY:
            // The low 8 bits, as they stand (300 gives 44).
            text->SetOpacity(static_cast<uint8_t>(M::intArg(this, parameters, 0) & 0xFF));
            return nullptr;
        // Goes through the object so that its handle moves to the new FONT together with the
        // fonts; a name that finds none passes without a result.
        case SETFONT: object->setFont(container, M::textArg(this, parameters, 0)); return nullptr;
        // The only getter here that answers with text; the others give integers.
        case GETWORDAT: return CMC_VariableFactory::pooledText(text->getWordAt(M::intArg(this, parameters, 0)));
        case GETWORDATXY:
            return integer(text->getWordAtXY(CXPoint(M::intArg(this, parameters, 0), M::intArg(this, parameters, 1))));
        case GETWORDPOSX: return integer(text->getWordPosition(M::intArg(this, parameters, 0)).x);
        case GETWORDPOSY: return integer(text->getWordPosition(M::intArg(this, parameters, 0)).y);
        case SEARCH: return integer(text->search(M::textArg(this, parameters, 0), M::intArg(this, parameters, 1)));
        case SETWORDCOLOR:
            // Argument 0 is the word's number, so the colour is read from arguments 1 to 3.
            text->setWordColor(M::intArg(this, parameters, 0), colourOf(container, parameters, 1));
            return nullptr;
        case GETWORDWIDTH: return integer(text->getWordWidth(M::intArg(this, parameters, 0)));
        case GETNUMWORDS: return integer(text->getNumWords());
        // Numbers within the range that are neither common nor listed above end here without a
        // result.
        default: return nullptr;
    }
}
