/*
 * Reads and changes the player's save data in place: energy, lives, shop items, options, offers,
 * chests, daily quest and reward, and real-time timers, with each group under its own key of
 * UserDataManager::UserData. Small helpers fetch a group's node afresh, and the public methods
 * read or write fields on it through SaveJson, so the JSON tree is the one shared state. A running
 * quest challenge or daily reward is an object under its group and becomes null when finished;
 * with none running, reads give fallback values and item changes are dropped. The timer entries
 * also serve other groups: unlimited energy extends one, and the current special offer is worked
 * out from two others. Some changes are passed on after the save is updated, to AudioManager or to
 * the item hooks in CoreHooks.
 */
#include "core/audio/AudioManager.hpp"
#include "core/data/BalanceManager.hpp"
#include "core/data/Utils.hpp"
#include "core/save/SaveJson.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/hud/UserSkinManager.hpp"
#include "core/startup/CoreHooks.hpp"
#include "engine/Log.hpp"
#include "core/save/SaveKeys.hpp"

#include <algorithm>

using SaveJson::ArrayIn;
using SaveJson::ObjectIn;

namespace {

// These accessors look their node up on every call and keep no reference, so they stay right when
// UserData is replaced as a whole. What they return refers into the save, so assigning through it
// changes the save directly.
engine::Json& Energy() { return ObjectIn(UserDataManager::UserData, "energy"); }
engine::Json& Life() { return ObjectIn(UserDataManager::UserData, "life"); }
engine::Json& Options() { return ObjectIn(UserDataManager::UserData, "options"); }
engine::Json& User() { return ObjectIn(UserDataManager::UserData, "user"); }
engine::Json& Ads() { return ObjectIn(UserDataManager::UserData, "ads"); }
engine::Json& Quest() { return ObjectIn(UserDataManager::UserData, "dailyQuestSystem"); }
engine::Json& Reward() { return ObjectIn(UserDataManager::UserData, "dailyRewardSystem"); }
engine::Json& Gift() { return ObjectIn(UserDataManager::UserData, "characterDailyGift"); }

// Applies no floor or ceiling to the sum. A counter that needs limits has to clamp its own result,
// as ChangeEnergyAmount does.
void AddInt(engine::Json& node, const std::string& key, std::int64_t delta) {
    node[key] = SaveJson::Int(node[key]) + delta;
}

// The index is raised to 0 before the cast, because a negative int turned into std::size_t would
// become a huge position. An index of -1 therefore addresses entry 0.
engine::Json& AlienEntry(int alienIndex) {
    return SaveJson::ObjectAt(UserDataManager::GetAlienShopUserData(),
                              static_cast<std::size_t>(std::max(alienIndex, 0)));
}

// The running challenge; null when none runs.
engine::Json& Challenge() { return Quest()[SaveKeys::kActiveChallenge]; }

// Handed out by the Json& getters while no challenge runs, so a read never starts one.
engine::Json& EmptyArray() {
    // One static object serves every caller and is reset on each call. Whatever was written into
    // it is lost at the next call and never reaches UserData, and a reference kept from an earlier
    // call sees the reset too.
    static engine::Json empty;
    empty = engine::Json::array();
    return empty;
}

// Reads a task for the getters. A negative index is raised to 0 and so reads the first task,
// whereas TaskWrite refuses it.
const engine::Json& TaskRead(int taskIndex) {
    return SaveJson::At(SaveJson::Get(SaveJson::Get(Quest(), SaveKeys::kActiveChallenge), "task"),
                        static_cast<std::size_t>(std::max(taskIndex, 0)));
}

// A task to change; null (logged) when no challenge runs or the index is outside the list.
engine::Json* TaskWrite(int taskIndex) {
    // The checks run from the outside in: the challenge must be an object and must contain "task"
    // before c["task"] is indexed, so a missing list is never touched.
    auto& c = Challenge();
    auto* tasks = c.is_object() && c.contains("task") && c["task"].is_array() ? &c["task"] : nullptr;
    // The sign test comes before the cast to std::size_t, and the range test before the element is
    // indexed. With three tasks, indexes 0 to 2 pass, while 3 and -1 are logged and give null.
    if (!tasks || taskIndex < 0 || static_cast<std::size_t>(taskIndex) >= tasks->size() ||
        !(*tasks)[taskIndex].is_object()) {
        engine::Log::Error("save: daily quest task " + std::to_string(taskIndex) + " does not exist; change ignored");
        return nullptr;
    }
    return &(*tasks)[static_cast<std::size_t>(taskIndex)];
}

// A reward counts as running only while "activeReward" is an object; null or any other type gives
// a null pointer. The pointer refers into the save, so don't hold it across InitNewDailyReward or
// FinishCurrentDailyReward.
const engine::Json* ActiveReward() {
    const auto& r = SaveJson::Get(Reward(), "activeReward");
    return r.is_object() ? &r : nullptr;
}

// The two modes keep their items in separate arrays, so the same reward index means a different
// item in each. Any mode other than Random selects the guaranteed array.
const char* RewardArrayKey(UserDataManager::RewardMode mode) {
    return mode == UserDataManager::RewardMode::Random ? "randomRewardArray" : "guaranteedRewardArray";
}

const engine::Json& RewardItemRead(int rewardIndex, UserDataManager::RewardMode mode) {
    // Static because the function returns a reference, which must outlive the call when no reward
    // is running.
    static const engine::Json kNull;
    const auto* r = ActiveReward();
    if (!r) return kNull;
    return SaveJson::At(SaveJson::Get(*r, RewardArrayKey(mode)), static_cast<std::size_t>(std::max(rewardIndex, 0)));
}

} // namespace

