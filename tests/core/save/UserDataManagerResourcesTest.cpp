/*
 * Checks the resource side of the save document: energy, lives, alien items, offers, chests, daily
 * quest and reward, gifts and timers. The tests work on the static UserDataManager, whose UserData
 * JSON is the state they share: some write a node directly, call an accessor, then compare the
 * result or the node. A manager is started before each test, since the accessors work on the
 * loaded document. SetNow moves the clock in ticks, while timer lengths are in seconds. Balance
 * durations are read from BalanceManager, so expectations follow the balance data.
 */
#include "core/audio/AudioManager.hpp"
#include "core/data/BalanceManager.hpp"
#include "core/save/UserDataManager.hpp"
#include "tests/core/save/SaveTestSupport.hpp"

#include <gtest/gtest.h>

#include <ostream>

using savetest::SaveFixture;
using QuestUIState = DailyQuestManagerEnums::UIState;
using RewardLevel = DailyQuestManagerEnums::RewardLevel;
using RewardMode = DailyRewardManagerEnums::RewardMode;

class UserDataManagerResourcesTest : public SaveFixture {
protected:
    void SetUp() override {
        SaveFixture::SetUp();
        AddStatistics();
        StartManager();
        // Emptied after the manager has started, so events recorded during start-up cannot shift
        // the indexes that the alien item test reads from 0.
        StatisticsManager::recorded.clear();
    }
    // Builds one task in the JSON shape that InitNewDailyQuestChallenge takes. The state is stored
    // as a name, not a number.
    static engine::Json Task(const char* type, int value, int goal, const char* state = "Available") {
        return {{"type", type}, {"value", value}, {"goal", goal}, {"state", state}};
    }
    // SetNow takes ticks, so seconds are multiplied by this: 90 * S is 90 seconds.
    static constexpr std::int64_t S = Utils::TicksPerSecond;
};

// ---- energy and lives ---------------------------------------------------------------------------

TEST_F(UserDataManagerResourcesTest, EnergyNeverGoesBelowZeroAndMayExceedTheGauge) {
    // 2 - 3 would be -1; the count stops at 0, so overspending leaves no debt.
    UserDataManager::UserData["energy"]["energyCount"] = 2;
    UserDataManager::ChangeEnergyAmount(-3);
    EXPECT_EQ(UserDataManager::GetEnergyCount(), 0);

    // Adding is not capped: 5 + 4 = 9 with a gauge of 5. The surplus is 4 and the need is 5 - 9 =
    // -4, so callers of GetNeedEnergyCount must expect a negative number.
    UserDataManager::UserData["energy"]["energyCount"] = 5;
    UserDataManager::ChangeEnergyAmount(4);
    EXPECT_EQ(UserDataManager::GetEnergyCount(), 9);
    EXPECT_EQ(UserDataManager::GetExtraEnergyCount(), 4);
    EXPECT_EQ(UserDataManager::GetNeedEnergyCount(), -4);
    EXPECT_TRUE(UserDataManager::CheckAvailableNeedEnergyAmount(9));
    EXPECT_FALSE(UserDataManager::CheckAvailableNeedEnergyAmount(10));
}

