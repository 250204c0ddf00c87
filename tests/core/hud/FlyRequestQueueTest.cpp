#include "core/hud/FlyRequestQueue.hpp"

#include "tests/support/AssertsThrow.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(FlyRequestQueue, TurnsHoldBackWaitingChangesAndCallEveryCallbackInOrder) {
    bool active = false;
    int queued = 0;
    FlyRequestQueue q(active, queued);
    std::vector<int> called;
    EXPECT_TRUE(q.Add({5, 0, {}, [&] { called.push_back(5); }, {}, 0}));
    EXPECT_TRUE(active);
    EXPECT_FALSE(q.Add({3, 0, {}, [&] { called.push_back(3); }, {}, 0}));
    EXPECT_EQ(queued, -3) << "the waiting change is held back from the counter";
    EXPECT_EQ(q.Next().change, 5);
    EXPECT_TRUE(q.Finish());
    EXPECT_EQ(q.Next().change, 3);
    EXPECT_EQ(queued, 0) << "its turn: no longer held back";
    EXPECT_FALSE(q.Finish());
    EXPECT_FALSE(active);
    EXPECT_EQ(called, (std::vector<int>{5, 3}));
}

// A flight routine that asks for a turn or ends one with no request left would read past the
// queue's end; it stops at once instead, and the queue stays usable.
TEST(FlyRequestQueue, TurnWithoutARequestStopsAtOnce) {
    testsupport::AssertsThrow asserts;
    bool active = false;
    int queued = 0;
    FlyRequestQueue q(active, queued);
    EXPECT_THROW(q.Next(), testsupport::AssertFailed);
    EXPECT_THROW(q.Finish(), testsupport::AssertFailed);
    EXPECT_FALSE(active);
    EXPECT_TRUE(q.Add({1, 0, {}, {}, {}, 0}));
    EXPECT_EQ(q.Next().change, 1);
    EXPECT_FALSE(q.Finish());
}

} // namespace
