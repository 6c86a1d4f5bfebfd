/*
 * Checks the byte forms of INTEGER, STRING, BOOL and DOUBLE values: archive, network and binary
 * scene. Each round-trip test compares what a value writes with literal bytes, then feeds those
 * same bytes back through the factory or into a blank value, so writer and reader are held to one
 * layout. Numbers go low byte first in all three forms, but the payloads differ: a BOOL takes four
 * bytes in an archive and one in the other two, and a DOUBLE is a count of thousandths except on
 * the network.
 */
#include "core/CXArchive.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_VariableFactory.h"
#include "script/CMElement.h"
#include "tests/support/LocaleGuard.h"
#include "tests/script/ValueTestSupport.h"
#include "script/CMC_Bool.h"
#include "script/CMC_Double.h"
#include "script/CMC_Integer.h"
#include "script/CMC_String.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using tandrel::test::archived;
using tandrel::test::bytes;
using tandrel::test::fromArchive;
using tandrel::test::netForm;
using tandrel::test::text;

class ValueFormsTest : public tandrel::test::PoolsTest {};

CXString S(const char* text) { return CXString(text); }

// A netrestore through the pools of a copy of the bytes, so that a read past them is caught.
CMC_Variable* received(const std::string& data) {
    // The copy dies when this function returns, while callers read the result afterwards, so a
    // restored value must hold its own data and not point into the payload.
    std::vector<uint8_t> copy(data.begin(), data.end());
    return CMC_VariableFactory::netrestore(copy.data(), static_cast<int>(copy.size()));
}

TEST_F(ValueFormsTest, ArchiveFormsAreTheTypeIdThenTheValue) {
    TANDREL_IN_POLISH_LOCALE();
    struct Case {
        const char* what;
        std::unique_ptr<CMC_Variable> value;
        std::string expected;
    };
    // A STRING is a length and its characters, without a terminator. A DOUBLE is a 32-bit count of
    // thousandths: 1.23456 gives 1234.56, cut to 1234, which is 0x04D2; the negative one is cut
    // towards zero to -1234, not down to -1235.
    Case cases[] = {
        {"INTEGER -2", std::make_unique<CMC_Integer>(-2), bytes({1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF})},
        {"STRING ab", std::make_unique<CMC_String>(S("s"), S("ab")), bytes({2, 0, 0, 0, 2, 0, 0, 0, 'a', 'b'})},
        {"STRING empty", std::make_unique<CMC_String>(S("s")), bytes({2, 0, 0, 0, 0, 0, 0, 0})},
        {"BOOL true", std::make_unique<CMC_Bool>(true), bytes({3, 0, 0, 0, 1, 0, 0, 0})},
        {"BOOL false", std::make_unique<CMC_Bool>(false), bytes({3, 0, 0, 0, 0, 0, 0, 0})},
        {"DOUBLE 1.23456", std::make_unique<CMC_Double>(1.23456), bytes({4, 0, 0, 0, 0xD2, 0x04, 0, 0})},
        {"DOUBLE -1.23456", std::make_unique<CMC_Double>(-1.23456), bytes({4, 0, 0, 0, 0x2E, 0xFB, 0xFF, 0xFF})},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(archived([&](CXArchive& a) { c.value->store(&a); }), c.expected);
        CMC_Variable* back = nullptr;
        // fromArchive returns the archive's failed state, so false means the read went through;
        // the restored value itself comes out through the captured pointer.
        EXPECT_FALSE(fromArchive(c.expected, [&](CXArchive& a) { back = CMC_VariableFactory::restore(&a); }));
        ASSERT_NE(back, nullptr);
        // Types are compared here and not texts, because a DOUBLE loses digits on the way: 1.23456
        // comes back as 1.234.
        EXPECT_EQ(back->getType(), c.value->getType());
    }
    // A DOUBLE keeps three decimals, truncated.
    CMC_Variable* back = nullptr;
    fromArchive(bytes({4, 0, 0, 0, 0x2E, 0xFB, 0xFF, 0xFF}), [&](CXArchive& a) { back = CMC_VariableFactory::restore(&a); });
    EXPECT_EQ(text(back), "-1.23400");
}

