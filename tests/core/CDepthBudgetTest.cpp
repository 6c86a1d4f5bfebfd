#include "core/CDepthBudget.h"

#include "core/CLog.h"
#include "core/CXString.h"
#include "platform/StackBounds.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <string>
#include <thread>
#include <vector>

namespace {

struct Lines : CLogSink {
    std::vector<std::string> texts;
    void toLog(const CXString& text, bool) override { texts.push_back(text.str()); }
};

// Catches the log while it lives.
struct LogCatcher {
    Lines lines;
    CLogSink* previous = CLog::setSink(&lines);
    ~LogCatcher() { CLog::setSink(previous); }
};

// What a descent saw where it ended.
struct Bottom {
    int depth = 0;
    std::size_t stackLeft = 0;
    uintptr_t position = 0;
    bool outermostRefused = false;
};

// Takes parse levels one inside the other until one is refused.
void parseDown(int depth, Bottom* bottom) {
    CDepthBudget::Parse level("text");
    if (!level) {
        bottom->depth = depth;
        return;
    }
    EXPECT_EQ(level.outermost(), depth == 0);
    EXPECT_EQ(CDepthBudget::parseDepth(), depth + 1);
    parseDown(depth + 1, bottom);
    EXPECT_TRUE(level.refusedWithin());
    if (depth == 0) bottom->outermostRefused = level.refusedWithin();
}

// Takes evaluation levels one inside the other until one is refused; a frame of some size each.
[[gnu::noinline]] void evaluateDown(int depth, Bottom* bottom) {
    CDepthBudget::Level level("evaluation");
    if (!level) {
        bottom->depth = depth;
        bottom->stackLeft = CDepthBudget::stackLeft();
        bottom->position = platform::StackBounds::here();
        return;
    }
    volatile char frame[256];
    frame[depth % 256] = 1;
    evaluateDown(depth + 1, bottom);
    frame[0] = frame[depth % 256];
}

void* evaluateFromThread(void* bottom) {
    evaluateDown(0, static_cast<Bottom*>(bottom));
    return nullptr;
}

} // namespace

TEST(CDepthBudgetTest, ParsingRefusesTextNestedPastTheLimitAndLogsOnce) {
    LogCatcher log;
    Bottom bottom;
    parseDown(0, &bottom);
    EXPECT_EQ(bottom.depth, CDepthBudget::MAX_PARSE_NESTING);
    EXPECT_TRUE(bottom.outermostRefused);
    ASSERT_EQ(log.lines.texts.size(), 1u);
    EXPECT_EQ(log.lines.texts[0], "Script nested too deep, not parsed: text\n");
    EXPECT_EQ(CDepthBudget::parseDepth(), 0);
    EXPECT_EQ(CDepthBudget::heldLevels(), 0);
    // Afterwards parsing starts again from nothing, and a new refusal is reported again.
    {
        CDepthBudget::Parse level("text");
        EXPECT_TRUE(level);
        EXPECT_TRUE(level.outermost());
        EXPECT_FALSE(level.refusedWithin());
    }
    parseDown(0, &bottom);
    EXPECT_EQ(log.lines.texts.size(), 2u);
}

TEST(CDepthBudgetTest, AnEvaluationLevelStartsAFreshParseCount) {
    LogCatcher log;
    std::vector<std::unique_ptr<CDepthBudget::Parse>> text;
    for (int i = 0; i < CDepthBudget::MAX_PARSE_NESTING; ++i) text.push_back(std::make_unique<CDepthBudget::Parse>("text"));
    EXPECT_FALSE(CDepthBudget::Parse("text"));
    {
        CDepthBudget::Level run("run");
        ASSERT_TRUE(run);
        EXPECT_EQ(CDepthBudget::parseDepth(), 0);
        CDepthBudget::Parse inner("text");
        EXPECT_TRUE(inner);
        EXPECT_TRUE(inner.outermost());
    }
    EXPECT_EQ(CDepthBudget::parseDepth(), CDepthBudget::MAX_PARSE_NESTING);
    while (!text.empty()) text.pop_back();
    EXPECT_EQ(CDepthBudget::heldLevels(), 0);
    EXPECT_EQ(log.lines.texts.size(), 1u);
}

