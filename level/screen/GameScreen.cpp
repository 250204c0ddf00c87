/*
 * Runs the level scene's outer shell: it finds the live screen, starts its tutorial stage and
 * music, locks the field, opens dialogs and leaves the level. The constructor puts each screen on
 * a shared list that Get searches; OnCreate installs two data callbacks that OnDestroy removes.
 * GotoSelector and RestartThisLevel both pass through BeginLeaving, which sets leaving_ and
 * settles the delay before a routine waits and asks FadeManager for the next scene. The restart
 * route also writes the isRestart flag into the save, which the music code in Start and FadeOut
 * reads back. Skill and adviser methods work on lists and values stored by earlier calls.
 */
#include "level/screen/GameScreen.hpp"

#include "core/hud/AddItemCntLogic.hpp"
#include "core/audio/AudioManager.hpp"
#include "core/hud/CoinsPanelLogic.hpp"
#include "core/dialogs/CommonDialog.hpp"
#include "core/hud/EnergyPanelLogic.hpp"
#include "core/save/TutorialStages.hpp"
#include "core/startup/FadeManager.hpp"
#include "core/ui/FieldTags.hpp"
#include "core/ui/UiAnimNames.hpp"
#include "core/dialogs/InfoDialog.hpp"
#include "core/hud/MoveItemManager.hpp"
#include "core/hud/MoveItemObject.hpp"
#include "core/save/SaveJson.hpp"
#include "core/startup/ScreenNames.hpp"
#include "core/audio/SoundIds.hpp"
#include "core/save/TutorialStageTable.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/hud/UserSkinManager.hpp"
#include "core/data/Utils.hpp"
#include "core/data/TutorialFlags.hpp"
#include "core/startup/CoreHooks.hpp"
#include "level/field/CreateGameField.hpp"
#include "level/dialogs/LevelStartDialog.hpp"
#include "level/screen/PausePanelLogic.hpp"
#include "level/player/PlayerGameLogic.hpp"
#include "level/aliens/SlowMobiusSkillLogic.hpp"
#include "level/aliens/AlchemistSkillLogic.hpp"
#include "level/aliens/MagnittoSkillLogic.hpp"
#include "level/dialogs/StarPanelLogic.hpp"
#include "level/screen/LevelHooks.hpp"

#include "engine/Log.hpp"
#include "engine/Templates.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/physics/CircleShape.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "core/save/SaveKeys.hpp"

#include <algorithm>

using engine::Entity;

namespace {

constexpr float kUiPanelShowSpeed = 8.f;
constexpr float kUiPanelHideSpeed = 5.f;
// The pointer is destroyed this long after its hide animation starts, so an animation longer than
// this would be cut off.
constexpr float kHandPointerHideDelay = 0.5f;
constexpr float kKeyFlySpeed = 0.2f;
constexpr float kKeyIconFinishScale = 0.8f;
constexpr float kCoinBurstLifetime = 3.f;

// Switches only the circle shape; the player entity itself stays active. Null, or an entity
// without a circle, is ignored.
void SetPlayerCollider(Entity* playerObj, bool on) {
    if (!playerObj) return;
    if (auto* c = playerObj->GetComponent<engine::CircleShape>()) c->SetEnabled(on);
}

void SetButtonInteractable(Entity* obj, bool on) {
    if (!obj) return;
    if (auto* b = obj->GetComponent<engine::Button>()) b->interactable = on;
}

void Hide(const engine::Ref<Entity>& obj) {
    if (Entity* o = obj.get()) o->SetActive(false);
}

// True once CoroutineRestartThisLevel has written its flag into selectorsData. Start and FadeOut
// both ask here, so a restart neither fades the music out nor starts it again.
bool IsRestartTry() {
    const engine::Json& cur = SaveJson::Get(SaveJson::Get(UserDataManager::UserData, "selectorsData"), "currentLevel");
    return SaveJson::Bool(SaveJson::Get(cur, "isRestart"));
}

InfoDialog* Info(const engine::Ref<Entity>& obj) {
    Entity* o = obj.get();
    return o ? o->GetComponent<InfoDialog>() : nullptr;
}

// Every GameScreen alive: the driver and the field ask for the screen many times a frame, and
// these few are far quicker to check than the whole tree is to walk.
std::vector<GameScreen*>& LiveGameScreens() {
    // Never destroyed: objects still alive at exit leave it from their destructors.
    static auto* screens = new std::vector<GameScreen*>();
    return *screens;
}

} // namespace

