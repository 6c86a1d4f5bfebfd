#pragma once
#include "objects/graphic/CMC_GraphicMethods.h"
#include "script/CMC_Runner.h"

#include <vector>

class CImage;
class CMC_Image;

// IMAGE's methods (the numbers of the table from 1 to 72): showing, placing
// and querying the picture, the methods graphic types share, SAVE and the
// slide and colour queries. Other numbers go to the common run. A method on
// an object without a picture does nothing and answers no value (except
// LOAD, which makes one).
class CMC_Image_Runner : public CMC_Runner {
public:
    enum Method {
        SHOW = 1, HIDE = 2, SETPOSITION = 5, MOVE = 6, LOAD = 7, CLEARCLIPPING = 8, SETCLIPPING = 9,
        GETPOSITIONX = 15, GETPOSITIONY = 16, GETWIDTH = 17, GETHEIGHT = 18, ISNEAR = 23, ISINSIDE = 24,
        MONITORCOLLISION = 26, REMOVEMONITORCOLLISION = 27, SETSCALEFACTOR = 28, SETPRIORITY = 32, GETALPHA = 33,
        GETPIXEL = 34, MERGEALPHA = 36, INVALIDATE = 37, GETCENTERX = 40, GETCENTERY = 41, ISVISIBLE = 48,
        LINK = 49, SETASBUTTON = 50, SETOPACITY = 51, SAVE = 52, SETANCHOR = 53, FLIPH = 54, FLIPV = 55,
        RESETFLIPS = 56, DRAWONTO = 57, RESETPOSITION = 58, SETRESETPOSITION = 59, ISAT = 63, GETOPACITY = 64,
        GETSLIDECOMPS = 65, GETCOLORAT = 66, GETCOLORRAT = 67, GETCOLORGAT = 68, GETCOLORBAT = 69,
        MERGEALPHA2 = 70, REPLACECOLOR = 71, GETPRIORITY = 72
    };

    /// Learns which of its methods every graphic type answers alike.
    CMC_Image_Runner();
    /// The common table, then the forty-five names.
    void prepareMthHashSet() override;
    using CMC_Runner::run;
    /// Runs the numbers of the table on an IMAGE; other numbers go to the common run.
    CMC_Result run(int method, CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters) override;
    /// Registers the runner's maker with the factory.
    static bool registerWithFactory();

    /// The direction GETSLIDECOMPS answers for (dx, dy) from (x, y) on the image: the first of the turned and
    /// shortened vectors that leads off the image's opaque pixels, else the last one tried.
    static void slideComponents(CImage* image, double dx, double dy, int x, int y, double& outX, double& outY);

private:
    // The runner's numbers of the methods every graphic type answers alike.
    std::vector<CMC_GraphicMethods::CommonName> m_common;
    // The methods on the picture; a null result for methods that answer nothing.
    CMC_Variable* runImage(int method, CMC_Image* object, CImage* image, CMC_ObjectsContainer* container,
                           CXVector* parameters);
    // LINK: the picture shows the named IMAGE's pixels from now on (nothing when the name finds no IMAGE
    // with a picture).
    void link(CImage* image, CMC_ObjectsContainer* container, const CXString& name);
    // SAVE: the picture written whole (or not at all) to a file inside the game's folders, never onto the
    // engine's own files.
    void save(CImage* image, CMC_ObjectsContainer* container, const CXString& name);
};
