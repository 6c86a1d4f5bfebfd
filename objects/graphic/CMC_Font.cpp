/*
 * Gathers fonts from a definition's properties or from the binary form and lends them out as one
 * collection. Each font is recorded twice: m_fonts owns it, and m_collection lists it by plain
 * pointer. For that reason makeCollection comes before the first addFont, and the collection is
 * always freed before the fonts.
 */
#include "objects/graphic/CMC_Font.h"

#include "core/CStringTokenizer.h"
#include "core/CXArchive.h"
#include "graphics/CFontCollection.h"
#include "graphics/CSimpleFont6.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_SceneBinary.h"
#include "script/CMElement.h"
#include "script/CMProperties.h"
#include "script/CMProperty.h"

namespace {

// The fewest bytes one stored font takes: two empty texts (their lengths) and the size.
constexpr long long kStoredFontBytes = 12;

} // namespace

// The collection is made even without an element or a matching property, so getFont is not null
// after this constructor. Property order decides the font order, and with it the base font.
CMC_Font::CMC_Font(CMC_ObjectsContainer* container, CMElement* element) : CMC_Object(container, element, TYPE) {
    m_window = container != nullptr ? container->getWindow() : nullptr;
    makeCollection();
    if (element != nullptr) {
        CMProperties* properties = element->getProperties();
        for (int i = 0; properties != nullptr && i < properties->getSize(); ++i) {
            CMProperty* property = properties->getAt(i);
            if (property == nullptr) continue;
            const CXString key = property->getName();
            // Upper case only: "def_" names nothing.
            if (!key.startsWith(CXString("DEF_"))) continue;
            CXString family, style;
            int size = 0;
            splitDefinitionKey(key, family, style, size);
            // The property's value goes to the font as the file to load, while the key supplies
            // only family, style and size.
            auto font = std::make_unique<CSimpleFont6>(m_window, property->getValue());
            font->setFamily(family);
            font->setStyle(style);
            font->setSize(size);
            addFont(std::move(font));
        }
    }
    initializeBehaviours(container, element);
}

CMC_Font::CMC_Font(CMC_ObjectsContainer* container) : CMC_Object(CXString(), TYPE) {
    m_window = container != nullptr ? container->getWindow() : nullptr;
}

CMC_Font::~CMC_Font() {
    // Texts that still hold the FONT drop its collection before it goes.
    releaseHandles();
    freeFonts();
}

// "DEF_MAIN_BOLD_14" gives family "MAIN", style "BOLD" and size 14. Pieces are taken by position,
// so a missing one shifts the rest: "DEF_MAIN_14" gives style "14" and size 0.
void CMC_Font::splitDefinitionKey(const CXString& key, CXString& family, CXString& style, int& size) {
    CStringTokenizer pieces(key, CXString("_"));
    pieces.nextToken();  // "DEF"
    family = pieces.nextToken();
    style = pieces.nextToken();
    size = pieces.nextToken().toNumber();
}

void CMC_Font::makeCollection() {
    freeFonts();
    m_collection = std::make_unique<CFontCollection>(m_window);
}

// Needs an existing collection, as m_collection is used unchecked. The plain pointer is handed
// over first, because the move leaves font empty.
void CMC_Font::addFont(std::unique_ptr<CSimpleFont6> font) {
    m_collection->addFont(font.get());
    m_fonts.push_back(std::move(font));
}

void CMC_Font::freeFonts() {
    // The collection only lists the fonts: it goes first.
    m_collection.reset();
    m_fonts.clear();
}

CSimpleFont6* CMC_Font::getFontAt(int index) const {
    return index >= 0 && index < getFontCount() ? m_fonts[static_cast<std::size_t>(index)].get() : nullptr;
}

int CMC_Font::getHeight() const {
    CSimpleFont6* base = m_collection != nullptr ? m_collection->getBaseFont() : nullptr;
    return base != nullptr ? base->Height() : 0;
}

// Reaches the fonts present now; one added later does not get this colour from here.
void CMC_Font::setDefaultColor(int colour) {
    if (m_collection != nullptr) m_collection->setDefColor(colour);
    for (auto& font : m_fonts) font->setDefColor(colour);
}

bool CMC_Font::done(bool flag) {
    // "ONDONE" may still use the fonts; then nothing is lent any more.
    const bool result = CMC_Object::done(flag);
    // Handles are cleared before the fonts are freed, so that a text drops the collection while it
    // still exists. The result was kept from the common done, which had to run first.
    releaseHandles();
    freeFonts();
    return result;
}

CXString** CMC_Font::getBehavioursList() { return newEventList({"ONINIT", "ONDONE", "ONSIGNAL"}); }

void CMC_Font::serialize(CXArchive* archive) {
    if (archive == nullptr) return;
    CMC_Object::serialize(archive);
    if (archive->isStoring()) {
        *archive << getFontCount();
        for (auto& font : m_fonts) *archive << font->getFamily() << font->getStyle() << font->getSize();
        return;
    }
    int count = 0;
    *archive >> &count;
    if (archive->failed()) return;
    // Checked before anything is built, so a bad count leaves the present fonts alone. The
    // constant is a long long, which keeps the product exact: a count of 2147483647 asks for
    // 25769803764 bytes, more than an int can hold.
    if (count < 0 || !CMC_SceneBinary::hasBytes(archive, kStoredFontBytes * count)) {
        archive->markFailed();
        return;
    }
    // The scene may have been set only after construction, so the window is fetched now if it is
    // still missing; the collection and the fonts below are made with it.
    if (m_window == nullptr && getScene() != nullptr) m_window = getScene()->getWindow();
    makeCollection();
    for (int i = 0; i < count; ++i) {
        CXString family, style;
        int size = 0;
        *archive >> &family >> &style >> &size;
        // Stopping here keeps the fonts already read, so the list can be shorter than count.
        if (archive->failed()) return;
        auto font = std::make_unique<CSimpleFont6>(m_window);
        font->setFamily(family);
        font->setStyle(style);
        font->setSize(size);
        addFont(std::move(font));
    }
}