TEST_F(UserDataManagerResourcesTest, UnlimitedEnergySwitchesAndExtends) {
    EXPECT_FALSE(UserDataManager::IsUnlimEnergyModeActivate());
    // Switching off a mode that is not on must not leave an unlimEnergy node in the save.
    UserDataManager::SetActiveUnlimEnergyUserData(false, "unlimEnergy_1h");
    EXPECT_FALSE(UserDataManager::GetEnergyUserData().contains("unlimEnergy"));

    UserDataManager::SetActiveUnlimEnergyUserData(true, "unlimEnergy_1h");
    EXPECT_TRUE(UserDataManager::IsUnlimEnergyModeActivate());
    EXPECT_EQ(UserDataManager::GetEnergyUserData()["unlimEnergy"]["unlimEnergyType"], "unlimEnergy_1h");

    // The timer entry is put in by hand because extending expects one. The second activation adds
    // the pack's actionTime to the stored length, giving 100 + actionTime, rather than starting
    // over.
    UserDataManager::InitializeRealTimeTimerOnUserData("energyUnlimRealTimer", kNow, 100);
    UserDataManager::SetActiveUnlimEnergyUserData(true, "unlimEnergy_1h");
    const double action = BalanceManager::GetPackItemBalance("unlimEnergy_1h")["actionTime"].get<double>();
    EXPECT_DOUBLE_EQ(UserDataManager::RealTimerGetLeftTime("energyUnlimRealTimer"), 100 + action);

    // Switching off keeps the key and sets it to null, so readers have to check for null and not
    // just for presence.
    UserDataManager::SetActiveUnlimEnergyUserData(false, "");
    EXPECT_FALSE(UserDataManager::IsUnlimEnergyModeActivate());
    EXPECT_TRUE(UserDataManager::GetEnergyUserData()["unlimEnergy"].is_null());
}

TEST_F(UserDataManagerResourcesTest, ExtendingWithoutTimerEntryStartsOneForThePack) {
    // The first call makes no timer entry, so the second finds nothing to extend. It logs that,
    // keeps the first pack's type, and starts a timer at the current time with the second pack's
    // length.
    UserDataManager::SetActiveUnlimEnergyUserData(true, "unlimEnergy_1h");
    UserDataManager::SetActiveUnlimEnergyUserData(true, "unlimEnergy_3h");
    EXPECT_TRUE(LogContains("timer entry is missing"));
    EXPECT_EQ(UserDataManager::GetEnergyUserData()["unlimEnergy"]["unlimEnergyType"], "unlimEnergy_1h");
    const double action = BalanceManager::GetPackItemBalance("unlimEnergy_3h")["actionTime"].get<double>();
    ASSERT_GT(action, 0);
    ASSERT_NE(UserDataManager::RealTimerGetUserData("energyUnlimRealTimer"), nullptr);
    EXPECT_DOUBLE_EQ(UserDataManager::RealTimerGetLeftTime("energyUnlimRealTimer"), action);
    EXPECT_EQ(UserDataManager::RealTimerGetUserData("energyUnlimRealTimer")->at("checkRealTimerTicks"), kNow);
}

TEST_F(UserDataManagerResourcesTest, Lives) {
    // 5 lives against a maximum of 3 give an extra of 2 and a need of 3 - 5 = -2. With 2 lives the
    // extra is 0, not -1: the surplus is floored, the need is signed.
    UserDataManager::InitLifeCount(5);
    EXPECT_EQ(UserDataManager::GetExtraLifeCount(3), 2);
    EXPECT_EQ(UserDataManager::GetNeedLifeCountToMax(3), -2);
    UserDataManager::InitLifeCount(2);
    EXPECT_EQ(UserDataManager::GetExtraLifeCount(3), 0);
    // Lives have no floor, unlike energy: 2 - 3 = -1 is stored, and adding 4 then gives 3.
    UserDataManager::SpentActiveLifeCount(3);
    EXPECT_EQ(UserDataManager::GetActiveLifeCount(), -1);
    UserDataManager::AddActiveLifeCount(4);
    EXPECT_EQ(UserDataManager::GetActiveLifeCount(), 3);
}

// ---- alien items, options, user ------------------------------------------------------------------

