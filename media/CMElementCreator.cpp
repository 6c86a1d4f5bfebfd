/*
 * Turns a definition element into a still image or a playable, chosen by its TYPE. Images and
 * animations are built here, while sequences go through a registered function, so this code needs
 * no sequence class.
 */
#include "media/CMElementCreator.h"

#include "graphics/CImage.h"
#include "media/CAnimo6.h"
#include "script/CMElement.h"

// A constant initial value is in place before any start-up code can register a maker.
CMElementCreator::SequenceMaker CMElementCreator::s_sequenceMaker = nullptr;

CXObject* CMElementCreator::createObject(CWindow* window, CMElement* element) {
    if (element == nullptr || !element->getPropertyValue(CXString("TYPE")).equals(CXString("IMAGE"))) return nullptr;
    const CXString fileName = element->getPropertyValue(CXString("FILENAME"));
    // Without a file name nothing is built.
    if (!fileName.IsString()) return nullptr;
    // A file that does not load is the image's own concern: it is returned all the same.
    auto* image = new CImage(window, fileName);
    image->Visible(element->getPropertyBoolValue(CXString("VISIBLE")));
    // The cast fixes which base the CXObject pointer is reached through.
    return static_cast<CGraphicsObject*>(image);
}

CPlayable* CMElementCreator::createPlayable(CWindow* window, CMElement* element) {
    if (element == nullptr) return nullptr;
    const CXString type = element->getPropertyValue(CXString("TYPE"));
    if (type.equals(CXString("ANIMO"))) {
        const CXString fileName = element->getPropertyValue(CXString("FILENAME"));
        if (!fileName.IsString()) return nullptr;
        auto* animation = new CAnimo6(window, fileName);
        CPlayable* playable = animation;
        // Visibility is set through the CPlayable base, the same pointer the caller receives.
        playable->setVisibility(element->getPropertyBoolValue(CXString("VISIBLE")));
        return playable;
    }
    if (type.equals(CXString("SEQUENCE"))) return s_sequenceMaker != nullptr ? s_sequenceMaker(window, element) : nullptr;
    return nullptr;
}

void CMElementCreator::setSequenceMaker(SequenceMaker maker) { s_sequenceMaker = maker; }

CMElementCreator::SequenceMaker CMElementCreator::getSequenceMaker() { return s_sequenceMaker; }
