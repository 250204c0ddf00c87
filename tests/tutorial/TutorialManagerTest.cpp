/*
 * Checks how TutorialManager picks, records, starts and ends stages, and how several chains share
 * one overlay. A start can be refused, go on in the present overlay, make a new one or join the
 * pending list, depending on what is running and whether a map exists. A waiting stage is looked
 * at again when the finish routine of the running chain has returned, so those tests call
 * FinishRoutineBegan, FinishTutorial and FinishRoutineReturned in that order. The manager's state
 * is static and is therefore reset before and after each test.
 */
#include "tests/worldmap/support/MapTestSupport.hpp"

#include "tutorial/TutorialDialog.hpp"
#include "tutorial/TutorialManager.hpp"

#include "core/data/Utils.hpp"
#include "core/save/TutorialStageTable.hpp"
#include "core/save/UserDataManager.hpp"

#include <gtest/gtest.h>

namespace {

class TutorialManagerTest : public maptest::MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        TutorialManager::ResetState();
        engine::Entity::Create("TutorialManager").AddComponent<TutorialManager>();
        CoreHooks::Get().startTutorialStage = [](int stage, bool init) {
            return TutorialManager::StartTutorialStage(stage, init);
        };
    }
    void TearDown() override {
        TutorialManager::ResetState();
        MapFixture::TearDown();
    }
    // Copies the saved stages in their stored order, so a comparison checks the order as well as
    // the content.
    static std::vector<int> Recorded() {
        std::vector<int> out;
        for (const auto& v : UserDataManager::UserData["tutorialData"]["completeStages"]) out.push_back(v.get<int>());
        return out;
    }
};

TEST_F(TutorialManagerTest, NextStageFollowsTheTableOrder) {
    // The next stage comes from the table and not from adding 10: 50 leads to 55, and 56 leads to
    // 60. It also runs past the end of a chain, as 147 leads to 150. The answer is -1 for 240,
    // which has no follower, and for 45 and 0.
    const std::vector<std::pair<int, int>> cases{{10, 20},   {40, 50},   {50, 55},  {56, 60}, {80, 90},
                                                 {147, 150}, {177, 180}, {240, -1}, {45, -1}, {0, -1}};
    for (auto [current, next] : cases) {
        TutorialManager::curTutorialStage = current;
        EXPECT_EQ(TutorialManager::GetNextTutorialStage(), next) << current;
    }
    EXPECT_EQ(TutorialStageTable::Entries().size(), 30u);
    EXPECT_EQ(TutorialManager::GetStageNameByIndex(110), "TutorialTapToOpenDiary");
    EXPECT_EQ(TutorialManager::GetStageNameByIndex(45), "");
}

TEST_F(TutorialManagerTest, RecordingKeepsEachStageOnceInOrder) {
    UserDataManager::UserData["tutorialData"]["completeStages"] = engine::Json::array();
    // The repeated 30 and 10 are dropped and do not move the earlier entries, which leaves 10, 30,
    // 50.
    for (int s : {10, 30, 50, 30, 10}) TutorialManager::UserDataSaveStageAsComplete(s);
    EXPECT_EQ(Recorded(), (std::vector<int>{10, 30, 50}));
    EXPECT_TRUE(TutorialManager::IsCurrentStageComplete(30));
    EXPECT_FALSE(TutorialManager::IsCurrentStageComplete(20));
}

TEST_F(TutorialManagerTest, HintModeOnLevelOneAndOnLevelTwoWithTheYellowAlienOnly) {
    struct Case {
        int level, skin;
        bool armed;
    };
    const int yellow = static_cast<int>(Utils::AlienType::yellowAlien);
    const int red = static_cast<int>(Utils::AlienType::redAlien);
    // Level 1 arms the mode with either alien, level 2 only with the yellow one and level 3 not
    // even with that. The refused cases come after armed ones, so they also show that a refusal
    // clears the flag: level 2 with yellow sets it, and level 2 with red must take it back.
    for (Case c : {Case{1, red, true}, Case{1, yellow, true}, Case{2, yellow, true}, Case{2, red, false},
                   Case{3, yellow, false}}) {
        UserDataManager::UserData["user"]["currentSkinIndex"] = c.skin;
        EXPECT_EQ(TutorialManager::StartDynamicTutorial(c.level), c.armed) << c.level << " " << c.skin;
        EXPECT_EQ(TutorialManager::isDynamicTutorialActive, c.armed);
    }
}

TEST_F(TutorialManagerTest, AStageStartsOnlyWhereTheOverlayHasAContainer) {
    // No map has been built yet, so there is nothing to hold the overlay. The start is refused and
    // leaves the active flag down.
    EXPECT_FALSE(TutorialManager::StartTutorialStage(90, true));
    EXPECT_FALSE(TutorialManager::isTutorialActive);
    BuildMap();
    EXPECT_TRUE(TutorialManager::StartTutorialStage(90, true));
    EXPECT_TRUE(TutorialManager::isTutorialActive);
    EXPECT_TRUE(TutorialManager::isTutorialShowing);
    ASSERT_NE(TutorialManager::Dialog(), nullptr);
    EXPECT_EQ(TutorialManager::tutorialDialog->name(), "TutorialDialog");
}

