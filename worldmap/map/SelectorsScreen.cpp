/*
 * Drives the world map's scene: sets up its panels once, runs the steps due on arrival, and passes
 * clicks on to the dialogs. Start or FadeIn triggers the setup, and FadeIn then opens the next
 * button, credits found keys, starts due tutorials, opens offers and scrolls the map. Key flights
 * and chest payments lock the input when they start and release it when they end, with curData and
 * spentStarData carrying what they need in between. Panels and dialogs are optional references, so
 * a screen without one skips that step. arrivalLog records the arrival's steps and is also read
 * back to decide on the diary's introduction.
 */
#include "worldmap/map/SelectorsScreen.hpp"

#include "core/audio/SoundIds.hpp"
#include "core/hud/HudNames.hpp"
#include "core/save/TutorialStages.hpp"
#include "core/ui/UiAnimNames.hpp"
#include "worldmap/chests/ChestRewardLogic.hpp"
#include "worldmap/chests/DropItemLogic.hpp"
#include "worldmap/daily/DailyQuestBtnLogic.hpp"
#include "worldmap/daily/DailyQuestDialog.hpp"
#include "worldmap/daily/DailyQuestManager.hpp"
#include "worldmap/daily/DailyRewardBtnLogic.hpp"
#include "worldmap/daily/DailyRewardDialog.hpp"
#include "worldmap/daily/DailyRewardManager.hpp"
#include "worldmap/diary/DiaryDialog.hpp"
#include "worldmap/map/LevelBtnLogic.hpp"
#include "worldmap/shop/BankDialogModule.hpp"
#include "worldmap/shop/BuyEnergyDialog.hpp"
#include "worldmap/shop/TimedOfferDialogLogic.hpp"
#include "level/aliens/AlienItemLogic.hpp"
#include "level/dialogs/LevelStartDialog.hpp"
#include "worldmap/map/MapNames.hpp"
#include "worldmap/map/SelBtnObj.hpp"
#include "worldmap/map/SelectorCntLogic.hpp"
#include "worldmap/map/SelectorStarPanelLogic.hpp"

#include "core/hud/AddItemCntLogic.hpp"
#include "core/audio/AudioManager.hpp"
#include "core/data/BalanceManager.hpp"
#include "core/hud/CoinsPanelLogic.hpp"
#include "core/dialogs/CommonDialog.hpp"
#include "core/dialogs/DialogManager.hpp"
#include "core/hud/EnergyPanelLogic.hpp"
#include "core/startup/FadeManager.hpp"
#include "core/dialogs/InfoDialog.hpp"
#include "core/hud/LifePanelCntLogic.hpp"
#include "core/hud/LifePanelLogic.hpp"
#include "core/hud/MoveItemObject.hpp"
#include "core/dialogs/PolicyAcceptDialog.hpp"
#include "core/dialogs/RateUsDialog.hpp"
#include "core/data/ResourceManager.hpp"
#include "core/dialogs/SceneLockUiDialog.hpp"
#include "core/startup/ScreenNames.hpp"
#include "core/save/TutorialStageTable.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/data/TutorialFlags.hpp"
#include "core/startup/CoreHooks.hpp"
#include "services/NotificationManager.hpp"
#include "services/StatisticsManager.hpp"

#include "engine/Log.hpp"
#include "engine/Templates.hpp"
#include "engine/GameClock.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/ui/Canvas.hpp"

#include <algorithm>

namespace {

SelectorsScreen* Current() { return Utils::GetSelectorScreenObj<SelectorsScreen>().second; }

bool StageComplete(const std::string& stageName) {
    return UserDataManager::IsTutorialStageComplete(TutorialStageTable::Number(stageName));
}

void StartTutorialStage(int stage) {
    if (const auto& start = CoreHooks::Get().startTutorialStage) start(stage, true);
}

// The hook looks the screen up at each call and captures nothing, so one that outlives this screen
// finds the screen of the moment, or returns null when there is none.
void InstallAddItemHook() {
    CoreHooks::Get().selectorScreenCreateAddItemAnimObj = [](engine::Entity& finishObj, const std::string& spr,
                                                             int order, float speed) -> engine::Entity* {
        auto* s = Current();
        return s ? s->CreateAddItemAnimObj(finishObj, spr, order, speed) : nullptr;
    };
}

} // namespace

// ---- lifecycle and scene switch --------------------------------------------------------------

void SelectorsScreen::Start() { RunStartStep(); }

void SelectorsScreen::OnDestroy() { _handPointerAnimObj.clear(); }

