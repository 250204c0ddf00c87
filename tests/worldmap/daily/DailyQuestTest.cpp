/*
 * Covers the daily quest from the start of a challenge to its end at midnight. Reports of progress
 * raise a task's value in the save, and a reached goal marks the task and the next gift as
 * NeedView. Collecting a task's row in the dialog marks both as Done and pays into the save at
 * once; the frames after it just animate the gift. The manager's timer ends the challenge, and a
 * new manager removes one that ran out while the game was closed. Time comes from a clock the
 * fixture moves, separate from the frames.
 */
#include "tests/worldmap/support/MapTestSupport.hpp"

#include "worldmap/daily/DailyQuestBtnLogic.hpp"
#include "worldmap/daily/DailyQuestDialog.hpp"
#include "worldmap/daily/DailyQuestGiftAnimLogic.hpp"
#include "worldmap/daily/DailyQuestGiftItemLogic.hpp"
#include "worldmap/daily/DailyQuestGiftProgress.hpp"
#include "worldmap/daily/DailyQuestTaskItemLogic.hpp"
#include "worldmap/daily/DailyQuestManager.hpp"

#include "core/data/RealTimeTimer.hpp"
#include "core/hud/UserSkinManager.hpp"
#include "core/save/SaveJson.hpp"
#include "core/texts/LocalizationManager.hpp"

#include "level/screen/LevelHooks.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

#include "engine/ui/Canvas.hpp"
#include "engine/ui/Sprites.hpp"
#include "core/hud/CoinsPanelLogic.hpp"
#include <gtest/gtest.h>

using maptest::MapFixture;
using DailyQuestTestTask = DailyQuestManager::TaskType;
using DailyQuestTestState = DailyQuestManager::UIState;

namespace {

int DailyQuestTestCoins() { return SaveJson::Int32(UserDataManager::UserData["score"]["coinsCount"]); }

int DailyQuestTestEnergy() { return SaveJson::Int32(UserDataManager::UserData["energy"]["energyCount"]); }

/// Coins a gift of the running challenge pays, after its balance entry.
int DailyQuestTestGiftCoins(int gift) {
    // Adds up the coin entries, so a gift without any gives 0.
    int coins = 0;
    for (const auto& item : BalanceManager::GetActiveDailyQuestReward(gift))
        if (item.name == "Coin") coins += item.amount;
    return coins;
}

/// A manager on a clock the test moves, the hooks wired as in the game.
class DailyQuestFixture : public MapFixture {
protected:
    // The whole-number division drops the time of day and half a day is added: day 5.3 becomes 5,
    // then 5.5. The clock is set before the manager is made, and the lambda reads `now` at each
    // call, so a test moves time by changing the member.
    void SetUp() override {
        MapFixture::SetUp();
        // Noon of a day, so that midnight is 12 hours away.
        now = (kNow + Utils::referenceTimeSpan) / Utils::TicksPerDay * Utils::TicksPerDay + Utils::TicksPerDay / 2;
        Utils::SetTimeSource([this] { return now; });
        DailyQuestManager::InstallLevelHook();
        MakeManager();
    }
    DailyQuestManager& MakeManager() {
        // The frame lets the new manager start, which is when it deals with a challenge left in
        // the save.
        mgr = &engine::Entity::Create("DailyQuestManager").AddComponent<DailyQuestManager>();
        Frames(1);
        return *mgr;
    }
    /// The game closed and started again later.
    void Restart(std::int64_t laterTicks) {
        // The old manager is gone before the clock moves, so it cannot end the challenge itself;
        // what happens after a restart is the new manager's work, from the save alone.
        engine::Entity::Destroy(&mgr->entity());
        Frames(1);
        now += laterTicks;
        MakeManager();
    }
    // The helpers read the save rather than the manager, so they also work across a Restart. `i`
    // is the task's or the gift's place in the challenge.
    static std::string TaskState(int i) {
        return SaveJson::Str(UserDataManager::GetDailyQuestActiveChallengeTasks()[i]["state"]);
    }
    static int TaskValue(int i) { return std::get<1>(UserDataManager::GetDailyQuestTaskData(i)); }
    static std::string Gift(int i) { return SaveJson::Str(UserDataManager::GetDailyQuestActiveChallengeGifts()[i]); }

