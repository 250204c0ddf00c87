/*
 * Builds the daily-quest dialog, pays for finished tasks and then plays the show for each payment.
 * A collect click changes the user data and saves it within the call, then queues a Payout for a
 * single routine that works through the queue. The routine reads the rewards from its Payout and
 * grants nothing, so stopping it loses no reward. The queue and flightsRunning together decide
 * whether the routine has to be started, so they must be changed together. Opening the dialog
 * redraws bar, gifts, rows and timer from current data.
 */
#include "worldmap/daily/DailyQuestDialog.hpp"

#include "worldmap/daily/DailyQuestBtnLogic.hpp"
#include "worldmap/daily/DailyQuestManager.hpp"
#include "worldmap/daily/DailyPayoutShow.hpp"
#include "worldmap/daily/DailyQuestGiftAnimLogic.hpp"
#include "worldmap/daily/DailyQuestGiftItemLogic.hpp"
#include "worldmap/daily/DailyQuestGiftProgress.hpp"
#include "worldmap/daily/DailyQuestTaskItemLogic.hpp"
#include "worldmap/map/SelectorCntLogic.hpp"
#include "worldmap/map/SelectorsScreen.hpp"

#include "core/audio/AudioManager.hpp"
#include "core/audio/SoundIds.hpp"
#include "core/data/RealTimeTimer.hpp"
#include "core/hud/UserSkinManager.hpp"
#include "core/dialogs/CommonDialog.hpp"
#include "core/hud/AddItemCntLogic.hpp"
#include "core/hud/MoveItemManager.hpp"
#include "core/hud/MoveItemObject.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/texts/SetLocalizationText.hpp"
#include "core/ui/UiFactory.hpp"

#include "services/StatisticsManager.hpp"

#include "engine/GameClock.hpp"
#include "engine/Log.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/FadeGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/ParticleBurst.hpp"
#include "engine/ui/Text.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

using engine::Entity;
using DailyQuestDropType = MoveItemManager::DropItemType;

namespace {

constexpr float kDailyQuestDialogShowSpeed = 8.f;
constexpr float kDailyQuestDialogHideSpeed = 5.f;

} // namespace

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
    // The close button captures a Ref and checks it, so a click after the dialog is destroyed does
    // nothing.
    engine::Ref<DailyQuestDialog> self(&dlg);
    SetLocalizationText::Attach(UiFactory::Label(panel, "TitleLbl", "", 60, {780, 110}, {0, 540}).entity(),
                                "dailyQuestDialogTitleLbl");
    dlg._timerLbl = &UiFactory::Label(panel, "TimerLbl", "", 40, {400, 60}, {0, 450}).entity();

    dlg._dailyQuestGiftProgress = &DailyQuestGiftProgress::Create(panel, {0, 280});
    // Gift centres lie at x = -300, 0 and 300, which are the two ends and the middle of the
    // 600-wide bar at the same height.
    for (int i = 0; i < 3; ++i)
        dlg._giftItemLogic[static_cast<std::size_t>(i)] =
            &DailyQuestGiftItemLogic::Create(panel, i, {-300.f + 300.f * i, 280});
    // Rows step down by 210: y = 60, -150 and -360.
    for (int i = 0; i < 3; ++i)
        dlg._taskItemLogic[static_cast<std::size_t>(i)] =
            &DailyQuestTaskItemLogic::Create(panel, dlg, i, {0, 60.f - 210.f * i});
    UiFactory::MakeButton(panel, "CloseBtn", "icon_close", "", {110, 110}, {410, 560}, [self] {
        if (auto* d = self.get()) d->CloseDailyQuestDialog();
    });
    root.SetActive(false);
    return dlg;
}

DailyQuestDialog* DailyQuestDialog::OfScreen(SelectorsScreen& screen) { return screen._dailyQuestDialog.get(); }