// Listed from construction, before an entity is certain to be attached, which is why Get tests
// hasEntity first.
GameScreen::GameScreen() { LiveGameScreens().push_back(this); }

GameScreen::~GameScreen() { std::erase(LiveGameScreens(), this); }

GameScreen* GameScreen::Get() {
    // The one the tree search would find: on the screen root, tagged, active and not going.
    GameScreen* found = nullptr;
    int candidates = 0;
    // Applies the conditions of the tree search to the short list. With no match the result is
    // null; with one match the tree is never walked.
    for (GameScreen* g : LiveGameScreens()) {
        // Must come before entity() is used below, since a listed screen may have no entity yet or
        // be on its way out.
        if (!g->hasEntity() || g->state().destroyed) continue;
        Entity& o = g->entity();
        if (o.name() != ScreenNames::kScreenRootName || !o.CompareTag(ScreenNames::kGameScreenTag) ||
            !o.isActiveInTree() || o.isDestroyed() || o.GetComponent<GameScreen>() != g)
            continue;
        found = g;
        ++candidates;
    }
    // Two screens while a scene loads: the search's tree order decides.
    if (candidates > 1) return Utils::GetGameScreenObj<GameScreen>().second;
    return found;
}

void GameScreen::OnCreate() {
    if (Entity* ui = GameUI.get()) ui->SetActive(true);
    Hide(GameComplete);
    Hide(RespawnDlgObj);
    Hide(BuyEnergyDialogObj);
    Hide(LevelStartDialogObj);
    Hide(GameSceneUIPanelCnt);
    Hide(BuyAlienDialogObj);
    // A builder reference that is already set is kept; otherwise it is looked up on the move
    // container.
    if (!_createGameField)
        if (Entity* cnt = MoveFieldCntObj.get()) _createGameField = cnt->GetComponent<CreateGameField>();

    // The refined fail names of the statistics read the player's state at the fail from here.
    engine::Ref<GameScreen> self(this);
    // The callback is held outside this object, so it captures a Ref and not a raw pointer. If the
    // screen is gone, the default state is returned.
    Utils::SetPlayerFailStateSource([self] {
        Utils::PlayerFailState s;
        if (auto* g = self.get()) {
            s.isPlayerFall = g->isPlayerFall;
            s.isPlayerMove = g->isPlayerMove;
            if (auto* o = g->ActiveObject.get()) s.activeObjectName = o->name();
        }
        return s;
    });
    // The level type and the other level keys are read from the level the field built.
    Utils::SetLevelDataSource(ScreenNames::kGameScreenTag, [self]() -> const engine::Json* {
        // Walks from the screen to the container to the builder on each call, so it follows a
        // container set or replaced later. A gap at any step gives null. The returned pointer
        // points into the builder's own LevelData and is valid only while that builder lives.
        auto* g = self.get();
        auto* cnt = g ? g->MoveFieldCntObj.get() : nullptr;
        auto* field = cnt ? cnt->GetComponent<CreateGameField>() : nullptr;
        return field ? &field->LevelData : nullptr;
    });
}

void GameScreen::Start() {
    // The field builder may not have opened the try yet; the level being started is known.
    int level = UserDataManager::GetCurrentLevelIndex();
    // A negative index means no current level. For example, current -1 with last active 5 makes
    // level 5, and the border stage is tried below.
    if (level < 0) level = UserDataManager::GetLastActiveLevelIndex();
    const engine::Json& tutorialData = Utils::GetTutorialUserData();
    const bool firstStart = SaveJson::Bool(SaveJson::Get(tutorialData, "isFirstStart"));
    // Returns true only when the stage was really started; a completed stage, a missing hook or a
    // refusal by the hook all give false.
    auto startIfOpen = [](const std::string& stageName) {
        const int stage = TutorialStageTable::Number(stageName);
        if (UserDataManager::IsTutorialStageComplete(stage)) return false;
        // Unless a stage chain runs the stage, nothing would ever give the field's clicker back.
        const auto& start = CoreHooks::Get().startTutorialStage;
        if (!start || !start(stage, true)) {
            engine::Log::Info("GameScreen: tutorial stage " + std::to_string(stage) + " is not in this build");
            return false;
        }
        return true;
    };
    if (level == 1) {
        // The order of the tests matters: the clicker is switched off only after the stage has
        // started. On level 1 with the stage already complete, the button stays usable.
        if (firstStart && startIfOpen(TutorialStages::kHelloWorld))
            SetButtonInteractable(GameFieldClickerObj.get(), false);
    } else if (level == 5) {
        // Level 5 does not depend on isFirstStart and leaves the clicker alone, so the result is
        // not needed.
        startIfOpen(TutorialStages::kBorderShow);
    }
    // A restart keeps the music of the try before playing.
    if (!IsRestartTry()) AudioManager::PlayMusic(SoundIds::kGamePlayMusic);
}