// ---- energy --------------------------------------------------------------------------------------

engine::Json& UserDataManager::GetEnergyUserData() { return Energy(); }

// Returns a writable reference into the save; assigning through it skips the limits that
// ChangeEnergyAmount enforces.
engine::Json& UserDataManager::GetEnergyCount() { return Energy()["energyCount"]; }

// The exact amount is enough: with 5 energy, a need of 5 passes and 6 fails.
bool UserDataManager::CheckAvailableNeedEnergyAmount(int needCount) {
    return needCount <= SaveJson::Int(GetEnergyCount());
}

// Goes negative when energy is above its maximum: with a maximum of 30 and a count of 35 it
// returns -5. GetExtraEnergyCount is the same difference with the opposite sign, 5 here.
int UserDataManager::GetNeedEnergyCount() {
    return SaveJson::Int32(Energy()["energyMaxCount"]) - SaveJson::Int32(Energy()["energyCount"]);
}

int UserDataManager::GetExtraEnergyCount() {
    return SaveJson::Int32(Energy()["energyCount"]) - SaveJson::Int32(Energy()["energyMaxCount"]);
}

// Takes a positive count to add and a negative one to spend. The result is held between 0 and
// kMaxCount, not energyMaxCount, so energy may exceed the player's maximum. Spending 5 from 3
// gives -2, which is stored as 0, so check with CheckAvailableNeedEnergyAmount first if the full
// price must be paid.
void UserDataManager::ChangeEnergyAmount(int count) {
    const std::int64_t next = SaveJson::Int(Energy()["energyCount"]) + count;
    Energy()["energyCount"] = std::clamp<std::int64_t>(next, 0, static_cast<std::int64_t>(kMaxCount));
}

// The mode is on while "unlimEnergy" holds anything but null. No timer is consulted, so a period
// that has run out stays on until SetActiveUnlimEnergyUserData switches it off.
bool UserDataManager::IsUnlimEnergyModeActivate() {
    const auto& e = SaveJson::Get(Energy(), "unlimEnergy");
    return !e.is_null();
}

// Handles three changes: off to on, on to off, and on again with another pack. Switching off when
// already off does nothing.
void UserDataManager::SetActiveUnlimEnergyUserData(bool needActivate, const std::string& unlimEnergyPackId) {
    const bool active = IsUnlimEnergyModeActivate();
    if (!active && needActivate) {
        // The first activation stores only the pack id and creates no timer entry; the period
        // needs its "energyUnlimRealTimer" entry set up separately.
        Energy()["unlimEnergy"] = {{"unlimEnergyType", unlimEnergyPackId}};
    } else if (active && !needActivate) {
        // Null is the value IsUnlimEnergyModeActivate takes as off. The timer entry is left in
        // place.
        Energy()["unlimEnergy"] = nullptr;
    } else if (active && needActivate) {
        // A second pack extends the running period.
        const double add =
            SaveJson::Num(SaveJson::Get(BalanceManager::GetPackItemBalance(unlimEnergyPackId), "actionTime"));
        // Only timeToFinish grows and the start stamp stays, so time already used still counts.
        // With 600 seconds set and 200 spent, a pack of 300 makes timeToFinish 900 and leaves 700.
        engine::Json* timer = RealTimerGetUserData("energyUnlimRealTimer");
        if (!timer) {
            // Without an entry nothing would ever end the spell: the pack starts a new period.
            engine::Log::Warning("save: unlimited energy is on but its timer entry is missing; pack " +
                                 unlimEnergyPackId + " starts a new timer");
            InitializeRealTimeTimerOnUserData("energyUnlimRealTimer", Utils::GetCorrectTime(), add);
            return;
        }
        (*timer)["timeToFinish"] = SaveJson::Num((*timer)["timeToFinish"]) + add;
    }
}

