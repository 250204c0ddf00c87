/*
 * Drives the two daily tutorial chains, 146 to 147 for the quest and 176 to 177 for the reward,
 * from the arrival on the map to their saved end. The fixture creates the managers, routes the
 * start hook into TutorialManager and sets the level progress, all of which must be in place
 * before the map is built. Both chains go through one TutorialManager, so the reward chain waits
 * in the pending list until the quest chain has let go of the overlay. The tests step frames until
 * a stage waits for a tap, click the button over the target and read the outcome from the saved
 * user data.
 */
#include "tests/worldmap/support/MapTestSupport.hpp"

#include "tutorial/TutorialDialog.hpp"
#include "tutorial/TutorialManager.hpp"

#include "worldmap/daily/DailyQuestBtnLogic.hpp"
#include "worldmap/daily/DailyQuestDialog.hpp"
#include "worldmap/daily/DailyQuestManager.hpp"
#include "worldmap/daily/DailyRewardBtnLogic.hpp"
#include "worldmap/daily/DailyRewardDialog.hpp"
#include "worldmap/daily/DailyRewardManager.hpp"

#include "core/save/SaveJson.hpp"

#include "engine/ui/Button.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

/// The map with the tutorial and both daily managers, no daily stage done yet.
class DailyTutorialFixture : public maptest::MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        // TutorialManager keeps its state in static members, so it is reset before the entity is
        // made and again in TearDown. Otherwise a stage or a waiting chain of one test would carry
        // over into the next.
        TutorialManager::ResetState();
        engine::Entity::Create("TutorialManager").AddComponent<TutorialManager>();
        quest = &engine::Entity::Create("DailyQuestManager").AddComponent<DailyQuestManager>();
        reward = &engine::Entity::Create("DailyRewardManager").AddComponent<DailyRewardManager>();
        CoreHooks::Get().startTutorialStage = [](int stage, bool init) {
            return TutorialManager::StartTutorialStage(stage, init);
        };
        DailyQuestManager::InstallLevelHook();
        // The diary's introduction has run; it would take the arrivals these chains are due on.
        UserDataManager::UserData["tutorialData"]["completeStages"] = engine::Json::array({90, 100, 110});
        // Progress 9 lies past both daily buttons. The last test shows that 7 is already enough
        // for both chains to be due.
        Progress(9);
    }
    void TearDown() override {
        TutorialManager::ResetState();
        MapFixture::TearDown();
    }
    SelectorsScreen& Arrive() {
        SelectorsScreen& s = BuildMap("game");
        s.FadeIn();
        return s;
    }
    /// Runs frames until the tutorial shows `stage` and waits for a tap (at most `seconds`).
    bool RunUntilTapStage(int stage, float seconds = 8.f) {
        // A frame counts as 1/60 s, so the default of 8 s gives about 480 tries. The check comes
        // before the step, so a stage that already waits returns without running a frame. The
        // showing flag must be down, since taps are ignored while it is up.
        for (float t = 0; t < seconds; t += 1.f / 60.f) {
            if (TutorialManager::curTutorialStage == stage && !TutorialManager::isTutorialShowing) return true;
            Frames(1);
        }
        return false;
    }
    static bool Done(int stage) { return TutorialManager::IsCurrentStageComplete(stage); }
    // Clicks the button placed over the stage's target. It returns false when there is no overlay,
    // when the button's object is gone or when Click() itself refuses.
    static bool TapClickThrough() {
        TutorialDialog* d = TutorialManager::Dialog();
        engine::Entity* b = d ? d->CustomClickHandlerObj.get() : nullptr;
        return b && b->GetComponent<engine::Button>()->Click();
    }

    // Set in SetUp and not owned here: the components belong to their entities.
    DailyQuestManager* quest = nullptr;
    DailyRewardManager* reward = nullptr;
};

