/*
 * Checks how script elements hold named properties and how lists of elements and properties find,
 * remove and release their entries. Each test builds its objects in memory, mostly with byte-exact
 * keys and plain text values, then reads that text back as a number, boolean, list, size, point or
 * rectangle. Repeated names are kept in insertion order and a lookup answers with the first.
 * Ownership runs through the list tests: a list made with true releases its elements, while an
 * element's child list only refers to them, so an element must outlive every child entry that is
 * still used.
 */
#include "script/CMElement.h"
#include "script/CMElements.h"
#include "script/CMProperties.h"
#include "script/CMProperty.h"

#include "core/CXArray.h"
#include "tests/support/LocaleGuard.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The items of a list value, the array and its strings released.
std::vector<std::string> listOf(CXArray* array) {
    std::vector<std::string> items;
    // Null is what the getter gives for an absent key. It becomes an empty vector here, so a test
    // that must tell absent from empty has to compare the pointer itself.
    if (array == nullptr) return items;
    // The texts are copied out before the release below, since the array's strings are gone after
    // it.
    for (int i = 0; i < array->getSize(); ++i) items.push_back(array->stringAt(i)->str());
    CXString::releaseToVector(array);
    return items;
}

TEST(CMElementTest, ScalarGettersReadTheValueText) {
    struct Case {
        const char* value;
        int integer;
        bool boolean;
        double real;
    };
    // Numbers are read from the front and stop at the first character that does not fit: "12abc"
    // gives 12, and "1e2" gives 1 as an integer but 100 as a double. Leading blanks are skipped
    // for numbers but not for booleans, so "  42" is 42 while " true" is false. Only the three
    // spellings of true listed here count, and "1" is not one of them.
    const std::vector<Case> cases = {
        {"true", 0, true, 0.0},   {"True", 0, true, 0.0},     {"TRUE", 0, true, 0.0}, {"1", 1, false, 1.0},
        {"yes", 0, false, 0.0},   {"T", 0, false, 0.0},       {"12abc", 12, false, 12.0},
        {"abc", 0, false, 0.0},   {"-3", -3, false, -3.0},    {"  42", 42, false, 42.0},
        {"2.5", 2, false, 2.5},   {"2,5", 2, false, 2.0},     {"1e2", 1, false, 100.0},
        {"", 0, false, 0.0},      {" true", 0, false, 0.0},
    };
    // The guard has to be in place before the getters run. "2,5" must still read as 2.0, with the
    // comma ending the number.
    tandrel::test::LocaleGuard polish(tandrel::test::kPolishLocale);  // '.' stays the decimal point
    for (const Case& c : cases) {
        CMElement element(CXString("A"));
        element.addProperty(CXString("K"), CXString(c.value));
        EXPECT_EQ(element.getPropertyIntValue(CXString("K")), c.integer) << c.value;
        EXPECT_EQ(element.getPropertyBoolValue(CXString("K")), c.boolean) << c.value;
        EXPECT_DOUBLE_EQ(element.getPropertyDoubleValue(CXString("K")), c.real) << c.value;
        EXPECT_EQ(element.getPropertyValue(CXString("K")), c.value);
    }
}