// ---- lives ------------------------------------------------------------------------------------------

int UserDataManager::GetActiveLifeCount() { return SaveJson::Int32(Life()["lifeCount"]); }

// Negative when the player holds more than maxCount: 7 lives against 5 gives -2. GetExtraLifeCount
// reports that surplus as 2 and returns 0 instead of going below it.
int UserDataManager::GetNeedLifeCountToMax(int maxCount) { return maxCount - GetActiveLifeCount(); }

int UserDataManager::GetExtraLifeCount(int maxActiveLife) {
    const int lives = GetActiveLifeCount();
    return lives > maxActiveLife ? lives - maxActiveLife : 0;
}

void UserDataManager::AddActiveLifeCount(int addLifeCount) { AddInt(Life(), "lifeCount", addLifeCount); }

// Takes the number of lives to remove as a positive value; the sign is flipped here.
void UserDataManager::SpentActiveLifeCount(int addLifeCount) { AddInt(Life(), "lifeCount", -addLifeCount); }

void UserDataManager::InitLifeCount(int lifeCount) { Life()["lifeCount"] = lifeCount; }

// ---- alien items --------------------------------------------------------------------------------------

engine::Json& UserDataManager::GetAlienShopUserData() { return ArrayIn(UserData, "alienShop"); }

int UserDataManager::GetAlienItemAmount(int alienIndex) {
    const auto& entry = SaveJson::At(GetAlienShopUserData(), static_cast<std::size_t>(std::max(alienIndex, 0)));
    return SaveJson::Int32(SaveJson::Get(entry, "amount"));
}

// The save is changed before the event fires, so a handler that reads the amount sees the new
// total. The hook is optional and the item is added without it.
void UserDataManager::AddAlienItemUserData(int alienIndex, int addAmount, const std::string& changeType) {
    AddInt(AlienEntry(alienIndex), "amount", addAmount);
    if (auto& event = CoreHooks::Get().itemAcquiredEvent)
        event("AlianItem", static_cast<float>(addAmount), changeType, UserSkinManager::GetAlienNameByType(alienIndex),
              0);
}

// spentAmount is positive: it is negated for the save but reported to the hook as given, so
// handlers see spending as a positive number.
void UserDataManager::SpentAlienItemUserData(int alienIndex, const std::string& changeType, int spentAmount) {
    AddInt(AlienEntry(alienIndex), "amount", -spentAmount);
    if (auto& event = CoreHooks::Get().itemSpentEvent)
        event("AlianItem", static_cast<float>(spentAmount), changeType,
              UserSkinManager::GetAlienNameByType(alienIndex));
}

void UserDataManager::UpgradeShopItemLevel(int curIndex) { AddInt(AlienEntry(curIndex), "upgrade", 1); }

// ---- sound and music -----------------------------------------------------------------------------------

void UserDataManager::ChangeSoundState() {
    // The flag is flipped in the save first, and UpdateSoundState then reads it back to drive
    // AudioManager. The other order would apply the old setting.
    Options()["soundOn"] = !SaveJson::Bool(Options()["soundOn"]);
    UpdateSoundState();
}

// Brings AudioManager in line with the saved flag without changing it, so it can be called at any
// time, for example once the save has been loaded.
void UserDataManager::UpdateSoundState() {
    if (SaveJson::Bool(Options()["soundOn"])) AudioManager::SoundOn();
    else AudioManager::SoundOff();
}

void UserDataManager::ChangeMusicState() {
    Options()["musicOn"] = !SaveJson::Bool(Options()["musicOn"]);
    UpdateMusicState();
}

// Music is paused and unpaused here, while sound is switched on and off through its own pair of
// calls.
void UserDataManager::UpdateMusicState() {
    if (SaveJson::Bool(Options()["musicOn"])) AudioManager::MusicUnPaused();
    else AudioManager::MusicPaused();
}

// ---- user node ------------------------------------------------------------------------------------------