// Changes the user data but does not call SaveUserData; the collect handler does so once, after
// the whole set is granted. Entries with an amount of zero or less are skipped, and an empty set
// does nothing.
void DailyQuestDialog::GrantDailyQuestReward(const BalanceManager::RewardMap& rewards) {
    StatisticsManager* stats = StatisticsManager::instance;
    for (const auto& item : rewards) {
        if (item.amount <= 0) continue;
        switch (static_cast<DailyQuestDropType>(item.dropItemType)) {
            case DailyQuestDropType::Coin:
                UserDataManager::ChangeCoinsCountInUserData(item.amount, "DailyQuest", "Level");
                break;
            case DailyQuestDropType::Life:
                UserDataManager::AddActiveLifeCount(item.amount);
                if (stats)
                    stats->ItemAcquiredEvent("Life", static_cast<float>(item.amount), "DailyQuest", "LifeItem", 0);
                break;
            case DailyQuestDropType::Energy:
                UserDataManager::ChangeEnergyAmount(item.amount);
                if (stats)
                    stats->ItemAcquiredEvent("Energy", static_cast<float>(item.amount), "DailyQuest", "EnergyItem", 0);
                break;
            // Drop types without a case of their own are looked up as aliens by item name. A
            // negative index means the name is unknown; the entry is logged and the rest of the
            // set is still granted.
            default: {
                const int alien = UserSkinManager::GetAlienTypeByName(item.name);
                if (alien >= 0) UserDataManager::AddAlienItemUserData(alien, item.amount, "DailyQuest");
                else engine::Log::Error("daily quest: no alien named " + item.name + "; its charges are lost");
            }
        }
    }
}

void DailyQuestDialog::OpenDailyQuestDialog() {
    // All three resets belong together. If flightsRunning kept an old 1, the next collect would
    // raise it to 2 and the start condition in CollectGiftClickHandler would fail. A dialog that
    // is already shown keeps its running show.
    if (!IsShown()) {
        // Shows cut short by an earlier closing: their gifts are paid already.
        StopRoutine(kFlightRoutine);
        pendingShows_.clear();
        flightsRunning = 0;
    }
    entity().SetActive(true);
    if (CommonDialog* cd = _commonDialog.get()) cd->ShowDialog(kDailyQuestDialogShowSpeed);
    SetCurrentStateDailyQuestDialog();
    if (StatisticsManager* stats = StatisticsManager::instance)
        stats->ProgressAnalytics_SendOpenDailyQuestDialogEvent();
}

void DailyQuestDialog::CloseDailyQuestDialog() {
    if (CommonDialog* cd = _commonDialog.get()) cd->HideDialog(false, kDailyQuestDialogHideSpeed);
    if (SelectorsScreen* screen = _link.get())
        if (SelectorCntLogic* cnt = screen->_selectorCntLogic.get()) cnt->SelectorCntMoveToLastOpenBtnObj();
    if (StatisticsManager* stats = StatisticsManager::instance)
        stats->ProgressAnalytics_SendCloseDailyQuestDialogEvent();
}

// A dialog that is being hidden does not count as shown even though its entity may still be
// active, so reopening it at that moment goes through the reset in OpenDailyQuestDialog.
bool DailyQuestDialog::IsShown() const {
    const CommonDialog* cd = _commonDialog.get();
    return entity().isActive() && cd &&
           (cd->state() == CommonDialog::DialogState::Open || cd->state() == CommonDialog::DialogState::Show);
}

void DailyQuestDialog::SetCurrentStateDailyQuestDialog() {
    SetProgressbarState();
    SetGiftState();
    SetTaskState();
    UpdateDailyQuestTimerLbl();
}

void DailyQuestDialog::SetProgressbarState() {
    if (DailyQuestGiftProgress* bar = _dailyQuestGiftProgress.get()) bar->SetProgressbarState();
}

void DailyQuestDialog::SetGiftState() {
    for (int i = 0; i < static_cast<int>(_giftItemLogic.size()); ++i)
        if (DailyQuestGiftItemLogic* g = _giftItemLogic[static_cast<std::size_t>(i)].get()) g->InitGiftItemCnt(i);
}

void DailyQuestDialog::SetTaskState() {
    // The number of gifts also sets how many rows are filled.
    for (int i = 0; i < static_cast<int>(_giftItemLogic.size()); ++i)
        if (DailyQuestTaskItemLogic* t = _taskItemLogic[static_cast<std::size_t>(i)].get()) t->InitQuestItemCnt(i);
}

