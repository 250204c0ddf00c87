/*
 * Builds one row of the quest dialog and redraws it from the saved task. Create lays out the
 * labels and buttons once; InitQuestItemCnt then binds the row to a task, and SetCorrectState
 * switches its parts to match a state. Progress numbers are read from UserDataManager on each
 * redraw and not kept in the row. Taps are passed on to the dialog, which does the actual work.
 */
#include "worldmap/daily/DailyQuestTaskItemLogic.hpp"

#include "worldmap/daily/DailyQuestDialog.hpp"

#include "core/audio/AudioManager.hpp"
#include "core/audio/SoundIds.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/texts/SetLocalizationText.hpp"
#include "core/ui/UiFactory.hpp"

#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

#include <algorithm>

namespace {

void DailyQuestTaskShow(const engine::Ref<engine::Entity>& obj, bool show) {
    if (engine::Entity* o = obj.get(); o && o->isActive() != show) o->SetActive(show);
}

// Writes through the SetLocalizationText component, so a label without one keeps its text. Callers
// pass the key first, then the values for it.
void DailyQuestTaskText(const engine::Ref<engine::Entity>& obj, const std::vector<std::string>& args) {
    if (engine::Entity* o = obj.get())
        if (auto* loc = o->GetComponent<SetLocalizationText>()) loc->SetNewLocalizationText(args);
}

} // namespace

DailyQuestTaskItemLogic& DailyQuestTaskItemLogic::Create(engine::Entity& parent, DailyQuestDialog& dialog, int index,
                                                         engine::Vec2 pos) {
    auto& row = UiFactory::Picture(parent, "TaskItem" + std::to_string(index), "panel_row", {860, 180}, pos).entity();
    auto& r = row.AddComponent<DailyQuestTaskItemLogic>();
    r._dailyQuestDialog = &dialog;
    r.itemIndex = index;
    // Task texts run longer in some languages: they shrink to their line rather than wrap out of it.
    auto& activeLbl = UiFactory::Label(row, "ActiveTaskLbl", "", 38, {480, 80}, {-120, 30});
    auto& doneLbl = UiFactory::Label(row, "DoneTaskLbl", "", 38, {480, 80}, {-120, 30});
    activeLbl.bestFit = doneLbl.bestFit = true;
    r._activeTaskLbl = &activeLbl.entity();
    r._doneTaskLbl = &doneLbl.entity();
    r._countLbl = &UiFactory::Label(row, "CountLbl", "", 36, {300, 60}, {-120, -45}).entity();
    // Just a starting text picked by row position; SetCorrectState replaces it with the key of the
    // task's real type.
    const std::string& key = stringId[static_cast<std::size_t>(std::clamp(index, 0, 2))];
    SetLocalizationText::Attach(*r._activeTaskLbl, key);
    SetLocalizationText::Attach(*r._doneTaskLbl, key);
    // Filled with the progress when the dialog opens; no key of its own to reset it to.
    SetLocalizationText::Attach(*r._countLbl, "");
    r._checkImgObj = &UiFactory::Picture(row, "CheckImg", "icon_check", {90, 90}, {300, 0}).entity();
    // The click handlers hold this Ref and test it, so they don't rely on the row still being
    // there.
    engine::Ref<DailyQuestTaskItemLogic> self(&r);
    r._findBtnObj =
        &UiFactory::LocalizedButton(row, "FindBtn", "btn_blue", "dailyQuestFindBtnLbl", {220, 100}, {300, 0}, [self] {
             if (auto* t = self.get()) t->FindTaskBtnClickHandler();
         }).entity();
    r._collectBtnObj =
        &UiFactory::LocalizedButton(row, "CollectBtn", "btn_green", "dailyQuestCollectBtnLbl", {220, 100}, {300, 0},
                                    [self] {
                                        if (auto* t = self.get()) t->CollectGiftClickHandler();
                                    })
             .entity();
    return r;
}

void DailyQuestTaskItemLogic::InitQuestItemCnt(int curItemIndex) {
    // Set before SetCorrectState, which looks up the task by itemIndex.
    itemIndex = curItemIndex;
    taskType = std::get<0>(UserDataManager::GetDailyQuestTaskData(curItemIndex));
    SetCorrectState(UserDataManager::GetDailyQuestTaskState(curItemIndex));
}

// The state comes from the caller, while type, value and goal are read from the save, so saved
// progress has to be up to date before this call.
void DailyQuestTaskItemLogic::SetCorrectState(UIState state) {
    taskState = state;
    const auto [type, value, goal] = UserDataManager::GetDailyQuestTaskData(itemIndex);
    taskType = type;
    // The type's number picks the key; the clamp keeps an unexpected type inside the three
    // entries.
    const std::string& key = stringId[static_cast<std::size_t>(std::clamp(static_cast<int>(type), 0, 2))];
    DailyQuestTaskText(_activeTaskLbl, {key});
    DailyQuestTaskText(_doneTaskLbl, {key});
    const bool open = state == UIState::Available;
    const bool reached = state == UIState::NeedView;
    // Find button, collect button and check mark share one spot on the row: Available shows the
    // first, NeedView the second, Collect and Done the third.
    DailyQuestTaskShow(_findBtnObj, open);
    // Gone once tapped: a collected row offers nothing more.
    DailyQuestTaskShow(_collectBtnObj, reached);
    DailyQuestTaskShow(_checkImgObj, state == UIState::Collect || state == UIState::Done);
    DailyQuestTaskShow(_activeTaskLbl, state != UIState::Done);
    DailyQuestTaskShow(_doneTaskLbl, state == UIState::Done || state == UIState::Collect);
    const std::string countKey = open      ? "selectorNeedCount"
                                 : reached ? "selectorNeedCountDone"
                                           : "selectorNeedCountCollect";
    // An open task at 2 of 3 sends selectorNeedCount, 2 and 3.
    DailyQuestTaskText(_countLbl, {countKey, std::to_string(value), std::to_string(goal)});
    // Plays on each redraw of a reached row, since the earlier state isn't compared.
    if (reached) AudioManager::PlaySound(SoundIds::kStartSpentSound);
}

void DailyQuestTaskItemLogic::CollectGiftClickHandler() {
    if (DailyQuestDialog* d = _dailyQuestDialog.get()) d->CollectGiftClickHandler(itemIndex);
}

void DailyQuestTaskItemLogic::FindTaskBtnClickHandler() {
    if (DailyQuestDialog* d = _dailyQuestDialog.get()) d->FindTaskBtnClickHandler();
}