TEST_F(TutorialManagerTest, ASecondChainWaitsUntilTheFirstHasLetGoOfTheOverlay) {
    BuildMap();
    ASSERT_TRUE(TutorialManager::StartTutorialStage(90, true));
    TutorialDialog* first = TutorialManager::Dialog();
    // An alien unlock while the diary chain shows its stage.
    EXPECT_TRUE(TutorialManager::StartTutorialStage(120, true));
    EXPECT_EQ(TutorialManager::curTutorialStage, 90);
    EXPECT_EQ(TutorialManager::Dialog(), first);
    ASSERT_EQ(TutorialManager::PendingStages().size(), 1u);
    // A finish routine that ends the chain: the waiting stage starts when it has returned.
    TutorialManager::FinishRoutineBegan();
    // Ending the chain does not start the waiting stage yet, because the finish routine is still
    // running at this point.
    TutorialManager::FinishTutorial(false);
    EXPECT_EQ(TutorialManager::PendingStages().size(), 1u);
    TutorialManager::FinishRoutineReturned();
    EXPECT_TRUE(TutorialManager::PendingStages().empty());
    EXPECT_EQ(TutorialManager::curTutorialStage, 120);
    EXPECT_TRUE(TutorialManager::isTutorialActive);
    EXPECT_NE(TutorialManager::Dialog(), first);
}

TEST_F(TutorialManagerTest, StagesOfOneChainGoOnInTheSameOverlay) {
    BuildMap();
    ASSERT_TRUE(TutorialManager::StartTutorialStage(60, true));
    TutorialDialog* overlay = TutorialManager::Dialog();
    // 60 and 70 belong to one chain, so the second start takes over at once instead of waiting as
    // 120 does behind 90.
    ASSERT_TRUE(TutorialManager::StartTutorialStage(70, true));
    EXPECT_EQ(TutorialManager::curTutorialStage, 70);
    EXPECT_EQ(TutorialManager::Dialog(), overlay);
    EXPECT_TRUE(TutorialManager::PendingStages().empty());
}

TEST_F(TutorialManagerTest, FinishingTheChainLetsTheOverlayGoEvenWhileItFadesIn) {
    BuildMap();
    ASSERT_TRUE(TutorialManager::StartTutorialStage(90, true));
    // The reference is taken before the finish, as it turns null when the entity is destroyed and
    // so shows that this very overlay has gone.
    engine::Ref<engine::Entity> overlay = TutorialManager::tutorialDialog;
    Frames(2);
    TutorialManager::FinishTutorial(true);
    EXPECT_FALSE(TutorialManager::isTutorialActive);
    RunFor(2.f);
    EXPECT_EQ(overlay.get(), nullptr);
}

TEST_F(TutorialManagerTest, ChainStepWithoutAnActiveChainOnlyFadesTheOverlayOut) {
    BuildMap();
    ASSERT_TRUE(TutorialManager::StartTutorialStage(90, true));
    engine::Ref<engine::Entity> overlay = TutorialManager::tutorialDialog;
    // The flag is lowered by hand to get an overlay without a running chain. The step must then
    // leave the stage at 90 instead of moving on through the table.
    TutorialManager::isTutorialActive = false;
    TutorialManager::StartNextTutorialStageIfNeed();
    EXPECT_EQ(TutorialManager::curTutorialStage, 90);
    RunFor(3.f);
    EXPECT_EQ(overlay.get(), nullptr);
}

TEST_F(TutorialManagerTest, AChainWhoseSceneGoesAwayLeavesNoActiveFlagBehind) {
    BuildMap();
    // Level 5's first border stage leaves its chain running until the coins start the next.
    ASSERT_TRUE(TutorialManager::StartTutorialStage(60, true));
    RunFor(0.5f);
    ASSERT_TRUE(TutorialManager::isTutorialActive);
    // No finish call is made here: the loss of the overlay alone has to lower the active flag. The
    // two frames let the destruction take effect.
    engine::Entity::Destroy(TutorialManager::tutorialDialog.get());
    Frames(2);
    EXPECT_FALSE(TutorialManager::isTutorialActive);
    EXPECT_EQ(TutorialManager::Dialog(), nullptr);
    // The next stage makes a fresh overlay.
    EXPECT_TRUE(TutorialManager::StartTutorialStage(60, true));
    EXPECT_NE(TutorialManager::Dialog(), nullptr);
}

TEST_F(TutorialManagerTest, AWaitingStageWhoseScreenWentIsDroppedNotStartedElsewhere) {
    BuildMap();
    ASSERT_TRUE(TutorialManager::StartTutorialStage(120, true));
    ASSERT_TRUE(TutorialManager::StartTutorialStage(150, true));
    ASSERT_EQ(TutorialManager::PendingStages().size(), 1u);
    // The red chain presses Play: the map goes before its finish routine returns.
    TutorialManager::FinishRoutineBegan();
    TutorialManager::FinishTutorial(false);
    engine::Entity::Destroy(Utils::GetCurrentScreenObj());
    Frames(2);
    // A new map is up before the routine returns, so there would be room for an overlay again.
    // Stage 150 must still be dropped, because the screen it was waiting on is gone.
    BuildMap();
    TutorialManager::FinishRoutineReturned();
    EXPECT_TRUE(TutorialManager::PendingStages().empty());
    EXPECT_FALSE(TutorialManager::isTutorialActive);
    // The number still names the finished stage, so it says nothing about a running chain unless
    // isTutorialActive is checked too.
    EXPECT_EQ(TutorialManager::curTutorialStage, 120);
}

} // namespace
