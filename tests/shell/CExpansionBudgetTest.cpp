#include "shell/CExpansionBudget.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A holder that notes when its copy is dropped.
class Copy : public CExpansionBudget::Holder {
public:
    Copy(std::string* log, char name) : m_log(log), m_name(name) {}
    void dropKept() override { m_log->push_back(m_name); }

private:
    std::string* m_log;
    char m_name;
};

TEST(CExpansionBudgetTest, TheLeastRecentlyUsedCopiesGoFirst) {
    std::string dropped;
    Copy a(&dropped, 'a'), b(&dropped, 'b'), c(&dropped, 'c');
    CExpansionBudget budget(100);
    budget.keep(&a, 40);
    budget.keep(&b, 40);
    budget.keep(&a, 40);  // used again: b is now the oldest
    EXPECT_EQ(budget.copiesMade(), 2);
    budget.keep(&c, 40);
    EXPECT_EQ(dropped, "b");
    EXPECT_FALSE(budget.isKept(&b));
    EXPECT_EQ(budget.keptBytes(), 80);
    EXPECT_EQ(budget.keptCount(), 2);
    // A copy larger than the whole budget is kept alone, as the most recent.
    budget.keep(&b, 500);
    EXPECT_EQ(dropped, "bac");
    EXPECT_TRUE(budget.isKept(&b));
    EXPECT_EQ(budget.keptBytes(), 500);
    EXPECT_EQ(budget.copiesMade(), 4);
    // Forgetting drops nothing.
    budget.forget(&b);
    budget.forget(&b);
    EXPECT_EQ(dropped, "bac");
    EXPECT_EQ(budget.keptBytes(), 0);
}

TEST(CExpansionBudgetTest, ALowerLimitAndTheBudgetsEndDropCopies) {
    std::string dropped;
    Copy a(&dropped, 'a'), b(&dropped, 'b'), c(&dropped, 'c');
    {
        CExpansionBudget budget(100);
        budget.keep(&a, 30);
        budget.keep(&b, 30);
        budget.keep(&c, 30);
        budget.keep(&c, 50);  // a copy changed its size
        EXPECT_EQ(budget.keptBytes(), 110 - 30);
        EXPECT_EQ(dropped, "a");
        budget.setLimit(10);
        EXPECT_EQ(dropped, "ab");
        EXPECT_TRUE(budget.isKept(&c));
        budget.keep(&a, 5);
        EXPECT_EQ(dropped, "abc");
    }
    EXPECT_EQ(dropped, "abca");
    EXPECT_EQ(CExpansionBudget().limit(), CExpansionBudget::DEFAULT_LIMIT);
}

} // namespace
