/*
 * Tests the pools that lend out temporary values of the basic kinds. A request moves a cursor
 * round a ring of 500 members and falls back on extra members once the ring is used up; clearPool
 * ends the frame and makes what was lent available again, while free alone does not. The cursor
 * outlives clearPool and a repeated initialize, so the tests read it first and count from there.
 * The state of a fresh load can be seen only once, so a global environment records it before the
 * first test runs.
 */
#include "core/CXArchive.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_VariableFactory.h"
#include "tests/script/ValueTestSupport.h"
#include "script/CMC_Bool.h"
#include "script/CMC_Double.h"
#include "script/CMC_Integer.h"
#include "script/CMC_String.h"

#include <set>
#include <vector>

namespace {

using tandrel::test::archived;
using tandrel::test::bytes;
using tandrel::test::fromArchive;

constexpr int kRing = 500;

// What the pools hand out first after the library is loaded, recorded
// before any test has touched them.
class FirstRequests : public ::testing::Environment {
public:
    // The cursor is read before initialize, and the ids are copied as plain numbers because done
    // ends the pools the members belong to.
    void SetUp() override {
        cursorAtLoad = CMC_VariableFactory::cursor(CMC_ObjectTypes::INTEGER);
        CMC_VariableFactory::initialize();
        for (int i = 0; i < 3; ++i) firstIds.push_back(CMC_VariableFactory::allocInteger()->getId());
        CMC_VariableFactory::done();
    }
    // Static, so that a test can read the records without holding the environment object, which
    // belongs to the test library.
    static int cursorAtLoad;
    static std::vector<int> firstIds;
};
// Differs from the 0 the test expects, so a SetUp that never ran shows up as a failure.
int FirstRequests::cursorAtLoad = -1;
std::vector<int> FirstRequests::firstIds;
// The variable exists only for its initialiser, which registers the environment during static
// initialisation, before the tests are started. GoogleTest takes ownership of the object, so
// nothing here deletes it.
[[maybe_unused]] ::testing::Environment* const kFirstRequests =
    ::testing::AddGlobalTestEnvironment(new FirstRequests);

class CMC_VariableFactoryTest : public tandrel::test::PoolsTest {};

// The index a request makes after the cursor c, k requests on, with nothing taken.
int ringIndex(int c, int k) { return (c + k) % kRing; }

TEST_F(CMC_VariableFactoryTest, TheFirstRequestsAfterLoadingGiveIndexesOneTwoThree) {
    EXPECT_EQ(FirstRequests::cursorAtLoad, 0);
    EXPECT_EQ(FirstRequests::firstIds, (std::vector<int>{1, 2, 3}));
}

TEST_F(CMC_VariableFactoryTest, EachKindHasARingOfFiveHundredMembersNamedF) {
    EXPECT_EQ(CMC_VariableFactory::iVariablesIntegerNo, kRing);
    EXPECT_EQ(CMC_VariableFactory::iVariablesStringNo, kRing);
    EXPECT_EQ(CMC_VariableFactory::iVariablesBoolNo, kRing);
    EXPECT_EQ(CMC_VariableFactory::iVariablesDoubleNo, kRing);
    for (int type = 1; type <= 4; ++type) {
        std::set<int> ids;
        for (int i = 0; i < kRing; ++i) {
            CMC_Variable* member = CMC_VariableFactory::alloc(type);
            ASSERT_NE(member, nullptr);
            EXPECT_EQ(member->getType(), type);
            EXPECT_EQ(member->getName(), "f");
            ids.insert(member->getId());
        }
        // 500 different ids with 0 as the lowest and 499 as the highest mean that one round hands
        // out each member exactly once.
        EXPECT_EQ(ids.size(), static_cast<std::size_t>(kRing));
        EXPECT_EQ(*ids.begin(), 0);
        EXPECT_EQ(*ids.rbegin(), kRing - 1);
    }
    EXPECT_EQ(CMC_VariableFactory::alloc(CMC_ObjectTypes::EXPRESSION), nullptr);
}

TEST_F(CMC_VariableFactoryTest, RequestsFollowTheRingAndTheFiveHundredthWrapsToTheCursor) {
    // From a fresh load (cursor 0) the 500th request gives index 0.
    int c = CMC_VariableFactory::cursor(CMC_ObjectTypes::INTEGER);
    // The cursor is the index handed out last, and a request steps on before it takes. With c = 3,
    // request 1 gives 4, request 497 gives 0 and request 500 gives 3 again, which is why the
    // cursor ends where it began.
    for (int k = 1; k <= kRing; ++k) {
        ASSERT_EQ(CMC_VariableFactory::allocInteger()->getId(), ringIndex(c, k)) << k;
    }
    EXPECT_EQ(CMC_VariableFactory::cursor(CMC_ObjectTypes::INTEGER), c);
}

TEST_F(CMC_VariableFactoryTest, ClearingContinuesFromTheCursor) {
    int c = CMC_VariableFactory::cursor(CMC_ObjectTypes::STRING);
    EXPECT_EQ(CMC_VariableFactory::allocString()->getId(), ringIndex(c, 1));
    CMC_VariableFactory::clearPool();
    // Index c + 1 is free again by now, but clearing does not rewind the cursor, so the next index
    // is c + 2.
    EXPECT_EQ(CMC_VariableFactory::allocString()->getId(), ringIndex(c, 2));
    // A later initialize builds fresh members and keeps the cursor.
    CMC_VariableFactory::initialize();
    EXPECT_EQ(CMC_VariableFactory::allocString()->getId(), ringIndex(c, 3));
}

TEST_F(CMC_VariableFactoryTest, AMemberHandedBackEarlyIsNotHandedOutAgainInTheSameFrame) {
    int c = CMC_VariableFactory::cursor(CMC_ObjectTypes::INTEGER);
    CMC_VariableFactory::allocInteger();
    CMC_Integer* early = CMC_VariableFactory::allocInteger();
    early->setValue(77);
    CMC_VariableFactory::free(early);
    std::set<CMC_Variable*> seen;
    // Two requests are already made, so this loop makes 499: the 498 ring members still untouched
    // and one extra. That gives the 499 different pointers expected below, with the returned
    // member not among them.
    for (int k = 3; k <= kRing + 1; ++k) {
        CMC_Integer* next = CMC_VariableFactory::allocInteger();
        ASSERT_NE(next, early) << k;
        seen.insert(next);
    }
    // The ring went round: the last request was an extra beyond the ring.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kRing - 1));
    EXPECT_EQ(early->getValue(), 77);

    // After the frame it is handed out again in ring order.
    CMC_VariableFactory::clearPool();
    // The full round left the cursor at c, so this request gives c + 1 and the following one c +
    // 2, the index of the member handed back early.
    CMC_Integer* first = CMC_VariableFactory::allocInteger();
    EXPECT_EQ(first->getId(), ringIndex(c, 1));
    EXPECT_EQ(CMC_VariableFactory::allocInteger(), early);
    EXPECT_EQ(early->getValue(), 77);  // a member keeps the value it last held
}

TEST_F(CMC_VariableFactoryTest, TwoThousandTemporariesInOneFrameStayIntactAndAllGoBackAtTheFrameEnd) {
    constexpr int kCount = 2000;
    std::vector<CMC_Integer*> taken;
    for (int i = 0; i < kCount; ++i) {
        CMC_Integer* value = CMC_VariableFactory::allocInteger();
        ASSERT_NE(value, nullptr);
        value->setValue(i);
        taken.push_back(value);
    }
    // 500 of these come from the ring and 1,500 are extras. The values are compared only after the
    // last request, so a member lent twice would show the later number in its earlier place.
    std::set<CMC_Integer*> distinct(taken.begin(), taken.end());
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kCount));
    for (int i = 0; i < kCount; ++i) {
        ASSERT_EQ(taken[static_cast<std::size_t>(i)]->getValue(), i);
        ASSERT_GE(taken[static_cast<std::size_t>(i)]->getId(), 0);  // pooled: flush hands it back
    }

    // At the frame's end every one of them is free again: the next frame's
    // 2,000 requests are served by the same members, none new.
    CMC_VariableFactory::clearPool();
    std::set<CMC_Integer*> again;
    for (int i = 0; i < kCount; ++i) again.insert(CMC_VariableFactory::allocInteger());
    EXPECT_EQ(again, distinct);
}

