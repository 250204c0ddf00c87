#include "worldmap/MapHooks.hpp"

#include "core/save/SaveJson.hpp"
#include "core/startup/FadeManager.hpp"
#include "core/startup/ScreenNames.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/data/Utils.hpp"
#include "worldmap/SelBtnObj.hpp"
#include "worldmap/SelectorsScreen.hpp"

#include "engine/Log.hpp"

#include <string>

namespace {

// The energy check does not gate the start: with 0 energy and no unlimited mode nothing is spent,
// yet the fade to the level still runs.
void DefaultLevelStart(int passthroughIndex, bool /*isRestartLevel*/) {
    // Until the level-start dialog exists the tap goes straight into the level; the energy
    // rule is the dialog's Play button's: spend one when there is one, none when unlimited.
    if (!UserDataManager::IsUnlimEnergyModeActivate() && UserDataManager::CheckAvalibleNeedEnergyAmount(1))
        UserDataManager::ChangeEnergyAmount(-1);
    engine::Log::Info("map: starting " + Utils::GetLevelNameByIndex(passthroughIndex));
    FadeManager::FadeToScene(ScreenNames::kGameScene);
}

bool DefaultStageComplete(int stage) { return UserDataManager::IsTutorialStageComplete(stage); }

// Chest ids count from 0, so the log adds 1: id 0 is reported as chest 1. In both requirement
// pairs, first is the price that is compared below; second is only logged.
void DefaultChestClick(SelBtnObj& slot) {
    const auto need = Utils::GetStarRequirement(static_cast<Utils::Chests>(slot._chestId));
    const auto keys = Utils::GetKeyRequirement(static_cast<Utils::Chests>(slot._chestId));
    engine::Log::Info("map: chest " + std::to_string(slot._chestId + 1) + " needs " + std::to_string(need.first) +
                      " stars (" + std::to_string(need.second) + ") and " + std::to_string(keys.first) + " keys (" +
                      std::to_string(keys.second) + ")");
    // Until the chest dialog exists: a reached chest whose price is met spends its stars and
    // opens, so the road goes on behind it.
    const auto& score = UserDataManager::UserData["score"];
    const int stars = SaveJson::Int32(SaveJson::Get(score, "starsCount"));
    const int keysHeld = SaveJson::Int32(SaveJson::Get(score, "keysCount"));
    // Reached comes from the slot's level state, closed from the chest's own state; both must
    // hold, so a locked or already opened chest only gets the log line.
    const bool reached = slot._selBtnObjState == Utils::LevelState::Open;
    const bool closed = slot._chestState != SelBtnObj::ChestState::Open && slot._chestState != SelBtnObj::ChestState::Opened;
    // Stars and keys are tested separately: for a price of 10 stars and 1 key, holding 12 stars
    // and 0 keys returns here.
    if (!reached || !closed || stars < need.first || keysHeld < keys.first) return;
    if (auto* screen = Utils::GetSelectorScreenObj<SelectorsScreen>().second)
        screen->StartFlyStarOnButton(need.first, slot);
}

// An empty std::function tests false, which is how a free hook is recognised. With replace false,
// a ChestClick set earlier by its owner survives; with replace true it is overwritten.
template <class F, class D>
void Fill(F& hook, D&& stand_in, bool replace) {
    if (replace || !hook) hook = std::forward<D>(stand_in);
}

void Install(bool replace) {
    Fill(MapHooks::LevelStartDialogHook, DefaultLevelStart, replace);
    Fill(MapHooks::IsTutorialStageComplete, DefaultStageComplete, replace);
    Fill(MapHooks::OpenSpecialOfferDialogInQueue, [](OfferType offer) {
        engine::Log::Info("map: offer " + OfferTypeEnums::OfferTypeNames.Name(offer) + " is due");
    }, replace);
    Fill(MapHooks::ShowEnergyNeedDialog, [](bool) { engine::Log::Info("map: buy-energy dialog requested"); }, replace);
    Fill(MapHooks::ShowRequestNotification, [] {}, replace);
    Fill(MapHooks::DailyQuestCompletedLevels, [] { return std::vector<int>{}; }, replace);
    Fill(MapHooks::ClearDailyQuestCompletedLevels, [] {}, replace);
    Fill(MapHooks::StartNewDailyChalenge, [] { engine::Log::Info("map: new daily challenge requested"); }, replace);
    Fill(MapHooks::StartNewDailyReward, [] { engine::Log::Info("map: new daily reward requested"); }, replace);
    Fill(MapHooks::DailyQuestCompleteGoal, [](DailyQuestManagerEnums::TaskType, int, int) {}, replace);
    Fill(MapHooks::OpenDailyQuestDialog, [] { engine::Log::Info("map: daily-quest dialog requested"); }, replace);
    Fill(MapHooks::OpenDailyRewardDialog, [] { engine::Log::Info("map: daily-reward dialog requested"); }, replace);
    Fill(MapHooks::OpenDiaryDialog, [] { engine::Log::Info("map: diary requested"); }, replace);
    Fill(MapHooks::OpenBankDialog, [](std::function<void(bool)> callback, bool) {
        engine::Log::Info("map: bank requested");
        // Answers false at once, as a bank closed without a purchase would, so a caller waiting
        // for the result can go on.
        if (callback) callback(false);
    }, replace);
    Fill(MapHooks::ChestClick, DefaultChestClick, replace);
}

} // namespace

void MapHooks::EnsureDefaults() { Install(false); }
void MapHooks::ResetToDefaults() { Install(true); }
