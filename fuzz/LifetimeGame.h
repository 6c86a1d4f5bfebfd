#pragma once
// The game ObjectLifetimeFuzz runs: its definition files, written into a
// folder with the pictures, animations and sounds they name.
//
// One episode E1 with an empty scene S0 and the scene S1. S1 holds only
// what every input shares: a MOUSE M, a CLASS K (class file kit.def), the
// INTEGERs N (counts events) and R, and REACT, the behaviour the events of
// the objects run. While R is 0 REACT only counts; set to 1-8 it makes
// every event also release partA or partB, delete the instance I1, load
// partA, make I1, play partA's sound and animation, lend partA's picture to
// SB, or release partC and clone PB; set to 9-12 release partT or partV,
// re-create CV (restyle FT, delete I2), or release partP and base and load
// partT: events (and arguments that run REACT) may release the very
// objects whose event or method runs. Seven files can be loaded into S1 (the GROUP each load
// makes is registered under the file's name); objects find what another
// file made only while it is loaded:
//   base.cnv   IMAGE SI, ANIMO SA, SOUND SS, BUTTON SB made of SI and SS,
//              GROUP G, DIALOG DL
//   partA.cnv  SOUND PS and PX (PX names a missing file), BUTTON PB made of
//              PS, PX and partP's PI and PA, BEHAVIOUR PBEH (their events
//              run it; it runs REACT)
//   partP.cnv  IMAGE PI, ANIMO PA, MOUSE PM (some of their events run
//              partA's PBEH)
//   partB.cnv  SOUND QS, IMAGE QI, ANIMO QA, BUTTON QB made of QI, partP's
//              PI, partA's PS and base's SA and SS, CLASS QK (kit.def),
//              BEHAVIOUR QBEH
//   partC.cnv  PS and PB again (names partA takes too: the newer object
//              replaces the older under the name), made of partB's QI and
//              QS, and an IMAGE CQ sharing PI's picture
//   partT.cnv  FONT FT (ft.fnt), TEXT TX and EDITBOX EB in it, STRING SV
//              (ONCHANGED runs REACT), TIMER TM, SEQUENCE SQ (talk.seq:
//              SA's walk, a beep, PA speaking with partA's PS), MOVIE MV
//              (of a file that is not there), PATH PT, FILTER FL,
//              STATICFILTER SF
//   partV.cnv  CANVAS CV, CANVASOBSERVER CO, PATTERN PN, GRBUFFER GB (SI
//              into PI), SCROLL SC, VIRTUALGRAPHICSOBJECT VG (PI through
//              SI), DIALOG DV
// The class file kit.def holds a SOUND, an IMAGE, an ANIMO, a BUTTON made
// of them, a constructor (plays the ANIMO), a destructor (runs REACT) and
// the methods DOHIDE, DOPLAY, DOLOAD, DOCLONE and DOLEND (lends the members
// to base's SB and G). Every object of a file costs its load: each file
// holds only what its relations need (MOUSE objects are in S1 and partP).
//
// Every picture and animation is on the canvas, answers the pointer and
// watches collisions. The screen is 160 × 120; the places:
//   SI 0,0   SB 100,0-150,40   SA 120,80   PI 10,20   PA 40,30
//   PB 10,20-110,60   QI 60,70   QA 80,70   QB 50,60-110,100
//   partC's PB 0,0-60,60   instance CI 0,90   CA 30,90   CB 0,90-60,120
//   TX 0,40-80,60   EB 80,100-150,115   CV, PN and VG at 0,0
#include "fuzz/GameAssets.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

namespace fuzz {

class LifetimeGame {
public:
    LifetimeGame() = delete;

    /// The files that can be loaded into S1, in the order they are released.
    static constexpr const char* PARTS[] = {"base.cnv",  "partA.cnv", "partP.cnv", "partB.cnv",
                                            "partC.cnv", "partT.cnv", "partV.cnv"};

    /// The modes of REACT (R set to 1 … REACTIONS makes every event also do one more thing).
    static constexpr int REACTIONS = 12;