// Called from both Start and FadeIn; whichever comes first does the work, and the flag turns the
// other call into a no-op. FadeIn can therefore count on finished panels regardless of the order
// in which the engine calls the two.
void SelectorsScreen::RunStartStep() {
    if (startStepDone) return;
    startStepDone = true;
    InstallAddItemHook();

    UserDataManager::SetNewSkinIndex(0);
    if (auto* cnt = _selectorCntLogic.get()) cnt->InitSelectorCnt();
    // Must follow InitSelectorCnt: the star panel adds up the incoming stars of the live level
    // slots, which it reads from that container's list.
    if (auto* stars = _selectorStarPanelLogic.get()) stars->InitSelStarPanelForAdded();
    if (auto* energy = _energyPanelLogic.get()) energy->EnergyPanelInitUpdate();
    if (auto* coins = _coinsPanelLogic.get()) coins->InstantUpdateCoinsPanel();
    if (auto* lives = _lifePanelCntLogic.get()) {
        lives->InitLifePanelCntLogic();
        if (auto* panel = lives->GetLifePanelLogic()) panel->InitLivePanel();
    }
    // Cleared only when it exists as a boolean and is true, so a save without the entry does not
    // gain one.
    auto& td = Utils::GetTutorialUserData();
    if (td.is_object() && td.contains("isFirstStart") && td["isFirstStart"].is_boolean() &&
        td["isFirstStart"].get<bool>())
        td["isFirstStart"] = false;
    UpdateDiaryBtnState();
    UpdateDailyQuestSystemUI();
    UpdateDailyRewardSystemUI();
}

void SelectorsScreen::FadeIn() {
    RunStartStep();
    if (engine::GameClock::timeScale != 1.f) engine::GameClock::timeScale = 1.f;
    AudioManager::PlayMusic(SoundIds::kSelectorMusic, false);
    StartArrivalSequence();
}

// The order matters. Keys are credited before the tutorials and offers are looked at, and the
// scroll comes after them because it must not run under a tutorial or an open dialog. Steps that
// open something add an entry to arrivalLog just before they do so.
void SelectorsScreen::StartArrivalSequence() {
    SelectorCntLogic* cnt = _selectorCntLogic.get();
    if (cnt) cnt->OpenNextSelBtnObjIfNeed();
    CheckCollectKeyItem();

    // Read after the two calls above, so a change they make to the furthest button counts in the
    // tests below.
    const int n = UserDataManager::GetActiveSelBtnObjIndex();
    if (n > 5 && !StageComplete(TutorialStages::kMoveDailyQuestBtnOnPanel)) {
        // The setup step has already shown this button, so it is hidden again before the tutorial
        // stage that introduces it. At button 6 the quest stage alone can start; from 7 on both
        // tests pass, and each stage that is not yet complete is started.
        ShowDailyButton(DailyQuestBtnObj.get(), false);
        const int stage = TutorialStageTable::Number(TutorialStages::kMoveDailyQuestBtnOnPanel);
        arrivalLog.push_back("TutorialStage" + std::to_string(stage));
        StartTutorialStage(stage);
    }
    if (n > 6 && !StageComplete(TutorialStages::kMoveDailyRewardBtnOnPanel)) {
        ShowDailyButton(DailyRewardBtnObj.get(), false);
        const int stage = TutorialStageTable::Number(TutorialStages::kMoveDailyRewardBtnOnPanel);
        arrivalLog.push_back("TutorialStage" + std::to_string(stage));
        StartTutorialStage(stage);
    }
    // The pages the player has earned are new from the arrival on, so the diary can be
    // introduced before it is first opened: on an arrival that has no other chain to run,
    // neither a daily one now nor an alien's at the next level's start (its overlay would
    // meet this one's).
    DiaryDialog::UnlockEarnedPages();
    // Looks for entries that begin with "TutorialStage": rfind with position 0 matches at the
    // start of the text alone. The entries pushed above must keep that prefix, or the diary's
    // introduction would start on top of a daily one.
    const bool chainDue = std::any_of(arrivalLog.begin(), arrivalLog.end(),
                                      [](const std::string& e) { return e.rfind("TutorialStage", 0) == 0; });
    if (!chainDue && !TutorialFlags::isTutorialActive && !AlienItemLogic::IsAlienChainDue(FurthestLevel()) &&
        GetCountAddedNewPagesOnDiary() > 0 && !StageComplete(TutorialStages::kStartDiary)) {
        const int stage = TutorialStageTable::Number(TutorialStages::kStartDiary);
        arrivalLog.push_back("TutorialStage" + std::to_string(stage));
        StartTutorialStage(stage);
    }
    if (Utils::CheckNeedOpenRateUsDialog(false)) {
        arrivalLog.push_back("RateUs");
        if (auto* rate = _rateUsDialog.get()) rate->OpenRateUsDialog();
    }
    // The order of the two tests counts, since the first one opens the offer dialog as it answers.
    // The energy dialog follows only when an offer was opened and the player lacks even one unit
    // of energy.
    if (SelectorScreenOpenSpecialOfferDialog() && !UserDataManager::CheckAvailableNeedEnergyAmount(1)) {
        arrivalLog.push_back("BuyEnergy");
        ShowEnergyNeedDialog(true);
    }
    // Checked after all the openers above, so that a dialog opened by this arrival also holds back
    // the scroll.
    const bool dialogShown = DialogManager::inst && DialogManager::inst->ActiveDialog();
    if (n != -1 && !TutorialFlags::isTutorialActive && !dialogShown && cnt) {
        // The live container's last active button can differ from the saved furthest one; the
        // second argument tells the scroll whether the two agree.
        const int m = cnt->GetLastActiveSelBtnObjIndex();
        arrivalLog.push_back("Scroll");
        cnt->SelectorCntMoveToActualLevel(m, m == UserDataManager::GetActiveSelBtnObjIndex());
    }
    if (n >= BalanceManager::GetLevelNotificationRequest()) {
        arrivalLog.push_back("Notification");
        ShowRequestNotification();
    }
}