TEST_F(UserDataManagerResourcesTest, AlienItemsChangeAndReportByAlienName) {
    // 3 added and 5 spent give -2, so alien amounts may go negative too. Each call reports one
    // event, in call order.
    UserDataManager::AddAlienItemUserData(1, 3, "Ads");
    UserDataManager::SpentAlienItemUserData(1, "Level", 5);
    EXPECT_EQ(UserDataManager::GetAlienItemAmount(1), -2);
    ASSERT_EQ(StatisticsManager::recorded.size(), 2u);
    EXPECT_EQ(StatisticsManager::recorded[0].name, "ItemAcquiredEvent");
    // The currency spelling is what the code sends, so both sides have to change together. The
    // item is reported by its name in the alien table, and a spend carries a positive amount.
    EXPECT_EQ(StatisticsManager::recorded[0].params["resourceCurrency"], "AlianItem");
    EXPECT_EQ(StatisticsManager::recorded[0].params["itemId"], "redAlien");
    EXPECT_EQ(StatisticsManager::recorded[1].name, "ItemSpentEvent");
    EXPECT_EQ(StatisticsManager::recorded[1].params["amount"], 5);
    UserDataManager::UpgradeShopItemLevel(2);
    EXPECT_EQ(UserDataManager::GetAlienShopUserData()[2]["upgrade"], 2);
    // Reading past the table changes nothing.
    EXPECT_EQ(UserDataManager::GetAlienItemAmount(9), 0);
    EXPECT_EQ(UserDataManager::GetAlienShopUserData().size(), 6u);
}

TEST_F(UserDataManagerResourcesTest, SoundAndMusicSwitchesReachAudio) {
    // The flag starts as on and each call flips it. For sound the new value also reaches
    // AudioManager, so the save and the audio state stay equal.
    UserDataManager::ChangeSoundState();
    EXPECT_EQ(UserDataManager::UserData["options"]["soundOn"], false);
    EXPECT_FALSE(AudioManager::isSoundOn);
    UserDataManager::ChangeSoundState();
    EXPECT_TRUE(AudioManager::isSoundOn);
    UserDataManager::ChangeMusicState();
    EXPECT_EQ(UserDataManager::UserData["options"]["musicOn"], false);
    UserDataManager::ChangeMusicState();
    EXPECT_EQ(UserDataManager::UserData["options"]["musicOn"], true);
}

TEST_F(UserDataManagerResourcesTest, UserNode) {
    UserDataManager::SetNewSkinIndex(2);
    EXPECT_EQ(UserDataManager::GetCurrentSkinIndex(), 2);
    EXPECT_FALSE(UserDataManager::IsPrivacyPolicyAccepted());
    UserDataManager::SetPrivacyPolicyAccepted();
    EXPECT_TRUE(UserDataManager::IsPrivacyPolicyAccepted());
    UserDataManager::SetCurrentScreenName("selector");
    EXPECT_EQ(UserDataManager::GetCurrentScreenName(), "selector");
}

// ---- ads, rate-us, offers, chests ---------------------------------------------------------------

TEST_F(UserDataManagerResourcesTest, InterstitialCounters) {
    // Two completed games count to 2, but the clear leaves 1 and not 0. Code that compares this
    // counter with a threshold has to allow for that.
    UserDataManager::InterstitialGameCompleteUpdateCount();
    UserDataManager::InterstitialGameCompleteUpdateCount();
    EXPECT_EQ(UserDataManager::GetInterstitialGameCompleteCount(), 2);
    UserDataManager::InterstitialGameCompleteClearCount();
    EXPECT_EQ(UserDataManager::GetInterstitialGameCompleteCount(), 1);

    EXPECT_TRUE(UserDataManager::IsInitInterstitialGameComplete());
    UserDataManager::SetInterstitialGameCompleteShowInit();
    EXPECT_FALSE(UserDataManager::IsInitInterstitialGameComplete());

    // With the key gone the getter answers false and also writes false into the node, so this read
    // changes the document, unlike GetPurchaseStateOffer.
    UserDataManager::UserData["ads"].erase("isInitInterstitial");
    EXPECT_FALSE(UserDataManager::IsInitInterstitialGameComplete());
    EXPECT_EQ(UserDataManager::UserData["ads"]["isInitInterstitial"], false);

    EXPECT_FALSE(UserDataManager::GetNOAdsModeState());
    UserDataManager::SetNOAdsModeActivate();
    EXPECT_TRUE(UserDataManager::GetNOAdsModeState());
}

TEST_F(UserDataManagerResourcesTest, RateUs) {
    EXPECT_EQ(UserDataManager::GetRateUsDialogData()["rateUsDialogShowLevel"], 0);
    UserDataManager::RateUsDialogSetComplete();
    EXPECT_EQ(UserDataManager::GetRateUsDialogData()["rateUsComplete"], true);
}