int UserDataManager::GetCurrentSkinIndex() { return SaveJson::Int32(User()["currentSkinIndex"]); }
void UserDataManager::SetNewSkinIndex(int index) { User()["currentSkinIndex"] = index; }
void UserDataManager::SetPrivacyPolicyAccepted(bool accept) { User()["privacyPolicyAccept"] = accept; }
bool UserDataManager::IsPrivacyPolicyAccepted() { return SaveJson::Bool(User()["privacyPolicyAccept"]); }
// Stored under SaveKeys::kPreviousScreen, the same key GetCurrentScreenName reads; change both
// together.
void UserDataManager::SetCurrentScreenName(const std::string& screenName) {
    User()[SaveKeys::kPreviousScreen] = screenName;
}
std::string UserDataManager::GetCurrentScreenName() { return SaveJson::Str(User()[SaveKeys::kPreviousScreen]); }

// ---- ads --------------------------------------------------------------------------------------------------

int UserDataManager::GetInterstitialGameCompleteCount() { return SaveJson::Int32(Ads()["gameSceneInterstitial"]); }
void UserDataManager::InterstitialGameCompleteUpdateCount() { AddInt(Ads(), "gameSceneInterstitial", 1); }
void UserDataManager::InterstitialGameCompleteClearCount() { Ads()["gameSceneInterstitial"] = 1; }

// Not a pure read: when the flag is missing, false is written into the save before it is returned.
bool UserDataManager::IsInitInterstitialGameComplete() {
    auto& ads = Ads();
    if (!ads.contains("isInitInterstitial")) ads["isInitInterstitial"] = false;
    return SaveJson::Bool(ads["isInitInterstitial"]);
}

void UserDataManager::SetInterstitialGameCompleteShowInit() { Ads()["isInitInterstitial"] = false; }
bool UserDataManager::GetNOAdsModeState() { return SaveJson::Bool(Ads()["noAds"]); }
void UserDataManager::SetNOAdsModeActivate() { Ads()["noAds"] = true; }

// ---- rate-us ------------------------------------------------------------------------------------------------

engine::Json& UserDataManager::GetRateUsDialogData() { return ObjectIn(UserData, "rateUsData"); }
void UserDataManager::RateUsDialogSetComplete() { GetRateUsDialogData()["rateUsComplete"] = true; }

// ---- offers ---------------------------------------------------------------------------------------------------

engine::Json& UserDataManager::GetOffersLastActivateUserData() {
    // InitActionUserData has to run before the lookup below when the save has no "offers" node
    // yet. SetPurchaseStarterPackOffer makes the same check, so either may be the first to touch
    // offers.
    if (!UserData.contains("offers")) InitActionUserData();
    return ObjectIn(ObjectIn(UserData, "offers"), "lastActivate");
}

UserDataManager::LastOfferStart UserDataManager::GetLastOfferStartUserData() {
    auto& last = GetOffersLastActivateUserData();
    LastOfferStart r;
    r.offerId = OfferTypeEnums::OfferTypeNames.Parse(last["lastOfferId"]);
    // Elapsed time is in ticks, not seconds. It is negative if the stored start lies later than
    // the corrected time.
    r.elapsedTicks = Utils::GetCorrectTime() - SaveJson::Int(last["lastOfferStartTime"]);
    return r;
}

void UserDataManager::SetLastActivateActionId(OfferType offerType) {
    // Replaces the whole node rather than single fields, so the offer id and its start time always
    // change together.
    GetOffersLastActivateUserData() = {{"lastOfferId", OfferTypeEnums::OfferTypeNames.Name(offerType)},
                                       {"lastOfferStartTime", Utils::GetCorrectTime()}};
}

// Derives the offer from the timers instead of storing it. The starter pack is tested first and
// hides the no-ads offer for as long as its timer entry exists. The presence check must come
// before IsRealTimerCompleteNow, which returns true for a missing timer and would otherwise report
// a last call that nobody started.
OfferType UserDataManager::GetSpecialOfferActiveId() {
    if (RealTimerGetUserData("StartPackRealTimer"))
        return IsRealTimerCompleteNow("StartPackRealTimer") ? OfferType::StarterPackLastCall : OfferType::StarterPack;
    if (RealTimerGetUserData("NoAdsRealTimer"))
        return IsRealTimerCompleteNow("NoAdsRealTimer") ? OfferType::NoAdsLastCall : OfferType::NoAds;
    return OfferType::None;
}