void SelectorsScreen::FadeOut() {
    if (auto* energy = _energyPanelLogic.get()) energy->SerializeEnergyPanel();
    if (AudioManager::instance) AudioManager::instance->StartMusicFadeOut();
    if (StatisticsManager::instance) StatisticsManager::instance->LogCharacterFreeCoins();
}

std::string SelectorsScreen::PrevSceneId() {
    return FadeManager::instance ? FadeManager::instance->prevSceneId : std::string();
}

void SelectorsScreen::LockInput() {
    if (auto* lock = _sceneLockUiDialog.get()) lock->OpenSceneLockUiDialog();
}

void SelectorsScreen::UnlockInput() {
    auto* lock = _sceneLockUiDialog.get();
    if (!lock) return;
    // A blocker still fading in would ignore the hide; it must go whatever its state.
    if (auto* dlg = lock->_commonDialog.get()) dlg->CountAsShown();
    lock->CloseSceneLockUiDialog();
}

// ---- keys ------------------------------------------------------------------------------------------

void SelectorsScreen::CheckCollectKeyItem() {
    // Every level's keys are looked at, not only those of the open-space level started last:
    // saves hold keys found in ordinary levels, and a key left waiting for its chest is credited
    // on a later arrival whichever level was started in between. The level started last goes
    // first, so its key is the one that flies now.
    std::vector<int> levels;
    const int last = UserDataManager::GetLastActiveLevelIndex();
    // An index outside the table is not put in front. The loop below then skips nothing, so each
    // level is looked at exactly once either way.
    if (last >= 1 && last <= WorldTables::kMaxLevelIndex) levels.push_back(last);
    for (int level = 1; level <= WorldTables::kMaxLevelIndex; ++level)
        if (level != last) levels.push_back(level);
    for (int level : levels) {
        // Taken as a copy, because CreditFoundKey writes the new key state to the save while this
        // loop is still walking the entries.
        const engine::Json keys = UserDataManager::FindLevelKeysData(level);
        if (!keys.is_object()) continue;
        for (const auto& [keyId, value] : keys.items())
            if (Utils::ParseEnum<Utils::StarState>(value) == Utils::StarState::CollectInLevel)
                CreditFoundKey(level, keyId);
    }
}

// Moves one found key from its level to the player's count. The state changes to CollectOnSelector
// before the flight starts, so leaving the map mid-flight does not lose the key, and the next
// arrival does not count it twice.
void SelectorsScreen::CreditFoundKey(int level, const std::string& keyId) {
    SelectorCntLogic* cnt = _selectorCntLogic.get();
    SelBtnObj* chest = cnt ? cnt->GetNextChestRewardLogic() : nullptr;
    // A slot without a chest id is treated as no chest, which sends the key to the inventory and
    // keeps -1 away from the save calls below.
    if (chest && chest->_chestId < 0) chest = nullptr;
    ChestRewardLogic* logic = chest ? chest->_chestRewardLogic.get() : nullptr;
    // A chest that is ready or opening takes no key: the key stays found in the level and is
    // tried again on the next arrival (the chest after it takes it once this one is open).
    if (chest) {
        // The live chest's state wins over the saved one. The comparison relies on the enum's
        // order: every state after Close refuses the key.
        const auto state = logic ? logic->_state : UserDataManager::GetChestRewardState(chest->_chestId);
        if (state > ChestRewardLogicEnums::ChestState::Close) return;
    }
    UserDataManager::SetFoundKey(level, keyId, Utils::StarState::CollectOnSelector);
    UserDataManager::AddKeyItemCount();
    arrivalLog.push_back("KeyFlight");
    AddKeyItemOnSelector(chest);
    // The finish handler reads the chest from here when the key lands, to bring its task bubble
    // back. When one arrival credits several keys, the last one's data stays.
    curData._nextChestRewardLogic = chest;
    curData._keyId = keyId;
    curData._levelIndex = level;
    // With no live chest the key counts all the same and flies to the inventory.
    if (logic) logic->CloseTaskBubble();
    if (chest) {
        const auto [need, have] = Utils::GetKeyRequirement(static_cast<Utils::Chests>(chest->_chestId));
        if (have > need) {
            if (logic) logic->ChestRewardSetNeedOpenState();
            else UserDataManager::SetChestRewardState(chest->_chestId, ChestRewardLogicEnums::ChestState::NeedOpen);
        }
    }
    ShowAdviserOnNextLevel();
}