// Replaces both callbacks from OnCreate with empty ones, so that no one keeps asking a screen that
// has gone.
void GameScreen::OnDestroy() {
    Utils::SetPlayerFailStateSource({});
    Utils::SetLevelDataSource(ScreenNames::kGameScreenTag, {});
}

// ---- field lock ----------------------------------------------------------------------------

void GameScreen::LockGameFieldBtn(Entity* playerObj) {
    // This flag also gates the two exit questions, so a locked field refuses the back key as well
    // as taps.
    GameFieldUnlock = false;
    SetButtonInteractable(PauseBtnObj.get(), false);
    if (auto* btn = GameFieldClickBtn.get()) btn->SetActive(false);
    // The tag test keeps other objects passed in from losing their collider. With null, the field
    // is locked and the colliders stay as they are.
    if (playerObj && playerObj->CompareTag(FieldTags::kPlayer)) SetPlayerCollider(playerObj, false);
}

void GameScreen::UnlockGameFieldBtn(Entity* playerObj) {
    // A running tutorial stage owns the field; it unlocks when it finishes.
    if (TutorialFlags::isTutorialActive) return;
    // Reached only when no tutorial stage is active; otherwise the flag, both buttons and the
    // collider all keep their locked state.
    GameFieldUnlock = true;
    SetButtonInteractable(PauseBtnObj.get(), true);
    if (auto* btn = GameFieldClickBtn.get()) btn->SetActive(true);
    SetPlayerCollider(playerObj, true);
}

// The builder handles the state when there is one. Without it only the lock is left: kStart
// unlocks, every other state, such as kPause, locks, and isRespawn has no effect.
void GameScreen::SetFieldState(const std::string& state, bool isRespawn) {
    if (CreateGameField* f = _createGameField.get()) f->GameFieldSetActiveState(state, isRespawn);
    else if (state == FieldStates::kStart) UnlockGameFieldBtn(nullptr);
    else LockGameFieldBtn(nullptr);
}

// ---- dialogs ----------------------------------------------------------------------------------

void GameScreen::GameScreenOpenLevelExitDialog() {
    if (!GameFieldUnlock || TutorialFlags::isTutorialActive) return;
    // A missing info dialog stops here too; otherwise the field would be paused with no question
    // on screen to end the pause.
    if (Entity* info = InfoDialogObj.get(); !info || info->isActive()) return;
    // Only a player known to be flying blocks the question. Without a builder, a player or its
    // logic, the dialog still opens.
    if (CreateGameField* f = _createGameField.get())
        if (Entity* player = f->playerObject.get())
            if (auto* pgl = player->GetComponent<PlayerGameLogic>(); pgl && pgl->isPlayerMove) return;
    if (InfoDialog* d = Info(InfoDialogObj)) d->OpenInfoDialog("ExitLevelDialog", -1);
    SetFieldState(FieldStates::kPause, false);
}

void GameScreen::ShowOpenLevelExitDialogClickHandler() {
    if (InfoDialog* d = Info(InfoDialogObj)) d->OpenInfoDialog("ExitLevelDialog", -1);
}

void GameScreen::GameScreenOpenGameExitDialog() {
    if (!GameFieldUnlock || TutorialFlags::isTutorialActive) return;
    if (InfoDialog* d = Info(InfoDialogObj)) d->OpenInfoDialog("ExitGameDialog", -1);
}

void GameScreen::GameScreenOpenAlienItemUnlockInfoDialog(int needLevelToUnlockAlien) {
    // The second argument carries the level needed for the unlock; the other dialogs opened in
    // this file pass -1 there.
    if (InfoDialog* d = Info(InfoDialogObj)) d->OpenInfoDialog("AlienUnlockToLevelInfoDialog", needLevelToUnlockAlien);
}