void DailyQuestDialog::UpdateDailyQuestTimerLbl() {
    Entity* lbl = _timerLbl.get();
    auto* text = lbl ? lbl->GetComponent<engine::Text>() : nullptr;
    DailyQuestManager* mgr = DailyQuestManager::inst;
    RealTimeTimer* timer = mgr ? mgr->_realTimeTimer.get() : nullptr;
    if (text && timer) text->text = RealTimeTimer::FormatTimeLabel(timer->isActive ? timer->timeToFinish : 0);
}

// Pays one finished task. Nothing happens unless the challenge is active and the task is in
// NeedView; setting it to Done here is what makes a second click on the same row return an empty
// Payout. Granting and saving finish before the show is queued, so the reward does not depend on
// the animation.
DailyQuestDialog::Payout DailyQuestDialog::CollectGiftClickHandler(int taskIndex) {
    Payout payout;
    if (!UserDataManager::IsCurrentDailyChallengeActive() ||
        UserDataManager::GetDailyQuestTaskState(taskIndex) != UIState::NeedView)
        return payout;
    // Only the row's display gets Collect; the state stored below is Done.
    if (taskIndex >= 0 && taskIndex < static_cast<int>(_taskItemLogic.size()))
        if (DailyQuestTaskItemLogic* row = _taskItemLogic[static_cast<std::size_t>(taskIndex)].get())
            row->SetCorrectState(UIState::Collect);
    // The lookup takes no task index: the gift follows from the gift states, so the third row can
    // pay the first gift. It has to run before that gift is set to Done.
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
    if (payout.gift >= 0 && payout.gift < static_cast<int>(_giftItemLogic.size()))
        if (DailyQuestGiftItemLogic* g = _giftItemLogic[static_cast<std::size_t>(payout.gift)].get())
            g->SetCorrectState(UIState::Done);
    // Counts this collection until its items have landed, whereas the queue holds only the shows
    // not yet begun.
    ++flightsRunning;
    pendingShows_.push_back(payout);
    // The first collect sees queue 1 and count 1 and starts the routine. A second one during that
    // flight sees queue 1 but count 2, so it only queues and the running loop picks it up.
    // Starting again here would disturb the show in progress.
    if (pendingShows_.size() == 1 && flightsRunning == 1)
        StartRoutine(kFlightRoutine, CoroutineActivateDailyQuestGiftAnim());
    // Runs after the task is set to Done, so the button's glow reflects what is still waiting.
    if (SelectorsScreen* screen = _link.get())
        if (DailyQuestBtnLogic* btn = DailyQuestBtnLogic::OfScreen(*screen)) btn->UpdateBtnState();
    return payout;
}

// Null when the effect layer, the gift or its image is missing, which includes gift -1; the
// routine then goes on without a flight. The sprite is taken from the closed gift even if that
// picture is already hidden.
Entity* DailyQuestDialog::CreateDailyQuestGiftObj(int gift) {
    SelectorsScreen* screen = _link.get();
    Entity* layer = screen ? screen->_effectLayerTrm.get() : nullptr;
    DailyQuestGiftItemLogic* item = gift >= 0 && gift < static_cast<int>(_giftItemLogic.size())
                                        ? _giftItemLogic[static_cast<std::size_t>(gift)].get()
                                        : nullptr;
    Entity* from = item ? item->_activeGiftImg.get() : nullptr;
    auto* img = from ? from->GetComponent<engine::Image>() : nullptr;
    if (!layer || !img) return nullptr;
    MoveItemManager& mgr = screen->_moveItemManager ? *screen->_moveItemManager : MoveItemManager::Current();
    // From the gift to the middle of the screen (the effect layer fills it), growing.
    Entity& flying = mgr.CreateMoveItemObjWithSprite(img->sprite, *from, *layer, 1.f, 1.8f, *layer, 21, layer);
    auto& anim = flying.AddComponent<DailyQuestGiftAnimLogic>();
    anim._giftIconImg = flying.GetComponent<engine::Image>();
    anim.SetCurrentGiftIcon(img->sprite);
    return &flying;
}