TEST_F(UserDataManagerResourcesTest, OfferStartAndElapsedTime) {
    // A new document names NoAds as the last offer, with its time counted from kFixedPastTime.
    auto last = UserDataManager::GetLastOfferStartUserData();
    EXPECT_EQ(last.offerId, OfferType::NoAds);
    EXPECT_EQ(last.elapsedTicks, kNow - UserDataManager::kFixedPastTime);

    // Activation stamps the current time along with the offer id, so moving the clock by 90 * S
    // ticks reads as 90.0 through ElapsedSeconds.
    UserDataManager::SetLastActivateActionId(OfferType::StarterPack);
    SetNow(kNow + 90 * S);
    last = UserDataManager::GetLastOfferStartUserData();
    EXPECT_EQ(last.offerId, OfferType::StarterPack);
    EXPECT_DOUBLE_EQ(last.ElapsedSeconds(), 90.0);

    // A name that matches no offer maps to None instead of failing.
    UserDataManager::UserData["offers"]["lastActivate"]["lastOfferId"] = "MegaPack";
    EXPECT_EQ(UserDataManager::GetLastOfferStartUserData().offerId, OfferType::None);

    UserDataManager::UserData.erase("offers");
    EXPECT_EQ(UserDataManager::GetOffersLastActivateUserData()["lastOfferId"], "NoAds");
}

TEST_F(UserDataManagerResourcesTest, RunningOfferFromItsTimers) {
    EXPECT_EQ(UserDataManager::GetSpecialOfferActiveId(), OfferType::None);
    const double lastCall = BalanceManager::GetOffersLastCallTimeBalance();
    // The timer lasts lastCall + 100 seconds. At first more than lastCall is left, so the base
    // offer is reported. After 100 seconds exactly lastCall is left and the last-call variant
    // takes over, so the limit is inclusive.
    UserDataManager::InitializeRealTimeTimerOnUserData("NoAdsRealTimer", kNow, lastCall + 100);
    EXPECT_EQ(UserDataManager::GetSpecialOfferActiveId(), OfferType::NoAds);
    SetNow(kNow + 100 * S);
    EXPECT_EQ(UserDataManager::GetSpecialOfferActiveId(), OfferType::NoAdsLastCall);
    // With both running the starter pack is reported.
    UserDataManager::InitializeRealTimeTimerOnUserData("StartPackRealTimer", kNow + 100 * S, lastCall + 1);
    // The new timer has one second more than lastCall left, so this is StarterPack itself and not
    // its last call.
    EXPECT_EQ(UserDataManager::GetSpecialOfferActiveId(), OfferType::StarterPack);
}

