/*
 * Runs the daily reward panel: a watched ad or a free spin draws one of the open row items, and a
 * tap on collect pays it together with the next guaranteed step. UserDataManager holds the
 * progress: the random index names the drawn item, the guaranteed index counts the collections
 * made, and a drawn item in NeedCollect is a win waiting to be collected. Draws and grants are
 * saved before their animations start. LockUi blocks input from the ad tap or the collect tap
 * until the matching animation ends, so an early exit in between has to release it.
 */
#include "worldmap/daily/DailyRewardDialog.hpp"

#include "worldmap/daily/DailyRewardBtnLogic.hpp"
#include "worldmap/daily/DailyPayoutShow.hpp"
#include "worldmap/daily/DailyRewardItemLogic.hpp"
#include "worldmap/daily/DailyRewardManager.hpp"
#include "worldmap/map/SelectorCntLogic.hpp"
#include "worldmap/map/SelectorsScreen.hpp"

#include "core/audio/AudioManager.hpp"
#include "core/audio/SoundIds.hpp"
#include "core/hud/UserSkinManager.hpp"
#include "core/data/Utils.hpp"
#include "core/dialogs/CommonDialog.hpp"
#include "core/dialogs/SceneLockUiDialog.hpp"
#include "core/hud/MoveItemManager.hpp"
#include "core/hud/MoveItemObject.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/texts/SetLocalizationText.hpp"
#include "core/ui/UiFactory.hpp"

#include "services/AdsBtnLogic.hpp"
#include "services/BuyButtonLayout.hpp"
#include "services/PriceBtnLogic.hpp"
#include "services/StatisticsManager.hpp"

#include "engine/Log.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/FadeGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

#include <random>

using engine::Entity;

namespace {

constexpr float kDailyRewardDialogShowSpeed = 8.f;
constexpr float kDailyRewardDialogHideSpeed = 5.f;

// Skips SetActive when the entity is already in the wanted state.
void DailyRewardDialogShow(const engine::Ref<Entity>& obj, bool show) {
    if (Entity* o = obj.get(); o && o->isActive() != show) o->SetActive(show);
}

void DailyRewardDialogText(const engine::Ref<Entity>& obj, const std::vector<std::string>& args) {
    if (Entity* o = obj.get())
        if (auto* loc = o->GetComponent<SetLocalizationText>()) loc->SetNewLocalizationText(args);
}

} // namespace