// Flies the key to the chest, or to the inventory when there is no chest or it has no target
// object. Without a target or panel no landing will ever be reported, so the next button is opened
// right here and the input is never locked.
void SelectorsScreen::AddKeyItemOnSelector(SelBtnObj* chest) {
    engine::Entity* target = chest && chest->ChestDownObj ? chest->ChestDownObj.get() : _inventoryTemplObj.get();
    AddItemCntLogic* panel = _addItemCntLogic.get();
    if (!target || !panel) {
        engine::Log::Warning("map: no place for the key to fly to; counted without a flight");
        if (auto* cnt = _selectorCntLogic.get()) cnt->OpenNextSelBtnObjIfNeed();
        return;
    }
    // Released in MoveKeyItemObjOnFinishHandler. A new way out between here and the start of the
    // flight would leave the map blocked.
    LockInput();
    const std::string picture = ResourceManager::LoadTexture(MapNames::kKeyIconPath);
    panel->OpenAddItemDialog();
    panel->defaultScale = 1.5f;
    // The flight can outlast the screen, so the callback holds a checked reference. When the
    // screen is gone it destroys the flying object itself, as the handler would have done.
    engine::Ref<SelectorsScreen> self(this);
    panel->InitializeAddItemDialog(
        *target, picture,
        [self](engine::Entity& moveObj) {
            if (auto* s = self.get()) s->MoveKeyItemObjOnFinishHandler(moveObj);
            else engine::Entity::Destroy(&moveObj);
        },
        0.7f, 20, true);
    panel->InitItemCountLbl(1);
    AudioManager::PlaySound(SoundIds::kAddItemSound);
}

void SelectorsScreen::MoveKeyItemObjOnFinishHandler(engine::Entity& moveObj) {
    UnlockInput();
    engine::Entity::Destroy(&moveObj);
    // The bubble comes back with the count the key has just raised.
    if (SelBtnObj* chest = curData._nextChestRewardLogic.get())
        if (ChestRewardLogic* logic = chest->_chestRewardLogic.get()) logic->ShowTaskBubble();
    if (auto* cnt = _selectorCntLogic.get()) cnt->OpenNextSelBtnObjIfNeed();
}

// ---- offers --------------------------------------------------------------------------------------

bool SelectorsScreen::SelectorScreenOpenSpecialOfferDialog() {
    if (PrevSceneId() != ScreenNames::kGameScene) return false;
    const OfferType running = UserDataManager::GetSpecialOfferActiveId();
    // An offer in its last call is shown again on each return from a level. Any other running
    // offer blocks a new one.
    if (running == OfferType::StarterPackLastCall || running == OfferType::NoAdsLastCall) {
        arrivalLog.push_back("Offer");
        OpenSpecialOfferDialogInQueue(running);
        return true;
    }
    if (running != OfferType::None) return false;
    if (UserDataManager::GetActiveSelBtnObjIndex() <= BalanceManager::GetOffersStartLevelBalance()) return false;

    const auto last = UserDataManager::GetLastOfferStartUserData();
    const double elapsed = last.ElapsedSeconds();
    const std::string lastName = OfferTypeEnums::OfferTypeNames.Name(last.offerId);
    // The time is measured from the last offer's start, so an offer that was not bought adds its
    // own running time to the pause. With a delay of 100 s and a duration of 50 s, the next offer
    // comes after 100 s if the last was bought and after 150 s if not.
    double wait = BalanceManager::GetOffersDelayTimeBalance();
    if (!UserDataManager::GetPurchaseStateOffer(last.offerId))
        wait += BalanceManager::GetOffersDurationBalance(lastName);
    if (elapsed <= wait) return false;
    if (UserDataManager::GetPurchaseStateOffer(OfferType::StarterPack) &&
        UserDataManager::GetPurchaseStateOffer(OfferType::NoAds))
        return false;
    if (last.offerId != OfferType::StarterPack && last.offerId != OfferType::NoAds) return false;
    // The two offers take turns. If the one whose turn it is has already been bought, it is
    // recorded as activated without a dialog, and this arrival shows no offer.
    const OfferType next = last.offerId == OfferType::StarterPack ? OfferType::NoAds : OfferType::StarterPack;
    if (UserDataManager::GetPurchaseStateOffer(next)) {
        UserDataManager::SetLastActivateActionId(next);
        return false;
    }
    arrivalLog.push_back("Offer");
    OpenSpecialOfferDialogInQueue(next);
    return true;
}

