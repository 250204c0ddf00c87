/*
 * Checks that the tutorial stage table is sorted by number and translates names to numbers and
 * back, with a fixed answer for a stage it does not hold.
 */
#include "core/save/TutorialStageTable.hpp"

#include <gtest/gtest.h>

#include <set>

TEST(TutorialStageTable, HoldsThirtyStagesInChainOrder) {
    const auto& e = TutorialStageTable::Entries();
    ASSERT_EQ(e.size(), 30u);
    EXPECT_EQ(e.front(), std::make_pair(std::string("TutorialHelloWorld"), 10));
    EXPECT_EQ(e.back(), std::make_pair(std::string("TutorialGoToLevelWithWhiteAlien"), 240));
    std::set<int> numbers;
    // Neighbours must rise strictly, so equal numbers already fail here, and the message gives the
    // stage that breaks the order.
    for (std::size_t i = 1; i < e.size(); ++i) EXPECT_LT(e[i - 1].second, e[i].second) << e[i].first;
    for (const auto& [name, n] : e) numbers.insert(n);
    EXPECT_EQ(numbers.size(), 30u);
}

TEST(TutorialStageTable, LooksUpBothWays) {
    EXPECT_EQ(TutorialStageTable::Number("TutorialMoveDailyQuestBtnOnPanel"), 146);
    EXPECT_EQ(TutorialStageTable::Number("TutorialTapToDailyQuestBtn"), 147);
    EXPECT_EQ(TutorialStageTable::Number("TutorialMoveDailyRewardBtnOnPanel"), 176);
    EXPECT_EQ(TutorialStageTable::Number("TutorialTapToDailyRewardBtn"), 177);
    EXPECT_EQ(TutorialStageTable::Number("TutorialLooseTriggerBorder"), 56);
    EXPECT_EQ(TutorialStageTable::Number("NoSuchStage"), -1);
    EXPECT_EQ(TutorialStageTable::Name(55), "TutorialDownJump");
    // The numbers have gaps: 45 lies between 10 and 240 yet belongs to no stage.
    EXPECT_EQ(TutorialStageTable::Name(45), "");
}