void GameScreen::GameScreenOpenAlienItemUnlockToUpdateInfoDialog() {
    if (InfoDialog* d = Info(InfoDialogObj)) d->OpenInfoDialog("AlienUnlockToUpdateInfoDialog", -1);
}

// The two counters are activated before they are refreshed, and this happens even when the
// surrounding panel is absent.
void GameScreen::OpenGameSceneUIPanel() {
    if (Entity* panel = GameSceneUIPanelCnt.get()) {
        if (auto* cd = panel->GetComponent<CommonDialog>()) cd->ShowDialog(kUiPanelShowSpeed);
        else panel->SetActive(true);
    }
    if (Entity* e = EnergyPanelObj.get()) {
        e->SetActive(true);
        if (auto* logic = e->GetComponent<EnergyPanelLogic>()) logic->EnergyPanelInitUpdate();
    }
    if (Entity* c = CoinPanelObj.get()) {
        c->SetActive(true);
        if (auto* logic = c->GetComponent<CoinsPanelLogic>()) logic->InstantUpdateCoinsPanel();
    }
}

void GameScreen::CloseGameSceneUIPanel() {
    Entity* panel = GameSceneUIPanelCnt.get();
    if (!panel) return;
    if (auto* cd = panel->GetComponent<CommonDialog>()) cd->HideDialog(false, kUiPanelHideSpeed);
    else panel->SetActive(false);
}

void GameScreen::OpenLevelRestartDialog(int _passthroughIndex, bool _isRestartLevel) {
    OpenGameSceneUIPanel();
    // Null leaves the player's collider untouched; only the taps and the pause button are locked
    // before the dialog opens.
    LockGameFieldBtn(nullptr);
    LevelStartDialog::OpenLevelStartDialogClickHandler(_passthroughIndex, _isRestartLevel);
}

void GameScreen::CloseLevelRestartDialog() {
    CloseGameSceneUIPanel();
    if (Entity* d = LevelStartDialogObj.get())
        if (auto* dialog = d->GetComponent<LevelStartDialog>()) dialog->CloseDialogBtnClickHandler();
}

void GameScreen::GameScreenOpenBankDialogClickHandler() { GameScreenOpenBankDialog({}); }

void GameScreen::GameScreenOpenBankDialog(std::function<void(bool)> callback) {
    // The dialog entity is passed as it is, null included when the reference is unset. The
    // callback is moved, so the hook becomes its holder.
    LevelHooks::Get().openBankDialog(BankDialogObj.get(), std::move(callback));
}

void GameScreen::GameScreenOpenEnergyDialogClickHandler() { GameScreenOpenEnergyDialog({}); }

void GameScreen::GameScreenOpenEnergyDialog(std::function<void()> callback) {
    LevelHooks::Get().openEnergyDialog(BuyEnergyDialogObj.get(), std::move(callback));
}

void GameScreen::GameScreenOpenBuyLifeDialogClickHandler() {
    LevelHooks::Get().openBuyLifeDialog(BuyLifeDialogObj.get());
}

// Spawns the diary on the first call and keeps it in DiaryDialogObj, so later calls reopen the
// same object. An empty or unregistered template name ends in the warning below, unless a diary
// object was already set.
void GameScreen::GameScreenOpenDiaryDialog() {
    if (!DiaryDialogObj && !DiaryDialogPref.empty() && engine::Templates::Has(DiaryDialogPref)) {
        // Without a container of its own the diary hangs directly under the screen root.
        Entity* parent = DiaryDialogCnt.get() ? DiaryDialogCnt.get() : &entity();
        if (Entity* d = engine::Templates::Spawn(DiaryDialogPref, parent)) {
            d->SetName(kDiaryDialogName);
            // Scale and stretch are set after the spawn, so the dialog fills its parent whatever
            // size the template had.
            d->transform().scale = {1, 1, 1};
            d->transform().StretchToParent();
            DiaryDialogObj = d;
        }
    }
    if (DiaryDialogObj) LevelHooks::Get().openDiaryDialog(DiaryDialogObj.get());
    else engine::Log::Warning("GameScreen: no diary in this build");
}

