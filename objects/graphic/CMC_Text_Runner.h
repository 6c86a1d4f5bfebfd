#pragma once
#include "objects/graphic/CMC_GraphicMethods.h"
#include "script/CMC_Runner.h"

#include <vector>

class CMC_Text;
class CMultilineText6;

// TEXT's thirty methods: setting, loading, placing and colouring the text,
// the methods graphic types share, and the word queries (word at an index or
// a point, its position and width, search, a word's own colour). Other
// numbers go to the common run. A TEXT without an engine text (finished)
// does nothing and answers no value.
class CMC_Text_Runner : public CMC_Runner {
public:
    enum Method {
        SETTEXT = 1, SETJUSTIFY = 2, SHOW = 3, HIDE = 4, SETPOSITION = 5, MOVE = 6, LOAD = 7, CLEARCLIPPING = 8,
        SETCLIPPING = 9, GETPOSITIONX = 10, GETPOSITIONY = 11, GETWIDTH = 12, GETHEIGHT = 13, ISNEAR = 14,
        SETPRIORITY = 15, SETCOLOR = 16, DRAWONTO = 17, SETRECT = 18, SETTEXTDOUBLE = 19, SETOPACITY = 20,
        SETFONT = 21, GETWORDAT = 22, GETWORDATXY = 23, GETWORDPOSX = 24, GETWORDPOSY = 25, SEARCH = 26,
        SETWORDCOLOR = 27, INVALIDATE = 28, GETWORDWIDTH = 29, GETNUMWORDS = 30
    };

    /// Learns which of its methods every graphic type answers alike.
    CMC_Text_Runner();
    /// The common table, then the thirty names.
    void prepareMthHashSet() override;
    using CMC_Runner::run;
    /// Runs the thirty methods on a TEXT; other numbers go to the common run.
    CMC_Result run(int method, CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters) override;
    /// Registers the runner's maker with the factory.
    static bool registerWithFactory();

    /// The text cut after its first point plus that many characters (no rounding); a negative count, a text
    /// without a point or one with fewer decimals stays whole.
    static CXString cutDecimals(const CXString& text, int digits);

private:
    // The runner's numbers of the methods every graphic type answers alike.
    std::vector<CMC_GraphicMethods::CommonName> m_common;
    // The methods on the engine text; a null result for those that answer nothing.
    CMC_Variable* runText(int method, CMC_Text* object, CMultilineText6* text, CMC_ObjectsContainer* container,
                          CXVector* parameters);
    // SETJUSTIFY: six arguments give a rectangle and two names; other counts a graphics object's name and two.
    void setJustify(CMultilineText6* text, CMC_ObjectsContainer* container, CXVector* parameters);
    // SETRECT: a graphics object's name, or four numbers; other counts change nothing.
    void setRect(CMultilineText6* text, CMC_ObjectsContainer* container, CXVector* parameters);
    // SETTEXTDOUBLE: the value's text cut to the digits, written back into the value, and shown.
    void setTextDouble(CMultilineText6* text, CXVector* parameters);
    // The colour of three components for the container's screen.
    int colourOf(CMC_ObjectsContainer* container, CXVector* parameters, int first);
};
