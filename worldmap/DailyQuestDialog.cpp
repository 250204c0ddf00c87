/*
 * Builds the daily-quest dialog, draws it from the save and pays out reached tasks. Opening reads
 * the bar, gifts and rows from UserDataManager, so the widgets hold no quest state of their own. A
 * collect click writes the reward and the new states to the save first, then queues the payout for
 * display. One routine shows the queued payouts in turn, so a show that is cut short costs the
 * player nothing. When the last flight has landed and no gift waits, the dialog closes itself.
 */
#include "worldmap/DailyQuestDialog.hpp"

#include "worldmap/DailyQuestBtnLogic.hpp"
#include "worldmap/DailyQuestManager.hpp"
#include "worldmap/DailyPayoutShow.hpp"
#include "worldmap/SelectorCntLogic.hpp"
#include "worldmap/SelectorsScreen.hpp"

#include "core/audio/AudioManager.hpp"
#include "core/audio/SoundIds.hpp"
#include "core/data/RealTimeTimer.hpp"
#include "core/hud/UserSkinManager.hpp"
#include "core/dialogs/CommonDialog.hpp"
#include "core/hud/AddItemCntLogic.hpp"
#include "core/hud/MoveItemManager.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/texts/SetLocalizationText.hpp"
#include "core/ui/UiFactory.hpp"

#include "services/StatisticsManager.hpp"

#include "engine/GameClock.hpp"
#include "engine/Log.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/FadeGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

#include <algorithm>
#include <cmath>

using engine::Entity;
using DropType = MoveItemManager::DropItemType;

namespace {

constexpr float kDailyQuestDialogShowSpeed = 8.f;
constexpr float kDailyQuestDialogHideSpeed = 5.f;

// Accepts an empty reference and leaves an object alone that is already in the wanted state, so
// redrawing a row does not switch its parts again.
void DailyQuestDialogShow(const engine::Ref<Entity>& obj, bool show) {
    if (Entity* o = obj.get(); o && o->isActive() != show) o->SetActive(show);
}

// The first argument is the text key and the rest are its values, as in the count label's key,
// progress and goal.
void DailyQuestDialogText(const engine::Ref<Entity>& obj, const std::vector<std::string>& args) {
    if (Entity* o = obj.get())
        if (auto* loc = o->GetComponent<SetLocalizationText>()) loc->SetNewLocalizationText(args);
}

} // namespace