namespace {
// The purchase flags are kept per base offer: a last call sells the same pack.
std::string PurchaseKey(OfferType offerType) {
    // Offers that sell no pack give an empty key, which both callers below treat as nothing to
    // look up or mark.
    switch (offerType) {
        case OfferType::StarterPack:
        case OfferType::StarterPackLastCall: return OfferTypeEnums::OfferTypeNames.Name(OfferType::StarterPack);
        case OfferType::NoAds:
        case OfferType::NoAdsLastCall: return OfferTypeEnums::OfferTypeNames.Name(OfferType::NoAds);
        default: return {};
    }
}
} // namespace

// The starter pack and its last call share one answer: buying either makes this true for both.
// Offers without a pack are reported as not purchased.
bool UserDataManager::GetPurchaseStateOffer(OfferType offerType) {
    const std::string key = PurchaseKey(offerType);
    if (key.empty()) return false;
    return SaveJson::Bool(SaveJson::Get(SaveJson::Get(SaveJson::Get(UserData, "offers"), "purchase"), key));
}

void UserDataManager::SetPurchaseStarterPackOffer(OfferType offerType) {
    const std::string key = PurchaseKey(offerType);
    if (key.empty()) {
        engine::Log::Warning("UserDataManager: no pack to mark as granted for offer " +
                             OfferTypeEnums::OfferTypeNames.Name(offerType));
        return;
    }
    if (!UserData.contains("offers")) InitActionUserData();
    ObjectIn(ObjectIn(UserData, "offers"), "purchase")[key] = true;
}

// ---- chests -------------------------------------------------------------------------------------------------------

UserDataManager::ChestState UserDataManager::GetChestRewardState(int chestId) {
    // A negative chest id is raised to 0 here and in SetChestRewardState, so both address the
    // first chest for it.
    const auto& chest = SaveJson::At(ArrayIn(UserData, "chestReward"), static_cast<std::size_t>(std::max(chestId, 0)));
    return ChestRewardLogicEnums::ChestStateNames.Parse(SaveJson::Get(chest, "state"));
}

void UserDataManager::SetChestRewardState(int chestId, ChestState state) {
    SaveJson::ObjectAt(ArrayIn(UserData, "chestReward"), static_cast<std::size_t>(std::max(chestId, 0)))["state"] =
        ChestRewardLogicEnums::ChestStateNames.Name(state);
}

// ---- daily quest ----------------------------------------------------------------------------------------------------

int UserDataManager::GetDailyQuestActivityCount() { return SaveJson::Int32(Quest()["activityCount"]); }
void UserDataManager::UpdateDailyQuestActivityCount() { AddInt(Quest(), "activityCount", 1); }

// Starts a challenge with three available gifts and the given tasks, replacing any that is still
// running. The activity count goes up even then. A taskArray that is not an array becomes an empty
// task list.
void UserDataManager::InitNewDailyQuestChallenge(const engine::Json& taskArray) {
    UpdateDailyQuestActivityCount();
    const std::string available = DailyQuestManagerEnums::UIStateNames.Name(QuestUIState::Available);
    Quest()[SaveKeys::kActiveChallenge] = {
        {"rewardLevel", DailyQuestManagerEnums::RewardLevelNames.Name(QuestRewardLevel::LowReward)},
        {"gifts", {available, available, available}},
        {"task", taskArray.is_array() ? taskArray : engine::Json::array()},
    };
    // The reward level is fixed once, from the value at the start of the challenge: 9 gives
    // LowReward, 10 and 19 give MiddleReward, 20 gives HighReward. It replaces the LowReward
    // written above and does not follow later progress.
    const int reached = GetActiveSelBtnObjIndex();
    const QuestRewardLevel level = reached < 10   ? QuestRewardLevel::LowReward
                                   : reached < 20 ? QuestRewardLevel::MiddleReward
                                                  : QuestRewardLevel::HighReward;
    Challenge()["rewardLevel"] = DailyQuestManagerEnums::RewardLevelNames.Name(level);
}

// Null marks that no challenge runs. The tasks, gifts and reward level go with it, so read what is
// still needed before calling this.
void UserDataManager::FinishCurrentDailyQuestChallenge() { Quest()[SaveKeys::kActiveChallenge] = nullptr; }

bool UserDataManager::IsCurrentDailyChallengeActive() {
    return !SaveJson::Get(Quest(), SaveKeys::kActiveChallenge).is_null();
}

// While a challenge runs, the result is the live list and edits reach the save. Otherwise it is
// the throwaway array from EmptyArray, and edits are lost.
engine::Json& UserDataManager::GetDailyQuestActiveChallengeTasks() {
    auto& c = Challenge();
    return c.is_object() ? ArrayIn(c, "task") : EmptyArray();
}