void GameScreen::OpenThisLevelOnLevelEditor() { FadeManager::FadeToScene(ScreenNames::kLevelEditorScene); }

void GameScreen::HidePausePanelIfNeed() {
    Entity* panel = PausePanel.get();
    PausePanelLogic* logic = panel ? panel->GetComponent<PausePanelLogic>() : nullptr;
    if (!logic || !logic->isPanelOpen) return;
    // The handler takes no arguments, so both flags have to be in place before it is called.
    logic->isPanelTransform = false;
    logic->isInstanceClose = true;
    logic->PauseBtnClickHandler();
}

// ---- leaving the level ------------------------------------------------------------------------

void GameScreen::CorrectFadeOutDelay() {
    // Gives time after coins were collected. With the default values, 3 coins raise the wait from
    // 0 to 0.7 seconds, while 0 coins leave it at 0.
    if (CoinsCollectInLevelCount != 0) delayFadeOutGameScene = delayRestartLevel;
}

void GameScreen::LockAddsBtn() {
    // Disables the Button component itself, unlike SetButtonInteractable, which only clears its
    // interactable flag.
    if (Entity* b = AddsBtnObj.get())
        if (auto* btn = b->GetComponent<engine::Button>()) btn->SetEnabled(false);
}

bool GameScreen::BeginLeaving() {
    // One way out per scene: a second request (the result dialog's own routine, a stray
    // tap under the blocker) would start a second wait and a second switch.
    if (leaving_) {
        engine::Log::Info("GameScreen: already leaving the level");
        return false;
    }
    // Set before anything else, so a request arriving during the steps below is already turned
    // away.
    leaving_ = true;
    if (Entity* lock = LockBtnObj.get()) lock->SetActive(true);
    LockAddsBtn();
    // Has to run before the routine starts, because the routine reads delayFadeOutGameScene when
    // it begins to wait.
    CorrectFadeOutDelay();
    return true;
}

void GameScreen::GotoSelector() {
    // The routine starts only for the first request; when BeginLeaving returns false, the wait
    // already running goes on undisturbed.
    if (BeginLeaving()) StartRoutine("CoroutineGotoSelector", CoroutineGotoSelector());
}

void GameScreen::RestartThisLevel() {
    if (BeginLeaving()) StartRoutine("CoroutineRestartThisLevel", CoroutineRestartThisLevel());
}

engine::Routine GameScreen::CoroutineGotoSelector() {
    if (Entity* lock = LockBtnObj.get()) lock->SetActive(true);
    co_await engine::WaitSeconds(delayFadeOutGameScene);
    FadeManager::FadeToScene(ScreenNames::kSelectorScene);
}

// Assigns a whole new currentLevel object, so keys left there by an earlier start disappear. The
// level and button indexes come from the last active ones, which makes the reloaded scene offer
// the same level again.
engine::Routine GameScreen::CoroutineRestartThisLevel() {
    co_await engine::WaitSeconds(delayFadeOutGameScene);
    FadeManager::FadeToScene(ScreenNames::kGameScene);
    // Written right after the request, before the switch writes the save: the reloaded scene
    // reads it and opens the level-start dialog in restart mode.
    UserDataManager::UserData["selectorsData"]["currentLevel"] = {
        {"lvlTag", Utils::ToString(Utils::LevelType::Level)},
        {"isRestart", true},
        {"passthroughIndex", UserDataManager::GetLastActiveLevelIndex()},
        {"selBtnIndex", UserDataManager::GetLastActiveBtnIndex()}};
}

void GameScreen::FadeOut() {
    // The energy panel's state is saved only while the panel is active in the tree; a hidden panel
    // writes nothing.
    if (Entity* e = GameEnergyPanelObj.get(); e && e->isActiveInTree())
        if (auto* logic = e->GetComponent<EnergyPanelLogic>()) logic->SerializeEnergyPanel();
    // Code that needs the skin of this try, such as GameScreenStartLevelCallback and the skill
    // catch-up, has to read it before this reset.
    UserDataManager::SetNewSkinIndex(0);
    if (!IsRestartTry() && AudioManager::instance) AudioManager::instance->StartMusicFadeOut();
}

void GameScreen::FadeIn() {}

// ---- start of a try and HUD ------------------------------------------------------------------