    std::int64_t now = 0;
    DailyQuestManager* mgr = nullptr;
};

TEST_F(DailyQuestFixture, NewChallengeHoldsTheThreeFixedTasksAndCountsStarts) {
    mgr->StartNewDailyChallenge();
    const auto& tasks = UserDataManager::GetDailyQuestActiveChallengeTasks();
    ASSERT_EQ(tasks.size(), 3u);
    // The places are used throughout the tests: 0 is CompleteLevel, 1 SpentAlien and 2
    // CollectStar.
    const std::pair<const char*, int> expected[] = {{"CompleteLevel", 1}, {"SpentAlien", 3}, {"CollectStar", 10}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tasks[i]["type"], expected[i].first);
        EXPECT_EQ(tasks[i]["goal"], expected[i].second);
        EXPECT_EQ(tasks[i]["value"], 0);
        EXPECT_EQ(tasks[i]["state"], "Available");
        EXPECT_EQ(Gift(i), "Available");
    }
    EXPECT_EQ(UserDataManager::GetDailyQuestActivityCount(), 1);
    ASSERT_NE(mgr->_realTimeTimer.get(), nullptr);
    EXPECT_TRUE(mgr->_realTimeTimer->isActive);
    // From noon to midnight: 12 * 3600 = 43200 seconds.
    EXPECT_NEAR(mgr->questChallengeTime, 12 * 3600.f, 1.f);
}

TEST_F(DailyQuestFixture, RewardTierFollowsTheFurthestButtonAtTheStart) {
    // The pairs sit on both sides of each limit: 9 and 10, then 19 and 20.
    const std::pair<int, const char*> cases[] = {
        {9, "LowReward"}, {10, "MidleReward"}, {19, "MidleReward"}, {20, "HighReward"}};
    for (const auto& [button, tier] : cases) {
        UserDataManager::UpdateActiveSelBtnObjIndex(button);
        mgr->StartNewDailyChallenge();
        EXPECT_EQ(UserDataManager::UserData["dailyQuestSystem"]["activeChalenge"]["rewardLevel"], tier) << button;
        // The tier stays when the map goes further during the day.
        UserDataManager::UpdateActiveSelBtnObjIndex(40);
        // Read again after the jump to button 40: a tier worked out at each read would have
        // changed for the lower cases.
        EXPECT_EQ(UserDataManager::UserData["dailyQuestSystem"]["activeChalenge"]["rewardLevel"], tier) << button;
    }
}

TEST_F(DailyQuestFixture, ProgressIsCutAtTheGoalAndEarnsTheNextGift) {
    mgr->StartNewDailyChallenge();
    // Nine single stars stop one short of the goal of 10. The last argument is the level, which is
    // recorded at the report that reaches the goal.
    for (int i = 0; i < 9; ++i) mgr->DailyQuestCompleteGoal(DailyQuestTestTask::CollectStar, 1, 12);
    EXPECT_EQ(TaskValue(2), 9);
    EXPECT_EQ(TaskState(2), "Available");
    EXPECT_TRUE(mgr->completeTaskActivity.empty()) << "only a reached goal is recorded";
    mgr->DailyQuestCompleteGoal(DailyQuestTestTask::CollectStar, 1, 12);
    EXPECT_EQ(TaskValue(2), 10);
    EXPECT_EQ(TaskState(2), "NeedView");
    EXPECT_EQ(Gift(0), "NeedView");
    EXPECT_EQ(mgr->completeTaskActivity, std::vector<int>{12});

    // More of a reached kind changes nothing.
    mgr->DailyQuestCompleteGoal(DailyQuestTestTask::CollectStar, 3, 13);
    EXPECT_EQ(TaskValue(2), 10);
    EXPECT_EQ(Gift(1), "Available");

    // Gifts go by the order goals are reached, not by the task's place.
    mgr->DailyQuestCompleteGoal(DailyQuestTestTask::SpentAlien, 5, 14);
    // Five spent aliens are cut to the goal of 3. As the second goal reached, task 1 earns gift 1,
    // and task 0 earns gift 2 as the third.
    EXPECT_EQ(TaskValue(1), 3);
    EXPECT_EQ(TaskState(1), "NeedView");
    EXPECT_EQ(Gift(1), "NeedView");
    mgr->DailyQuestCompleteGoal(DailyQuestTestTask::CompleteLevel, 1, 15);
    EXPECT_EQ(Gift(2), "NeedView");
    EXPECT_EQ(mgr->completeTaskActivity, (std::vector<int>{12, 14, 15}));
}