TEST_F(DailyTutorialFixture, BothChainsRunOneAfterTheOtherAndStartTheirFirstDay) {
    SelectorsScreen& s = Arrive();
    EXPECT_EQ(TutorialManager::curTutorialStage, 146);
    EXPECT_EQ(TutorialManager::PendingStages().size(), 1u) << "the reward chain waits for the overlay";
    EXPECT_FALSE(UserDataManager::IsCurrentDailyChallengeActive());

    // Taps during the Move stage are ignored; it ends only when the icon lands.
    RunFor(1.f);
    // The handler is called directly, past any button state, so it is the handler itself that must
    // ignore the tap.
    TutorialManager::Dialog()->TutorialButtonClickHandler();
    EXPECT_EQ(TutorialManager::curTutorialStage, 146);
    EXPECT_FALSE(UserDataManager::IsCurrentDailyChallengeActive());
    ASSERT_TRUE(RunUntilTapStage(147));
    EXPECT_TRUE(UserDataManager::IsCurrentDailyChallengeActive()) << "the landing starts the first challenge";
    EXPECT_TRUE(DailyQuestBtnLogic::OfScreen(s)->entity().isActive());
    EXPECT_FALSE(s.CharacterOnSelectorObj->isActive());
    EXPECT_FALSE(Done(146)) << "the chain is saved only at its end";

    // A tap beside the button does nothing; the one over it ends the chain.
    EXPECT_FALSE(TutorialManager::Dialog()->ClickHandlerObj->GetComponent<engine::Button>()->Click());
    EXPECT_EQ(TutorialManager::curTutorialStage, 147);
    ASSERT_TRUE(TapClickThrough());
    RunFor(0.5f);
    EXPECT_TRUE(Done(146));
    EXPECT_TRUE(Done(147));
    EXPECT_EQ(SaveJson::Str(UserDataManager::GetDailyQuestActiveChallengeTasks()[0]["state"]), "NeedView")
        << "the tap stage credits one completed level";
    EXPECT_EQ(quest->completeTaskActivity, std::vector<int>{5});
    EXPECT_TRUE(DailyQuestDialog::OfScreen(s)->IsShown());

    // Then the reward chain, in its own overlay.
    ASSERT_TRUE(RunUntilTapStage(177));
    EXPECT_TRUE(UserDataManager::IsCurrentDailyRewardActive());
    EXPECT_TRUE(DailyRewardBtnLogic::OfScreen(s)->entity().isActive());
    ASSERT_TRUE(TapClickThrough());
    RunFor(0.5f);
    EXPECT_TRUE(Done(176));
    EXPECT_TRUE(Done(177));
    EXPECT_TRUE(DailyRewardDialog::OfScreen(s)->IsShown());
    // Its credit finds the level task reached already and changes nothing.
    EXPECT_EQ(quest->completeTaskActivity, std::vector<int>{5});
    EXPECT_EQ(UserDataManager::GetDailyQuestActivityCount(), 1);
    EXPECT_EQ(UserDataManager::GetDailyRewardActivityCount(), 1);
    // The overlay goes some time after the chain has ended, so the test waits before it expects
    // Dialog() to be null.
    RunFor(3.f);
    EXPECT_FALSE(TutorialManager::isTutorialActive);
    EXPECT_EQ(TutorialManager::Dialog(), nullptr);
}

TEST_F(DailyTutorialFixture, ABrokenOffChainRunsAgainWithoutASecondDay) {
    // The app closed during the tap stages: both days run, no stage is saved.
    quest->StartNewDailyChallenge();
    // The 4 marks this challenge. If the chain started a new one when its icon lands, the count
    // read back below would no longer be 4.
    quest->DailyQuestCompleteGoal(DailyQuestManager::TaskType::CollectStar, 4, 3);
    reward->StartNewDailyReward();
    // This is a copy and not a reference, so the comparison at the end would notice a reward day
    // that was started anew.
    const engine::Json day = UserDataManager::UserData["dailyRewardSystem"]["activeReward"];
    Arrive();
    ASSERT_TRUE(RunUntilTapStage(147));
    ASSERT_TRUE(TapClickThrough());
    ASSERT_TRUE(RunUntilTapStage(177));
    EXPECT_EQ(UserDataManager::GetDailyQuestActivityCount(), 1);
    EXPECT_EQ(std::get<1>(UserDataManager::GetDailyQuestTaskData(2)), 4) << "the running challenge is kept";
    EXPECT_EQ(UserDataManager::GetDailyRewardActivityCount(), 1);
    EXPECT_EQ(UserDataManager::UserData["dailyRewardSystem"]["activeReward"], day);
}

TEST_F(DailyTutorialFixture, ChainsAreDueOnlyPastTheirButtons) {
    // Progress 5 makes no chain due, 6 makes the quest chain due and 7 makes both due, with 146
    // first.
    const std::pair<int, std::vector<int>> cases[] = {{5, {}}, {6, {146}}, {7, {146, 176}}};
    for (const auto& [button, due] : cases) {
        SCOPED_TRACE(button);
        // The fixture is restarted by hand for each case, so that no running or waiting chain is
        // left from the one before. The calls stay paired: this TearDown answers the SetUp before
        // it, and the framework's own TearDown answers the last SetUp.
        TearDown();
        SetUp();
        Progress(button);
        calls.clear();
        Arrive();
        std::vector<int> run;
        // The running stage goes first and the waiting ones follow, so progress 7 gives 146 from
        // the current stage and 176 from the list. The current stage is read only while a chain is
        // active, because the number alone does not tell whether one runs.
        if (TutorialManager::isTutorialActive) run.push_back(TutorialManager::curTutorialStage);
        for (const auto& pending : TutorialManager::PendingStages()) run.push_back(pending.stage);
        EXPECT_EQ(run, due);
    }
}

} // namespace