void GameScreen::GameScreenStartLevelCallback() {
    engine::Json& game = UserDataManager::GetGameUserData();
    // Keys can only be written into a JSON object; when the try's data is anything else, the skin
    // is not recorded.
    if (!game.is_object()) return;
    game[SaveKeys::kAlienSpent] = UserSkinManager::GetAlienNameByType(UserDataManager::GetCurrentSkinIndex());
}

void GameScreen::SetCorrectStateGameStarPanel(int coinsInLevel) {
    if (Entity* o = StartPlanetObj.get())
        if (auto* panel = o->GetComponent<StarPanelLogic>()) panel->InitStarPanelOnGameScreen(coinsInLevel);
}

void GameScreen::StartDisappearCoinEffect(Entity* coinObj) {
    if (!coinObj) return;
    // Played before the template check, so a collected coin is heard even when no burst can be
    // created.
    AudioManager::PlaySound(SoundIds::kCoinsCollectInLevel);
    if (!engine::Templates::Has(DisappearCoinPtcPref) || !coinObj->parent()) return;
    // The burst becomes a sibling of the coin. Local position and rotation can therefore be copied
    // directly, and the burst outlives the coin if the coin is removed.
    Entity* ptc = engine::Templates::Spawn(DisappearCoinPtcPref, coinObj->parent());
    if (!ptc) return;
    ptc->transform().localPosition = coinObj->transform().localPosition;
    ptc->transform().localRotationZ = coinObj->transform().localRotationZ;
    Entity::Destroy(ptc, kCoinBurstLifetime);
}

void GameScreen::FoundKeyItemOnPanel(Entity* curObj) {
    Entity* target = KeyItemFoundObj.get();
    Entity* layer = EffectOverSceneObj.get();
    // The flight needs a start, a target and a layer to be drawn on; if one is missing, the key
    // still counts on the HUD.
    if (!curObj || !target || !layer) {
        // Without the flight the icon lights up at once.
        if (target) target->SetActive(true);
        return;
    }
    // A manager set on this screen takes precedence over the current shared one.
    MoveItemManager& mim = moveItemManager ? *moveItemManager : MoveItemManager::Current();
    Entity& icon = mim.CreateMoveItemObj(kKeyIconSprite, *curObj, *target, 1.f, kKeyIconFinishScale, *layer, 0, layer);
    auto* move = icon.GetComponent<MoveItemObject>();
    // An icon that cannot move is finished on the spot: the HUD key lights up and the icon is
    // destroyed, just as after a flight.
    if (!move) {
        FoundKeyMoveOnFinishHandler(&icon);
        return;
    }
    // The flight can outlast the screen, so the callback holds a Ref and does nothing once the
    // screen is gone.
    engine::Ref<GameScreen> self(this);
    move->InitMoveItemObject(
        [self](Entity& moved) {
            if (GameScreen* s = self.get()) s->FoundKeyMoveOnFinishHandler(&moved);
        },
        true, kKeyFlySpeed);
}

// The common end of the flight and of the case without one. A null icon is allowed, and lighting
// an already lit key changes nothing.
void GameScreen::FoundKeyMoveOnFinishHandler(Entity* moveObj) {
    if (Entity* k = KeyItemFoundObj.get()) k->SetActive(true);
    if (moveObj) Entity::Destroy(moveObj);
}

Entity* GameScreen::CreateAddItemAnimObj(Entity& _finishObj, const std::string& _curSpr, int _order,
                                         float _speedCorrect) {
    // Falls back to the screen root when there is no effect layer, so the icon always has a parent
    // and the result is never null.
    Entity* layer = EffectOverSceneObj.get() ? EffectOverSceneObj.get() : &entity();
    Entity& icon = AddItemCntLogic::MakeAddItemAnimObj(*layer, _finishObj, _curSpr, _order, _speedCorrect);
    return &icon;
}

// ---- alien skills -----------------------------------------------------------------------------

void GameScreen::AddActivatePursuitObject(Entity* pursuitObj) {
    // Duplicates are not filtered out; RemoveActivatePursuitObject erases every entry of an object
    // at once.
    if (pursuitObj) ActivatePursuitObjectList.emplace_back(pursuitObj);
}