TEST_F(DailyQuestFixture, ReportsWithoutAChallengeOrOfNoUseAreIgnored) {
    // A report without a running challenge is dropped and does not start one.
    mgr->DailyQuestCompleteGoal(DailyQuestTestTask::CompleteLevel, 1, 3);
    EXPECT_FALSE(UserDataManager::IsCurrentDailyChallengeActive());
    mgr->StartNewDailyChallenge();
    mgr->DailyQuestCompleteGoal(DailyQuestTestTask::CollectStar, 0, 3);
    mgr->DailyQuestCompleteGoal(DailyQuestTestTask::CollectStar, -4, 3);
    EXPECT_EQ(TaskValue(2), 0);
    // A damaged value near the integer limit does not wrap round.
    UserDataManager::GetDailyQuestActiveChallengeTasks()[2]["value"] = 2147483647;
    // Adding 5 to the largest 32-bit int would overflow; the result must be the goal, not a
    // negative number.
    mgr->DailyQuestCompleteGoal(DailyQuestTestTask::CollectStar, 5, 3);
    EXPECT_EQ(TaskValue(2), 10);
    EXPECT_EQ(TaskState(2), "NeedView");
}

// Level code reaches the manager through a hook without knowing it. The hook was installed before
// the manager existed, so this also shows that it finds the current one when called.
TEST_F(DailyQuestFixture, ResultDialogAndAlienTilesReportThroughTheLevelHook) {
    mgr->StartNewDailyChallenge();
    ASSERT_TRUE(LevelHooks::Get().dailyQuestCompleteGoal);
    LevelHooks::Get().dailyQuestCompleteGoal(DailyQuestTestTask::CompleteLevel, 1, 7);
    EXPECT_EQ(TaskState(0), "NeedView");
    EXPECT_EQ(mgr->completeTaskActivity, std::vector<int>{7});
    mgr->ClearCompletedTaskLevels();
    EXPECT_TRUE(mgr->completeTaskActivity.empty());
}

TEST_F(DailyQuestFixture, MidnightEndsTheChallengeAndUncollectedGiftsGo) {
    // The clock stands at noon, so the first restart below lands at 23:59 and the second, two
    // minutes later, at 00:01 of the next day.
    mgr->StartNewDailyChallenge();
    mgr->DailyQuestCompleteGoal(DailyQuestTestTask::CompleteLevel, 1, 7);
    // Still the same day a minute before midnight.
    Restart(12 * 3600LL * Utils::TicksPerSecond - 60 * Utils::TicksPerSecond);
    EXPECT_TRUE(UserDataManager::IsCurrentDailyChallengeActive());
    // After midnight the new start removes yesterday's challenge.
    Restart(120 * Utils::TicksPerSecond);
    EXPECT_FALSE(UserDataManager::IsCurrentDailyChallengeActive());
    // The saved timer goes with the challenge; a remaining one could be taken for the timer of the
    // next day.
    EXPECT_EQ(UserDataManager::RealTimerGetUserData(DailyQuestManager::kTimerName), nullptr);
    mgr->StartNewDailyChallenge();
    // The count of started challenges outlives the challenge itself. The gift earned yesterday and
    // never collected is back to Available.
    EXPECT_EQ(UserDataManager::GetDailyQuestActivityCount(), 2);
    EXPECT_EQ(Gift(0), "Available");
}

TEST_F(DailyQuestFixture, MidnightWhileTheGameRunsEndsTheChallenge) {
    // Moves the clock from noon to 23:59:58, leaving two seconds.
    now += 12 * 3600LL * Utils::TicksPerSecond - 2 * Utils::TicksPerSecond;
    mgr->StartNewDailyChallenge();
    EXPECT_NEAR(mgr->questChallengeTime, 2.f, 0.01f);
    // Frames do not move the test's clock, so each step moves both: 240 steps of 1/60 s make 4 s
    // and pass midnight after about half of them.
    for (int i = 0; i < 4 * 60; ++i) {
        now += Utils::TicksPerSecond / 60;
        Frames(1);
    }
    EXPECT_FALSE(UserDataManager::IsCurrentDailyChallengeActive());
}