    /// Writes the game "GAME" under root: its definition, scenes, parts, class file, pictures, animations
    /// (in the folder of S1) and sounds (in "Wavs").
    static void write(const std::filesystem::path& root) {
        const std::filesystem::path game = root / "GAME";
        const std::filesystem::path s1 = game / "Dane/S1";
        file(game / "Dane/application.def",
             "OBJECT=GAME\nGAME:TYPE=APPLICATION\nGAME:PATH=GAME\nGAME:EPISODES=E1\nGAME:STARTWITH=E1\n"
             "OBJECT=E1\nE1:TYPE=EPISODE\nE1:PATH=E1\nE1:SCENES=S0,S1\n"
             "OBJECT=S0\nS0:TYPE=SCENE\nS0:PATH=S0\n"
             "OBJECT=S1\nS1:TYPE=SCENE\nS1:PATH=S1\n");
        file(game / "Dane/GAME/GAME.cnv", "OBJECT=GAME\n");
        file(game / "Dane/E1/E1.cnv", "OBJECT=E1\n");
        file(game / "Dane/S0/S0.cnv", "OBJECT=S0\n");
        file(s1 / "S1.cnv", scene());
        file(s1 / "base.cnv", base());
        file(s1 / "partA.cnv", partA());
        file(s1 / "partP.cnv", partP());
        file(s1 / "partB.cnv", partB());
        file(s1 / "partC.cnv", partC());
        file(s1 / "partT.cnv", partT());
        file(s1 / "partV.cnv", partV());
        file(s1 / "ft.fnt", GameAssets::font(" 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 4, 6));
        file(s1 / "talk.seq", talk());
        file(game / "COMMON/CLASSES/kit.def", classKit());
        struct Picture {  // or animation
            const char* name;
            int x, y;
            uint16_t base;
        };
        for (const Picture& p : {Picture{"si.img", 0, 0, 0x1000}, Picture{"pi.img", 10, 20, 0x2000},
                                 Picture{"qi.img", 60, 70, 0x3000}, Picture{"ci.img", 0, 90, 0x4000}})
            file(s1 / p.name, GameAssets::picture(20, 20, p.x, p.y, p.base));
        for (const Picture& a : {Picture{"sa.ann", 120, 80, 0x5000}, Picture{"pa.ann", 40, 30, 0x6000},
                                 Picture{"qa.ann", 80, 70, 0x7000}, Picture{"ca.ann", 30, 90, 0x8000}})
            file(s1 / a.name, GameAssets::animation(10, a.x, a.y, a.base, true));
        file(game / "Wavs/beep.wav", GameAssets::sound(441));   // 20 ms
        file(game / "Wavs/long.wav", GameAssets::sound(4410));  // 200 ms
    }

private:
    static void file(const std::filesystem::path& path, const std::string& bytes) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // Definition text of one object: its name, type and "KEY=value" lines.
    static std::string object(const std::string& name, const std::string& type,
                              std::initializer_list<std::string> properties) {
        std::string text = "OBJECT=" + name + "\n" + name + ":TYPE=" + type + "\n";
        for (const std::string& property : properties) text += name + ":" + property + "\n";
        return text;
    }

    // An IMAGE or ANIMO on the canvas (where its file puts it), answering the pointer and watching collisions;
    // its events run the behaviour.
    static std::string graphic(const std::string& name, const std::string& type, const std::string& fileName,
                               int priority, const std::string& behaviour) {
        std::string text = object(name, type,
                                  {"FILENAME=" + fileName, "PRIORITY=" + std::to_string(priority), "TOCANVAS=TRUE",
                                   "VISIBLE=TRUE", "ASBUTTON=TRUE", "MONITORCOLLISION=TRUE", "ONCLICK=" + behaviour,
                                   "ONFOCUSON=" + behaviour, "ONCOLLISION=" + behaviour});
        if (type == "ANIMO") text += name + ":ONFINISHED=" + behaviour + "\n" + name + ":ONSTARTED=" + behaviour + "\n";
        return text;
    }

    // A behaviour for events: REACT, then one more count (a statement after a release of its own file).
    static std::string relay(const std::string& name) {
        return object(name, "BEHAVIOUR", {"CODE={REACT^RUN();N^INC();}"});
    }

    static std::string scene() {
        std::string text = "OBJECT=S1\n";
        text += object("N", "INTEGER", {"VALUE=0"});
        text += object("R", "INTEGER", {"VALUE=0"});
        text += object("REACT", "BEHAVIOUR", {"CODE={N^INC();@IF(\"R>0\",\"REACTS\",\"\");}"});
        std::string chain;
        for (int i = 1; i <= REACTIONS; ++i) {
            const std::string n = std::to_string(i);
            chain += "@IF(\"R'" + n + "\",\"X" + n + "\",\"\");";
        }
        text += object("REACTS", "BEHAVIOUR", {"CODE={" + chain + "}"});
        const char* reactions[] = {
            "CNVLOADER^RELEASE(\"partA.cnv\");",       "CNVLOADER^RELEASE(\"partB.cnv\");",
            "K^DELETE(\"I1\");",                       "CNVLOADER^LOAD(\"partA.cnv\");",
            "K^NEW(\"I1\");",                          "PS^PLAY();PA^PLAY(\"WALK\");",
            "SB^SETSTD(\"PI\");QB^SETONMOVE(\"SI\");", "CNVLOADER^RELEASE(\"partC.cnv\");PB^CLONE(1);",
            "CNVLOADER^RELEASE(\"partT.cnv\");",      "CNVLOADER^RELEASE(\"partV.cnv\");",
            "CV^RECREATE(30,20,FALSE,FALSE,0,FALSE);FT^SETSTYLE(\"BOLD\");K^DELETE(\"I2\");",
            "CNVLOADER^RELEASE(\"partP.cnv\");CNVLOADER^RELEASE(\"base.cnv\");CNVLOADER^LOAD(\"partT.cnv\");",
        };
        for (int i = 0; i < REACTIONS; ++i)
            text += object("X" + std::to_string(i + 1), "BEHAVIOUR", {std::string("CODE={") + reactions[i] + "}"});
        text += object("M", "MOUSE", {"ONCLICK=REACT", "ONRELEASE=REACT", "ONMOVE=REACT"});
        text += object("K", "CLASS", {"DEF=kit.def"});
        return text;
    }

    static std::string base() {
        std::string text = graphic("SI", "IMAGE", "si.img", 10, "REACT");
        text += graphic("SA", "ANIMO", "sa.ann", 20, "REACT");
        text += object("SS", "SOUND", {"FILENAME=beep.wav", "ONFINISHED=REACT"});
        text += object("SB", "BUTTON",
                       {"RECT=100,0,150,40", "ENABLE=TRUE", "GFXSTANDARD=SI", "SNDONCLICK=SS", "SNDONMOVE=SS",
                        "ONCLICKED=REACT", "ONFOCUSON=REACT", "ONRELEASED=REACT"});
        text += object("G", "GROUP", {});
        text += object("DL", "DIALOG", {});
        return text;
    }

    static std::string partA() {
        std::string text = relay("PBEH");
        text += object("PS", "SOUND", {"FILENAME=beep.wav", "ONFINISHED=PBEH"});
        text += object("PX", "SOUND", {"FILENAME=none.wav"});
        text += object("PB", "BUTTON",
                       {"RECT=10,20,110,60", "ENABLE=TRUE", "GFXSTANDARD=PI", "GFXONMOVE=PA", "SNDONCLICK=PS",
                        "SNDONMOVE=PX", "ONCLICKED=PBEH", "ONFOCUSON=PBEH", "ONRELEASED=PBEH"});
        return text;
    }

    static std::string partP() {
        std::string text = graphic("PI", "IMAGE", "pi.img", 30, "PBEH");
        text += graphic("PA", "ANIMO", "pa.ann", 40, "REACT");
        text += object("PM", "MOUSE", {"ONCLICK=PBEH", "ONMOVE=REACT"});
        return text;
    }

    static std::string partB() {
        std::string text = relay("QBEH");
        text += object("QS", "SOUND", {"FILENAME=long.wav", "ONFINISHED=QBEH"});
        text += graphic("QI", "IMAGE", "qi.img", 50, "QBEH");
        text += graphic("QA", "ANIMO", "qa.ann", 60, "QBEH");
        text += object("QB", "BUTTON",
                       {"RECT=50,60,110,100", "ENABLE=TRUE", "GFXSTANDARD=QI", "GFXONMOVE=PI", "GFXONCLICK=SA",
                        "SNDONCLICK=PS", "SNDONMOVE=SS", "ONCLICKED=QBEH", "ONFOCUSON=QBEH"});
        text += object("QK", "CLASS", {"DEF=kit.def"});
        return text;
    }

    static std::string partC() {
        std::string text = object("PS", "SOUND", {"FILENAME=long.wav", "ONFINISHED=REACT"});
        text += object("PB", "BUTTON",
                       {"RECT=0,0,60,60", "ENABLE=TRUE", "GFXSTANDARD=QI", "SNDONCLICK=PS", "SNDONMOVE=QS",
                        "ONCLICKED=REACT"});
        text += graphic("CQ", "IMAGE", "pi.img", 70, "REACT");
        return text;
    }

    // The newer types of text and time: a FONT of ft.fnt, a TEXT and an EDITBOX in it, a STRING whose change
    // runs REACT (a method that sets it may so release the file holding both), a TIMER, a SEQUENCE of talk.seq
    // (SA's walk, a beep, and PA speaking with PS), a MOVIE of a file that is not there, a PATH, and a FILTER
    // and a STATICFILTER to link.
    static std::string partT() {
        std::string text = object("FT", "FONT", {"DEF_SANS_STANDARD_8=ft.fnt", "DEF_SANS_BOLD_8=ft.fnt"});
        text += object("TX", "TEXT",
                       {"FONT=FT", "TEXT=Ab <B>cd<B> 12", "TOCANVAS=TRUE", "VISIBLE=TRUE", "RECT=0,40,80,60",
                        "PRIORITY=75", "ONCOLLISION=REACT"});
        text += object("SV", "STRING", {"VALUE=xy", "ONCHANGED=REACT"});
        text += object("EB", "EDITBOX",
                       {"FONT=FT", "RECT=80,100,150,115", "PRIORITY=76", "TEXT=ed", "ONCHANGED=REACT",
                        "ONFOCUSON=REACT", "ONENTER=REACT"});
        text += object("TM", "TIMER", {"ELAPSE=40", "ENABLED=FALSE", "ONTICK=REACT"});
        text += object("SQ", "SEQUENCE", {"FILENAME=talk.seq", "ONSTARTED=REACT", "ONFINISHED=REACT"});
        text += object("MV", "MOVIE", {"FILENAME=none.mpg", "ONFINISHED=REACT"});
        text += object("PT", "PATH", {"NODES=PV1,PV2"});
        text += object("PV1", "VECTOR", {"SIZE=2", "VALUE=3,4"});
        text += object("PV2", "VECTOR", {"SIZE=2", "VALUE=-1,0"});
        text += object("FL", "FILTER", {"ACTION=FADEOUT", "ONSTARTED=REACT", "ONFINISHED=REACT", "ONTICK=REACT"});
        text += object("SF", "STATICFILTER", {"ACTION=GRAYSCALE"});
        return text;
    }

    // The newer types of composition: a CANVAS, the screen's CANVASOBSERVER, a PATTERN, a GRBUFFER from SI into
    // PI, a SCROLL, a VIRTUALGRAPHICSOBJECT showing PI through SI, and a second DIALOG.
    static std::string partV() {
        std::string text = object("CV", "CANVAS",
                                  {"WIDTH=40", "HEIGHT=30", "ALPHA=TRUE", "BACKGROUND=TRUE", "PRIORITY=85",
                                   "ONCLICK=REACT", "ONFOCUSON=REACT"});
        text += object("CO", "CANVASOBSERVER", {"ONWINDOWFOCUSON=REACT"});
        text += object("PN", "PATTERN",
                       {"TOCANVAS=TRUE", "VISIBLE=TRUE", "PRIORITY=86", "WIDTH=60", "HEIGHT=40", "GRIDX=10",
                        "GRIDY=10", "LAYERS=2", "ONCLICK=REACT", "ONFOCUSON=REACT"});
        text += object("GB", "GRBUFFER", {"SOURCE=SI", "DESTINY=PI"});
        text += object("SC", "SCROLL", {"VIEWPORT=0,0,100,80", "ONTOP=REACT", "ONLEFT=REACT"});
        text += object("VG", "VIRTUALGRAPHICSOBJECT",
                       {"SOURCE=PI", "MASK=SI", "TOCANVAS=TRUE", "VISIBLE=TRUE", "PRIORITY=87", "ASBUTTON=TRUE",
                        "MONITORCOLLISION=TRUE"});
        text += object("DV", "DIALOG", {});
        return text;
    }

    // The sequence file of SQ: SA's walk, a beep, then PA talking with PS's sound.
    static std::string talk() {
        return "NAME=TALK\nTALK:TYPE=SEQUENCE\nTALK:MODE=SEQUENCE\n"
               "NAME=WALK\nWALK:FILENAME=SA.ANN\nWALK:EVENT=WALK\nWALK:TYPE=SIMPLE\nWALK:ADD=TALK\n"
               "NAME=BEEP\nBEEP:FILENAME=BEEP.WAV\nBEEP:TYPE=SIMPLE\nBEEP:ADD=TALK\n"
               "NAME=SAY\nSAY:TYPE=SPEAKING\nSAY:ANIMOFN=PA\nSAY:WAVFN=PS\nSAY:STARTING=TRUE\nSAY:ENDING=TRUE\n"
               "SAY:ADD=TALK\n";
    }

    static std::string classKit() {
        std::string text = relay("CBEH");
        text += object("CS", "SOUND", {"FILENAME=beep.wav", "ONFINISHED=CBEH"});
        text += graphic("CI", "IMAGE", "ci.img", 80, "CBEH");
        text += graphic("CA", "ANIMO", "ca.ann", 90, "CBEH");
        text += object("CB", "BUTTON",
                       {"RECT=0,90,60,120", "ENABLE=TRUE", "GFXSTANDARD=CI", "GFXONMOVE=CA", "SNDONCLICK=CS",
                        "SNDONMOVE=CS", "ONCLICKED=CBEH", "ONFOCUSON=CBEH"});
        text += object("CONSTRUCTOR", "BEHAVIOUR", {"CODE={CA^PLAY(\"WALK\");}"});
        text += object("DESTRUCTOR", "BEHAVIOUR", {"CODE={REACT^RUN();}"});
        text += object("DOHIDE", "BEHAVIOUR", {"CODE={CI^HIDE();CA^HIDE();CB^DISABLE();}"});
        text += object("DOPLAY", "BEHAVIOUR", {"CODE={CA^PLAY(\"RUN\");CS^PLAY();}"});
        text += object("DOLOAD", "BEHAVIOUR", {"CODE={CI^LOAD(\"pi.img\");CA^LOAD(\"sa.ann\");CS^LOAD(\"long.wav\");}"});
        text += object("DOCLONE", "BEHAVIOUR", {"CODE={CB^CLONE(1);CI^CLONE(1);CA^CLONE(1);}"});
        text += object("DOLEND", "BEHAVIOUR", {"CODE={SB^SETSTD(\"CI\");SB^SETONCLICK(\"CA\");G^ADD(\"CB\");}"});
        return text;
    }
};

} // namespace fuzz