TEST_F(ValueFormsTest, NetworkFormsAreTheTypeWordThenThePayload) {
    struct Case {
        const char* what;
        std::unique_ptr<CMC_Variable> value;
        std::string expected;
    };
    // Here a STRING has no length and ends with a zero byte, and a BOOL is one byte. A DOUBLE is
    // its eight IEEE bytes: 2.5 is 0x4004000000000000, so only the last two bytes are not zero.
    Case cases[] = {
        {"INTEGER 5", std::make_unique<CMC_Integer>(5), bytes({1, 0, 0, 0, 5, 0, 0, 0})},
        {"INTEGER -1", std::make_unique<CMC_Integer>(-1), bytes({1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF})},
        {"STRING ab", std::make_unique<CMC_String>(S("s"), S("ab")), bytes({2, 0, 0, 0, 'a', 'b', 0})},
        {"STRING empty", std::make_unique<CMC_String>(S("s")), bytes({2, 0, 0, 0, 0})},
        {"BOOL true", std::make_unique<CMC_Bool>(true), bytes({3, 0, 0, 0, 1})},
        {"BOOL false", std::make_unique<CMC_Bool>(false), bytes({3, 0, 0, 0, 0})},
        {"DOUBLE 2.5", std::make_unique<CMC_Double>(2.5), bytes({4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0x40})},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // getBufferLen counts the type word and the terminator too: "ab" needs 4 + 2 + 1 = 7
        // bytes.
        EXPECT_EQ(c.value->getBufferLen(), static_cast<int>(c.expected.size()));
        EXPECT_EQ(netForm(c.value.get()), c.expected);
        CMC_Variable* back = received(c.expected);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->getType(), c.value->getType());
        EXPECT_EQ(back->toString(), c.value->toString());
        // No room, no bytes.
        std::vector<uint8_t> small(c.expected.size() - 1);
        // One byte too few is enough to refuse: "ab" needs 7 and is offered 6. The return of 0 is
        // how a caller learns that the value did not fit.
        EXPECT_EQ(c.value->netstore(small.data(), static_cast<int>(small.size())), 0);
    }
    // A DOUBLE crosses the network exactly.
    CMC_Double third(1.0 / 3.0);
    auto* back = static_cast<CMC_Double*>(received(netForm(&third)));
    // Exact equality is meant: all eight bytes travel, where the archive form would give back
    // 0.333.
    EXPECT_EQ(back->getValue(), 1.0 / 3.0);
}

TEST_F(ValueFormsTest, AReceivedValueMustLieWhollyInsideThePayload) {
    struct Case {
        const char* what;
        std::string payload;
    };
    // Each row must give null. The type is matched on all four bytes, so 0x01000001 is not taken
    // for INTEGER although its low byte is 1, and a fixed-size payload that is one byte short is
    // refused, not padded.
    const Case dropped[] = {
        {"nothing", ""},
        {"part of the type word", bytes({1, 0, 0})},
        {"unknown type", bytes({5, 0, 0, 0, 1, 0, 0, 0})},
        {"type in the high byte", bytes({1, 0, 0, 1, 1, 0, 0, 0})},
        {"INTEGER of 3 bytes", bytes({1, 0, 0, 0, 5, 0, 0})},
        {"STRING without terminator", bytes({2, 0, 0, 0, 'a', 'b'})},
        {"STRING without characters", bytes({2, 0, 0, 0})},
        {"BOOL without its byte", bytes({3, 0, 0, 0})},
        {"DOUBLE of 7 bytes", bytes({4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4})},
    };
    for (const Case& c : dropped) EXPECT_EQ(received(c.payload), nullptr) << c.what;

    // What follows a whole value is ignored; a STRING ends at its first zero byte.
    EXPECT_EQ(text(received(bytes({2, 0, 0, 0, 'a', 0, 'b', 0}))), "a");
    // The first eight bytes make a whole INTEGER 7; the extra 9 neither changes it nor causes a
    // refusal.
    EXPECT_EQ(text(received(bytes({1, 0, 0, 0, 7, 0, 0, 0, 9}))), "7");
    // Only the byte 1 is true.
    EXPECT_EQ(text(received(bytes({3, 0, 0, 0, 2}))), "FALSE");

    // A refused payload leaves the value as it was.
    CMC_String value(S("v"), S("kept"));
    // Written as an array because a string literal would add the very zero byte that has to be
    // absent here.
    const uint8_t unterminated[] = {2, 0, 0, 0, 'x', 'y'};
    EXPECT_FALSE(value.netrestore(unterminated, sizeof unterminated));
    EXPECT_EQ(value.getValue(), "kept");
    // A null buffer is refused even when the length given with it is large enough for a value.
    EXPECT_FALSE(value.netrestore(nullptr, 8));
}