// Ties manager, button and dialog together on one map. A waiting gift makes the button glow,
// collecting it stops the glow, and the end of the day hides the button.
TEST_F(DailyQuestFixture, MapStartsTheChallengeAndTheButtonGlowsWhileAGiftWaits) {
    Progress(8);
    SelectorsScreen& screen = BuildMap();
    ASSERT_TRUE(UserDataManager::IsCurrentDailyChallengeActive()) << "the map starts a challenge when none runs";
    DailyQuestBtnLogic* btn = DailyQuestBtnLogic::OfScreen(screen);
    ASSERT_NE(btn, nullptr);
    EXPECT_TRUE(btn->entity().isActive());
    EXPECT_FALSE(btn->IsGlowing());
    mgr->DailyQuestCompleteGoal(DailyQuestTestTask::CompleteLevel, 1, 7);
    EXPECT_TRUE(btn->IsGlowing());
    EXPECT_TRUE(btn->_btnAnimator->enabled());
    EXPECT_TRUE(btn->_btnAnimator->IsInState(DailyQuestBtnLogic::kActiveAnim));
    DailyQuestDialog* dlg = DailyQuestDialog::OfScreen(screen);
    ASSERT_NE(dlg, nullptr);
    LocalizationManager::LoadLocKitResource();
    dlg->OpenDailyQuestDialog();
    Frames(2);
    // The progress stays as filled once the rows have had their first frame.
    EXPECT_EQ(dlg->_taskItemLogic[0]->_countLbl->GetComponent<engine::Text>()->text, "1/1");
    EXPECT_EQ(dlg->_taskItemLogic[2]->_countLbl->GetComponent<engine::Text>()->text, "0/10");
    // Row 0 is the one task reached, so after it no gift waits and the glow must stop without a
    // frame being run.
    dlg->CollectGiftClickHandler(0);
    EXPECT_FALSE(btn->IsGlowing());
    EXPECT_FALSE(btn->_btnAnimator->enabled());
    // The day ends while the map shows: the button goes.
    mgr->FinishCurrentDailyChallengeCallback(1);
    EXPECT_FALSE(btn->entity().isActive());
}

TEST_F(DailyQuestFixture, ProgressBarFillsOneStepPerTaskAfterTheFirst) {
    // The fill is (n - 1) / 2 and not below 0: two tasks give 0.5, three give 1, and the first
    // task alone leaves the bar empty.
    const std::pair<int, float> cases[] = {{0, 0.f}, {1, 0.f}, {2, 0.5f}, {3, 1.f}};
    for (const auto& [n, fill] : cases) EXPECT_FLOAT_EQ(DailyQuestGiftProgress::FillOf(n), fill) << n;

    Progress(8);
    SelectorsScreen& screen = BuildMap();
    // An amount of 10 reaches both goals, as the value is cut at 1 for the level task.
    for (auto t : {DailyQuestTestTask::CompleteLevel, DailyQuestTestTask::CollectStar})
        mgr->DailyQuestCompleteGoal(t, 10, 7);
    // Marked as already collected without going through the dialog, so the third task is the one
    // newly reached when it opens.
    UserDataManager::SetDailyQuestTaskState(0, DailyQuestTestState::Done);
    UserDataManager::SetDailyQuestTaskState(2, DailyQuestTestState::Done);
    mgr->DailyQuestCompleteGoal(DailyQuestTestTask::SpentAlien, 3, 7);
    DailyQuestDialog& dlg = *DailyQuestDialog::OfScreen(screen);
    dlg.OpenDailyQuestDialog();
    DailyQuestGiftProgress& bar = *dlg._dailyQuestGiftProgress;
    // The bar opens at the two tasks already done and then moves to three.
    EXPECT_FLOAT_EQ(bar.fill(), 0.5f);
    RunFor(3.f);
    EXPECT_FLOAT_EQ(bar.fill(), 1.f);
}

