/*
 * Shows a level's three stars from their saved states and animates those newly won.
 * UpdateStarPanel marks a new star as shown in the save, reports it to the daily quest and starts
 * a routine for it. After a delay the routine swaps the pictures and sends the star to the map's
 * counter. `pendingStarEffects` tracks routines still waiting, so OnDestroy can settle them with
 * the counter.
 */
#include "worldmap/map/LevelBtnStarPanelLogic.hpp"

#include "core/audio/SoundIds.hpp"
#include "worldmap/daily/DailyQuestManager.hpp"
#include "worldmap/map/MapNames.hpp"
#include "worldmap/map/SelectorStarPanelLogic.hpp"
#include "worldmap/map/SelectorsScreen.hpp"

#include "core/audio/AudioManager.hpp"
#include "core/startup/ScreenNames.hpp"
#include "core/save/UserDataManager.hpp"

namespace {

SelectorsScreen* Screen() { return Utils::GetSelectorScreenObj<SelectorsScreen>().second; }

void Show(const engine::Ref<engine::Entity>& o, bool on) {
    if (auto* obj = o.get()) obj->SetActive(on);
}

} // namespace

void LevelBtnStarPanelLogic::UpdateStarPanel(int lvlIndex, Utils::LevelState levelState) {
    starAddEffectCount = 0;
    for (int i = 0; i < 3; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (levelState == Utils::LevelState::Lock) {
            Show(lvlBtnUpStar[k], false);
            Show(lvlBtnEmptyStar[k], false);
            continue;
        }
        switch (UserDataManager::GetLevelStarState(lvlIndex, i)) {
            case Utils::StarState::CollectOnSelector:
                Show(lvlBtnUpStar[k], true);
                Show(lvlBtnEmptyStar[k], false);
                break;
            case Utils::StarState::CollectOnComplete:
                // Saved as shown at once, so the fly-in plays once however the visit ends.
                Show(lvlBtnEmptyStar[k], true);
                UserDataManager::SetLevelStarState(lvlIndex, i, Utils::StarState::CollectOnSelector);
                if (SelectorsScreen* screen = Screen())
                    screen->DailyQuestCompleteGoal(DailyQuestManagerEnums::TaskType::CollectStar, 1, lvlIndex);
                else DailyQuestManager::ReportGoal(DailyQuestManagerEnums::TaskType::CollectStar, 1, lvlIndex);
                StartRoutine(MapNames::kStartEffectAddStar, CoroutineStartEffectAddStar(i));
                ++starAddEffectCount;
                break;
            case Utils::StarState::NotCollect:
                Show(lvlBtnUpStar[k], false);
                Show(lvlBtnEmptyStar[k], true);
                break;
            // Neither picture is touched in this state.
            case Utils::StarState::CollectInLevel: break;
        }
    }
}

engine::Routine LevelBtnStarPanelLogic::CoroutineStartEffectAddStar(int j) {
    // With the default delays a count of 0, 1 or 2 gives 0.6, 0.8 or 1.0 seconds.
    const float delay = delayStarAddEffect + delayStartNextStarEffect * static_cast<float>(starAddEffectCount);
    ++pendingStarEffects;
    if (auto* screen = Screen()) {
        // The unlock effect of a level button waits this long before it begins. Each new star
        // overwrites the value.
        screen->delayAddNewStar = delay;
        if (auto* counter = screen->_selectorStarPanelLogic.get(); counter && counter->isInitForAdded)
            counter->RegisterNewStarFlight();
    }
    co_await engine::WaitSeconds(delay);

    const auto k = static_cast<std::size_t>(j);
    Show(lvlBtnUpStar[k], true);
    Show(lvlBtnEmptyStar[k], false);
    AudioManager::PlaySound(SoundIds::kSelectorCollectStarSound);
    // Lowered before the star is handed on, so OnDestroy does not report the same star a second
    // time.
    --pendingStarEffects;
    auto* screen = Screen();
    // With no star picture to fly from, the counter is updated directly instead.
    if (screen && lvlBtnUpStar[k]) screen->StartFlyStarOnPanel(*lvlBtnUpStar[k]);
    else if (screen && screen->_selectorStarPanelLogic) screen->_selectorStarPanelLogic->UpdateAddedStarCount();
}

void LevelBtnStarPanelLogic::OnDestroy() {
    // The stars are in the balance already; the counter must not wait for them for ever.
    auto* screen = Screen();
    auto* counter = screen ? screen->_selectorStarPanelLogic.get() : nullptr;
    // One update goes out per waiting star; the count still runs down to zero when there is no
    // counter.
    for (; pendingStarEffects > 0; --pendingStarEffects)
        if (counter) counter->UpdateAddedStarCount();
}
