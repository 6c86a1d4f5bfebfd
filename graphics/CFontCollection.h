#pragma once
#include "graphics/CSimpleFont6.h"

#include <vector>

// A font made of several bitmap fonts: the families, styles and sizes of one
// FONT object. It measures and draws with its base font (the first font
// added unless set otherwise), finds a member by family, style and size for
// the style codes of formatted text, and passes colour and opacity to all
// its members. The member fonts belong to whoever made them; the collection
// only lists them (each at most once).
class CFontCollection : public CSimpleFont6 {
public:
    /// An empty collection with no base font.
    explicit CFontCollection(CWindow* window);
    /// Forgets the list; the fonts are not deleted.
    ~CFontCollection() override;

    /// Appends the font unless it is listed already (null: nothing); without a base font it becomes the base.
    void addFont(CSimpleFont6* font);
    /// Sets the base font.
    void setBaseFont(CSimpleFont6* font) { m_base = font; }
    /// The base font, or null.
    CSimpleFont6* getBaseFont() const { return m_base; }
    /// The listed fonts in the order added.
    const std::vector<CSimpleFont6*>& getFonts() const { return m_fonts; }
    /// The first listed font whose family and style equal these ignoring case (CP1250 letters included) and
    /// whose size is equal; null when none.
    CSimpleFont6* get(const CXString& family, const CXString& style, int size) const;

    /// The base font's drawLetter; 0 without a base font.
    int drawLetter(int x, int y, unsigned char previous, unsigned char c) override;
    /// The base font's; 0 without a base font.
    int getLetterWidth(unsigned char previous, unsigned char c) override;
    /// The base font's; 0 without a base font.
    int getRealLetterWidth(unsigned char c) override;
    /// The base font's height; 0 without a base font.
    int Height() override;
    /// setColor on every listed font.
    void setColor(int colour) override;
    /// SetOpacity on every listed font.
    void SetOpacity(uint8_t opacity) override;
    /// True: texts parse style and colour codes for a collection.
    bool isMultifont() override { return true; }

private:
    std::vector<CSimpleFont6*> m_fonts;  // not owned
    CSimpleFont6* m_base = nullptr;      // not owned
};