// ---- stars -------------------------------------------------------------------------------------------

void SelectorsScreen::StartFlyStarOnButton(int starCount, SelBtnObj& chest) {
    LockInput();
    // Starts from fresh data for each payment, so the close delay does not add up over several
    // chests.
    spentStarData = {};
    spentStarData.delayStartNextStarEffect = 0.15f;
    spentStarData.delayCloseDialog = 0.f;
    // Large prices fly fewer, heavier stars to keep the wait short. 15 stars make 15 flights in
    // 2.25 s, 20 stars at weight 2 make 10 in 1.5 s, and 30 at weight 3 also make 10. The whole
    // division drops a remainder: 28 stars give 9 flights.
    spentStarData.weightIndex = starCount > 27 ? 3 : (starCount >= 16 ? 2 : 1);
    spentStarData.chestRewardLogic = &chest;
    if (auto* stars = _selectorStarPanelLogic.get())
        stars->InitSelStarPanelForRemoved(starCount, spentStarData.weightIndex);
    const int n = starCount / spentStarData.weightIndex;
    for (int i = 1; i <= n; ++i) StartRoutine(MapNames::kStartEffectAddStar, CoroutineStartSpentStar(i));
    // The close falls due when the last star sets off, not when it lands. A price of zero has no
    // flights and closes without a delay.
    spentStarData.delayCloseDialog += spentStarData.delayStartNextStarEffect * static_cast<float>(n);
    StartRoutine(MapNames::kStartCloseDialog, CoroutineStartCloseDialog());
}

engine::Routine SelectorsScreen::CoroutineStartSpentStar(int i) {
    co_await engine::WaitSeconds(spentStarData.delayStartNextStarEffect * static_cast<float>(i));
    AudioManager::PlaySound(SoundIds::kStartSpentSound);
    // The panel, chest and layer are looked up after the wait, since any of them may have gone in
    // the meantime. The counter still goes down when the star cannot be drawn.
    auto* stars = _selectorStarPanelLogic.get();
    SelBtnObj* chest = spentStarData.chestRewardLogic.get();
    engine::Entity* from = stars ? stars->selStarIconObj.get() : nullptr;
    engine::Entity* to = chest ? chest->ChestDownObj.get() : nullptr;
    engine::Entity* layer = _effectLayerTrm.get();
    if (from && to && layer) {
        // The screen's own manager is preferred; the shared one steps in when none is set.
        MoveItemManager& mgr = _moveItemManager ? *_moveItemManager : MoveItemManager::Current();
        auto& item = mgr.CreateMoveItemObj(HudNames::kStarIcon, *from, *to, 0.5f, 0.5f, *layer, 0, layer);
        if (auto* move = item.GetComponent<MoveItemObject>()) {
            move->speedCorrect = 2.f;
            move->InitMoveItemObject(nullptr, true, 2.f);
        }
    }
    if (stars) stars->UpdateRemovedStarCount();
}

engine::Routine SelectorsScreen::CoroutineStartCloseDialog() {
    co_await engine::WaitSeconds(spentStarData.delayCloseDialog);
    AudioManager::PlaySound(SoundIds::kSelectorUnlockSound);
    if (SelBtnObj* chest = spentStarData.chestRewardLogic.get()) OpenActiveChest(*chest);
    // Runs even when the chest has vanished during the flight, as the lock from
    // StartFlyStarOnButton has to end here.
    UnlockInput();
}

void SelectorsScreen::StartFlyStarOnPanel(engine::Entity& startGameObj) {
    engine::Entity* target = engine::Entity::Find(MapNames::kStarIconObj);
    if (target) {
        MoveItemManager& mgr = _moveItemManager ? *_moveItemManager : MoveItemManager::Current();
        auto& item =
            mgr.CreateMoveItemObj(HudNames::kStarIcon, startGameObj, *target, 0.65f, 1.2f, entity(), 0, &entity());
        if (auto* move = item.GetComponent<MoveItemObject>()) {
            move->speedCorrect = 0.9f;
            move->InitMoveItemObject(nullptr, true, 0.9f);
        }
    }
    // Counts the star as soon as its flight is set up, and also when no target was found;
    // otherwise the counter would stay one below the balance.
    if (auto* stars = _selectorStarPanelLogic.get()) stars->UpdateAddedStarCount();
}