TEST(CMElementTest, ListPairAndRectangleValues) {
    CMElement element(CXString("A"));
    // Commas and blanks both separate items, and a run of them counts as one separator, so the ",
    // " and ",," here leave three items and no empty ones.
    element.addProperty(CXString("LIST"), CXString("a, b,,c"));
    // Carriage returns and line feeds separate items just as blanks do.
    element.addProperty(CXString("WORDS"), CXString("1 2\r\n3"));
    element.addProperty(CXString("SIZE1"), CXString("10,20"));
    element.addProperty(CXString("SIZE2"), CXString("10 20"));
    // A size or point uses the first two items and ignores the 30.
    element.addProperty(CXString("SIZE3"), CXString("10, 20, 30"));
    element.addProperty(CXString("SHORT"), CXString("7"));
    // A rectangle takes four items, in the order left, top, right, bottom; the 5 is ignored.
    element.addProperty(CXString("RECT"), CXString("1,2,3,4,5"));
    element.addProperty(CXString("HALF"), CXString("-1 2"));

    EXPECT_EQ(listOf(element.getPropertyListValue(CXString("LIST"))), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(listOf(element.getPropertyListValue(CXString("WORDS"))), (std::vector<std::string>{"1", "2", "3"}));
    for (const char* key : {"SIZE1", "SIZE2", "SIZE3"}) {
        const CXSize size = element.getPropertySizeValue(CXString(key));
        EXPECT_EQ(size.width, 10) << key;
        EXPECT_EQ(size.height, 20) << key;
        EXPECT_EQ(element.getPropertyPointValue(CXString(key)), CXPoint(10, 20)) << key;
    }
    // Items missing from a short value read as 0.
    EXPECT_EQ(element.getPropertyPointValue(CXString("SHORT")), CXPoint(7, 0));
    EXPECT_EQ(element.getPropertyRectValue(CXString("RECT")), CXRect(1, 2, 3, 4));
    EXPECT_EQ(element.getPropertyRectValue(CXString("HALF")), CXRect(-1, 2, 0, 0));
}

TEST(CMElementTest, AbsentKeysGiveTheDefaults) {
    CMElement element(CXString("A"));
    const CXString key("MISSING");
    EXPECT_EQ(element.getPropertyValue(key), "");
    EXPECT_EQ(element.getPropertyIntValue(key), 0);
    EXPECT_FALSE(element.getPropertyBoolValue(key));
    EXPECT_EQ(element.getPropertyDoubleValue(key), 0.0);
    // The list getter is the one that answers with null, so its callers must check before they use
    // or release the array.
    EXPECT_EQ(element.getPropertyListValue(key), nullptr);
    const CXSize size = element.getPropertySizeValue(key);
    EXPECT_EQ(size.width, 0);
    EXPECT_EQ(size.height, 0);
    EXPECT_EQ(element.getPropertyPointValue(key), CXPoint(0, 0));
    EXPECT_EQ(element.getPropertyRectValue(key), CXRect(0, 0, 0, 0));
}

TEST(CMElementTest, RepeatedKeysReadTheFirstUntilItIsRemoved) {
    CMElement element(CXString("A"));
    element.addProperty(CXString("PRIORITY"), CXString("1"));
    element.addProperty(CXString("PRIORITY"), CXString("2"));
    // Adding with a value does not replace an earlier entry of the same key; the later one is
    // stored but hidden from the getters.
    EXPECT_EQ(element.getProperties()->getSize(), 2);
    EXPECT_EQ(element.getPropertyIntValue(CXString("PRIORITY")), 1);
    EXPECT_EQ(element.getPropertyValue(CXString("PRIORITY")), "1");

    // Setting changes the first match in place: the entries go from 1, 2 to 5, 2.
    element.setProperty(CXString("PRIORITY"), CXString("5"));
    EXPECT_EQ(element.getPropertyIntValue(CXString("PRIORITY")), 5);
    EXPECT_EQ(element.getProperties()->getAt(1)->getValue(), "2");

    // Each removal takes out one entry, the first match, which uncovers the 2 behind it.
    element.removeProperty(CXString("PRIORITY"));
    EXPECT_EQ(element.getPropertyIntValue(CXString("PRIORITY")), 2);
    element.removeProperty(CXString("PRIORITY"));
    // Nothing is left to remove by now, and the call must simply do nothing.
    element.removeProperty(CXString("PRIORITY"));
    EXPECT_FALSE(element.isPropertyAvailable(CXString("PRIORITY")));
}

TEST(CMElementTest, AddingAndSettingKeys) {
    CMElement element(CXString("A"));
    element.setProperty(CXString("ABSENT"), CXString("x"));  // adds nothing
    EXPECT_EQ(element.getProperties()->getSize(), 0);

    element.addProperty(CXString("VISIBLE"));
    element.addProperty(CXString("VISIBLE"));  // only when absent
    EXPECT_EQ(element.getProperties()->getSize(), 1);
    EXPECT_TRUE(element.isPropertyAvailable(CXString("VISIBLE")));
    EXPECT_EQ(element.getPropertyValue(CXString("VISIBLE")), "");

    element.addProperty(CXString("VISIBLE"), CXString("TRUE"));  // always appended
    EXPECT_EQ(element.getProperties()->getSize(), 2);
    // The entry added without a value still comes first, so the TRUE at index 1 is not what the
    // getter reads.
    EXPECT_FALSE(element.getPropertyBoolValue(CXString("VISIBLE")));

    element.removeAll();
    EXPECT_EQ(element.getProperties()->getSize(), 0);
    element.setName(CXString("B"));
    EXPECT_EQ(element.getName(), "B");
}

TEST(CMElementTest, HasPropertyUpperCasesTheQuery) {
    CMElement element(CXString("A"));
    element.addProperty(CXString("PRIORITY"), CXString("1"));
    element.addProperty(CXString("Mixed"), CXString("1"));
    element.addProperty(CXString("\xA3\xD3\x44\x8F"), CXString("1"));  // "ŁÓDŹ", upper case
    EXPECT_TRUE(element.hasProperty(CXString("priority")));
    EXPECT_TRUE(element.hasProperty(CXString("PRIORITY")));
    // Unlike hasProperty, isPropertyAvailable compares the key as given, so the two can disagree
    // in both directions.
    EXPECT_FALSE(element.isPropertyAvailable(CXString("priority")));
    EXPECT_FALSE(element.hasProperty(CXString("Mixed")));  // a stored key with a lower-case letter is never found
    EXPECT_TRUE(element.isPropertyAvailable(CXString("Mixed")));
    // Each byte maps to its stored partner: B3 to A3, F3 to D3, 64 to 44 and 9F to 8F.
    EXPECT_TRUE(element.hasProperty(CXString("\xB3\xF3\x64\x9F")));  // the Windows-1250 table, not the locale
}

TEST(CMElementTest, PropertyEqualityIsByExactName) {
    CMProperty a(CXString("KEY"), CXString("1"));
    CMProperty b(CXString("KEY"), CXString("2"));
    CMProperty c(CXString("key"));
    CMElement element(CXString("KEY"));
    CXObject other;
    EXPECT_TRUE(a.equals(&b));
    EXPECT_FALSE(a.equals(&c));
    // Equality compares names across types, so a property equals an element called KEY, while a
    // plain CXObject never matches.
    EXPECT_TRUE(a.equals(&element));
    EXPECT_FALSE(a.equals(&other));
    EXPECT_FALSE(a.equals(nullptr));
    EXPECT_EQ(CMProperty().getName(), "");
    EXPECT_EQ(CMProperty().getValue(), "");
}

// An element made with its name in one allocation answers as one made by new,
// also after a longer name replaces it; owning lists release both kinds.
TEST(CMElementTest, ElementMadeWithItsNameInOneBlock) {
    CMElements list(true);
    CMElement* made = CMElement::create("OBJ_1");
    list.add(made);
    list.add(new CMElement(CXString("OBJ_2")));
    EXPECT_EQ(made->getName(), "OBJ_1");
    // The capacity must match that of a separately built string, so the way the element was
    // allocated does not show through its name.
    EXPECT_EQ(made->getName().GetCapacity(), CXString("OBJ_1").GetCapacity());
    EXPECT_EQ(list.get(CXString("OBJ_1")), made);
    made->addProperty(CXString("TYPE"), CXString("ANIMO"));
    EXPECT_EQ(made->getPropertyValue(CXString("TYPE")), "ANIMO");
    // Seventy characters cannot fit in the space needed for OBJ_1, so the name has to move to
    // other storage, and the shorter name set later must work from there.
    const std::string longName(70, 'N');
    made->setName(CXString(longName.c_str()));
    EXPECT_EQ(made->getName().str(), longName);
    made->setName(CXString("SHORT"));
    EXPECT_EQ(made->getName(), "SHORT");
    delete CMElement::create("");
    // The list owns the element, so made is released here and must not be used afterwards.
    list.remove(made);
    EXPECT_EQ(list.getSize(), 1);
}

TEST(CMElementsTest, LookupsFindTheFirstOfAName) {
    CMElements list(true);
    auto* first = new CMElement(CXString("A"));
    auto* second = new CMElement(CXString("A"));
    list.add(first);
    list.add(second);
    EXPECT_EQ(list.get(CXString("A")), first);
    EXPECT_TRUE(list.contains(CXString("A")));
    EXPECT_FALSE(list.contains(CXString("a")));
    EXPECT_EQ(list.get(CXString("B")), nullptr);
    EXPECT_EQ(list.getAt(1), second);
    // With two entries the valid indexes are 0 and 1; an index past either end gives null instead
    // of failing.
    EXPECT_EQ(list.getAt(2), nullptr);
    EXPECT_EQ(list.getAt(-1), nullptr);
}

TEST(CMElementsTest, RemoveReleasesOnlyWhatTheListOwns) {
    auto owning = std::make_unique<CMElements>(true);
    auto* kept = new CMElement(CXString("KEPT"));
    auto* gone = new CMElement(CXString("GONE"));
    owning->add(kept);
    owning->add(gone);
    // gone now sits in two lists. Its child entry has to be taken out before the owning list
    // releases it, or kept would hold a dangling pointer.
    kept->addChild(gone);

    // An element that is not in the list stays alive and untouched.
    CMElement stranger(CXString("STRANGER"));
    // The stranger lives on the stack, so remove must find the pointer in the list before it
    // deletes anything.
    owning->remove(&stranger);
    EXPECT_EQ(owning->getSize(), 2);
    EXPECT_EQ(stranger.getName(), "STRANGER");

    // A child list does not own: removing takes the entry out only.
    kept->getChildren()->remove(gone);
    EXPECT_EQ(kept->getChildren()->getSize(), 0);
    EXPECT_EQ(gone->getName(), "GONE");

    // The owning list releases what it removes (the sanitizers watch the rest).
    owning->remove(gone);
    EXPECT_EQ(owning->getSize(), 1);
    EXPECT_EQ(owning->getAt(0), kept);
}

TEST(CMElementsTest, ChildrenMayBeSharedAndCyclic) {
    auto list = std::make_unique<CMElements>(true);
    auto* a = new CMElement(CXString("A"));
    auto* b = new CMElement(CXString("B"));
    list->add(a);
    list->add(b);
    a->addChild(b);
    a->addChild(b);
    b->addChild(a);
    b->addChild(b);
    // The same child added twice is kept twice.
    EXPECT_EQ(a->getChildren()->getSize(), 2);
    EXPECT_FALSE(a->getChildren()->isOwner());
    EXPECT_TRUE(list->isOwner());
    // Releasing must not follow the child lists: they hold four entries, with a cycle and a
    // self-reference, for just two elements.
    list.reset();  // each element released exactly once
}

TEST(CMPropertiesTest, RemoveAndLookup) {
    CMProperties properties;
    auto* one = new CMProperty(CXString("K"), CXString("1"));
    auto* two = new CMProperty(CXString("K"), CXString("2"));
    properties.add(one);
    properties.add(two);
    EXPECT_EQ(properties.get(CXString("K")), one);
    EXPECT_TRUE(properties.contains(CXString("K")));
    EXPECT_FALSE(properties.contains(CXString("k")));

    // The outsider shares its name with both entries, so removal has to go by pointer; matching by
    // equality would take out the first entry instead.
    CMProperty outsider(CXString("K"));
    properties.remove(&outsider);  // not in the list: left alone
    EXPECT_EQ(properties.getSize(), 2);
    properties.remove(one);
    EXPECT_EQ(properties.get(CXString("K")), two);
}

} // namespace