TEST_F(UserDataManagerResourcesTest, PurchaseFlagsArePerBaseOfferAndLastCallsMapOntoThem) {
    // Read through a const reference, so a lookup here cannot insert a key and mask a write made
    // by the getter.
    const auto& d = UserDataManager::UserData;
    for (OfferType t : {OfferType::None, OfferType::StarterPack, OfferType::NoAds, OfferType::StarterPackLastCall,
                        OfferType::NoAdsLastCall})
        EXPECT_FALSE(UserDataManager::GetPurchaseStateOffer(t));
    const bool hadPurchase = d["offers"].contains("purchase");
    EXPECT_FALSE(UserDataManager::GetPurchaseStateOffer(OfferType::NoAds));
    EXPECT_EQ(d["offers"].contains("purchase"), hadPurchase) << "a read adds nothing";

    // A last-call purchase is stored under the base offer's key, so one flag serves both variants.
    // The NoAds pair stays unaffected until it is bought itself.
    UserDataManager::SetPurchaseStarterPackOffer(OfferType::StarterPackLastCall);
    EXPECT_EQ(d["offers"]["purchase"]["StarterPack"], true);
    EXPECT_FALSE(d["offers"]["purchase"].contains("StarterPackLastCall"));
    EXPECT_TRUE(UserDataManager::GetPurchaseStateOffer(OfferType::StarterPack));
    EXPECT_TRUE(UserDataManager::GetPurchaseStateOffer(OfferType::StarterPackLastCall));
    EXPECT_FALSE(UserDataManager::GetPurchaseStateOffer(OfferType::NoAdsLastCall));
    UserDataManager::SetPurchaseStarterPackOffer(OfferType::NoAds);
    EXPECT_TRUE(UserDataManager::GetPurchaseStateOffer(OfferType::NoAdsLastCall));
    UserDataManager::SetPurchaseStarterPackOffer(OfferType::None);
    EXPECT_FALSE(UserDataManager::GetPurchaseStateOffer(OfferType::None));

    // A damaged node reads as not granted, and a grant repairs it.
    UserDataManager::UserData["offers"]["purchase"] = {{"NoAds", "yes"}, {"StarterPack", 1}};
    // The flag has to be a JSON true: neither the text yes nor the number 1 counts as a purchase.
    EXPECT_FALSE(UserDataManager::GetPurchaseStateOffer(OfferType::NoAds));
    EXPECT_FALSE(UserDataManager::GetPurchaseStateOffer(OfferType::StarterPack));
    // Here the whole node is a number, so the getter cannot look up a key in it, and the setter
    // has to replace it with an object before storing the flag.
    UserDataManager::UserData["offers"]["purchase"] = 7;
    EXPECT_FALSE(UserDataManager::GetPurchaseStateOffer(OfferType::NoAds));
    UserDataManager::SetPurchaseStarterPackOffer(OfferType::NoAds);
    EXPECT_TRUE(UserDataManager::GetPurchaseStateOffer(OfferType::NoAds));
}

TEST_F(UserDataManagerResourcesTest, ChestStates) {
    // The state is saved by its enum name, so renaming a ChestState value affects stored saves.
    UserDataManager::SetChestRewardState(3, ChestRewardLogicEnums::ChestState::NeedOpen);
    EXPECT_EQ(UserDataManager::GetChestRewardState(3), ChestRewardLogicEnums::ChestState::NeedOpen);
    EXPECT_EQ(UserDataManager::UserData["chestReward"][3]["state"], "NeedOpen");
    EXPECT_EQ(UserDataManager::GetChestRewardState(0), ChestRewardLogicEnums::ChestState::Lock);
}

// ---- daily quest --------------------------------------------------------------------------------

struct RewardLevelCase {
    int activeSelBtnObj;
    RewardLevel level;
    // GoogleTest finds PrintTo by argument lookup and uses it to show the parameter; without it
    // the struct would appear as raw bytes.
    friend void PrintTo(const RewardLevelCase& c, std::ostream* os) { *os << "activeSelBtnObj " << c.activeSelBtnObj; }
};

class DailyChallengeLevelTest : public UserDataManagerResourcesTest,
                                public ::testing::WithParamInterface<RewardLevelCase> {};

// The task list is empty because the level depends on the stored map position and not on the
// tasks.
TEST_P(DailyChallengeLevelTest, RewardLevelFollowsTheMapPosition) {
    UserDataManager::UpdateActiveSelBtnObjIndex(GetParam().activeSelBtnObj);
    UserDataManager::InitNewDailyQuestChallenge(engine::Json::array());
    EXPECT_EQ(UserDataManager::GetDailyQuestActiveChallengeRewardLevel(), GetParam().level);
}

// The rows sit on both sides of each step: 0 to 9 is low, 10 to 19 is middle, and 20 starts high.
INSTANTIATE_TEST_SUITE_P(Table, DailyChallengeLevelTest,
                         ::testing::Values(RewardLevelCase{0, RewardLevel::LowReward},
                                           RewardLevelCase{9, RewardLevel::LowReward},
                                           RewardLevelCase{10, RewardLevel::MiddleReward},
                                           RewardLevelCase{19, RewardLevel::MiddleReward},
                                           RewardLevelCase{20, RewardLevel::HighReward}));