engine::Routine SelectorsScreen::CoroutineStartEffectGoalComplete(int lastLevelIndex) {
    co_await engine::WaitSeconds(0.7f);
    engine::Entity* target = DailyQuestBtnObj.get();
    if (!target) co_return;
    engine::Entity* start = &entity();
    // The flight starts at the finished level's button. If that slot is not live on the map, it
    // starts from the screen's own position instead.
    if (auto* cnt = _selectorCntLogic.get())
        if (SelBtnObj* slot = cnt->GetSelBtnObjByLevelIndex(lastLevelIndex)) start = &slot->entity();
    MoveItemManager& mgr = _moveItemManager ? *_moveItemManager : MoveItemManager::Current();
    auto& item = mgr.CreateMoveItemObj(HudNames::kRewardDotIcon, *start, *target, 0.8f, 0.5f, entity(), 0, &entity());
    if (auto* move = item.GetComponent<MoveItemObject>()) {
        engine::Ref<SelectorsScreen> self(this);
        move->speedCorrect = 0.8f;
        move->InitMoveItemObject(
            [self](engine::Entity& o) {
                if (auto* s = self.get()) s->OnFinishMoveItemObj(o);
                else engine::Entity::Destroy(&o);
            },
            true, 0.8f);
        move->OnFlyEffect(true);
    }
}

engine::Routine SelectorsScreen::CoroutineOpenChestRewardAnimation(float delay) {
    co_await engine::WaitSeconds(delay);
    if (auto* cnt = _selectorCntLogic.get()) cnt->OpenNextSelBtnObjIfNeed();
}

// ---- hand pointers ---------------------------------------------------------------------------------

void SelectorsScreen::SelectorScreenShowAdviser(engine::Entity& showObj) {
    engine::Entity* layer = _effectLayerTrm ? _effectLayerTrm.get() : &entity();
    engine::Entity* pointer = engine::Templates::Spawn(HandPointerAnimPref, layer);
    if (!pointer) return;
    pointer->transform().scale = {1, 1, 1};
    const engine::Vec3 at = showObj.transform().position();
    pointer->transform().SetPosition({at.x + _offset.x, at.y + _offset.y, at.z});
    _handPointerAnimObj.emplace_back(pointer);
}

void SelectorsScreen::LevelStartPointAdviser(engine::Entity& target, engine::Vec2 offset) {
    SelectorScreenAppointAdviserOnBtnObject(&target, offset);
}

void SelectorsScreen::LevelStartShowAdviser(engine::Entity& target) { SelectorScreenShowAdviser(target); }

void SelectorsScreen::LevelStartCancelAdvisers() { SelectorScreenCancelAllAdviser(); }

// False tells the caller that no dialog will appear, and `retry` is then dropped without being
// called. On true the dialog has taken it over.
bool SelectorsScreen::LevelStartNeedsEnergy(std::function<void()> retry) {
    BuyEnergyDialog* dialog = _buyEnergyDialog.get();
    if (!dialog) return false;
    dialog->ShowEnergyNeedDialog(std::move(retry));
    return true;
}

void SelectorsScreen::SelectorScreenCancelAllAdviser() {
    activeAdviser = false;
    for (const auto& ref : _handPointerAnimObj) {
        engine::Entity* pointer = ref.get();
        if (!pointer) continue;
        if (auto* anim = pointer->GetComponent<engine::Animator>()) anim->Play(UiAnimNames::kHandPointerHideAnim);
        // The half-second delay leaves time for the hide animation. The list is cleared at once
        // all the same, so SelectorScreenIsAdvisorActive already answers false while the pointers
        // fade.
        engine::Entity::Destroy(pointer, 0.5f);
    }
    _handPointerAnimObj.clear();
}

// Spawns nothing by itself. It sets the flag that SelectorChangeCompleteCallback waits for, and
// the offset used for the pointers that follow.
void SelectorsScreen::SelectorScreenAppointAdviserOnBtnObject(engine::Entity* curObj, engine::Vec2 offset) {
    _curObj = curObj;
    _offset = offset;
    activeAdviser = true;
}

bool SelectorsScreen::SelectorScreenIsAdvisorActive() const {
    // Empty and destroyed references are skipped, because a pointer can disappear without passing
    // through the cancel call.
    return std::any_of(_handPointerAnimObj.begin(), _handPointerAnimObj.end(),
                       [](const engine::Ref<engine::Entity>& r) { return r && !r->isDestroyed(); });
}

void SelectorsScreen::ShowAdviserOnNextLevel() {
    // Removes the earlier pointers first, so an arrival that credits several keys in a row does
    // not stack one pointer per key on the same button.
    if (activeAdviser) SelectorScreenCancelAllAdviser();
    activeAdviser = true;
    if (auto* cnt = _selectorCntLogic.get())
        if (SelBtnObj* slot = cnt->GetActiveSelBtnObj()) SelectorScreenShowAdviser(slot->entity());
}