/// The map with a challenge whose three goals are reached.
class DailyQuestDialogFixture : public DailyQuestFixture {
protected:
    // Building the map starts the challenge, so ReachAll has tasks to report to. The null check on
    // the dialog ends SetUp and skips the test body.
    void SetUp() override {
        DailyQuestFixture::SetUp();
        Progress(8);
        screen = &BuildMap();
        dlg = DailyQuestDialog::OfScreen(*screen);
        ASSERT_NE(dlg, nullptr);
    }
    // Reaches the goals in another order than the rows have, which lets the tests tell the row
    // clicked from the gift paid.
    void ReachAll() {
        mgr->DailyQuestCompleteGoal(DailyQuestTestTask::CollectStar, 10, 7);
        mgr->DailyQuestCompleteGoal(DailyQuestTestTask::CompleteLevel, 1, 7);
        mgr->DailyQuestCompleteGoal(DailyQuestTestTask::SpentAlien, 3, 7);
    }
    SelectorsScreen* screen = nullptr;
    DailyQuestDialog* dlg = nullptr;
};

TEST_F(DailyQuestDialogFixture, CollectPaysTheGiftAtTheClick) {
    ReachAll();
    dlg->OpenDailyQuestDialog();
    const int coins = DailyQuestTestCoins();
    const int energy = DailyQuestTestEnergy();
    // The argument is the task's row, the result names the gift: row 2 is collected first and pays
    // gift 0.
    const auto paid = dlg->CollectGiftClickHandler(2);
    EXPECT_EQ(paid.gift, 0);
    EXPECT_EQ(TaskState(2), "Done");
    EXPECT_EQ(Gift(0), "Done");
    EXPECT_EQ(DailyQuestTestCoins(), coins + DailyQuestTestGiftCoins(0)) << "no frame has run yet";
    // A second collection of the same row pays nothing.
    EXPECT_EQ(dlg->CollectGiftClickHandler(2).gift, -1);
    EXPECT_EQ(DailyQuestTestCoins(), coins + DailyQuestTestGiftCoins(0));
    RunFor(6.f);
    EXPECT_EQ(DailyQuestTestCoins(), coins + DailyQuestTestGiftCoins(0)) << "the flight only shows the payout";
    EXPECT_EQ(DailyQuestTestEnergy(), energy);
    EXPECT_TRUE(dlg->IsShown()) << "two gifts still wait";
}

// Gifts are paid in the order of collection: row 0 gets gift 0 and row 1 gets gift 1, although the
// star task in row 2 was reached first. The second click comes one frame after the first, while
// the first gift is still being shown, and neither payment may be lost.
TEST_F(DailyQuestDialogFixture, TwoQuickCollectsPayBothGifts) {
    ReachAll();
    dlg->OpenDailyQuestDialog();
    const int coins = DailyQuestTestCoins();
    const int energy = DailyQuestTestEnergy();
    int energyOfGift1 = 0;
    for (const auto& item : BalanceManager::GetActiveDailyQuestReward(1))
        if (item.name == "Energy") energyOfGift1 += item.amount;
    EXPECT_EQ(dlg->CollectGiftClickHandler(0).gift, 0);
    Frames(1);
    EXPECT_EQ(dlg->CollectGiftClickHandler(1).gift, 1);
    RunFor(6.f);
    EXPECT_EQ(DailyQuestTestCoins(), coins + DailyQuestTestGiftCoins(0) + DailyQuestTestGiftCoins(1));
    EXPECT_EQ(DailyQuestTestEnergy(), energy + energyOfGift1);
    dlg->CollectGiftClickHandler(2);
    // The dialog waits for the items of the last gift: it is still open after 3 s and closed after
    // 12 s.
    RunFor(3.f);
    EXPECT_TRUE(dlg->IsShown()) << "the last gift's items are still on their way";
    RunFor(9.f);
    EXPECT_FALSE(dlg->IsShown()) << "the last gift closes the dialog";
}