UserDataManager::QuestRewardLevel UserDataManager::GetDailyQuestActiveChallengeRewardLevel() {
    return DailyQuestManagerEnums::RewardLevelNames.Parse(
        SaveJson::Get(SaveJson::Get(Quest(), SaveKeys::kActiveChallenge), "rewardLevel"));
}

UserDataManager::QuestUIState UserDataManager::GetDailyQuestTaskState(int taskIndex) {
    return DailyQuestManagerEnums::UIStateNames.Parse(SaveJson::Get(TaskRead(taskIndex), "state"));
}

// The tuple holds the task type, its current value and its goal, in that order. The two ints are
// easy to swap when unpacking.
std::tuple<UserDataManager::QuestTaskType, int, int> UserDataManager::GetDailyQuestTaskData(int taskIndex) {
    const auto& task = TaskRead(taskIndex);
    return {DailyQuestManagerEnums::TaskTypeNames.Parse(SaveJson::Get(task, "type")),
            SaveJson::Int32(SaveJson::Get(task, "value")), SaveJson::Int32(SaveJson::Get(task, "goal"))};
}

// The pair is {Done, NeedView}; tasks in other states are not counted. States Done, NeedView and
// Available give {1, 1}, and with no challenge the loop runs over an empty array and gives {0, 0}.
std::pair<int, int> UserDataManager::GetDailyQuestTaskCompleteCount() {
    int done = 0, needView = 0;
    for (const auto& task : GetDailyQuestActiveChallengeTasks()) {
        const QuestUIState s = DailyQuestManagerEnums::UIStateNames.Parse(SaveJson::Get(task, "state"));
        if (s == QuestUIState::Done) ++done;
        else if (s == QuestUIState::NeedView) ++needView;
    }
    return {done, needView};
}

void UserDataManager::SetDailyQuestTaskState(int index, QuestUIState curState) {
    engine::Json* task = TaskWrite(index);
    if (!task) return;
    // A task that becomes NeedView has its value raised to the goal, so the stored progress reads
    // as complete even if the state was set early. With value 2 and goal 5, the value becomes 5.
    if (curState == QuestUIState::NeedView) (*task)["value"] = (*task)["goal"];
    (*task)["state"] = DailyQuestManagerEnums::UIStateNames.Name(curState);
}

engine::Json& UserDataManager::GetDailyQuestActiveChallengeGifts() {
    auto& c = Challenge();
    return c.is_object() ? ArrayIn(c, "gifts") : EmptyArray();
}

// Searches from the front and returns the lowest index whose gift is Available, or -1 if there is
// none or no challenge runs. With Done, Available, Available the result is 1.
int UserDataManager::GetDailyQuestLastActiveGiftIndex() {
    const auto& gifts = GetDailyQuestActiveChallengeGifts();
    for (std::size_t i = 0; i < gifts.size(); ++i)
        if (DailyQuestManagerEnums::UIStateNames.Parse(gifts[i]) == QuestUIState::Available) return static_cast<int>(i);
    return -1;
}

// Also gives the lowest match, this time for NeedView. Test for -1 before passing the result on:
// GetDailyQuestGiftState would read gift 0 for it, and SetDailyQuestGiftState would refuse it.
int UserDataManager::GetDailyQuestLastNeedViewGiftIndex() {
    const auto& gifts = GetDailyQuestActiveChallengeGifts();
    for (std::size_t i = 0; i < gifts.size(); ++i)
        if (DailyQuestManagerEnums::UIStateNames.Parse(gifts[i]) == QuestUIState::NeedView) return static_cast<int>(i);
    return -1;
}

UserDataManager::QuestUIState UserDataManager::GetDailyQuestGiftState(int giftIndex) {
    return DailyQuestManagerEnums::UIStateNames.Parse(
        SaveJson::At(GetDailyQuestActiveChallengeGifts(), static_cast<std::size_t>(std::max(giftIndex, 0))));
}

void UserDataManager::SetDailyQuestGiftState(int index, QuestUIState curState) {
    // Without this check the write would land in the shared array from EmptyArray and vanish
    // silently; here it is logged instead.
    if (!Challenge().is_object() || index < 0) {
        engine::Log::Error("save: daily quest gift " + std::to_string(index) +
                           " without a running challenge; change ignored");
        return;
    }
    // The list is padded with nulls up to the index, so a gift beyond the usual three can be set.
    // Index 4 on a list of three adds two entries before the last one is written.
    auto& gifts = GetDailyQuestActiveChallengeGifts();
    while (gifts.size() <= static_cast<std::size_t>(index)) gifts.push_back(nullptr);
    gifts[static_cast<std::size_t>(index)] = DailyQuestManagerEnums::UIStateNames.Name(curState);
}