TEST_F(CMC_VariableFactoryTest, AValueConvertedForACallerStaysValidWhileTheRingIsFull) {
    // 499 INTEGERs are taken; a STRING converted to INTEGER and handed back at
    // once (as the parameter getters do) must not be the next INTEGER handed out.
    for (int i = 0; i < kRing - 1; ++i) CMC_VariableFactory::allocInteger();
    CMC_String* text = CMC_VariableFactory::allocString();
    text->fromString(CXString("5"));
    // The conversion takes the last free INTEGER of the ring.
    CMC_Variable* first = text->convert(CMC_ObjectTypes::INTEGER);
    CMC_VariableFactory::free(first);
    // No INTEGER of the ring is left for this frame, so this conversion and the request after it
    // must be served by extras.
    CMC_Variable* second = CMC_VariableFactory::allocString()->convert(CMC_ObjectTypes::INTEGER);
    CMC_Integer* result = CMC_VariableFactory::allocInteger();
    EXPECT_NE(second, first);
    EXPECT_NE(result, first);
    result->setValue(-1);
    // Writing -1 to the other member has not touched this one: a pointer handed back with free can
    // still be read until the frame ends.
    EXPECT_EQ(static_cast<CMC_Integer*>(first)->getValue(), 5);
}

TEST_F(CMC_VariableFactoryTest, ARequestAlwaysEndsEvenPastTheExtras) {
    // Goes ten requests beyond the ring and its permitted extras. Only a non-null answer is
    // checked there, not that the members differ.
    const int total = kRing + CMC_VariableFactory::MAX_EXTRA + 10;
    for (int i = 0; i < total; ++i) ASSERT_NE(CMC_VariableFactory::allocBool(), nullptr) << i;
    CMC_VariableFactory::clearPool();
}