// Builds the whole tree once and leaves it inactive. The parts are kept as references that are
// checked before use, as are the dialog's frame and the screen.
DailyQuestDialog& DailyQuestDialog::Create(Entity& parent, SelectorsScreen& screen) {
    auto& root = UiFactory::Stretch(parent, "DailyQuestDialog");
    CommonDialog::MakeDialogLayer(root);
    root.AddComponent<engine::FadeGroup>();
    auto& common = root.AddComponent<CommonDialog>();
    UiFactory::Backdrop(root, "Backdrop");
    auto& panel = UiFactory::Picture(root, "Panel", "dialog_panel", {940, 1240}).entity();
    auto& dlg = root.AddComponent<DailyQuestDialog>();
    dlg._commonDialog = &common;
    dlg._link = &screen;
    // The button callbacks capture this reference instead of the component itself, so a click that
    // arrives after the dialog is gone finds null and does nothing.
    engine::Ref<DailyQuestDialog> self(&dlg);
    SetLocalizationText::Attach(UiFactory::Label(panel, "TitleLbl", "", 60, {780, 110}, {0, 540}).entity(),
                                "dailyQuestDialogTitleLbl");
    dlg._timerLbl = &UiFactory::Label(panel, "TimerLbl", "", 40, {400, 60}, {0, 450}).entity();

    auto& bar = UiFactory::Picture(panel, "GiftProgressBack", "progress_back", {600, 30}, {0, 280});
    auto& fill = UiFactory::Picture(bar.entity(), "GiftProgressFill", "progress_fill", {600, 30});
    fill.filled = true;
    fill.fillAmount = 0.f;
    dlg._progressbarFillObj = &fill.entity();
    // The gifts sit at x = -300, 0 and 300: the two ends and the middle of the 600-wide bar,
    // matching the fills 0, 0.5 and 1 that FillOf gives for one, two and three tasks.
    for (int i = 0; i < 3; ++i) {
        auto& gift = engine::Entity::Create("GiftItem" + std::to_string(i), &panel);
        gift.transform().localPosition = {-300.f + 300.f * i, 280, 0};
        auto& effect = UiFactory::Picture(gift, "GiftEffect", "gift_glow", {190, 190});
        // The glow is larger than the gift box, so it must not catch taps meant for what lies
        // around or beneath it.
        effect.raycastTarget = false;
        auto& closed = UiFactory::Picture(gift, "GiftClosed", "gift_box", {130, 130});
        auto& opened = UiFactory::Picture(gift, "GiftOpened", "gift_box_empty", {130, 130});
        dlg._giftItems[static_cast<std::size_t>(i)] = {&closed.entity(), &opened.entity(), &effect.entity()};
    }
    // Rows are centred at y = 60, -150 and -360; the step of 210 leaves a gap of 30 between rows
    // 180 high.
    for (int i = 0; i < 3; ++i) {
        auto& row =
            UiFactory::Picture(panel, "TaskItem" + std::to_string(i), "panel_row", {860, 180}, {0, 60.f - 210.f * i});
        TaskRow& r = dlg._taskItems[static_cast<std::size_t>(i)];
        r.root = &row.entity();
        r.activeLbl = &UiFactory::Label(row.entity(), "ActiveTaskLbl", "", 38, {480, 80}, {-120, 30}).entity();
        r.doneLbl = &UiFactory::Label(row.entity(), "DoneTaskLbl", "", 38, {480, 80}, {-120, 30}).entity();
        r.countLbl = &UiFactory::Label(row.entity(), "CountLbl", "", 36, {300, 60}, {-120, -45}).entity();
        // These keys go by row and are placeholders: ApplyTaskLook replaces them with the key of
        // the task type the save gives for the row.
        SetLocalizationText::Attach(*r.activeLbl, stringId[static_cast<std::size_t>(i)]);
        SetLocalizationText::Attach(*r.doneLbl, stringId[static_cast<std::size_t>(i)]);
        // Filled with the progress when the dialog opens; no key of its own to reset it to.
        SetLocalizationText::Attach(*r.countLbl, "");
        // The check mark and the two buttons below share one place at x = 300; ApplyTaskLook shows
        // at most one of them for a given state.
        r.checkMark = &UiFactory::Picture(row.entity(), "CheckImg", "icon_check", {90, 90}, {300, 0}).entity();
        r.findBtn = &UiFactory::LocalizedButton(row.entity(), "FindBtn", "btn_blue", "dailyQuestFindBtnLbl", {220, 100},
                                                {300, 0},
                                                [self] {
                                                    if (auto* d = self.get()) d->FindTaskBtnClickHandler();
                                                })
                         .entity();
        // The row index is captured by value, so the button keeps its own row after the loop has
        // moved on.
        r.collectBtn = &UiFactory::LocalizedButton(row.entity(), "CollectBtn", "btn_green", "dailyQuestCollectBtnLbl",
                                                   {220, 100}, {300, 0},
                                                   [self, i] {
                                                       if (auto* d = self.get()) d->CollectGiftClickHandler(i);
                                                   })
                            .entity();
    }
    UiFactory::MakeButton(panel, "CloseBtn", "icon_close", "", {110, 110}, {410, 560}, [self] {
        if (auto* d = self.get()) d->CloseDailyQuestDialog();
    });
    root.SetActive(false);
    return dlg;
}

DailyQuestDialog* DailyQuestDialog::OfScreen(SelectorsScreen& screen) { return screen._dailyQuestDialog.get(); }

// Three gifts split the bar into two halves, so the first task only reaches the gift at the start.
// Expects at most three tasks, as nothing caps the result.
float DailyQuestDialog::FillOf(int taskCount) { return taskCount <= 0 ? 0.f : (taskCount - 1) * 0.5f; }