// Builds the whole dialog once and leaves it inactive; contents are filled by
// OpenDailyRewardDialog. The label helpers work through SetLocalizationText, so the labels they
// fill get that component here.
DailyRewardDialog& DailyRewardDialog::Create(Entity& parent, SelectorsScreen& screen) {
    auto& root = UiFactory::Stretch(parent, "DailyRewardDialog");
    CommonDialog::MakeDialogLayer(root);
    root.AddComponent<engine::FadeGroup>();
    auto& common = root.AddComponent<CommonDialog>();
    UiFactory::Backdrop(root, "Backdrop");
    auto& panel = UiFactory::Picture(root, "Panel", "dialog_panel", {960, 1160}).entity();
    auto& dlg = root.AddComponent<DailyRewardDialog>();
    dlg._commonDialog = &common;
    dlg._link = &screen;
    // Button handlers capture this Ref and test it, so a tap does nothing once the dialog is gone.
    engine::Ref<DailyRewardDialog> self(&dlg);
    SetLocalizationText::Attach(UiFactory::Label(panel, "TitleLbl", "", 60, {780, 110}, {0, 500}).entity(),
                                "dailyRewardDialogTitleLbl");
    auto& reward = UiFactory::Label(panel, "RewardLbl", "", 40, {780, 60}, {0, 400});
    // Both are filled when the dialog opens; no key of their own to reset them to.
    SetLocalizationText::Attach(reward.entity(), "");
    dlg._rewardLbl = &reward.entity();
    // Positions run from -340 in steps of 170, giving -340, -170, 0, 170 and 340, centred on the
    // panel.
    for (int i = 0; i < 5; ++i)
        dlg._rewardItemObj[static_cast<std::size_t>(i)] =
            &DailyRewardItemLogic::Create(panel, "RewardItem" + std::to_string(i), {-340.f + 170.f * i, 220});
    dlg._guaranteedRewardItemObj = &DailyRewardItemLogic::Create(panel, "GuaranteedRewardItem", {-130, -20});
    auto& randomSlot = DailyRewardItemLogic::Create(panel, "RandomRewardItem", {130, -20});
    // The tag sets this slot apart from the row items, as both are initialised with
    // RewardMode::Random.
    randomSlot.entity().SetTag(DailyRewardItemLogic::kRandomSlotTag);
    dlg._randomRewardItemObj = &randomSlot;

    auto& ads = UiFactory::Picture(panel, "AdsBtn", "btn_violet", {420, 140}, {0, -260});
    auto& adsButton = ads.entity().AddComponent<engine::Button>();
    UiFactory::AddClickSound(adsButton);
    adsButton.AddListener([self] {
        if (auto* d = self.get()) d->ShowVideoBtnClickHandler();
    });
    auto& adsLogic =
        BuyButtonLayout::AdsLook(ads.entity(), AdNetworkManager::PlacementType::dailyReward, 120.f, 0.f, {90, 60});
    dlg._adsBtnLogic = &adsLogic;
    dlg._adsBtnObj = &ads.entity();
    // Occupies the same place as the ads button; the update methods show one and hide the other.
    dlg._collectBtnObj =
        &UiFactory::LocalizedButton(panel, "CollectBtn", "btn_green", "dailyQuestCollectBtnLbl", {420, 140}, {0, -260},
                                    [self] {
                                        if (auto* d = self.get()) d->CollectBtnClickHandler();
                                    })
             .entity();
    auto& footer = UiFactory::Label(panel, "FooterLbl", "", 36, {820, 110}, {0, -440});
    SetLocalizationText::Attach(footer.entity(), "");
    dlg._footerLbl = &footer.entity();
    UiFactory::MakeButton(panel, "CloseBtn", "icon_close", "", {110, 110}, {420, 520}, [self] {
        if (auto* d = self.get()) d->CloseDailyRewardDialog();
    });
    root.SetActive(false);
    return dlg;
}

DailyRewardDialog* DailyRewardDialog::OfScreen(SelectorsScreen& screen) { return screen._dailyRewardDialog.get(); }

MoveItemManager::DropItemType DailyRewardDialog::DropTypeOf(RewardType type) {
    using D = MoveItemManager::DropItemType;
    switch (type) {
        case RewardType::Coins: return D::Coin;
        case RewardType::Energy: return D::Energy;
        case RewardType::Life: return D::Life;
        case RewardType::redAlien: return D::redAlien;
        case RewardType::turquoiseAlien: return D::turquoiseAlien;
        case RewardType::greenAlien: return D::greenAlien;
        case RewardType::whiteAlien: return D::whiteAlien;
        case RewardType::None: break;
    }
    // None also ends here as a coin. CollectBtnClickHandler gives a drawn item of type None a
    // count of 0.
    return D::Coin;
}

