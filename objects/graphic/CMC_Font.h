#pragma once
#include "script/CMC_Object.h"

#include <memory>
#include <vector>

class CFontCollection;
class CMC_ObjectsContainer;
class CMElement;
class CSimpleFont6;
class CWindow;
class CXArchive;

// FONT (type 2002): the bitmap fonts of a game gathered under one script
// name, for TEXT objects to draw with. Each "DEF_<family>_<style>_<size>"
// property of the definition loads one font file; the object owns the fonts
// and a collection that lists them (the first one is its base font). A FONT
// is never drawn itself and listens to nothing.
//
// Texts hold a FONT through a handle and use its collection while the handle
// holds it. Finished (done), the FONT lends nothing: its handles are cleared
// (the texts drop the collection) and the collection and fonts are freed.
class CMC_Font : public CMC_Object {
public:
    /// The type number.
    static constexpr int TYPE = 2002;

    /// From a definition element: one font per "DEF_" property in property order, then the events.
    CMC_Font(CMC_ObjectsContainer* container, CMElement* element);
    /// An empty object without a name, collection or fonts (the binary form fills it).
    explicit CMC_Font(CMC_ObjectsContainer* container);
    /// Clears the handles that hold it, then deletes the collection and then the fonts.
    ~CMC_Font() override;

    /// The common done ("ONDONE"), then the handles are cleared and the collection and fonts freed.
    bool done(bool flag) override;
    /// The default events: "ONINIT", "ONDONE", "ONSIGNAL".
    CXString** getBehavioursList() override;
    /// The common head, the number of fonts, then family, style and size of each; reading makes empty fonts
    /// of those names (no file is loaded). A count the remaining bytes cannot hold fails the archive.
    void serialize(CXArchive* archive) override;

    /// The collection texts draw with, or null (before the binary form is read, or once finished).
    CFontCollection* getFont() const { return m_collection.get(); }
    /// The number of fonts owned.
    int getFontCount() const { return static_cast<int>(m_fonts.size()); }
    /// The font at that position of the list (definition order), or null outside it.
    CSimpleFont6* getFontAt(int index) const;
    /// The base font's height in pixels; 0 without a base font.
    int getHeight() const;
    /// Stores the colour as the default colour of the collection and of every font.
    void setDefaultColor(int colour);

    /// Family, style and size from a "DEF_" property name: cut at every run of "_", the first piece dropped,
    /// the size read as a decimal number (0 when missing or not a number).
    static void splitDefinitionKey(const CXString& key, CXString& family, CXString& style, int& size);

private:
    // A new collection and an empty font list for the window (the old ones freed).
    void makeCollection();
    // Appends a font to the list and the collection (the first becomes the base font).
    void addFont(std::unique_ptr<CSimpleFont6> font);
    // Frees the collection, then the fonts.
    void freeFonts();

    CWindow* m_window = nullptr;
    std::unique_ptr<CFontCollection> m_collection;
    std::vector<std::unique_ptr<CSimpleFont6>> m_fonts;
};