TEST_F(UserDataManagerResourcesTest, DailyChallengeTasksAndGifts) {
    EXPECT_FALSE(UserDataManager::IsCurrentDailyChallengeActive());
    // Reading without a challenge never starts one.
    EXPECT_EQ(UserDataManager::GetDailyQuestTaskState(0), QuestUIState::Available);
    EXPECT_TRUE(UserDataManager::GetDailyQuestActiveChallengeTasks().empty());
    EXPECT_EQ(UserDataManager::GetDailyQuestLastActiveGiftIndex(), -1);
    EXPECT_FALSE(UserDataManager::IsCurrentDailyChallengeActive());

    // States are taken as given, so the third task starts out Done. Creating the challenge also
    // raises the activity count to 1 and adds three gifts, all Available.
    UserDataManager::InitNewDailyQuestChallenge(
        {Task("CompleteLevel", 2, 5), Task("SpentAlien", 0, 1), Task("CollectStar", 3, 3, "Done")});
    EXPECT_TRUE(UserDataManager::IsCurrentDailyChallengeActive());
    EXPECT_EQ(UserDataManager::GetDailyQuestActivityCount(), 1);
    EXPECT_EQ(UserDataManager::GetDailyQuestActiveChallengeGifts(),
              (engine::Json{"Available", "Available", "Available"}));

    auto [type, value, goal] = UserDataManager::GetDailyQuestTaskData(1);
    EXPECT_EQ(type, DailyQuestManagerEnums::TaskType::SpentAlien);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(goal, 1);

    // Moving a task to NeedView also lifts its value from 2 to the goal of 5, so it does not show
    // partial progress. Task 0 in NeedView and task 2 in Done give the pair (1, 1).
    UserDataManager::SetDailyQuestTaskState(0, QuestUIState::NeedView);
    EXPECT_EQ(UserDataManager::GetDailyQuestActiveChallengeTasks()[0]["value"], 5);
    EXPECT_EQ(UserDataManager::GetDailyQuestTaskState(0), QuestUIState::NeedView);
    EXPECT_EQ(UserDataManager::GetDailyQuestTaskCompleteCount(), std::make_pair(1, 1));

    // Gift 0 is Done and gift 1 is in NeedView, so the last active one is gift 2, still Available.
    UserDataManager::SetDailyQuestGiftState(0, QuestUIState::Done);
    UserDataManager::SetDailyQuestGiftState(1, QuestUIState::NeedView);
    EXPECT_EQ(UserDataManager::GetDailyQuestLastActiveGiftIndex(), 2);
    EXPECT_EQ(UserDataManager::GetDailyQuestLastNeedViewGiftIndex(), 1);
    EXPECT_EQ(UserDataManager::GetDailyQuestGiftState(0), QuestUIState::Done);

    // A task index outside the list is refused with a log line.
    UserDataManager::SetDailyQuestTaskState(7, QuestUIState::Done);
    EXPECT_TRUE(LogContains("daily quest task 7"));
    EXPECT_EQ(UserDataManager::GetDailyQuestActiveChallengeTasks().size(), 3u);

    // Ending a challenge and counting activity are separate steps: the count was 1 from creating
    // this challenge, and the explicit update takes it to 2.
    UserDataManager::FinishCurrentDailyQuestChallenge();
    EXPECT_FALSE(UserDataManager::IsCurrentDailyChallengeActive());
    UserDataManager::UpdateDailyQuestActivityCount();
    EXPECT_EQ(UserDataManager::GetDailyQuestActivityCount(), 2);
}

// ---- daily reward -------------------------------------------------------------------------------