void SelectorsScreen::SelectorChangeCompleteCallback() {
    if (!activeAdviser) return;
    if (auto* cnt = _selectorCntLogic.get())
        if (SelBtnObj* slot = cnt->GetActiveSelBtnObj()) SelectorScreenShowAdviser(slot->entity());
    // The request is used up even if no active slot was found, so the next map change does not
    // show a pointer nobody asked for.
    activeAdviser = false;
}

// ---- hand-overs ----------------------------------------------------------------------------------------

bool SelectorsScreen::LevelFileExists(int levelIndex) const { return LevelBtnLogic::LevelFileExists(levelIndex); }

void SelectorsScreen::OpenLevelStartDialog(int passthroughIndex, bool isRestartLevel) {
    LevelStartDialog::OpenLevelStartDialogClickHandler(passthroughIndex, isRestartLevel);
}

void SelectorsScreen::OpenSpecialOfferDialogInQueue(OfferType offer) {
    if (auto* d = specialOfferDialogLogic.get()) d->OpenSpecialOfferDialog(offer);
    else engine::Log::Warning("shop: no offer dialog on this screen");
}

void SelectorsScreen::ShowEnergyNeedDialog(bool isAutoOpenEvent) {
    if (auto* d = _buyEnergyDialog.get()) d->ShowEnergyNeedDialogFromMap(isAutoOpenEvent);
}

void SelectorsScreen::ShowRequestNotification() {
    if (NotificationManager::instance) NotificationManager::instance->ShowRequestNotification();
}

void SelectorsScreen::DailyQuestCompleteGoal(DailyQuestManagerEnums::TaskType type, int amount, int levelIndex) {
    DailyQuestManager::ReportGoal(type, amount, levelIndex);
}

void SelectorsScreen::OpenActiveChest(SelBtnObj& chest) {
    if (auto* logic = chest._chestRewardLogic.get()) logic->OpenActiveChest();
}

// ---- created objects ---------------------------------------------------------------------------------

engine::Entity* SelectorsScreen::CreateAddItemAnimObj(engine::Entity& _finishObj, const std::string& _curSpr,
                                                      int _order, float _speedCorrect) {
    engine::Entity* layer = _effectLayerTrm ? _effectLayerTrm.get() : &entity();
    return &AddItemCntLogic::MakeAddItemAnimObj(*layer, _finishObj, _curSpr, _order, _speedCorrect);
}

void SelectorsScreen::CreateDropItem(MoveItemManager::DropItemType _type, engine::Vec3 pos,
                                     MoveItemManager::DropDirection _direction, int order) {
    engine::Entity* layer = _effectLayerTrm ? _effectLayerTrm.get() : &entity();
    engine::Entity* item = engine::Templates::Spawn(DropItemLogic::kTemplate, layer);
    auto* drop = item ? item->GetComponent<DropItemLogic>() : nullptr;
    if (!drop) {
        engine::Log::Error("map: no dropped-item template; " + MoveItemManager::ToString(_type) + " not shown");
        // A spawned object that lacks the drop component is removed again, since nothing would
        // ever move it or clean it up.
        if (item) engine::Entity::Destroy(item);
        return;
    }
    item->transform().SetPosition(pos);
    drop->InitDropItemObject(_type, _direction, order, nullptr, true);
}

void SelectorsScreen::OnFinishAnimOnSelectorCallback(int /*count*/) { UnlockInput(); }

void SelectorsScreen::OnFinishMoveItemObj(engine::Entity& moveObj) { engine::Entity::Destroy(&moveObj); }

// ---- diary and daily systems ---------------------------------------------------------------------------

void SelectorsScreen::UpdateDiaryBtnState() {
    if (auto* btn = DiaryBtnObj.get()) btn->SetActive(true);
    SetActiveDiaryCheckCountObj(false);
}

void SelectorsScreen::UpdateDiaryCheckImgState() { SetActiveDiaryCheckCountObj(false); }

void SelectorsScreen::SetActiveDiaryCheckCountObj(bool isActive) {
    auto* mark = DiaryBtnCheckObj.get();
    if (mark && mark->isActive() != isActive) mark->SetActive(isActive);
}

int SelectorsScreen::FurthestLevel() {
    // The level states, not the furthest button: a save's button can lag behind its levels
    // until the map moves it on.
    for (int level = WorldTables::kMaxLevelIndex; level > 1; --level)
        if (UserDataManager::GetLevelState(level) != Utils::LevelState::Lock) return level;
    return 1;
}

int SelectorsScreen::GetCountAddedNewPagesOnDiary() const {
    const engine::Json& pages = Utils::GetCheckNewPagesOnTabsData();
    return pages.is_array() ? static_cast<int>(pages.size()) : 0;
}

void SelectorsScreen::ShowDailyButton(engine::Entity* btn, bool show) {
    if (btn && btn->isActive() != show) btn->SetActive(show);
}