// Adds one reward to the player's data and reports energy and lives to statistics here.
// CollectBtnClickHandler saves once after both of its grants.
void DailyRewardDialog::GrantDailyRewardItem(RewardType type, int count) {
    if (count <= 0) return;
    StatisticsManager* stats = StatisticsManager::instance;
    switch (type) {
        case RewardType::Coins: UserDataManager::ChangeCoinsCountInUserData(count, "DailyReward", "Level"); break;
        case RewardType::Energy:
            UserDataManager::ChangeEnergyAmount(count);
            if (stats) stats->ItemAcquiredEvent("Energy", static_cast<float>(count), "DailyReward", "EnergyItem", 0);
            break;
        case RewardType::Life:
            UserDataManager::AddActiveLifeCount(count);
            if (stats) stats->ItemAcquiredEvent("Life", static_cast<float>(count), "DailyReward", "LifeItem", 0);
            break;
        // Has its own case so that it doesn't reach the alien lookup below and log an error.
        case RewardType::None: break;
        // The remaining types are aliens, found by the enum's name. That name has to match one
        // known to UserSkinManager, otherwise the charges are logged as lost.
        default: {
            const std::string name = DailyRewardManagerEnums::RewardTypeNames.Name(type);
            const int alien = UserSkinManager::GetAlienTypeByName(name);
            if (alien >= 0) UserDataManager::AddAlienItemUserData(alien, count, "DailyReward");
            else engine::Log::Error("daily reward: no alien named " + name + "; its charges are lost");
        }
    }
}

// Covers a dialog destroyed while open, when CloseDailyRewardDialog hasn't removed the listener.
// Zero means that none is registered.
void DailyRewardDialog::OnDestroy() {
    if (adsListener_ && AdNetworkManager::inst) AdNetworkManager::inst->OnAdsStateChanged.Remove(adsListener_);
    adsListener_ = 0;
}

// The fallback of 5 equals the number of row items.
int DailyRewardDialog::MaxCount() const {
    return DailyRewardManager::inst ? DailyRewardManager::inst->maxRewardCount : 5;
}

void DailyRewardDialog::OpenDailyRewardDialog() {
    // Create left the entity inactive, so it is switched on before it is shown and filled.
    entity().SetActive(true);
    if (CommonDialog* cd = _commonDialog.get()) cd->ShowDialog(kDailyRewardDialogShowSpeed);
    InitDailyRewardDialog();
    if (StatisticsManager* stats = StatisticsManager::instance)
        stats->ProgressAnalytics_SendOpenDailyRewardDialogEvent();
    // A second opening without a close keeps the first listener instead of adding another.
    if (!adsListener_ && AdNetworkManager::inst) {
        engine::Ref<DailyRewardDialog> self(this);
        adsListener_ = AdNetworkManager::inst->OnAdsStateChanged.Add([self] {
            if (auto* d = self.get()) d->UpdateAdsBtnState();
        });
    }
}

// Also refreshes the map's reward button, since collections may have changed while the dialog was
// open, and moves the map to the last open button.
void DailyRewardDialog::CloseDailyRewardDialog() {
    if (CommonDialog* cd = _commonDialog.get()) cd->HideDialog(false, kDailyRewardDialogHideSpeed);
    if (SelectorsScreen* screen = _link.get()) {
        if (DailyRewardBtnLogic* btn = DailyRewardBtnLogic::OfScreen(*screen)) btn->UpdateBtnState();
        if (SelectorCntLogic* cnt = screen->_selectorCntLogic.get()) cnt->SelectorCntMoveToLastOpenBtnObj();
    }
    if (StatisticsManager* stats = StatisticsManager::instance)
        stats->ProgressAnalytics_SendCloseDailyRewardDialogEvent();
    if (adsListener_ && AdNetworkManager::inst) AdNetworkManager::inst->OnAdsStateChanged.Remove(adsListener_);
    adsListener_ = 0;
}

// A dialog that is being hidden counts as not shown, even while its entity is still active.
bool DailyRewardDialog::IsShown() const {
    const CommonDialog* cd = _commonDialog.get();
    return entity().isActive() && cd &&
           (cd->state() == CommonDialog::DialogState::Open || cd->state() == CommonDialog::DialogState::Show);
}

// The order matters at the end: InitRandomDailyRewardItem blanks the random slot, and
// UpdateAdsRewardBtnState fills it again if a drawn item is waiting. Row position i is bound to
// random reward i.
void DailyRewardDialog::InitDailyRewardDialog() {
    for (int i = 0; i < static_cast<int>(_rewardItemObj.size()); ++i)
        if (DailyRewardItemLogic* item = RowItem(i)) item->InitRewardItem(i, RewardMode::Random);
    SetDailyrewardItemCount();
    InitGuaranteedDailyRewardItem();
    InitRandomDailyRewardItem();
    UpdateAdsRewardBtnState();
}