TEST_F(UserDataManagerResourcesTest, DailyRewardWithoutActiveRewardGivesDefaults) {
    EXPECT_FALSE(UserDataManager::IsCurrentDailyRewardActive());
    EXPECT_EQ(UserDataManager::GetDailyRewardItemType(0, RewardMode::Guaranteed),
              DailyRewardManagerEnums::RewardType::Coins);
    EXPECT_EQ(UserDataManager::GetDailyRewardItemValue(0, RewardMode::Random), 1);
    EXPECT_EQ(UserDataManager::GetDailyRewardItemState(0, RewardMode::Guaranteed),
              DailyRewardManagerEnums::RewardState::None);
    EXPECT_EQ(UserDataManager::GetActiveGuaranteedRewardIndex(), 0);
    EXPECT_EQ(UserDataManager::GetActiveRandomRewardIndex(), 0);
    EXPECT_TRUE(UserDataManager::GetCurrentRewardItemData(0, RewardMode::Random).is_null());
    // These two calls have no item to work on and must not create one, or a reward would count as
    // active afterwards.
    UserDataManager::SetDailyRewardItemState(0, RewardMode::Random, DailyRewardManagerEnums::RewardState::Collect);
    UserDataManager::UpdateActiveGuaranteedRewardIndex();
    EXPECT_FALSE(UserDataManager::IsCurrentDailyRewardActive());
}

TEST_F(UserDataManagerResourcesTest, DailyRewardItems) {
    // The guaranteed index starts two steps under its limit, and the second random item has a
    // state and a type that match no enum name.
    engine::Json reward = {{"activeGuaranteedRewardIndex", 3},
                           {"activeRandomRewardIndex", 0},
                           {"guaranteedRewardArray", {{{"state", "Available"}, {"type", "Energy"}, {"count", 2}}}},
                           {"randomRewardArray",
                            {{{"state", "NeedCollect"}, {"type", "whiteAlien"}, {"count", 1}},
                             {{"state", "?"}, {"type", "Gems"}, {"count", 9}}}}};
    UserDataManager::InitNewDailyReward(reward);
    EXPECT_TRUE(UserDataManager::IsCurrentDailyRewardActive());
    EXPECT_EQ(UserDataManager::GetDailyRewardActivityCount(), 1);
    EXPECT_EQ(UserDataManager::GetDailyRewardItemType(0, RewardMode::Guaranteed),
              DailyRewardManagerEnums::RewardType::Energy);
    EXPECT_EQ(UserDataManager::GetDailyRewardItemValue(0, RewardMode::Guaranteed), 2);
    EXPECT_EQ(UserDataManager::GetDailyRewardItemType(0, RewardMode::Random),
              DailyRewardManagerEnums::RewardType::whiteAlien);
    // Unknown names read as value 0.
    EXPECT_EQ(UserDataManager::GetDailyRewardItemType(1, RewardMode::Random),
              DailyRewardManagerEnums::RewardType::None);
    EXPECT_EQ(UserDataManager::GetDailyRewardItemState(1, RewardMode::Random),
              DailyRewardManagerEnums::RewardState::None);

    UserDataManager::SetDailyRewardItemState(0, RewardMode::Random, DailyRewardManagerEnums::RewardState::Collect);
    EXPECT_EQ(UserDataManager::GetCurrentRewardItemData(0, RewardMode::Random)["state"], "Collect");

    // Three steps from 3 would give 6, but the index stops at 5: 3, 4, 5, 5. The random index is
    // set straight to the value passed instead.
    UserDataManager::UpdateActiveGuaranteedRewardIndex();
    UserDataManager::UpdateActiveGuaranteedRewardIndex();
    UserDataManager::UpdateActiveGuaranteedRewardIndex();
    EXPECT_EQ(UserDataManager::GetActiveGuaranteedRewardIndex(), 5);
    UserDataManager::UpdateActiveRandomRewardIndex(1);
    EXPECT_EQ(UserDataManager::GetActiveRandomRewardIndex(), 1);

    UserDataManager::FinishCurrentDailyReward();
    EXPECT_FALSE(UserDataManager::IsCurrentDailyRewardActive());
}

// ---- character gift, statistics, crash log -------------------------------------------------------

