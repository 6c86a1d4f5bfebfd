#pragma once
#include "objects/graphic/CMC_GraphicMethods.h"
#include "script/CMC_Runner.h"

#include <vector>

class CMC_Animo;
class CAnimo6;

// ANIMO's methods (1 to 71 without 14 by name; 14 answers whether the
// animation is paused): playing and querying the animation, and the methods
// graphic types share. Other numbers go to the common run. A method on an
// object without an animation does nothing and answers no value (except LOAD
// and SETONFF, which need none).
class CMC_Animo_Runner : public CMC_Runner {
public:
    enum Method {
        SHOW = 1, HIDE, PAUSE, RESUME, SETPOSITION, MOVE, LOAD, CLEARCLIPPING, SETCLIPPING, PLAY, SETFRAME, STOP,
        ISPLAYING, ISPAUSED, GETPOSITIONX, GETPOSITIONY, GETWIDTH, GETHEIGHT, GETFRAME, GETFRAMENAME, GETFRAMENO,
        GETEVENTNAME, ISNEAR, ISINSIDE, PLAYRAND, MONITORCOLLISION, REMOVEMONITORCOLLISION, SETFORWARD, SETBACKWARD,
        NEXTFRAME, PREVFRAME, SETPRIORITY, GETALPHA, GETPIXEL, SETFPS, MERGEALPHA, INVALIDATE, GETCURRFRAMEPOSX,
        GETCURRFRAMEPOSY, GETCENTERX, GETCENTERY, GETNOE, GETNOF, GETNOFINEVENT, GETMAXWIDTH, GETMAXHEIGHT, ISVISIBLE,
        GETCFRAMEINEVENT, SETASBUTTON, SETONFF, SETOPACITY, SETVOLUME, SETPAN, SETFREQ, SETANCHOR, SETFRAMENAME,
        GETPRIORITY, FLIPH, FLIPV, RESETFLIPS, DRAWONTO, PLAYREVERSE, NPLAY, ISAT, GETOPACITY, GETANCHOR,
        GETEVENTNUMBER, GETFPS, REPLACECOLOR, GETENDX, GETENDY
    };

    /// Learns which of its methods every graphic type answers alike.
    CMC_Animo_Runner();
    /// The common table, then the seventy names.
    void prepareMthHashSet() override;
    using CMC_Runner::run;
    /// Runs 1 to 71 on an ANIMO; other numbers go to the common run.
    CMC_Result run(int method, CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters) override;
    /// Registers the runner's maker with the factory.
    static bool registerWithFactory();

    /// The volume SETVOLUME passes on for a script value.
    static int volumeOf(int value);
    /// The pan SETPAN passes on for a script value.
    static int panOf(int value);

private:
    // The runner's numbers of the methods every graphic type answers alike.
    std::vector<CMC_GraphicMethods::CommonName> m_common;
    // The methods that query or change the animation itself.
    CMC_Variable* runAnimation(int method, CMC_Animo* animo, CAnimo6* animation, CMC_ObjectsContainer* container,
                               CXVector* parameters);
    // The shared graphic methods ANIMO answers on its current frame (placing, sizes, pixels, anchors, colours).
    CMC_Variable* runGraphic(int method, CMC_Animo* animo, CAnimo6* animation, CMC_ObjectsContainer* container,
                             CXVector* parameters);
    // The event number an argument names: an INTEGER as it stands, else the name's number or `missing`.
    int eventOf(CAnimo6* animation, CXVector* parameters, int index, int missing);
};
