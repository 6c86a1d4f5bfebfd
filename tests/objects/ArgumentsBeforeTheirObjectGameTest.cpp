// A method's arguments run script before the method touches its object: a
// behaviour called inside an expression, a value's change notice fired by the
// method itself. That script may release the file holding the object
// (CNVLOADER RELEASE), delete the class instance holding it (CLASS DELETE) or
// re-create its engine object (CANVAS RECREATE, LOAD). The call then either
// reaches what holds the object's name after its arguments ran, or nothing;
// never the finished object nor its freed engine object — in the same
// statement or in the frames after it (run under AddressSanitizer).
#include "objects/interactive/CMC_InteractiveTypes.h"
#include "script/CMC_Behaviour.h"
#include "script/CMC_ObjectHandle.h"
#include "script/CMC_Scene.h"
#include "tests/objects/ImageTestSupport.h"
#include "tests/objects/TextTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace tandrel::test {
namespace {

// The behaviours that end X from inside an argument, and a CLASS whose instances are made from part.def.
const char kScene[] =
    "OBJECT=K\nK:TYPE=CLASS\nK:DEF=part.def\n"
    "OBJECT=REL\nREL:TYPE=BEHAVIOUR\nREL:CODE={CNVLOADER^RELEASE(\"part.cnv\");}\n"
    "OBJECT=DEL\nDEL:TYPE=BEHAVIOUR\nDEL:CODE={K^DELETE(\"I\");}\n";

// A FONT for the types that write (TEXT, EDITBOX).
const std::string kFont = kDejaVu;

class ArgumentsBeforeTheirObjectGameTest : public TextGameFixture {
protected:
    void SetUp() override {
        TextGameFixture::SetUp();
        CMC_InteractiveTypes::registerAll();
        CRefreshScreen::setDefUnitSource(&CMC_Scene::getDefUnit);
        game().writeFile("GAME/Dane/S1/pic.img", testImageBytes(50, 20, 0x1000));
        game().writeFile("GAME/Dane/S1/pic2.img", testImageBytes(30, 10, 0x2000));
        ASSERT_TRUE(enter(kScene));
    }
    void TearDown() override {
        TextGameFixture::TearDown();
        CRefreshScreen::setDefUnitSource(nullptr);
    }
    CMC_Object* named(const char* name) { return game().scene()->CMC_ObjectsContainer::getObject(CXString(name)); }
    // Writes a definition file of the scene.
    void writeCnv(const char* name, const std::string& text) { game().writeCnv("GAME", "S1", name, text); }
};

// How the argument ends X.
enum class End { RELEASE, DELETE, RECREATE };

struct Case {
    const char* type;
    std::string definition;  // X (and what it needs)
    const char* statement;   // a call on X whose argument ends X
    End end = End::RELEASE;
    const char* recreate = "";  // RE's code, for End::RECREATE
    bool inInstance = true;     // End::DELETE: the statement runs in the instance (I^GO()), else in the scene
};

// "[REL^RUN()+0]": the argument releases the file holding X, as a number; "[REL^RUN()+\"B\"]" as a text.
#define R "[REL^RUN()+0]"
#define RT "[REL^RUN()+\"B\"]"
#define D "[DEL^RUN()+0]"
#define RE "[RE^RUN()+0]"

// One row per script type with methods that a definition file may hold (a KEYBOARD there only gives the
// game's one keyboard its bindings: no file releases it), a method of it with an argument that
// releases that file; the graphic types also with an argument that deletes the class instance holding X, and
// with one that re-creates X's engine object.
const Case kCases[] = {
    {"INTEGER", "OBJECT=X\nX:TYPE=INTEGER\n", "X^ADD(" R ")"},
    {"STRING", "OBJECT=X\nX:TYPE=STRING\n", "X^SET(" RT ")"},
    {"BOOL", "OBJECT=X\nX:TYPE=BOOL\n", "X^SET(" R ")"},
    {"DOUBLE", "OBJECT=X\nX:TYPE=DOUBLE\n", "X^ADD(" R ")"},
    {"EXPRESSION", "OBJECT=N\nN:TYPE=INTEGER\nOBJECT=X\nX:TYPE=EXPRESSION\nX:OPERAND1=N\nX:OPERATOR=ADD\nX:OPERAND2=2\n",
     "X^ADD(" R ")"},
    {"CONDITION", "OBJECT=X\nX:TYPE=CONDITION\nX:OPERAND1=1\nX:OPERATOR=EQUAL\nX:OPERAND2=1\n", "X^CHECK(" R ")"},
    {"BEHAVIOUR", "OBJECT=X\nX:TYPE=BEHAVIOUR\nX:CODE={LOG^ADD(\"x|\");}\n", "X^RUN(" R ")"},
    {"ARRAY", "OBJECT=X\nX:TYPE=ARRAY\n", "X^ADD(" R ")"},
    {"GROUP", "OBJECT=Y\nY:TYPE=INTEGER\nOBJECT=X\nX:TYPE=GROUP\n", "X^ADD([REL^RUN()+\"Y\"])"},
    {"STRUCT", "OBJECT=X\nX:TYPE=STRUCT\nX:FIELDS=A<INTEGER>\n", "X^SETFIELD([REL^RUN()+\"A\"],1)"},
    {"DATABASE", "OBJECT=M\nM:TYPE=STRUCT\nM:FIELDS=A<INTEGER>\nOBJECT=X\nX:TYPE=DATABASE\nX:MODEL=M\n",
     "X^REMOVE(" R ")"},
    {"MULTIARRAY", "OBJECT=X\nX:TYPE=MULTIARRAY\nX:DIMENSIONS=2\n", "X^SET(" R ",0,1)"},
    {"VECTOR", "OBJECT=X\nX:TYPE=VECTOR\nX:SIZE=2\nX:VALUE=3,4\n", "X^SET(0," R ")"},
    {"FIFO", "OBJECT=X\nX:TYPE=FIFO\n", "X^PUSH(" R ")"},
    {"LIFO", "OBJECT=X\nX:TYPE=LIFO\n", "X^PUSH(" R ")"},
    {"CANVAS_OBSERVER", "OBJECT=X\nX:TYPE=CANVAS_OBSERVER\n", "X^SETBKGPOS(" R ",0)"},
    {"ANIMO", "OBJECT=X\nX:TYPE=ANIMO\nX:FILENAME=walk.ann\nX:TOCANVAS=TRUE\nX:VISIBLE=TRUE\n",
     "X^SETPOSITION(" R ",0)"},
    {"ANIMO", "OBJECT=X\nX:TYPE=ANIMO\nX:FILENAME=walk.ann\nX:TOCANVAS=TRUE\nX:VISIBLE=TRUE\n", "X^MOVE(" R ",0)"},
    {"BUTTON", "OBJECT=X\nX:TYPE=BUTTON\nX:RECT=0,0,10,10\nX:ENABLE=TRUE\n", "X^SETRECT(" R ",0,10,10)"},
    {"FONT", kFont + "OBJECT=X\nX:TYPE=FONT\nX:DEF_DEJAVU_BOLD_12=dejavu_12_bold.fnt\n", "X^SETSTYLE(" RT ")"},
    {"SEQUENCE", "OBJECT=X\nX:TYPE=SEQUENCE\n", "X^SETVOLUME(" R ")"},
    {"SOUND", "OBJECT=X\nX:TYPE=SOUND\nX:FILENAME=none.wav\n", "X^SETVOLUME(" R ")"},
    {"TEXT", kFont + "OBJECT=X\nX:TYPE=TEXT\nX:FONT=F\nX:TEXT=words\nX:TOCANVAS=TRUE\nX:VISIBLE=TRUE\n",
     "X^SETPOSITION(" R ",0)"},
    {"TEXT", kFont + "OBJECT=X\nX:TYPE=TEXT\nX:FONT=F\nX:TEXT=words\nX:TOCANVAS=TRUE\nX:VISIBLE=TRUE\n",
     "X^MOVE(" R ",0)"},
    // The method writes its STRING argument; the change notice releases the file.
    {"TEXT", kFont + "OBJECT=S\nS:TYPE=STRING\nS:VALUE=1.23456\nS:ONCHANGED=REL\n"
                     "OBJECT=X\nX:TYPE=TEXT\nX:FONT=F\nX:TEXT=words\nX:TOCANVAS=TRUE\nX:VISIBLE=TRUE\n",
     "X^SETTEXTDOUBLE(S,2)"},
    {"TIMER", "OBJECT=X\nX:TYPE=TIMER\nX:ELAPSE=100\n", "X^SETELAPSE(" R ")"},
    {"IMAGE", "OBJECT=X\nX:TYPE=IMAGE\nX:FILENAME=pic.img\nX:TOCANVAS=TRUE\nX:VISIBLE=TRUE\n",
     "X^SETPOSITION(" R ",0)"},
    {"IMAGE", "OBJECT=X\nX:TYPE=IMAGE\nX:FILENAME=pic.img\nX:TOCANVAS=TRUE\nX:VISIBLE=TRUE\n", "X^MOVE(" R ",0)"},
    {"EDITBOX", kFont + "OBJECT=X\nX:TYPE=EDITBOX\nX:FONT=F\nX:RECT=10,20,110,40\nX:PRIORITY=40\n",
     "X^MOVE(" R ",0)"},
    {"DIALOG", "OBJECT=X\nX:TYPE=DIALOG\n", "X^SETBACKGROUND(" RT ")"},
    {"FILTER", "OBJECT=X\nX:TYPE=FILTER\nX:ACTION=FADEINOUT\n", "X^SETPROPERTY(" RT ",1)"},
    {"STATICFILTER", "OBJECT=X\nX:TYPE=STATICFILTER\nX:ACTION=GRAYSCALE\n", "X^SETPROPERTY(" RT ",1)"},
    {"PATH", "OBJECT=X\nX:TYPE=PATH\n", "X^ADD(" RT ")"},
    {"CANVAS", "OBJECT=X\nX:TYPE=CANVAS\nX:WIDTH=40\nX:HEIGHT=40\n", "X^MOVE(" R ",0)"},
    {"PATTERN",
     "OBJECT=X\nX:TYPE=PATTERN\nX:TOCANVAS=TRUE\nX:VISIBLE=TRUE\nX:WIDTH=200\nX:HEIGHT=200\nX:GRIDX=20\nX:GRIDY=20\n",
     "X^MOVE(" R ",0)"},
    // REMOVE reads its first argument to tell a cell from an alias.
    {"PATTERN",
     "OBJECT=X\nX:TYPE=PATTERN\nX:TOCANVAS=TRUE\nX:VISIBLE=TRUE\nX:WIDTH=200\nX:HEIGHT=200\nX:GRIDX=20\nX:GRIDY=20\n",
     "X^REMOVE(" R ",0)"},
    {"SCROLL", "OBJECT=X\nX:TYPE=SCROLL\nX:VIEWPORT=100,100,300,200\n", "X^SCROLLUP(" R ")"},
    {"JOYSTICK", "OBJECT=X\nX:TYPE=JOYSTICK\n", "X^GETBUTTONSTATE(" R ")"},
    {"MOVIE", "OBJECT=X\nX:TYPE=MOVIE\nX:PRIORITY=5\n", "X^SETPOSITION(" R ",0)"},
    {"GRBUFFER", "OBJECT=X\nX:TYPE=GRBUFFER\nX:SOURCE=NOBODY\nX:DESTINY=NOBODY\n", "X^DRAW(" R ",0)"},
    {"INTERNET", "OBJECT=X\nX:TYPE=INTERNET\n", "X^GETPROGRESS(" RT ")"},
    {"VIRTUALGRAPHICSOBJECT", "OBJECT=X\nX:TYPE=VIRTUALGRAPHICSOBJECT\nX:TOCANVAS=TRUE\nX:VISIBLE=TRUE\n",
     "X^SETPOSITION(" R ",0)"},
    {"MOUSE", "OBJECT=X\nX:TYPE=MOUSE\n", "X^SETPOSITION(" R ",0)"},
    // A class instance deleted by its own method's argument, and the members of a deleted instance.
    {"CLASS", "OBJECT=GO\nGO:TYPE=BEHAVIOUR\nGO:CODE={LOG^ADD(\"go|\");}\n", "I^GO(" D ")", End::DELETE, "", false},
    {"CLASS", "OBJECT=GO2\nGO2:TYPE=BEHAVIOUR\nGO2:CODE={LOG^ADD(\"go|\");}\n", "THIS^GO2(" D ")", End::DELETE},
    {"CANVAS", "OBJECT=X\nX:TYPE=CANVAS\nX:WIDTH=40\nX:HEIGHT=40\n", "X^MOVE(" D ",0)", End::DELETE},
    {"TEXT", kFont + "OBJECT=X\nX:TYPE=TEXT\nX:FONT=F\nX:TEXT=words\nX:TOCANVAS=TRUE\nX:VISIBLE=TRUE\n",
     "X^SETPOSITION(" D ",0)", End::DELETE},
    {"IMAGE", "OBJECT=X\nX:TYPE=IMAGE\nX:FILENAME=pic.img\nX:TOCANVAS=TRUE\nX:VISIBLE=TRUE\n",
     "X^MOVE(" D ",0)", End::DELETE},
    {"ANIMO", "OBJECT=X\nX:TYPE=ANIMO\nX:FILENAME=walk.ann\nX:TOCANVAS=TRUE\nX:VISIBLE=TRUE\n",
     "X^SETPOSITION(" D ",0)", End::DELETE},
    {"FONT", kFont + "OBJECT=X\nX:TYPE=FONT\nX:DEF_DEJAVU_BOLD_12=dejavu_12_bold.fnt\n",
     "X^SETSTYLE([DEL^RUN()+\"B\"])", End::DELETE},
    // The engine object re-created by the argument.
    {"CANVAS", "OBJECT=X\nX:TYPE=CANVAS\nX:WIDTH=40\nX:HEIGHT=40\n", "X^MOVE(" RE ",0)", End::RECREATE,
     "X^RECREATE(10,10,FALSE,FALSE,0,FALSE);"},
    {"CANVAS", "OBJECT=X\nX:TYPE=CANVAS\nX:WIDTH=40\nX:HEIGHT=40\n", "X^SETPOSITION(" RE "," RE ")", End::RECREATE,
     "X^RECREATE(10,10,FALSE,FALSE,0,FALSE);"},
    {"IMAGE", "OBJECT=X\nX:TYPE=IMAGE\nX:FILENAME=pic.img\nX:TOCANVAS=TRUE\nX:VISIBLE=TRUE\n", "X^MOVE(" RE ",0)",
     End::RECREATE, "X^LOAD(\"pic2.img\");"},
    {"ANIMO", "OBJECT=X\nX:TYPE=ANIMO\nX:FILENAME=walk.ann\nX:TOCANVAS=TRUE\nX:VISIBLE=TRUE\n", "X^MOVE(" RE ",0)",
     End::RECREATE, "X^LOAD(\"other.ann\");"},
};

#undef R
#undef RT
#undef D
#undef RE

// Each row in a behaviour's statement and, where the scene runs it, as a line evaluated at once; then frames.
TEST_F(ArgumentsBeforeTheirObjectGameTest, AnArgumentThatEndsItsObjectLeavesTheCallNothingToReach) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.statement);
        const std::string go = std::string("OBJECT=GO\nGO:TYPE=BEHAVIOUR\nGO:CODE={") + c.statement + ";}\n";
        for (bool immediate : {false, true}) {
            const bool inInstance = c.end == End::DELETE && c.inInstance;
            if (immediate && inInstance) continue;  // the statement runs inside the instance
            SCOPED_TRACE(immediate ? "evaluated at once" : "a behaviour's statement");
            CMC_ObjectHandle held;
            switch (c.end) {
                case End::RELEASE:
                    writeCnv("part", c.definition);
                    writeCnv("go", go);
                    game().run("CNVLOADER^LOAD(\"part.cnv\")");
                    game().run("CNVLOADER^LOAD(\"go.cnv\")");
                    held.reset(named("X"));
                    break;
                case End::DELETE:
                    game().writeFile("GAME/COMMON/CLASSES/part.def", c.definition + (inInstance ? go : std::string()));
                    game().run("K^NEW(\"I\")");
                    if (!inInstance) {
                        writeCnv("go", go);
                        game().run("CNVLOADER^LOAD(\"go.cnv\")");
                    }
                    held.reset(named("I"));
                    break;
                case End::RECREATE:
                    writeCnv("part", c.definition + "OBJECT=RE\nRE:TYPE=BEHAVIOUR\nRE:CODE={" + c.recreate + "}\n" + go);
                    game().run("CNVLOADER^LOAD(\"part.cnv\")");
                    held.reset(named("X"));
                    break;
            }
            EXPECT_TRUE(held) << "loaded";
            game().frame();
            if (immediate) {
                game().run(c.statement);
            } else {
                game().run(inInstance ? "I^GO()" : "GO^RUN()");
            }
            if (c.end == End::RECREATE) {
                EXPECT_TRUE(held) << "re-created, not ended";
                game().run("X^SHOW()");
            } else {
                EXPECT_FALSE(held) << "ended in the statement";
                EXPECT_EQ(named("X"), nullptr);
            }
            EXPECT_EQ(log(), "") << "nothing of the ended object ran";
            game().frames(3);
            if (c.end == End::RELEASE || !inInstance) game().run("CNVLOADER^RELEASE(\"go.cnv\")");
            if (c.end == End::RECREATE) game().run("CNVLOADER^RELEASE(\"part.cnv\")");
            game().frames(2);
            EXPECT_EQ(named("X"), nullptr);
            EXPECT_EQ(named("GO"), nullptr);
        }
    }
}

