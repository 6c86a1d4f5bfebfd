/*
 * Picks how to load or save a picture from its lower-cased extension. A load replaces the one
 * object held here, while a save works on the caller's object and leaves the held one alone.
 */
#include "graphics/CImageFile.h"

#include "graphics/CImage.h"
#include "graphics/CPSD.h"
#include "shell/CPath.h"

CImageFile::AnimationMaker CImageFile::s_animationMaker = nullptr;

CImageFile::CImageFile(CWindow* window) : m_window(window) {}

CImageFile::~CImageFile() { delete m_object; }

CXString CImageFile::extensionOf(const CXString& name) const {
    CXString extension = CPath(m_window, name).getExtension();
    extension.Lower();
    return extension;
}

int CImageFile::Load(CXString name) {
    const CXString extension = extensionOf(name);
    CGraphicsObject* made = nullptr;
    int type = UNKNOWN;
    if (extension == CXString("img") || extension == CXString("jpg")) {
        made = new CImage(m_window, name);
        type = IMAGE;
    } else if (extension == CXString("psd")) {
        made = new CPSD(m_window, name);
        type = PSD;
    } else if (extension == CXString("ann")) {
        // Without a registered maker the result is still ANIMATION but the object is null, so
        // callers must test the pointer, not the type.
        made = s_animationMaker != nullptr ? s_animationMaker(m_window, name) : nullptr;
        type = ANIMATION;
    }
    // Runs for unknown extensions too: loading "a.txt" drops the previous object, and pointers
    // handed out earlier dangle.
    delete m_object;
    m_object = made;
    return type;
}

int CImageFile::Save(CGraphicsObject* object, CXString name, _compression compression) {
    if (object == nullptr) return UNKNOWN;
    const CXString extension = extensionOf(name);
    if (extension == CXString("img")) {
        // The view holds its own copy of the pixels, freed on return.
        CImage view(m_window, object);
        view.Save(name, compression);
        return IMAGE;
    }
    if (extension == CXString("ann")) {
        object->Save(name, compression);
        return ANIMATION;
    }
    return UNKNOWN;
}