// Placed beside the gift and not under it, because the gift is destroyed while the burst is still
// playing. The caller has to destroy the burst.
Entity* DailyQuestDialog::CreateGiftPoofPtcObj(Entity& flyObj) {
    Entity* parent = flyObj.transform().parent() ? &flyObj.transform().parent()->entity() : nullptr;
    auto& poof = Entity::Create("GiftPoofEffect", parent);
    poof.transform().SetPosition(flyObj.transform().position());
    engine::ParticleBurst::AddTo(poof,
                                 {.count = 24, .speed = 420.f, .lifetime = 0.6f, .size = 18.f, .playOnActivate = true});
    return &poof;
}

void DailyQuestDialog::FindTaskBtnClickHandler() {
    if (SelectorsScreen* screen = _link.get()) {
        // Earlier advisers are cancelled first, so the one appointed next is not cleared along
        // with them.
        screen->SelectorScreenCancelAllAdviser();
        screen->SelectorScreenAppointAdviserOnLvlBtn();
    }
    CloseDailyQuestDialog();
}

engine::Routine DailyQuestDialog::CoroutineActivateDailyQuestGiftAnim() {
    // One gift shows at a time; a quick second collect waits for the first's items to land.
    while (!pendingShows_.empty()) {
        // Copied and popped before the first wait, because clicks can add to the queue while the
        // routine is suspended.
        const Payout payout = pendingShows_.front();
        pendingShows_.pop_front();
        // Holds the gift index, not the task row, and is -1 for a payout without a gift.
        activeTaskIndex = payout.gift;
        co_await engine::WaitSeconds(0.02f);
        SelectorsScreen* screen = _link.get();
        AddItemCntLogic* add = screen ? screen->_addItemCntLogic.get() : nullptr;
        if (add) {
            add->EnabledItemSound(false);
            add->OpenAddItemDialog();
        }
        // The gift flies to the middle of the screen, rests and bursts.
        engine::Ref<Entity> flying = CreateDailyQuestGiftObj(payout.gift);
        // Already true when there is no flying gift, so the wait below is skipped. The flag is
        // shared because the arrival callback may outlive this pass of the loop.
        auto arrived = std::make_shared<bool>(flying.get() == nullptr);
        if (Entity* f = flying.get())
            if (auto* move = f->GetComponent<MoveItemObject>())
                move->InitMoveItemObject([arrived](Entity&) { *arrived = true; }, true, 1.f);
        // Gives up after about 5 s, so a flight that never reports its arrival cannot block the
        // queue.
        for (float waited = 0; !*arrived && waited < 5.f; waited += 0.05f) co_await engine::WaitSeconds(0.05f);
        co_await engine::WaitSeconds(1.f);
        Entity* poof = nullptr;
        if (Entity* f = flying.get()) poof = CreateGiftPoofPtcObj(*f);
        co_await engine::WaitSeconds(0.1f);
        // The gift stays 0.1 s into the burst, which covers its disappearance. The burst gets 1 s,
        // longer than its particles' 0.6 s lifetime.
        if (Entity* f = flying.get()) Entity::Destroy(f);
        if (poof) Entity::Destroy(poof, 1.f);
        // Fetched again because the map may have been destroyed during the waits; the pointer from
        // before them cannot be relied on.
        screen = _link.get();
        if (!screen) co_return;
        std::vector<DailyPayoutShow::Item> items;
        for (const auto& item : payout.rewards)
            items.push_back({static_cast<DailyQuestDropType>(item.dropItemType), item.amount});
        co_await DailyPayoutShow::RunAndWait(*screen, std::move(items));
        // Lowered only after the items have landed or timed out, so a collect made during the
        // payout still finds the routine busy.
        flightsRunning = std::max(0, flightsRunning - 1);
    }
    // Closes by itself once no gift is waiting and no flight is left. IsShown keeps it from
    // closing a second time when the player has already done so.
    if (flightsRunning == 0 && UserDataManager::GetDailyQuestLastNeedViewGiftIndex() == -1 && IsShown())
        CloseDailyQuestDialog();
}