// What the arguments re-create is reached as it is after they ran: the canvas moved is the re-created one.
TEST_F(ArgumentsBeforeTheirObjectGameTest, AReCreatedObjectIsReachedAsTheArgumentsLeftIt) {
    writeCnv("part", "OBJECT=X\nX:TYPE=CANVAS\nX:WIDTH=40\nX:HEIGHT=40\n"
                     "OBJECT=RE\nRE:TYPE=BEHAVIOUR\nRE:CODE={X^RECREATE(10,12,FALSE,FALSE,0,FALSE);@RETURN(7);}\n"
                     "OBJECT=GO\nGO:TYPE=BEHAVIOUR\nGO:CODE={X^SETPOSITION([0+RE^RUN()],3);}\n");
    game().run("CNVLOADER^LOAD(\"part.cnv\")");
    game().run("GO^RUN()");
    EXPECT_EQ(value("X^GETWIDTH()"), "10");
    EXPECT_EQ(value("X^GETHEIGHT()"), "12");
    EXPECT_EQ(value("X^GETPOSITIONX()"), "7");
    EXPECT_EQ(value("X^GETPOSITIONY()"), "3");
    game().frames(2);
}

// An argument is evaluated once, however often the method reads it: PATTERN REMOVE reads its first one to
// tell a cell from an alias, and then again.
TEST_F(ArgumentsBeforeTheirObjectGameTest, AnArgumentIsEvaluatedOnce) {
    writeCnv("part", "OBJECT=X\nX:TYPE=PATTERN\nX:TOCANVAS=TRUE\nX:VISIBLE=TRUE\nX:WIDTH=200\nX:HEIGHT=200\n"
                     "X:GRIDX=20\nX:GRIDY=20\n"
                     "OBJECT=N\nN:TYPE=INTEGER\n"
                     "OBJECT=COUNT\nCOUNT:TYPE=BEHAVIOUR\nCOUNT:CODE={N^INC();@RETURN(1);}\n"
                     "OBJECT=GO\nGO:TYPE=BEHAVIOUR\nGO:CODE={X^REMOVE([COUNT^RUN()+0],1);X^REMOVE([COUNT^RUN()+\"A\"]);"
                     "X^MOVE([COUNT^RUN()+0],[COUNT^RUN()+0]);}\n");
    game().run("CNVLOADER^LOAD(\"part.cnv\")");
    game().run("GO^RUN()");
    EXPECT_EQ(value("N^GET()"), "4");
    game().run("X^REMOVE([COUNT^RUN()+0],1)");
    EXPECT_EQ(value("N^GET()"), "5");
    game().run("CNVLOADER^RELEASE(\"part.cnv\")");
    game().frames(2);
}

} // namespace
} // namespace tandrel::test