// ---- daily reward ---------------------------------------------------------------------------------------------------

int UserDataManager::GetDailyRewardActivityCount() { return SaveJson::Int32(Reward()["activityCount"]); }
void UserDataManager::UpdateDailyRewardActivityCount() { AddInt(Reward(), "activityCount", 1); }

// Replaces a reward that is still active without looking at it, and counts one more activity each
// time.
void UserDataManager::InitNewDailyReward(const engine::Json& rewardDataObj) {
    Reward()["activeReward"] = rewardDataObj;
    UpdateDailyRewardActivityCount();
}

bool UserDataManager::IsCurrentDailyRewardActive() { return ActiveReward() != nullptr; }

void UserDataManager::FinishCurrentDailyReward() { Reward()["activeReward"] = nullptr; }

int UserDataManager::GetActiveGuaranteedRewardIndex() {
    const auto* r = ActiveReward();
    return r ? SaveJson::Int32(SaveJson::Get(*r, "activeGuaranteedRewardIndex")) : 0;
}

// Moves one step forward and stops at the maximum, which the index may reach but not pass. The
// limit comes from the hook, or is 5 when none is set: 4 becomes 5, and 5 stays 5.
void UserDataManager::UpdateActiveGuaranteedRewardIndex() {
    auto& r = Reward()["activeReward"];
    if (!r.is_object()) return;
    const auto& maxSource = CoreHooks::Get().dailyRewardMaxCountSource;
    const int max = maxSource ? maxSource() : 5;
    if (SaveJson::Int32(r["activeGuaranteedRewardIndex"]) < max) AddInt(r, "activeGuaranteedRewardIndex", 1);
}

int UserDataManager::GetActiveRandomRewardIndex() {
    const auto* r = ActiveReward();
    return r ? SaveJson::Int32(SaveJson::Get(*r, "activeRandomRewardIndex")) : 0;
}

// Unlike the guaranteed index, this one is set directly by the caller and is not checked against a
// limit.
void UserDataManager::UpdateActiveRandomRewardIndex(int index) {
    auto& r = Reward()["activeReward"];
    if (r.is_object()) r["activeRandomRewardIndex"] = index;
}

// Returns the item by value, so editing it does not change the save. Use SetDailyRewardItemState
// to store a new state.
engine::Json UserDataManager::GetCurrentRewardItemData(int rewardIndex, RewardMode mode) {
    return RewardItemRead(rewardIndex, mode);
}

UserDataManager::RewardState UserDataManager::GetDailyRewardItemState(int rewardIndex, RewardMode mode) {
    // Answers None itself when no reward runs, so the result does not depend on how a null item
    // would be parsed. The type and value getters guard the same way, with Coins and 1.
    if (!ActiveReward()) return RewardState::None;
    return DailyRewardManagerEnums::RewardStateNames.Parse(SaveJson::Get(RewardItemRead(rewardIndex, mode), "state"));
}

// Does nothing when no reward is active, so a late call after FinishCurrentDailyReward cannot
// bring one back.
void UserDataManager::SetDailyRewardItemState(int rewardIndex, RewardMode mode, RewardState state) {
    auto& r = Reward()["activeReward"];
    if (!r.is_object()) return;
    SaveJson::ObjectAt(ArrayIn(r, RewardArrayKey(mode)), static_cast<std::size_t>(std::max(rewardIndex, 0)))["state"] =
        DailyRewardManagerEnums::RewardStateNames.Name(state);
}

UserDataManager::RewardType UserDataManager::GetDailyRewardItemType(int rewardIndex, RewardMode mode) {
    if (!ActiveReward()) return RewardType::Coins;
    return DailyRewardManagerEnums::RewardTypeNames.Parse(SaveJson::Get(RewardItemRead(rewardIndex, mode), "type"));
}

int UserDataManager::GetDailyRewardItemValue(int rewardIndex, RewardMode mode) {
    if (!ActiveReward()) return 1;
    return SaveJson::Int32(SaveJson::Get(RewardItemRead(rewardIndex, mode), "count"));
}

// ---- the map character's gift ---------------------------------------------------------------------------------------

