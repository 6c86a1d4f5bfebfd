// Lent resources held through handles: the resource's destruction clears
// every handle, a lender's end of its loans clears only the handles lent
// through it, and copies and resets keep the list straight.
#include "core/CLendable.h"

#include <gtest/gtest.h>

#include <memory>

namespace tandrel::test {
namespace {

struct Resource : CLendable {
    int value = 7;
};

TEST(CLendableTest, DestructionClearsEveryHandle) {
    auto resource = std::make_unique<Resource>();
    int lenderA = 0, lenderB = 0;
    CLentHandle<Resource> plain(resource.get());
    CLentHandle<Resource> a(resource.get(), &lenderA);
    CLentHandle<Resource> b(resource.get(), &lenderB);
    CLentHandle<Resource> copy(a);
    EXPECT_EQ(resource->getLoanCount(), 4);
    EXPECT_EQ(copy.getLender(), &lenderA);
    EXPECT_EQ(copy->value, 7);
    resource.reset();
    for (CLentHandle<Resource>* handle : {&plain, &a, &b, &copy}) {
        EXPECT_FALSE(*handle);
        EXPECT_EQ(handle->get(), nullptr);
    }
}

TEST(CLendableTest, ALendersEndClearsOnlyItsLoans) {
    Resource resource;
    int lenderA = 0, lenderB = 0;
    struct Case {
        const void* ending;
        bool plainKept, aKept, bKept;
    } cases[] = {
        {&lenderA, true, false, true},
        {&lenderB, true, true, false},
        {nullptr, false, true, true},
    };
    for (const Case& c : cases) {
        CLentHandle<Resource> plain(&resource);
        CLentHandle<Resource> a(&resource, &lenderA);
        CLentHandle<Resource> a2(&resource, &lenderA);
        CLentHandle<Resource> b(&resource, &lenderB);
        resource.endLoans(c.ending);
        EXPECT_EQ(static_cast<bool>(plain), c.plainKept);
        EXPECT_EQ(static_cast<bool>(a), c.aKept);
        EXPECT_EQ(static_cast<bool>(a2), c.aKept);
        EXPECT_EQ(static_cast<bool>(b), c.bKept);
        EXPECT_EQ(resource.getLoanCount(), int(c.plainKept) + 2 * int(c.aKept) + int(c.bKept));
    }
    EXPECT_EQ(resource.getLoanCount(), 0);  // handles that go leave the list
}

TEST(CLendableTest, ResetAndAssignmentMoveTheHoldBetweenResources) {
    auto first = std::make_unique<Resource>();
    Resource second;
    CLentHandle<Resource> handle(first.get());
    handle.reset(&second);
    EXPECT_EQ(first->getLoanCount(), 0);
    first.reset();  // nothing points at the handle any more
    EXPECT_EQ(handle.get(), &second);
    CLentHandle<Resource> other;
    other = handle;
    EXPECT_EQ(second.getLoanCount(), 2);
    second.endAllLoans();
    EXPECT_FALSE(handle);
    EXPECT_FALSE(other);
    // A copy of a resource starts with nothing lent.
    Resource copied(second);
    CLentHandle<Resource> kept(&second);
    Resource assigned;
    assigned = second;
    EXPECT_EQ(copied.getLoanCount(), 0);
    EXPECT_EQ(assigned.getLoanCount(), 0);
    EXPECT_EQ(second.getLoanCount(), 1);
}

} // namespace
} // namespace tandrel::test