TEST_F(CMC_VariableFactoryTest, FreeIgnoresWhatIsNoPoolMember) {
    CMC_VariableFactory::free(nullptr);
    CMC_Double declared(1.0);
    CMC_VariableFactory::free(&declared);
    // A value built directly has the id -1, whereas pool members count from 0.
    EXPECT_EQ(declared.getId(), -1);
    EXPECT_EQ(declared.getValue(), 1.0);
}

TEST_F(CMC_VariableFactoryTest, CopyVariableGivesAPooledCopyOfABasicValue) {
    CMC_String source(CXString("name"), CXString("text"));
    CMC_Variable* copy = CMC_VariableFactory::copyVariable(&source);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &source);
    // An id of 0 or more marks the copy as a pool member, lent for the frame like any other.
    EXPECT_GE(copy->getId(), 0);
    EXPECT_EQ(copy->getType(), CMC_ObjectTypes::STRING);
    EXPECT_EQ(copy->toString(), "text");
    EXPECT_EQ(CMC_VariableFactory::copyVariable(nullptr), nullptr);
}

TEST_F(CMC_VariableFactoryTest, RestoreReadsTheTypeIdAndGivesNullForOthers) {
    CMC_Variable* value = nullptr;
    // Numbers are stored low byte first: the type id 1, then FE FF FF FF, which is -2.
    EXPECT_FALSE(fromArchive(bytes({1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}),
                             [&](CXArchive& a) { value = CMC_VariableFactory::restore(&a); }));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->getType(), CMC_ObjectTypes::INTEGER);
    EXPECT_EQ(value->toString(), "-2");

    // Type 7 reads nothing more.
    fromArchive(bytes({7, 0, 0, 0, 9, 0, 0, 0}), [&](CXArchive& a) {
        // Only the four bytes of the type id may be consumed, so the next read must give the 9
        // behind them.
        EXPECT_EQ(CMC_VariableFactory::restore(&a), nullptr);
        int next = 0;
        a >> &next;
        EXPECT_EQ(next, 9);
    });
    // A value cut short gives nothing.
    fromArchive(bytes({4, 0, 0, 0, 1, 2}), [&](CXArchive& a) { EXPECT_EQ(CMC_VariableFactory::restore(&a), nullptr); });
    // The text announces five characters, but only two follow.
    fromArchive(bytes({2, 0, 0, 0, 5, 0, 0, 0, 'a', 'b'}),
                [&](CXArchive& a) { EXPECT_EQ(CMC_VariableFactory::restore(&a), nullptr); });
}

TEST(CMC_VariableFactoryWithoutPools, RequestsGiveNullBeforeInitialize) {
    // Ends whatever pools an earlier test may have left, since the outcome must not depend on the
    // order of the tests.
    CMC_VariableFactory::done();
    EXPECT_FALSE(CMC_VariableFactory::isInitialized());
    EXPECT_EQ(CMC_VariableFactory::allocInteger(), nullptr);
    EXPECT_EQ(CMC_VariableFactory::allocString(), nullptr);
    EXPECT_EQ(CMC_VariableFactory::copyVariable(nullptr), nullptr);
    CMC_Integer value(3);
    // Conversions and calculations take their result from the pools, so without pools they give
    // null too.
    EXPECT_EQ(value.convert(CMC_ObjectTypes::STRING), nullptr);
    EXPECT_EQ(value.calculate(&value, CMC_Variable::ADD), nullptr);
    CMC_VariableFactory::clearPool();
}

} // namespace