void DailyRewardDialog::SetDailyrewardItemCount() {
    const int made = UserDataManager::GetActiveGuaranteedRewardIndex();
    // After 2 of 5 collections the text gets 3 and 5; after the fifth it gets 0 and 5, and the
    // footer changes from the video hint to the description.
    DailyRewardDialogText(
        _rewardLbl, {"dailyRewardDialogRewardLbl", std::to_string(MaxCount() - made), std::to_string(MaxCount())});
    DailyRewardDialogText(_footerLbl, {made < MaxCount() ? "viewVideoLbl" : "dailyRewardDialogDescriptionLbl"});
}

void DailyRewardDialog::InitGuaranteedDailyRewardItem() {
    const int made = UserDataManager::GetActiveGuaranteedRewardIndex();
    DailyRewardItemLogic* slot = _guaranteedRewardItemObj.get();
    if (!slot) return;
    // The number of collections made is also the index of the next step, so at the limit there is
    // no step left to show.
    if (made < MaxCount()) slot->InitRewardItem(made, RewardMode::Guaranteed);
    else slot->Blank();
}

void DailyRewardDialog::InitRandomDailyRewardItem() {
    if (DailyRewardItemLogic* slot = _randomRewardItemObj.get()) {
        slot->InitRewardItem(UserDataManager::GetActiveRandomRewardIndex(), RewardMode::Random);
        // Left blank until UpdateAdsRewardBtnState finds a win waiting to be collected.
        slot->Blank();
    }
}

// Picks between two looks. A waiting win shows the collect button and the drawn item; otherwise
// the ads button appears, enabled or not by whether collections are left, and the random slot is
// blank.
void DailyRewardDialog::UpdateAdsRewardBtnState() {
    const int chosen = UserDataManager::GetActiveRandomRewardIndex();
    const bool left = UserDataManager::GetActiveGuaranteedRewardIndex() < MaxCount();
    if (left && UserDataManager::GetDailyRewardItemState(chosen, RewardMode::Random) == RewardState::NeedCollect) {
        DailyRewardDialogShow(_collectBtnObj, true);
        DailyRewardDialogShow(_adsBtnObj, false);
        if (DailyRewardItemLogic* slot = _randomRewardItemObj.get()) slot->InitRewardItem(chosen, RewardMode::Random);
        return;
    }
    DailyRewardDialogShow(_adsBtnObj, true);
    if (AdsBtnLogic* ads = _adsBtnLogic.get()) ads->AdsBtnUpdateState(left);
    DailyRewardDialogShow(_collectBtnObj, false);
    if (DailyRewardItemLogic* slot = _randomRewardItemObj.get()) slot->Blank();
    // Once the day's collections are used up, no guaranteed step remains to show.
    if (DailyRewardItemLogic* slot = _guaranteedRewardItemObj.get(); slot && !left) slot->Blank();
}

// The ads listener's lighter update: it switches the two buttons but leaves the reward slots as
// they are.
void DailyRewardDialog::UpdateAdsBtnState() {
    const int chosen = UserDataManager::GetActiveRandomRewardIndex();
    const bool left = UserDataManager::GetActiveGuaranteedRewardIndex() < MaxCount();
    const bool waiting =
        UserDataManager::GetDailyRewardItemState(chosen, RewardMode::Random) == RewardState::NeedCollect;
    DailyRewardDialogShow(_collectBtnObj, waiting);
    DailyRewardDialogShow(_adsBtnObj, !waiting);
    if (!waiting)
        if (AdsBtnLogic* ads = _adsBtnLogic.get()) ads->AdsBtnUpdateState(left);
}