TEST_F(DailyQuestDialogFixture, ACollectedGiftLooksCollectedAndItsCoinsLandInSight) {
    ReachAll();
    dlg->OpenDailyQuestDialog();
    RunFor(0.5f);
    DailyQuestGiftItemLogic& gift = *dlg->_giftItemLogic[0];
    // Kept before the click, to compare the waiting picture with the opened one.
    const std::string closed = gift._activeGiftImg->GetComponent<engine::Image>()->sprite;
    const int coins = DailyQuestTestCoins();
    ASSERT_GT(DailyQuestTestGiftCoins(0), 0);
    dlg->CollectGiftClickHandler(0);
    EXPECT_FALSE(gift._activeGiftImg->isActive());
    ASSERT_TRUE(gift._spentGiftImg->isActive());
    // Compares what the sprites draw, not their names, since two names could give the same
    // picture. A different glyph or a different fill is enough.
    const auto opened = engine::Sprites::Recipe(gift._spentGiftImg->GetComponent<engine::Image>()->sprite);
    const auto waiting = engine::Sprites::Recipe(closed);
    EXPECT_TRUE(opened.glyph != waiting.glyph || !(opened.fill == waiting.fill)) << "an opened gift looks opened";

    // The coins fly to a counter drawn above the dialog, and it counts them while the dialog
    // is still up.
    CoinsPanelLogic* panel = screen->_coinsPanelLogic.get();
    auto* counterLayer = panel->entity().GetComponent<engine::Canvas>();
    auto* dialogLayer = dlg->entity().GetComponent<engine::Canvas>();
    ASSERT_TRUE(counterLayer && dialogLayer);
    // The counter's own order, which it must have again at the end; the lift is temporary.
    const int restingOrder = counterLayer->sortingOrder;
    bool liftedAboveTheDialog = false;
    // Uses the panel's own format, so the comparison holds however the number is written.
    const std::string paidText = CoinsPanelLogic::FormatCoins(coins + DailyQuestTestGiftCoins(0));
    for (int i = 0; i < 600 && panel->CoinsCounterObj->text != paidText; ++i) {
        Frames(1);
        // Remembers a lift seen in any frame, because the order may already be back when the loop
        // ends. The loop stops when the counter shows the paid sum, or after 600 frames.
        liftedAboveTheDialog = liftedAboveTheDialog || counterLayer->sortingOrder > dialogLayer->sortingOrder;
    }
    EXPECT_EQ(panel->CoinsCounterObj->text, paidText);
    EXPECT_TRUE(liftedAboveTheDialog);
    EXPECT_TRUE(dlg->IsShown()) << "counted before the dialog closed";
    EXPECT_EQ(counterLayer->sortingOrder, restingOrder) << "its own order once the coins have landed";
}

// The flying gift and its burst exist just for a while, so both are looked for frame by frame with
// a limit. At the end neither may be left on the map.
TEST_F(DailyQuestDialogFixture, TheGiftFliesWithItsOwnPictureAndBurstsInTheMiddle) {
    ReachAll();
    dlg->OpenDailyQuestDialog();
    // Read before the click, as the flight must carry the picture the gift had while it waited.
    const std::string closed = dlg->_giftItemLogic[0]->_activeGiftImg->GetComponent<engine::Image>()->sprite;
    dlg->CollectGiftClickHandler(0);
    DailyQuestGiftAnimLogic* flying = nullptr;
    for (int i = 0; i < 200 && !flying; ++i) {
        Frames(1);
        flying = engine::Entity::FindFirstActive<DailyQuestGiftAnimLogic>();
    }
    ASSERT_NE(flying, nullptr);
    ASSERT_NE(flying->_giftIconImg.get(), nullptr);
    EXPECT_EQ(flying->_giftIconImg->sprite, closed);
    engine::Entity* poof = nullptr;
    for (int i = 0; i < 400 && !poof; ++i) {
        Frames(1);
        poof = engine::Entity::Find("GiftPoofEffect");
    }
    ASSERT_NE(poof, nullptr) << "the gift bursts where it rests";
    RunFor(1.5f);
    EXPECT_EQ(engine::Entity::Find("GiftPoofEffect"), nullptr) << "the burst is gone a second after the gift";
    EXPECT_EQ(engine::Entity::FindFirstActive<DailyQuestGiftAnimLogic>(), nullptr);
}