// Changes the user data without calling SaveUserData; CollectGiftClickHandler does that once the
// states are written too. Statistics are optional, so a missing manager does not hold back a
// reward.
void DailyQuestDialog::GrantDailyQuestReward(const BalanceManager::RewardMap& rewards) {
    StatisticsManager* stats = StatisticsManager::instance;
    for (const auto& item : rewards) {
        // Empty or negative entries are skipped, so a reward set can neither take anything away
        // nor report an empty acquisition.
        if (item.amount <= 0) continue;
        switch (static_cast<DropType>(item.dropItemType)) {
            case DropType::Coin: UserDataManager::ChangeCoinsCountInUserData(item.amount, "DailyQuest", "Level"); break;
            case DropType::Life:
                UserDataManager::AddActiveLifeCount(item.amount);
                if (stats)
                    stats->ItemAcquiredEvent("Life", static_cast<float>(item.amount), "DailyQuest", "LifeItem", 0);
                break;
            case DropType::Energy:
                UserDataManager::ChangeEnergyAmount(item.amount);
                if (stats)
                    stats->ItemAcquiredEvent("Energy", static_cast<float>(item.amount), "DailyQuest", "EnergyItem", 0);
                break;
            // Any other drop type is taken for an alien and found by its name; a negative result
            // means the name is unknown, and the remaining rewards are still granted.
            default: {
                const int alien = UserSkinManager::GetAlienTypeByName(item.name);
                if (alien >= 0) UserDataManager::AddAlienItemUserData(alien, item.amount, "DailyQuest");
                else engine::Log::Error("daily quest: no alien named " + item.name + "; its charges are lost");
            }
        }
    }
}

void DailyQuestDialog::Update() {
    if (!isDynamicChange) return;
    Entity* obj = _progressbarFillObj.get();
    auto* img = obj ? obj->GetComponent<engine::Image>() : nullptr;
    // Without the bar's image there is nothing to animate, so the flag is cleared and later frames
    // return at once.
    if (!img) {
        isDynamicChange = false;
        return;
    }
    float f = img->fillAmount;
    // Covers a share of the remaining distance: from 0 towards 0.5 with dt 0.1 the share is 0.2
    // and f becomes 0.1. The cap of 1 keeps a frame longer than half a second from overshooting.
    f = f + (needFillAmount - f) * std::min(1.f, 2.f * engine::GameClock::dt);
    // Steps that shrink with the distance would creep up on the target for a long time, so the
    // last 0.05 is jumped and the animation ends.
    if (std::fabs(needFillAmount - f) < 0.05f) {
        f = needFillAmount;
        isDynamicChange = false;
    }
    img->fillAmount = curFillAmount = f;
}

void DailyQuestDialog::OpenDailyQuestDialog() {
    // Tested before ShowDialog, while the state still tells a fresh opening from a repeated call.
    // A repeated call must not stop flights that are on screen.
    if (!IsShown()) {
        // Shows cut short by an earlier closing: their gifts are paid already.
        StopRoutine(kFlightRoutine);
        pendingShows_.clear();
        flightsRunning = 0;
    }
    entity().SetActive(true);
    if (CommonDialog* cd = _commonDialog.get()) cd->ShowDialog(kDailyQuestDialogShowSpeed);
    // Read from the save at each opening, because tasks can progress while the dialog is closed.
    SetCurrentStateDeilyQuestDialog();
    if (StatisticsManager* stats = StatisticsManager::instance)
        stats->ProgressAnalytics_SendOpenDailyQuestDialogEvent();
}

void DailyQuestDialog::CloseDailyQuestDialog() {
    // Queued shows are not stopped here; the next opening clears whatever is left of them.
    if (CommonDialog* cd = _commonDialog.get()) cd->HideDialog(false, kDailyQuestDialogHideSpeed);
    if (SelectorsScreen* screen = _link.get())
        if (SelectorCntLogic* cnt = screen->_selectorCntLogic.get()) cnt->SelectorCntMoveToLastOpenBtnObj();
    if (StatisticsManager* stats = StatisticsManager::instance)
        stats->ProgressAnalytics_SendCloseDailyQuestDialogEvent();
}

// A dialog that is fading out no longer counts as shown, although its entity may still be active.
// Opening again then resets the shows, and the flight routine does not close it a second time.
bool DailyQuestDialog::IsShown() const {
    const CommonDialog* cd = _commonDialog.get();
    return entity().isActive() && cd &&
           (cd->state == CommonDialog::DialogState::Open || cd->state == CommonDialog::DialogState::Show);
}

void DailyQuestDialog::SetCurrentStateDeilyQuestDialog() {
    SetProgressbarState();
    SetGiftState();
    SetTaskState();
    UpdateDailyQuestTimerLbl();
}