// Without a screen or its blocker this does nothing, so callers needn't check first.
void DailyRewardDialog::LockUi(bool lock) {
    SelectorsScreen* screen = _link.get();
    SceneLockUiDialog* blocker = screen ? screen->_sceneLockUiDialog.get() : nullptr;
    if (!blocker) return;
    if (lock) blocker->OpenSceneLockUiDialog();
    else blocker->CloseSceneLockUiDialog();
}

void DailyRewardDialog::ShowVideoBtnClickHandler() {
    // Both early returns come before LockUi, so neither can leave the screen blocked.
    if (!AdNetworkManager::IsOnline()) return;
    AdsBtnLogic* ads = _adsBtnLogic.get();
    if (!ads) return;
    LockUi(true);
    engine::Ref<DailyRewardDialog> self(this);
    // Two ways lead on: the ad's result goes to AddRewardForAds, a free spin to
    // AddRewardForFreeSpin. Both can end in AddCollectReward.
    ads->CommonAdsBtnClick(
        [self](AdNetworkManager::ShowResult r) {
            if (auto* d = self.get()) d->AddRewardForAds(r);
        },
        [self] {
            if (auto* d = self.get()) d->AddRewardForFreeSpin();
        },
        AdNetworkManager::PlacementId::AddItem, AdNetworkManager::PlacementType::dailyReward, "");
}

// Failed and Closed refresh the ads button for another try, Finished starts the draw, and
// FailedLoad just releases the blocker.
void DailyRewardDialog::AddRewardForAds(AdNetworkManager::ShowResult showResult) {
    using R = AdNetworkManager::ShowResult;
    AdsBtnLogic* ads = _adsBtnLogic.get();
    switch (showResult) {
        case R::Failed:
            Utils::Print("The ad did not finish due to an error.");
            if (ads) ads->AdsBtnUpdateState(true);
            break;
        case R::Closed:
            if (ads) ads->AdsBtnUpdateState(true);
            break;
        case R::Finished: AddCollectReward(); break;
        case R::FailedLoad: break;
    }
    // The roulette keeps the blocker until its item has landed.
    if (showResult != R::Finished) LockUi(false);
}

void DailyRewardDialog::AddRewardForFreeSpin() { AddCollectReward(); }

// Draws an item, saves it as waiting and starts the roulette that reveals it. The result is
// settled before the animation begins.
void DailyRewardDialog::AddCollectReward() {
    const std::vector<int> list = GetAvailableRewardItem();
    const int chosenNow = UserDataManager::GetActiveRandomRewardIndex();
    const bool waiting =
        UserDataManager::GetDailyRewardItemState(chosenNow, RewardMode::Random) == RewardState::NeedCollect;
    // An empty list must stop here, because the distribution below needs an upper bound of at
    // least 0. A win still waiting also blocks a new draw, so it can't be overwritten. The blocker
    // is released since no roulette will do it.
    if (list.empty() || waiting || UserDataManager::GetActiveGuaranteedRewardIndex() >= MaxCount()) {
        LockUi(false);
        return;
    }
    // Every open position can win, the last one included.
    const int c = std::uniform_int_distribution<int>(0, static_cast<int>(list.size()) - 1)(UserDataManager::random);
    // The drawn number counts within the open positions, not along the row: with 0, 2 and 4 open,
    // a draw of 1 gives position 2.
    lastChosenPosition = list[static_cast<std::size_t>(c)];
    DailyRewardItemLogic* won = RowItem(lastChosenPosition);
    if (!won) {
        LockUi(false);
        return;
    }
    const int index = won->_rewardItemIndex;
    UserDataManager::UpdateActiveRandomRewardIndex(index);
    UserDataManager::SetDailyRewardItemState(index, RewardMode::Random, RewardState::NeedCollect);
    // Written before the roulette, so the next opening of the dialog can offer the win for
    // collection even if the animation was cut short.
    UserDataManager::SaveUserData();
    StartRoutine(kRouletteRoutine, CoroutineStartVisualEffectActiveRewardItem(list, 4, lastChosenPosition));
}

