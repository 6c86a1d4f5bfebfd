// Values received from other players. Byte 0 picks the type (0 INTEGER,
// 1 STRING, 2 BOOL, 3 DOUBLE, by its remainder of 4); the rest is a network
// buffer form, fed both to that type's netrestore and to the pools', which
// read its type word. What is accepted must write and read back the same.
#include "script/CMC_VariableFactory.h"
#include "script/CMC_Bool.h"
#include "script/CMC_Double.h"
#include "script/CMC_Integer.h"
#include "script/CMC_String.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<CMC_Variable> blank(int selector) {
    switch (selector % 4) {
    case 0: return std::make_unique<CMC_Integer>(CXString("v"));
    case 1: return std::make_unique<CMC_String>(CXString("v"));
    case 2: return std::make_unique<CMC_Bool>(CXString("v"));
    default: return std::make_unique<CMC_Double>(CXString("v"));
    }
}

// The value written to its network form and read into a blank of its type gives the same form.
void roundTrip(CMC_Variable* value, int selector) {
    std::vector<uint8_t> form(static_cast<std::size_t>(value->getBufferLen()));
    if (value->netstore(form.data(), static_cast<int>(form.size())) != static_cast<int>(form.size())) std::abort();
    std::unique_ptr<CMC_Variable> back = blank(selector);
    if (!back->netrestore(form.data(), static_cast<int>(form.size()))) std::abort();
    std::vector<uint8_t> again(form.size());
    if (back->netstore(again.data(), static_cast<int>(again.size())) != static_cast<int>(again.size())) std::abort();
    if (again != form) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    CMC_VariableFactory::initialize();
    std::atexit([] { CMC_VariableFactory::done(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int selector = data[0];
    // An exact copy of the payload, so that a read past it is caught.
    std::vector<uint8_t> payload(data + 1, data + size);
    const int length = static_cast<int>(payload.size());

    std::unique_ptr<CMC_Variable> value = blank(selector);
    if (value->netrestore(payload.data(), length)) {
        if (value->getBufferLen() > length) std::abort();  // never more than it was given
        value->toString();
        roundTrip(value.get(), selector);
    }

    if (CMC_Variable* pooled = CMC_VariableFactory::netrestore(payload.data(), length)) {
        pooled->toString();
        roundTrip(pooled, pooled->getType() - 1);
    }
    CMC_VariableFactory::clearPool();
    return 0;
}
