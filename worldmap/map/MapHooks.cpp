#include "worldmap/map/MapHooks.hpp"

#include "core/startup/FadeManager.hpp"
#include "core/startup/ScreenNames.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/data/Utils.hpp"
#include "worldmap/chests/ChestRewardLogic.hpp"
#include "worldmap/diary/DiaryDialog.hpp"
#include "worldmap/map/SelBtnObj.hpp"
#include "worldmap/map/SelectorsScreen.hpp"

#include "engine/Log.hpp"

#include <string>

namespace {

void DefaultLevelStart(int passthroughIndex, bool /*isRestartLevel*/) {
    // Until the level-start dialog exists the tap goes straight into the level; the energy
    // rule is the dialog's Play button's: spend one when there is one, none when unlimited.
    if (!UserDataManager::IsUnlimEnergyModeActivate() && UserDataManager::CheckAvailableNeedEnergyAmount(1))
        UserDataManager::ChangeEnergyAmount(-1);
    engine::Log::Info("map: starting " + Utils::GetLevelNameByIndex(passthroughIndex));
    FadeManager::FadeToScene(ScreenNames::kGameScene);
}

bool DefaultStageComplete(int stage) { return UserDataManager::IsTutorialStageComplete(stage); }

void DefaultChestClick(SelBtnObj& slot) {
    if (auto* chest = slot._chestRewardLogic.get()) chest->ChestRewardBtnClickHandler();
    else engine::Log::Warning("map: chest slot " + std::to_string(slot._buttonIndex) + " has no chest to tap");
}

template <class F, class D>
void Fill(F& hook, D&& stand_in, bool replace) {
    // An empty std::function tests false, which is how a hook without an owner is recognised.
    if (replace || !hook) hook = std::forward<D>(stand_in);
}

// `levelFileExists`, `openActiveChestHook` and `createDropItemHook` are left out on purpose: for
// them, being empty is what selects the map's own behaviour.
void Install(bool replace) {
    Fill(MapHooks::Get().levelStartDialogHook, DefaultLevelStart, replace);
    Fill(MapHooks::Get().isTutorialStageComplete, DefaultStageComplete, replace);
    Fill(
        MapHooks::Get().openSpecialOfferDialogInQueue,
        [](OfferType offer) {
            engine::Log::Info("map: offer " + OfferTypeEnums::OfferTypeNames.Name(offer) + " is due");
        },
        replace);
    Fill(
        MapHooks::Get().showEnergyNeedDialog, [](bool) { engine::Log::Info("map: buy-energy dialog requested"); },
        replace);
    // Does nothing, yet it has to be set, because calling an empty std::function throws.
    Fill(
        MapHooks::Get().showRequestNotification, [] {}, replace);
    Fill(
        MapHooks::Get().dailyQuestCompletedLevels, [] { return std::vector<int>{}; }, replace);
    Fill(
        MapHooks::Get().clearDailyQuestCompletedLevels, [] {}, replace);
    Fill(
        MapHooks::Get().startNewDailyChallenge, [] { engine::Log::Info("map: new daily challenge requested"); },
        replace);
    Fill(
        MapHooks::Get().startNewDailyReward, [] { engine::Log::Info("map: new daily reward requested"); }, replace);
    Fill(
        MapHooks::Get().dailyQuestCompleteGoal, [](DailyQuestManagerEnums::TaskType, int, int) {}, replace);
    Fill(
        MapHooks::Get().openDailyQuestDialog, [] { engine::Log::Info("map: daily-quest dialog requested"); }, replace);
    Fill(
        MapHooks::Get().openDailyRewardDialog, [] { engine::Log::Info("map: daily-reward dialog requested"); },
        replace);
    Fill(
        MapHooks::Get().openDiaryDialog,
        [] {
            auto* screen = Utils::GetSelectorScreenObj<SelectorsScreen>().second;
            if (auto* diary = screen ? screen->_diaryDialog.get() : nullptr) diary->OpenDiaryDialog();
            else engine::Log::Warning("map: no diary on this map");
        },
        replace);
    Fill(
        MapHooks::Get().openBankDialog,
        [](std::function<void(bool)> callback, bool) {
            engine::Log::Info("map: bank requested");
            // Answers false at once, the same result as closing the bank without a purchase, so a
            // caller waiting for the callback is not left hanging.
            if (callback) callback(false);
        },
        replace);
    Fill(MapHooks::Get().chestClick, DefaultChestClick, replace);
}

} // namespace

MapHooks& MapHooks::Get() {
    // Built on the first call and shared from then on, so a hook can be set before any map scene
    // exists.
    static MapHooks hooks;
    return hooks;
}

void MapHooks::EnsureDefaults() { Install(false); }

void MapHooks::ResetToDefaults() {
    // Assigning a fresh object also empties the hooks that Install does not fill.
    Get() = MapHooks{};
    Install(true);
}