// Reads the state held by the row items rather than the save, so InitDailyRewardDialog has to have
// filled them. Positions come out in ascending order.
std::vector<int> DailyRewardDialog::GetAvailableRewardItem() const {
    std::vector<int> out;
    for (int i = 0; i < static_cast<int>(_rewardItemObj.size()); ++i)
        if (const DailyRewardItemLogic* item = _rewardItemObj[static_cast<std::size_t>(i)].get();
            item && item->_state == RewardState::Available)
            out.push_back(i);
    return out;
}

// Glows through the open items, blinks the chosen one, then flies its icon to the random slot. The
// list is taken by value, so the routine has its own copy across the waits.
engine::Routine DailyRewardDialog::CoroutineStartVisualEffectActiveRewardItem(std::vector<int> list, int count,
                                                                              int chosen) {
    float d = 0.1f;
    bool stopped = false;
    for (int i = 0; i < count && !stopped; ++i) {
        // From 0.1 the pauses become 0.05, 0.05, 0.075 and 0.15 seconds over four passes, so the
        // glow ends slower than it began. The last value also times the blinking.
        d = (i + 1) * 0.5f * d;
        for (int pos : list) {
            if (DailyRewardItemLogic* item = RowItem(pos)) item->SetActiveGlow(true);
            if (AudioManager* audio = AudioManager::instance) audio->BtnClickHandler();
            co_await engine::WaitSeconds(d);
            // The last pass stops on the chosen item; those after it stay dark.
            if (i == count - 1 && pos == chosen) {
                // Ends the outer loop too and leaves the chosen item glowing for the blinks that
                // follow.
                stopped = true;
                break;
            }
            if (DailyRewardItemLogic* item = RowItem(pos)) item->SetActiveGlow(false);
        }
    }
    // Seven steps alternate on and off, starting and ending lit, at 0.15 seconds each after four
    // passes. The glow is put out afterwards.
    for (int k = 0; k < 7; ++k) {
        if (DailyRewardItemLogic* item = RowItem(chosen)) item->SetActiveGlow(k % 2 == 0);
        co_await engine::WaitSeconds(d);
    }
    // Looked up again after the waits instead of keeping a pointer across them.
    DailyRewardItemLogic* item = RowItem(chosen);
    if (item) {
        item->SetActiveGlow(false);
        item->SetState(RewardState::Collect);
    }
    // The chosen icon flies into the random slot.
    SelectorsScreen* screen = _link.get();
    Entity* layer = screen ? screen->_effectLayerTrm.get() : nullptr;
    Entity* from = item ? item->resourceIconImg.get() : nullptr;
    DailyRewardItemLogic* slot = _randomRewardItemObj.get();
    Entity* to = slot ? slot->resourceIconImg.get() : nullptr;
    // If a piece needed for the flight is missing, the routine skips to the finishing step at the
    // bottom, so the win is still shown and the blocker released.
    if (screen && layer && from && to) {
        MoveItemManager& mgr = screen->_moveItemManager ? *screen->_moveItemManager : MoveItemManager::Current();
        Entity& flying = mgr.CreateMoveItemObjWithSprite(DailyRewardItemLogic::IconOf(item->_rewardType), *from, *to,
                                                         1.f, 0.8f, *layer, 18, layer);
        if (auto* move = flying.GetComponent<MoveItemObject>()) {
            engine::Ref<DailyRewardDialog> self(this);
            move->InitMoveItemObject(
                [self](Entity& o) {
                    Entity::Destroy(&o);
                    if (auto* dialog = self.get()) dialog->OnFinishMoveItemCallback();
                },
                true, 1.f);
            // The landing callback finishes the draw from here on; going further would finish it
            // twice.
            co_return;
        }
        // Without a MoveItemObject no callback would remove the copied icon, so it is destroyed
        // here.
        Entity::Destroy(&flying);
    }
    OnFinishMoveItemCallback();
}