std::int64_t UserDataManager::CharacterGiftGetSpendTime() {
    return Utils::GetCorrectTime() - SaveJson::Int(Gift()["lastGiftTiks"]);
}
int UserDataManager::GetCollectCharacterGiftCoinsCount() { return SaveJson::Int32(Gift()[SaveKeys::kCoinGiftCollect]); }
int UserDataManager::GetCollectCharacterGiftLifeCount() { return SaveJson::Int32(Gift()["lifeGiftCollect"]); }
void UserDataManager::AddCollectCoinGiftCount() { AddInt(Gift(), SaveKeys::kCoinGiftCollect, 1); }
void UserDataManager::AddCollectLifeGiftCount() { AddInt(Gift(), "lifeGiftCollect", 1); }
void UserDataManager::ResetCharacterGiftLifeCount() { Gift()["lastGiftTiks"] = Utils::GetCorrectTime(); }

// ---- statistics and crash log ----------------------------------------------------------------------------------------

engine::Json& UserDataManager::GetUserStatisticsData() { return ObjectIn(UserData, "userStatistics"); }

// A result of 0 means that no install time is stored, so test for it before computing an age.
std::int64_t UserDataManager::GetInstallTs() {
    const auto& ts = SaveJson::Get(GetUserStatisticsData(), "installTs");
    return ts.is_null() ? 0 : SaveJson::Int(ts);
}

// Only the presence of the key counts; the 1 that SaveCrashlog stores is never read here. Saving
// the same hash twice leaves a single entry.
bool UserDataManager::CheckCrashlogHashIsSend(const std::string& hashCode) {
    return ObjectIn(UserData, "crashlog").contains(hashCode);
}

void UserDataManager::SaveCrashlog(const std::string& hashCode) {
    auto& log = ObjectIn(UserData, "crashlog");
    if (!log.contains(hashCode)) log[hashCode] = 1;
}

// ---- real-time timer entries -------------------------------------------------------------------------------------------

engine::Json& UserDataManager::RealTimersGetUserData() { return ArrayIn(UserData, "realTimer"); }

// Appends without looking for an entry of the same name. RealTimerGetUserData returns the first
// match, so a second timer with that name would stay hidden behind the older one; look it up
// before adding. checkRealTimerTicks is the start stamp in ticks, while timeToFinish is a length
// in seconds.
void UserDataManager::InitializeRealTimeTimerOnUserData(const std::string& timerName, std::int64_t checkRealTimerTicks,
                                                        double timeToFinish) {
    RealTimersGetUserData().push_back(
        {{"name", timerName}, {"checkRealTimerTicks", checkRealTimerTicks}, {"timeToFinish", timeToFinish}});
}

// The pointer refers into the timer array, so don't keep it across a call that adds to the array.
// Null means the timer was never set up, which callers use as a test of whether it exists.
engine::Json* UserDataManager::RealTimerGetUserData(const std::string& timerName) {
    for (auto& entry : RealTimersGetUserData())
        if (entry.is_object() && SaveJson::Str(SaveJson::Get(entry, "name")) == timerName) return &entry;
    return nullptr;
}

// Works from the stored start stamp rather than a running counter, so time spent with the game
// closed counts as well. A missing timer gives 0.
double UserDataManager::RealTimerGetSpendTime(const std::string& timerName) {
    const engine::Json* entry = RealTimerGetUserData(timerName);
    if (!entry) return 0;
    return Utils::TicksToSeconds(Utils::GetCorrectTime() - SaveJson::Int(SaveJson::Get(*entry, "checkRealTimerTicks")));
}

// Returns the stored timeToFinish as it stands, with no elapsed time taken off. For what really
// remains, subtract RealTimerGetSpendTime, as IsRealTimerCompleteNow does.
double UserDataManager::RealTimerGetLeftTime(const std::string& timerName) {
    const engine::Json* entry = RealTimerGetUserData(timerName);
    return entry ? SaveJson::Num(SaveJson::Get(*entry, "timeToFinish")) : 0;
}

// Complete means that the remaining time has come down to the last-call length, not to zero. With
// timeToFinish 3600, 3000 seconds spent and a last call of 900, 600 remain and the result is true.
// A missing timer also counts as complete.
bool UserDataManager::IsRealTimerCompleteNow(const std::string& timerName) {
    const engine::Json* entry = RealTimerGetUserData(timerName);
    if (!entry) return true;
    const double left = SaveJson::Num(SaveJson::Get(*entry, "timeToFinish")) - RealTimerGetSpendTime(timerName);
    return left <= BalanceManager::GetOffersLastCallTimeBalance();
}