void DailyQuestDialog::SetProgressbarState() {
    const auto [done, needView] = UserDataManager::GetDailyQuestTaskCompleteCount();
    // The bar starts at the tasks already done and Update runs it on to include those waiting to
    // be collected. With one done and one waiting it goes from 0 to 0.5; with none done and one
    // waiting both ends are 0 and nothing moves.
    curFillAmount = FillOf(done);
    if (Entity* obj = _progressbarFillObj.get())
        if (auto* img = obj->GetComponent<engine::Image>()) img->fillAmount = curFillAmount;
    needFillAmount = FillOf(done + needView);
    isDynamicChange = needFillAmount != curFillAmount;
}

void DailyQuestDialog::SetGiftState() {
    for (int i = 0; i < static_cast<int>(_giftItems.size()); ++i)
        ApplyGiftLook(i, UserDataManager::GetDailyQuestGiftState(i));
}

// The loop takes its bound from the gift array, which works because rows and gifts are both three;
// the two sizes must stay equal.
void DailyQuestDialog::SetTaskState() {
    for (int i = 0; i < static_cast<int>(_giftItems.size()); ++i)
        ApplyTaskLook(i, UserDataManager::GetDailyQuestTaskState(i));
}

void DailyQuestDialog::UpdateDailyQuestTimerLbl() {
    Entity* lbl = _timerLbl.get();
    auto* text = lbl ? lbl->GetComponent<engine::Text>() : nullptr;
    DailyQuestManager* mgr = DailyQuestManager::inst;
    RealTimeTimer* timer = mgr ? mgr->_realTimeTimer.get() : nullptr;
    // An inactive timer is written as zero time left. Without a manager or timer the label keeps
    // its old text. Update does not touch it, so the label changes when this method is called.
    if (text && timer) text->text = RealTimeTimer::FormatTimeLabel(timer->isActive ? timer->timeToFinish : 0);
}

void DailyQuestDialog::ApplyTaskLook(int index, UIState state) {
    TaskRow& r = _taskItems[static_cast<std::size_t>(index)];
    const auto [type, value, goal] = UserDataManager::GetDailyQuestTaskData(index);
    // The clamp keeps an odd type value from indexing outside the three keys: a type of 5 would
    // show the third description.
    const std::string& key = stringId[static_cast<std::size_t>(std::clamp(static_cast<int>(type), 0, 2))];
    DailyQuestDialogText(r.activeLbl, {key});
    DailyQuestDialogText(r.doneLbl, {key});
    const bool open = state == UIState::Available;
    const bool reached = state == UIState::NeedView;
    DailyQuestDialogShow(r.findBtn, open);
    DailyQuestDialogShow(r.collectBtn, reached);
    DailyQuestDialogShow(r.checkMark, state == UIState::Collect || state == UIState::Done);
    DailyQuestDialogShow(r.activeLbl, state != UIState::Done);
    DailyQuestDialogShow(r.doneLbl, state == UIState::Done || state == UIState::Collect);
    // Each look has its own count text; the last key serves both Collect and Done.
    const std::string countKey = open      ? "selectorNeedCount"
                                 : reached ? "selectorNeedCountDone"
                                           : "selectorNeedCountCollect";
    DailyQuestDialogText(r.countLbl, {countKey, std::to_string(value), std::to_string(goal)});
    // Tied to drawing the row, so it also plays when the dialog opens with a task that was reached
    // earlier and not yet collected.
    if (reached) AudioManager::PlaySound(SoundIds::kStartSpentSound);
}

void DailyQuestDialog::ApplyGiftLook(int index, UIState state) {
    GiftItem& g = _giftItems[static_cast<std::size_t>(index)];
    switch (state) {
        case UIState::Available:
            DailyQuestDialogShow(g.effect, false);
            DailyQuestDialogShow(g.closedImg, true);
            DailyQuestDialogShow(g.openedImg, false);
            break;
        case UIState::NeedView: DailyQuestDialogShow(g.effect, true); break;
        case UIState::Done:
            DailyQuestDialogShow(g.effect, false);
            DailyQuestDialogShow(g.closedImg, false);
            DailyQuestDialogShow(g.openedImg, true);
            break;
        case UIState::Collect: break;
    }
}