// Shared end of the roulette, reached by landing or directly. The slot is reset first, then filled
// with the drawn item, and the collect button takes the place of the ads button.
void DailyRewardDialog::OnFinishMoveItemCallback() {
    InitRandomDailyRewardItem();
    UpdateAdsRewardBtnState();
    LockUi(false);
    AudioManager::PlaySound(SoundIds::kSelectDailyReward);
}

void DailyRewardDialog::CollectBtnClickHandler() {
    const int chosen = UserDataManager::GetActiveRandomRewardIndex();
    const int made = UserDataManager::GetActiveGuaranteedRewardIndex();
    // A repeated tap stops here, since the first one has already moved the item from NeedCollect
    // to Collect.
    if (made >= MaxCount() ||
        UserDataManager::GetDailyRewardItemState(chosen, RewardMode::Random) != RewardState::NeedCollect)
        return;
    LockUi(true);
    // Both rewards are read before the collection is recorded. With 2 collections made, the coins
    // come from guaranteed index 2, while the item comes from the drawn index.
    const RewardType coinType = UserDataManager::GetDailyRewardItemType(made, RewardMode::Guaranteed);
    const int coins = UserDataManager::GetDailyRewardItemValue(made, RewardMode::Guaranteed);
    const RewardType itemType = UserDataManager::GetDailyRewardItemType(chosen, RewardMode::Random);
    const int itemCount = UserDataManager::GetDailyRewardItemValue(chosen, RewardMode::Random);
    // Both grants are written with the collection: the flights afterwards only show them.
    UserDataManager::SetDailyRewardItemState(chosen, RewardMode::Random, RewardState::Collect);
    UserDataManager::UpdateActiveGuaranteedRewardIndex();
    GrantDailyRewardItem(coinType, coins);
    GrantDailyRewardItem(itemType, itemCount);
    UserDataManager::SaveUserData();
    if (StatisticsManager* stats = StatisticsManager::instance) stats->ProgressAnalytics_SendCollectDailyRewardEvent();
    // Hidden at once instead of after the flights.
    DailyRewardDialogShow(_collectBtnObj, false);
    StartRoutine(kCollectRoutine,
                 CoroutineCollectDailyReward({{DropTypeOf(coinType), coins},
                                              {DropTypeOf(itemType), itemType == RewardType::None ? 0 : itemCount}}));
}

// Tells just whether the button itself is active, not whether the dialog around it is shown.
bool DailyRewardDialog::IsCollectShown() const {
    const Entity* btn = _collectBtnObj.get();
    return btn && btn->isActive();
}

// Shows the payout, then brings the panel up to date. The rewards have already been granted, so
// without a screen the flight is simply left out.
engine::Routine DailyRewardDialog::CoroutineCollectDailyReward(std::vector<DailyPayoutShow::Item> shown) {
    // The coin step's flight, then the chosen item's.
    if (SelectorsScreen* screen = _link.get()) {
        co_await DailyPayoutShow::RunAndWait(*screen, std::move(shown));
    }
    if (DailyRewardItemLogic* slot = _randomRewardItemObj.get()) slot->Blank();
    SetDailyrewardItemCount();
    UpdateAdsRewardBtnState();
    // The saved count has already advanced, so this shows the next step, or a blank slot at the
    // limit.
    InitGuaranteedDailyRewardItem();
    LockUi(false);
    // The day's last collection closes the dialog by itself; with a limit of 5 that is the fifth.
    if (UserDataManager::GetActiveGuaranteedRewardIndex() >= MaxCount()) CloseDailyRewardDialog();
}

// Gives null for a position outside the row, and also when the Ref there is empty, so callers have
// to test the result.
DailyRewardItemLogic* DailyRewardDialog::RowItem(int position) const {
    if (position < 0 || position >= static_cast<int>(_rewardItemObj.size())) return nullptr;
    return _rewardItemObj[static_cast<std::size_t>(position)].get();
}