void SelectorsScreen::UpdateDailyQuestSystemUI() {
    // Hidden below button 6, matching the n > 5 test on arrival.
    if (UserDataManager::GetActiveSelBtnObjIndex() < 6) {
        ShowDailyButton(DailyQuestBtnObj.get(), false);
        return;
    }
    DailyQuestManager* quests = DailyQuestManager::inst;
    if (UserDataManager::IsCurrentDailyChallengeActive()) {
        // A running challenge shows its progress with one flight, from the most recent completed
        // entry, however many there are. The level number is passed by value, so clearing the list
        // below does not disturb the waiting routine.
        if (quests && !quests->completeTaskActivity.empty())
            StartRoutine(MapNames::kEffectGoalComplete,
                         CoroutineStartEffectGoalComplete(quests->completeTaskActivity.back()));
    } else if (StageComplete(TutorialStages::kMoveDailyQuestBtnOnPanel)) {
        if (quests) quests->StartNewDailyChallenge();
        else engine::Log::Warning("daily quest: no manager to start a challenge");
    }
    if (quests) quests->ClearCompletedTaskLevels();
    ShowDailyButton(DailyQuestBtnObj.get(), true);
    if (DailyQuestBtnLogic* btn = DailyQuestBtnLogic::OfScreen(*this)) btn->UpdateBtnState();
}

void SelectorsScreen::UpdateDailyRewardSystemUI() {
    // The reward button comes one step later than the quest button: it stays hidden at button 6
    // and appears from 7, matching the n > 6 test on arrival.
    if (UserDataManager::GetActiveSelBtnObjIndex() <= 6) {
        ShowDailyButton(DailyRewardBtnObj.get(), false);
        return;
    }
    if (!UserDataManager::IsCurrentDailyRewardActive() && StageComplete(TutorialStages::kMoveDailyRewardBtnOnPanel)) {
        if (DailyRewardManager* rewards = DailyRewardManager::inst) rewards->StartNewDailyReward();
        else engine::Log::Warning("daily reward: no manager to start a reward day");
    }
    ShowDailyButton(DailyRewardBtnObj.get(), true);
    if (DailyRewardBtnLogic* btn = DailyRewardBtnLogic::OfScreen(*this)) btn->UpdateBtnState();
}

// ---- dialog openers ------------------------------------------------------------------------------------

void SelectorsScreen::SelectorScreenOpenDailyQuestDialogClickHandler() {
    if (DailyQuestDialog* dlg = DailyQuestDialog::OfScreen(*this)) dlg->OpenDailyQuestDialog();
}

void SelectorsScreen::SelectorScreenOpenDailyRewardDialogClickHandler() {
    if (DailyRewardDialog* dlg = DailyRewardDialog::OfScreen(*this)) dlg->OpenDailyRewardDialog();
    SelectorScreenCancelAllAdviser();
}

void SelectorsScreen::SelectorScreenOpenDiaryDialog() {
    if (auto* diary = _diaryDialog.get()) diary->OpenDiaryDialog();
    else engine::Log::Warning("map: no diary on this map");
    SelectorScreenCancelAllAdviser();
}

void SelectorsScreen::SelectorScreenOpenBankDialog(std::function<void(bool)> callback, bool isAutoOpen) {
    if (auto* bank = _bankDialogModule.get()) {
        bank->OpenBankDialog(std::move(callback), isAutoOpen);
        return;
    }
    engine::Log::Warning("shop: no bank on this screen");
    // Without a bank the callback is answered with false at once, so a caller waiting for the
    // result is not left hanging. Otherwise the bank dialog receives the callback, and it is not
    // called here.
    if (callback) callback(false);
}

void SelectorsScreen::SelectorScreenOpenBankDialogClickHandler() {
    SelectorScreenCancelAllAdviser();
    SelectorScreenOpenBankDialog(nullptr, false);
}

void SelectorsScreen::SelectorScreenOpenGameExitDialog() {
    // During a tutorial the request is ignored completely: no dialog opens, and the hand pointers
    // stay where they are.
    if (TutorialFlags::isTutorialActive) return;
    if (auto* d = _infoDialog.get()) d->OpenInfoDialog("ExitGameDialog", -1);
    SelectorScreenCancelAllAdviser();
}

void SelectorsScreen::SelectorScreenOpenAlienItemUnlockInfoDialog(int needLevelToUnlockAlien) {
    if (auto* d = _infoDialog.get()) d->OpenInfoDialog("AlienUnlockToLevelInfoDialog", needLevelToUnlockAlien);
}

void SelectorsScreen::SelectorScreenOpenAlienItemUnlockToUpdateInfoDialog() {
    if (auto* d = _infoDialog.get()) d->OpenInfoDialog("AlienUnlockToUpdateInfoDialog", -1);
}

void SelectorsScreen::OpenOptionsPolicyDialog() {
    if (auto* d = _policyAcceptDialog.get()) d->OpenOptionPolicyDialog();
}