void GameScreen::RemoveActivatePursuitObject(Entity* pursuitObj) {
    // The pull must still be active at this moment. A caller that ends the pull first and removes
    // the object afterwards leaves it on the list.
    if (!pursuitObj || !MagnittoSkillLogic::IsPursuitActiveOn(*pursuitObj)) return;
    auto& l = ActivatePursuitObjectList;
    // Compares by entity, so references whose object no longer resolves do not match and stay on
    // the list.
    l.erase(std::remove_if(l.begin(), l.end(), [&](const engine::Ref<Entity>& r) { return r.get() == pursuitObj; }),
            l.end());
}

// The current skin decides which skill catches up: green activates the coins, turquoise updates
// the pull zones, and other skins do neither. Objects that no longer exist are skipped.
void GameScreen::CheckOnVisibleCoinsForStartAlchemistSkill() {
    const int skin = UserDataManager::GetCurrentSkinIndex();
    if (skin == static_cast<int>(Utils::AlienType::greenAlien))
        for (auto& ref : visibleCoinsCntObj)
            if (Entity* o = ref.get()) AlchemistSkillLogic::ActivateCoinsOf(*o);
    if (skin == static_cast<int>(Utils::AlienType::turquoiseAlien))
        for (auto& ref : visibleCoinsCntObj)
            if (Entity* o = ref.get()) MagnittoSkillLogic::UpdateZonesOf(*o);
    // Emptied whatever the skin, so a later call handles only objects listed since then.
    visibleCoinsCntObj.clear();
}

void GameScreen::CheckOnVisibleRewindObjectForStartSlowMobiusSkill() {
    // The registration may put an object back on the list; work on a copy.
    std::vector<engine::Ref<Entity>> pending;
    // The swap empties the member list even when the rewind is off. Entries added during the loop
    // land in the member list and wait for the next call; adding them to the list being walked
    // could invalidate the loop.
    pending.swap(visibleRewindObjList);
    if (SlowMobiusSkillLogic::isRewindSystemActive)
        for (auto& ref : pending)
            if (Entity* o = ref.get()) SlowMobiusSkillLogic::InitRewindRecorder(*o);
}

// ---- advisers ---------------------------------------------------------------------------------

void GameScreen::GameScreenAppointAdviserOnBtnObject(Entity* curObj, engine::Vec2 offset) {
    // Only remembers the target and offset; nothing is shown yet. GameScreenShowAdviser uses the
    // offset, so this has to be called first.
    _curObj = curObj;
    _offset = offset;
    activeAdviser = true;
}

void GameScreen::GameScreenShowAdviser(Entity* showObj) {
    Entity* pointer = CreateHandPointerAnim();
    // Stored before the check below, so GameScreenCancelAllAdviser can also remove a pointer that
    // had no object to point at.
    _handPointerAnimObj = pointer;
    if (!pointer || !showObj) return;
    const engine::Vec3 p = showObj->transform().position();
    // Places the pointer in world coordinates, as it hangs under another parent than its target. A
    // target at (100, 200) with offset (0, -50) gives (100, 150), with z set to 0.
    pointer->transform().SetPosition({p.x + _offset.x, p.y + _offset.y, 0.f});
}

Entity* GameScreen::CreateHandPointerAnim() {
    if (!engine::Templates::Has(HandPointerAnimPref)) return nullptr;
    Entity* layer = EffectOverSceneObj.get() ? EffectOverSceneObj.get() : &entity();
    Entity* pointer = engine::Templates::Spawn(HandPointerAnimPref, layer);
    if (!pointer) return nullptr;
    pointer->transform().scale = {1, 1, 1};
    // Sorting can only be overridden on a canvas of the pointer's own, so one is added when the
    // template lacks it.
    auto* canvas = pointer->GetComponent<engine::Canvas>();
    if (!canvas) canvas = &pointer->AddComponent<engine::Canvas>();
    canvas->overrideSorting = true;
    return pointer;
}

void GameScreen::GameScreenCancelAllAdviser() {
    // Cleared even when no pointer exists, since an adviser may have been appointed without being
    // shown.
    activeAdviser = false;
    Entity* pointer = _handPointerAnimObj.get();
    if (!pointer || pointer->isDestroyed()) return;
    if (auto* anim = pointer->GetComponent<engine::Animator>()) anim->Play(UiAnimNames::kHandPointerHideAnim);
    // The delay leaves the hide animation time to play; destroying the pointer at once would make
    // it vanish abruptly.
    Entity::Destroy(pointer, kHandPointerHideDelay);
}
