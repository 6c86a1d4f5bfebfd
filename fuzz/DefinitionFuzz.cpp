// Definition text from game folders through the reader, the coder and the
// parser: any bytes must load (or be refused for a bad coded header) without
// a fault, and a text the coder accepts must load the same from its coded
// form as from the plain copy of that form.
#include "script/CMElement.h"
#include "script/CMElements.h"
#include "script/CMElementsLoader.h"
#include "script/CMProperties.h"
#include "script/CMProperty.h"
#include "script/CTextCoder.h"
#include "script/CTextFileReader.h"

#include "core/CXArray.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// A coder over bytes in memory (they must outlive it).
CTextCoder* coderOver(const std::string& text) {
    return new CTextCoder(nullptr, new CTextFileReader(nullptr, text.data(), static_cast<int>(text.size())), true);
}

// The loaded elements of a text, null when refused.
CMElements* loadText(const std::string& text) {
    return CMElementsLoader::load(nullptr, new CTextFileReader(nullptr, text.data(), static_cast<int>(text.size())));
}

// Every element's name, properties (read through each getter) and children, as text.
std::string walk(CMElements* list) {
    std::string out;
    for (int i = 0; i < list->getSize(); ++i) {
        CMElement* element = list->getAt(i);
        out += element->getName().str() + '\x01';
        CMProperties* properties = element->getProperties();
        for (int p = 0; p < properties->getSize(); ++p) {
            CMProperty* property = properties->getAt(p);
            out += property->getName().str() + '\x02' + property->getValue().str() + '\x03';
            (void)property->getIntValue();
            (void)property->getBoolValue();
            (void)property->getDoubleValue();
            (void)property->getRectValue();
            (void)property->getSizeValue();
            CXString::releaseToVector(property->getListValue());
            if (element->getPropertyValue(property->getName()).GetLength() < 0) std::abort();
        }
        CMElements* children = element->getChildren();
        for (int c = 0; c < children->getSize(); ++c) out += std::to_string(list->find(children->getAt(c))) + ',';
        out += '\n';
    }
    return out;
}

bool startsAsCoded(const std::string& text) { return text.rfind("{<C:", 0) == 0 || text.rfind("{<D:", 0) == 0; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);

    // As it is: only a coded header may make the text unreadable.
    std::unique_ptr<CMElements> list(loadText(text));
    if (!list && !startsAsCoded(text)) std::abort();
    if (list) (void)walk(list.get());

    // A coded text's plain copy is made and loads.
    std::unique_ptr<CTextCoder> asRead(coderOver(text));
    std::string plain;
    if (CTextCoder::plainCopy(*asRead, plain)) {
        std::unique_ptr<CMElements> fromPlain(loadText(plain));
        if (fromPlain) (void)walk(fromPlain.get());
    }

    // Coding with a cycle from the first byte: whatever the coder accepts
    // decodes and loads the same as its plain copy.
    const int cycle = 1 + (size > 0 ? data[0] : 0) % 12;
    std::unique_ptr<CTextCoder> source(coderOver(text));
    std::string coded;
    if (CTextCoder::codedCopy(*source, cycle, coded)) {
        std::unique_ptr<CTextCoder> back(coderOver(coded));
        std::string decoded;
        if (!back->isCoded() || !CTextCoder::plainCopy(*back, decoded)) std::abort();
        std::unique_ptr<CMElements> fromCoded(loadText(coded));
        if (!fromCoded) std::abort();
        // (A plain copy whose first line reads like a header would load as coded text.)
        if (!startsAsCoded(decoded)) {
            std::unique_ptr<CMElements> fromDecoded(loadText(decoded));
            if (!fromDecoded || walk(fromCoded.get()) != walk(fromDecoded.get())) std::abort();
        }
    }
    return 0;
}