// Pays for one reached task. The order matters: check the state, pick the gift and its rewards,
// mark both as done, grant, save, and after that start the show.
DailyQuestDialog::Payout DailyQuestDialog::CollectGiftClickHandler(int taskIndex) {
    Payout payout;
    // Refuses a quest that is no longer active and a row that is not waiting for collection. A
    // second click on the same row ends here too, because the first has set it to Done.
    if (!UserDataManager::IsCurrentDailyChalengeActive() ||
        UserDataManager::GetDailyQuestTaskState(taskIndex) != UIState::NeedView)
        return payout;
    // Takes the collect button away at once. The bounds are checked here because the row array is
    // indexed directly.
    if (taskIndex >= 0 && taskIndex < static_cast<int>(_taskItems.size())) ApplyTaskLook(taskIndex, UIState::Collect);
    // The gift comes from the save and not from the row's index, so the order in which rows are
    // collected does not tie a row to a gift. A result of -1 leaves the rewards empty, and the
    // grant below does nothing.
    payout.gift = UserDataManager::GetDailyQuestLastNeedViewGiftIndex();
    // The reward is resolved and written with the states: a quick second collect or a midnight
    // during the flight cannot change or lose what this click earned.
    if (payout.gift >= 0) payout.rewards = BalanceManager::GetActiveDailyQuestReward(payout.gift);
    UserDataManager::SetDailyQuestTaskState(taskIndex, UIState::Done);
    if (payout.gift >= 0) UserDataManager::SetDailyQuestGiftState(payout.gift, UIState::Done);
    GrantDailyQuestReward(payout.rewards);
    UserDataManager::SaveUserData();
    if (StatisticsManager* stats = StatisticsManager::instance)
        stats->ProgressAnalytics_SendCollectDailyQuestCollectGiftEvent();
    if (payout.gift >= 0) ApplyGiftLook(payout.gift, UIState::Done);
    ++flightsRunning;
    pendingShows_.push_back(payout);
    // The count includes the payout on show, which has already left the queue. On a first click
    // both are 1 and the routine starts; on a click during a flight the queue is 1 but the count
    // is 2, so the running loop picks it up and is not restarted.
    if (pendingShows_.size() == 1 && flightsRunning == 1)
        StartRoutine(kFlightRoutine, CoroutineActivateDailyQuestGiftAnim());
    if (SelectorsScreen* screen = _link.get())
        if (DailyQuestBtnLogic* btn = DailyQuestBtnLogic::OfScreen(*screen)) btn->UpdateBtnState();
    return payout;
}

void DailyQuestDialog::FindTaskBtnClickHandler() {
    if (SelectorsScreen* screen = _link.get()) {
        // The old advisers go before the new one is appointed; in the reverse order the new one
        // would be cancelled as well.
        screen->SelectorScreenCancelAllAdviser();
        screen->SelectorScreenAppointAdviserOnLvlBtn();
    }
    CloseDailyQuestDialog();
}

engine::Routine DailyQuestDialog::CoroutineActivateDailyQuestGiftAnim() {
    // One gift shows at a time; a quick second collect waits for the first's items to land.
    while (!pendingShows_.empty()) {
        // Copied out before the pop, since the payout is needed across the waits below and new
        // clicks may change the queue meanwhile.
        const Payout payout = pendingShows_.front();
        pendingShows_.pop_front();
        // Holds the gift's index, not the task's, and is -1 when the collection had no gift.
        activeTaskIndex = payout.gift;
        co_await engine::WaitSeconds(0.02f);
        SelectorsScreen* screen = _link.get();
        AddItemCntLogic* add = screen ? screen->_addItemCntLogic.get() : nullptr;
        if (add) {
            // Set before the popup opens, so that its opening already runs with the item sound
            // off.
            add->EnabledItemSound(false);
            add->OpenAddItemDialog();
        }
        // The gift's flight to the middle and its burst.
        co_await engine::WaitSeconds(1.1f);
        // The screen may have gone during the wait, so the pointer from before it is not reused.
        // Ending here loses only the show, as the reward is already saved.
        screen = _link.get();
        if (!screen) co_return;
        std::vector<DailyPayoutShow::Item> items;
        for (const auto& item : payout.rewards)
            items.push_back({static_cast<DropType>(item.dropItemType), item.amount});
        co_await DailyPayoutShow::RunAndWait(*screen, std::move(items));
        // Lowered after the items have landed, so clicks during the flight still see the routine
        // as busy.
        flightsRunning = std::max(0, flightsRunning - 1);
    }
    // Closes on its own when no flight is left and no gift waits. The IsShown test keeps a dialog
    // the player has already closed from sending a second close event.
    if (flightsRunning == 0 && UserDataManager::GetDailyQuestLastNeedViewGiftIndex() == -1 && IsShown())
        CloseDailyQuestDialog();
}
