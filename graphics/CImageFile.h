#pragma once
#include "core/CXObject.h"
#include "core/CXString.h"
#include "graphics/_compression.h"

class CGraphicsObject;
class CWindow;

// Loads or saves a picture by its file name's extension (compared in lower
// case): "img" and "jpg" are images, "psd" layered documents, "ann"
// animations. The object a load makes belongs to this CImageFile (a later
// load or its destruction deletes it). Animations belong to the media layer
// above graphics, which registers their maker at start-up
// (setAnimationMaker); without one "ann" makes no object.
class CImageFile : public CXObject {
public:
    /// What Load and Save answer: the kind of file handled.
    enum _filetype { UNKNOWN = 0, IMAGE = 1, PSD = 4, ANIMATION = 5 };

    /// No object yet.
    explicit CImageFile(CWindow* window);
    ~CImageFile() override;
    CImageFile(const CImageFile&) = delete;
    CImageFile& operator=(const CImageFile&) = delete;

    /// Makes the object the extension calls for and loads the file into it (its own error code tells
    /// whether it loaded); UNKNOWN and no object for other extensions.
    int Load(CXString name);
    /// Saves the object under the name: "img" through an image view on it, "ann" by the object's own
    /// Save; UNKNOWN (nothing written) for other extensions.
    int Save(CGraphicsObject* object, CXString name, _compression compression);
    /// The object the last load made, or null.
    CGraphicsObject* GetGraphicsObject() const { return m_object; }

    /// Makes an animation of the window loaded from the named file (owned by the caller).
    using AnimationMaker = CGraphicsObject* (*)(CWindow* window, const CXString& name);
    /// Takes the media layer's maker of animations (null: none).
    static void setAnimationMaker(AnimationMaker maker) { s_animationMaker = maker; }

private:
    // The extension of the name in lower case.
    CXString extensionOf(const CXString& name) const;

    CWindow* m_window;
    CGraphicsObject* m_object = nullptr;
    static AnimationMaker s_animationMaker;
};