TEST(CDepthBudgetTest, TextRefusedInsideAnEvaluationIsNoPartOfTheTextAroundIt) {
    LogCatcher log;
    CDepthBudget::Parse outer("text");
    {
        // A run started while the outer text is read parses a text of its own that is nested too deep.
        CDepthBudget::Level run("run");
        Bottom bottom;
        parseDown(0, &bottom);
        EXPECT_EQ(bottom.depth, CDepthBudget::MAX_PARSE_NESTING);
    }
    EXPECT_TRUE(outer);
    EXPECT_FALSE(outer.refusedWithin());
    {
        CDepthBudget::Parse inner("text");
        EXPECT_FALSE(inner.outermost());
    }
    EXPECT_EQ(log.lines.texts.size(), 1u);
}

TEST(CDepthBudgetTest, EvaluationsNestUntilTheStackMarginAndEndCleanly) {
    LogCatcher log;
    const platform::StackBounds stack = platform::StackBounds::ofThisThread();
    ASSERT_TRUE(stack.known());
    Bottom bottom;
    evaluateDown(0, &bottom);
    // Deep (the frames are small), refused with the margin still free below.
    EXPECT_GT(bottom.depth, 1000);
    EXPECT_EQ(bottom.stackLeft, 0u);
    EXPECT_GE(bottom.position - stack.low(), CDepthBudget::STACK_MARGIN - 4096);
    EXPECT_LE(bottom.position - stack.low(), CDepthBudget::STACK_MARGIN + 64 * 1024);
    ASSERT_EQ(log.lines.texts.size(), 1u);
    EXPECT_EQ(log.lines.texts[0], "Script recursion too deep, refused: evaluation\n");
    EXPECT_EQ(CDepthBudget::heldLevels(), 0);
    EXPECT_GT(CDepthBudget::stackLeft(), 0u);
    // The same again: the same depth, and a line for the new refusal.
    Bottom again;
    evaluateDown(0, &again);
    EXPECT_EQ(again.depth, bottom.depth);
    EXPECT_EQ(log.lines.texts.size(), 2u);
}

TEST(CDepthBudgetTest, EveryThreadSpendsItsOwnStack) {
    Bottom main;
    evaluateDown(0, &main);
    Bottom other;
    std::thread([&other] { evaluateDown(0, &other); }).join();
    EXPECT_GT(other.depth, 1000);
    // A thread with a small stack keeps a quarter of it free.
    constexpr std::size_t kSize = 256 * 1024;
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, kSize), 0);
    Bottom small;
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attributes, evaluateFromThread, &small), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    EXPECT_GT(small.depth, 10);
    EXPECT_LT(small.depth, main.depth);
    EXPECT_EQ(CDepthBudget::heldLevels(), 0);
}

TEST(CDepthBudgetTest, AHugeStackIsSpentOnlyUpToTheCap) {
    // A stack far larger than the cap (as an unlimited one would be): levels stop at the cap.
    constexpr std::size_t kSize = CDepthBudget::STACK_CAP + 64 * 1024 * 1024;
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, kSize), 0);
    struct Seen {
        Bottom bottom;
        platform::StackBounds bounds;
    } seen;
    pthread_t thread;
    auto look = [](void* out) -> void* {
        auto* seen = static_cast<Seen*>(out);
        seen->bounds = platform::StackBounds::ofThisThread();
        evaluateDown(0, &seen->bottom);
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, look, &seen), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    ASSERT_TRUE(seen.bounds.known());
    const std::size_t used = seen.bounds.high() - seen.bottom.position;
    EXPECT_GE(used, CDepthBudget::STACK_CAP - CDepthBudget::STACK_MARGIN - 64 * 1024);
    EXPECT_LE(used, CDepthBudget::STACK_CAP - CDepthBudget::STACK_MARGIN + 64 * 1024);
}