TEST_F(DailyQuestDialogFixture, MidnightDuringTheFlightKeepsWhatTheClickPaid) {
    ReachAll();
    dlg->OpenDailyQuestDialog();
    const int coins = DailyQuestTestCoins();
    // Taken before the challenge ends, since the reward is looked up for the running challenge.
    const int expected = DailyQuestTestGiftCoins(0);
    dlg->CollectGiftClickHandler(0);
    // Ends the day before any frame of the flight has run. The payment is already in the save, so
    // the flight goes on without a challenge and the coins stay.
    mgr->FinishCurrentDailyChallengeCallback(1);
    RunFor(6.f);
    EXPECT_EQ(DailyQuestTestCoins(), coins + expected);
    EXPECT_FALSE(UserDataManager::IsCurrentDailyChallengeActive());
}

} // namespace

namespace {

TEST_F(DailyQuestDialogFixture, DamagedChallengeIsReadSafelyAndPaysNothingTwice) {
    // The first case has a number as tier and text where lists belong. The second has an unknown
    // tier, two gifts in place of three with one a number, a task with a numeric type, a text
    // value and a goal far beyond int, and a text in place of a task.
    const engine::Json cases[] = {
        {{"rewardLevel", 7}, {"gifts", "many"}, {"task", "none"}},
        {{"rewardLevel", "Unknown"},
         {"gifts", {"NeedView", 3}},
         {"task", {{{"type", 5}, {"state", "NeedView"}, {"value", "x"}, {"goal", 1e308}}, "task"}}},
    };
    for (const auto& c : cases) {
        // Prints the case's JSON with a failure, as the loop itself does not show which one it
        // was.
        SCOPED_TRACE(c.dump());
        UserDataManager::UserData["dailyQuestSystem"]["activeChalenge"] = c;
        for (auto t :
             {DailyQuestTestTask::CompleteLevel, DailyQuestTestTask::SpentAlien, DailyQuestTestTask::CollectStar})
            mgr->DailyQuestCompleteGoal(t, 1, 3);
        dlg->OpenDailyQuestDialog();
        // The first round of clicks may pay or not, but must not take coins away; the second round
        // must change nothing, whatever the first could make of the data.
        const int coins = DailyQuestTestCoins();
        for (int i = 0; i < 3; ++i) dlg->CollectGiftClickHandler(i);
        const int once = DailyQuestTestCoins();
        for (int i = 0; i < 3; ++i) dlg->CollectGiftClickHandler(i);
        EXPECT_EQ(DailyQuestTestCoins(), once);
        EXPECT_GE(once, coins);
        RunFor(6.f);
    }
}

} // namespace

namespace {

TEST_F(DailyQuestFixture, EveryKindOfGiftItemLandsInTheSave) {
    using Item = BalanceManager::RewardItem;
    using Drop = MoveItemManager::DropItemType;
    // Looks the aliens up by name, and the checks stop the test on a negative result before it is
    // used as an index.
    const int red = UserSkinManager::GetAlienTypeByName("redAlien");
    const int white = UserSkinManager::GetAlienTypeByName("whiteAlien");
    ASSERT_GE(red, 0);
    ASSERT_GE(white, 0);
    const int coins = DailyQuestTestCoins();
    const int energy = DailyQuestTestEnergy();
    const int lives = UserDataManager::GetActiveLifeCount();
    const int reds = UserDataManager::GetAlienItemAmount(red);
    const int whites = UserDataManager::GetAlienItemAmount(white);
    // Called without a dialog or a challenge, so it shows the payment alone. The list has two coin
    // entries, 40 and -5: the second is ignored, so 40 coins are added and not 35.
    DailyQuestDialog::GrantDailyQuestReward(
        {Item{static_cast<int>(Drop::Coin), "Coin", 40}, Item{static_cast<int>(Drop::Energy), "Energy", 2},
         Item{static_cast<int>(Drop::Life), "Life", 1}, Item{static_cast<int>(Drop::redAlien), "redAlien", 1},
         Item{static_cast<int>(Drop::whiteAlien), "whiteAlien", 2}, Item{static_cast<int>(Drop::Coin), "Coin", -5}});
    EXPECT_EQ(DailyQuestTestCoins(), coins + 40) << "a negative amount pays nothing";
    EXPECT_EQ(DailyQuestTestEnergy(), energy + 2);
    EXPECT_EQ(UserDataManager::GetActiveLifeCount(), lives + 1);
    EXPECT_EQ(UserDataManager::GetAlienItemAmount(red), reds + 1);
    EXPECT_EQ(UserDataManager::GetAlienItemAmount(white), whites + 2);
}

} // namespace