TEST_F(UserDataManagerResourcesTest, CharacterGift) {
    // This time is in ticks, while RealTimerGetSpendTime answers in seconds, so the two cannot be
    // compared directly.
    EXPECT_EQ(UserDataManager::CharacterGiftGetSpendTime(), kNow - UserDataManager::kFixedPastTime);
    UserDataManager::AddCollectCoinGiftCount();
    UserDataManager::AddCollectCoinGiftCount();
    UserDataManager::AddCollectLifeGiftCount();
    // The reset leaves the collected total alone, which still reads 1 below. After these calls the
    // waiting time runs from kNow, so 30 seconds later it is 30 * S ticks.
    UserDataManager::ResetCharacterGiftLifeCount();
    SetNow(kNow + 30 * S);
    EXPECT_EQ(UserDataManager::CharacterGiftGetSpendTime(), 30 * S);
    EXPECT_EQ(UserDataManager::GetCollectCharacterGiftCoinsCount(), 2);
    EXPECT_EQ(UserDataManager::GetCollectCharacterGiftLifeCount(), 1);
}

TEST_F(UserDataManagerResourcesTest, InstallTimeAndCrashLog) {
    // The install time is kept in seconds, hence the division by S. With the key gone the getter
    // gives 0.
    EXPECT_EQ(UserDataManager::GetInstallTs(), kNow / S);
    UserDataManager::GetUserStatisticsData().erase("installTs");
    EXPECT_EQ(UserDataManager::GetInstallTs(), 0);

    EXPECT_FALSE(UserDataManager::CheckCrashlogHashIsSend("abc"));
    // Saving the same hash twice leaves a single entry with the value 1, so the node works as a
    // set and not as a counter.
    UserDataManager::SaveCrashlog("abc");
    UserDataManager::SaveCrashlog("abc");
    EXPECT_TRUE(UserDataManager::CheckCrashlogHashIsSend("abc"));
    EXPECT_EQ(UserDataManager::UserData["crashlog"], (engine::Json{{"abc", 1}}));
}

// ---- timer entries ------------------------------------------------------------------------------

TEST_F(UserDataManagerResourcesTest, TimerEntries) {
    // A timer without an entry gives a null pointer, yet counts as complete with 0 seconds spent.
    // Callers of RealTimerGetUserData must test the pointer before use.
    EXPECT_EQ(UserDataManager::RealTimerGetUserData("lifeRealTimer"), nullptr);
    EXPECT_TRUE(UserDataManager::IsRealTimerCompleteNow("lifeRealTimer"));
    EXPECT_DOUBLE_EQ(UserDataManager::RealTimerGetSpendTime("lifeRealTimer"), 0);

    UserDataManager::InitializeRealTimeTimerOnUserData("lifeRealTimer", kNow, 7200);
    UserDataManager::InitializeRealTimeTimerOnUserData("energyRealTimer", kNow, 60);
    ASSERT_NE(UserDataManager::RealTimerGetUserData("lifeRealTimer"), nullptr);
    EXPECT_EQ((*UserDataManager::RealTimerGetUserData("energyRealTimer"))["timeToFinish"], 60.0);
    EXPECT_EQ(UserDataManager::RealTimersGetUserData().size(), 2u);

    SetNow(kNow + 600 * S);
    // RealTimerGetLeftTime returns the stored length and does not subtract the time that has
    // passed: after 600 seconds it still says 7200. The real rest is that length minus
    // RealTimerGetSpendTime.
    EXPECT_DOUBLE_EQ(UserDataManager::RealTimerGetSpendTime("lifeRealTimer"), 600);
    EXPECT_DOUBLE_EQ(UserDataManager::RealTimerGetLeftTime("lifeRealTimer"), 7200);
    // 6600 s left, last call starts at the balance's duration.
    const double lastCall = BalanceManager::GetOffersLastCallTimeBalance();
    EXPECT_EQ(UserDataManager::IsRealTimerCompleteNow("lifeRealTimer"), 6600 <= lastCall);
    // The clock now stands where lastCall seconds remain, and the timer already counts as
    // complete. Complete therefore means that the last-call span has begun, not that the rest has
    // reached zero.
    SetNow(kNow + static_cast<std::int64_t>((7200 - lastCall) * S));
    EXPECT_TRUE(UserDataManager::IsRealTimerCompleteNow("lifeRealTimer"));
}