// A value of the type from the element, or a blank one of that type as a binary scene load makes it.
std::unique_ptr<CMC_Variable> declared(const CXString& type, CMElement* element) {
    if (type == "INTEGER") {
        return element != nullptr ? std::make_unique<CMC_Integer>(nullptr, element) : std::make_unique<CMC_Integer>(S(""));
    }
    if (type == "STRING") {
        return element != nullptr ? std::make_unique<CMC_String>(nullptr, element) : std::make_unique<CMC_String>(S(""));
    }
    if (type == "BOOL") {
        return element != nullptr ? std::make_unique<CMC_Bool>(nullptr, element) : std::make_unique<CMC_Bool>(S(""));
    }
    // Any type name not matched above ends here as a DOUBLE, so a new type needs its own branch.
    return element != nullptr ? std::make_unique<CMC_Double>(nullptr, element) : std::make_unique<CMC_Double>(S(""));
}

TEST_F(ValueFormsTest, BinarySceneFormKeepsFlagsValueAndDefault) {
    TANDREL_IN_POLISH_LOCALE();
    struct Case {
        const char* type;
        std::string tail;  // after the common head: TOINI, NETNOTIFY, value, default
    };
    // NETNOTIFY is 1 in every row although the element sets only TOINI, since TOINI switches it
    // on. DOUBLE again counts thousandths: 1.5 is 1500 or 0x05DC, and 2.5 is 2500 or 0x09C4.
    const Case cases[] = {
        {"INTEGER", bytes({1, 1, 7, 0, 0, 0, 9, 0, 0, 0})},
        {"STRING", bytes({1, 1, 1, 0, 0, 0, '7', 1, 0, 0, 0, '9'})},
        {"BOOL", bytes({1, 1, 1, 0})},
        {"DOUBLE", bytes({1, 1, 0xDC, 0x05, 0, 0, 0xC4, 0x09, 0, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CMElement element(S("Var"));
        element.addProperty(S("TOINI"), S("TRUE"));
        CXString type(c.type);
        // Value and default differ in every type, so a reader that mixed up the two fields would
        // be noticed.
        const char* value = type == "BOOL" ? "TRUE" : (type == "DOUBLE" ? "1.5" : "7");
        const char* fallback = type == "BOOL" ? "FALSE" : (type == "DOUBLE" ? "2.5" : "9");
        element.addProperty(S("VALUE"), S(value));
        element.addProperty(S("DEFAULT"), S(fallback));
        std::unique_ptr<CMC_Variable> original = declared(type, &element);
        std::unique_ptr<CMC_Variable> copy = declared(type, nullptr);
        // serialize works both ways: the archive's direction decides whether it writes, as here,
        // or fills the object, as for the copy below.
        std::string stored = archived([&](CXArchive& a) { original->serialize(&a); });
        // The common head of an object without bindings: name "Var" and no entries.
        EXPECT_EQ(stored, bytes({3, 0, 0, 0, 'V', 'a', 'r', 0, 0, 0, 0}) + c.tail);
        EXPECT_FALSE(fromArchive(stored, [&](CXArchive& a) { copy->serialize(&a); }));
        EXPECT_EQ(copy->getName(), "Var");
        EXPECT_TRUE(copy->isToIni());
        EXPECT_TRUE(copy->isNetNotify());
        // Texts can be compared for DOUBLE too, because 1.5 is a whole number of thousandths and
        // loses nothing.
        EXPECT_EQ(copy->toString(), original->toString());
        // The default came back too: RESETINI of the TOINI copy restores it.
        copy->resetINI();
        // Only DOUBLE prints differently from its definition text, with five decimals: "2.5"
        // becomes "2.50000".
        EXPECT_EQ(text(copy.get()), std::string(type == "DOUBLE" ? "2.50000" : fallback));
    }
}

} // namespace
