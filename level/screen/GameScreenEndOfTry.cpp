// The end of a try: the result's effect on the field, its delay, and the hand-over to exactly
// one follower (result dialog, in-level hint, rewind, respawn dialog), plus the resumption of
// play after a rewind.
#include "level/screen/GameScreen.hpp"
#include "level/obstacles/ObstacleNetLogic.hpp"
#include "level/obstacles/Obstacle.hpp"
#include "level/planets/HazardPlanet.hpp"

#include "core/audio/AudioManager.hpp"
#include "core/save/TutorialStages.hpp"
#include "core/ui/EnableObject.hpp"
#include "core/ui/FieldTags.hpp"
#include "core/save/SaveJson.hpp"
#include "core/audio/SoundIds.hpp"
#include "core/save/TutorialStageTable.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/data/Utils.hpp"
#include "core/data/TutorialFlags.hpp"
#include "core/startup/CoreHooks.hpp"
#include "level/field/CreateGameField.hpp"
#include "level/screen/LevelHooks.hpp"
#include "level/dialogs/GameCompleteDialog.hpp"
#include "level/format/LevelTags.hpp"
#include "level/play/MoveGameField.hpp"
#include "level/planets/ObjectGameLogic.hpp"
#include "level/player/PlayerGameLogic.hpp"
#include "level/aliens/SlowMobiusSkillLogic.hpp"
#include "level/play/TrajectoryLogic.hpp"

#include "engine/Log.hpp"
#include "engine/Templates.hpp"
#include "engine/GameClock.hpp"
#include "engine/anim/Animator.hpp"

#include <cstdio>

using engine::Entity;

namespace {

// Seconds from the end of a try to its follower, by result name. A name outside the table
// keeps the delay left from before.
struct ResultDelay {
    const std::string& name;
    float delay;
};
// The table doubles as the list of known results: PlayFailEffect warns about a name it does not
// find here. The home planet row must stay, because the win branch reads its delay without testing
// for null.
const ResultDelay kResultDelays[] = {
    {ResultNames::kHomePlanet, 3.3f},       {ResultNames::kObstacleNet, 2.5f},
    {ResultNames::kIcePlanet, 1.5f},        {ResultNames::kBubblePlanet, 1.5f},
    {ResultNames::kBombPlanet, 2.f},        {ResultNames::kTrexPlanetCaught, 2.5f},
    {ResultNames::kGeyser, 2.5f},           {ResultNames::kObstacleTulip, 2.f},
    {ResultNames::kObstacleMrGreen, 2.f},   {ResultNames::kObstacleCrystal, 1.4f},
    {ResultNames::kObstacleLightning, 2.f}, {ResultNames::kLoseTrigger, 0.4f},
    {ResultNames::kDragOut, 1.f},
};

constexpr float kVictoryUnusedDelay = 1.2f;
constexpr float kPlayerRemoveDelay = 1.f;
// The hint uses this wait instead of the result's own delay. After a lose trigger the hint opens
// at 0.3 s, while the 0.4 s from the table travel on in callbackData to the rewind.
constexpr float kHintDialogDelay = 0.3f;
constexpr float kResumeDelay = 0.02f;
// Taken off each axis by subtraction, not as a factor: a player scale of 1 gives the holder 0.85,
// and a scale of 0.5 gives 0.35.
constexpr float kNetHolderShrink = 0.15f;
const engine::Vec3 kVictoryAnimPosition{0, 300, 0};
constexpr const char* kRespawnMode = "adds";
constexpr const char* kBordersCntName = "BordersCnt";

// The pointer leads into the static table, so it stays valid and nobody frees it. Null means the
// result name is unknown.
const ResultDelay* FindDelay(const std::string& name) {
    for (const auto& r : kResultDelays)
        if (r.name == name) return &r;
    return nullptr;
}

// Null covers both a missing player and a player without the component, so callers need one test.
PlayerGameLogic* PlayerLogic(Entity* player) { return player ? player->GetComponent<PlayerGameLogic>() : nullptr; }

// Does nothing without player logic or without a trajectory, which lets the resumption code pass
// its pointer on untested.
void SetTrajectory(PlayerGameLogic* pgl, bool on) {
    if (pgl)
        if (auto* t = pgl->trajectoryLogic.get()) t->ActivateTrajectory(on);
}

// The hook may be empty, and then no stage starts. The stage name is turned into its number
// through the stage table.
void StartStage(const std::string& stageName) {
    if (auto& start = CoreHooks::Get().startTutorialStage) start(TutorialStageTable::Number(stageName), true);
}

void ResetRewind() { SlowMobiusSkillLogic::ResetRewindDataCollect(); }

void StopRecording() { SlowMobiusSkillLogic::StopRecordingTimeFrame(); }

} // namespace

// Measures from tryEndTime_, which StartGameCompleteEffectOnField sets. A hint is logged at about
// 0.30 s, while the rewind that follows it also includes the time the hint stayed open. An
// overlong follower name is cut off by snprintf, not written past the buffer.
void GameScreen::LogHandOver(const std::string& follower) const {
    char buf[128];
    std::snprintf(buf, sizeof buf, "end of try: %s after %.2f s", follower.c_str(),
                  static_cast<double>(engine::GameClock::elapsed - tryEndTime_));
    engine::Log::Info(buf);
}

// Stores the result, locks the field, then picks the follower. A win goes straight to the result
// dialog. A fail first plays its effect, then tries the hint, the rewind, the respawn dialog and
// last the result dialog; each choice made returns or excludes the rest, so two followers never
// start from one call.
void GameScreen::StartGameCompleteEffectOnField(const std::string& completeType, Entity* curObj, Entity* playerObj,
                                                bool _isFirstComplete) {
    PlayerGameLogic* pgl = PlayerLogic(playerObj);
    if (pgl) pgl->DeactivateBorderGlideParticle();
    SlowMobiusSkillLogic::StopClearLongRewindingData();
    // CoroutineShowRespawnDialog lowers this again just before its dialog opens; the path to the
    // result dialog leaves it raised.
    isGameCompleteActivate = true;
    tryEndTime_ = engine::GameClock::elapsed;

    const engine::Json& game = UserDataManager::GetGameUserData();
    AddedCoinsCollectInLevelCount = SaveJson::Int32(SaveJson::Get(game, "collectAddedCoinsInLevel"));
    CoinsCollectInLevelCount = SaveJson::Int32(SaveJson::Get(game, "collectCoinsInLevel"));
    CoinsCollectAllCount = SaveJson::Int32(SaveJson::Get(Utils::GetCurrentScoreUserData(), "coinsCount"));
    const engine::Json& keys = SaveJson::Get(game, "collectKeysInLevel");
    // Anything that is not an array becomes an empty one, so the key loop of a win has nothing to
    // visit when no keys were stored.
    KeyFoundArray = keys.is_array() ? keys : engine::Json::array();
    CompleteType = completeType;
    ActiveObject = curObj;
    IsFirstComplete = _isFirstComplete;

    // The button stays locked through the effect and the follower. The code that resumes play
    // after a rewind has to unlock it again.
    LockGameFieldBtn(playerObj);
    engine::Log::Info("result " + completeType);

    if (completeType == ResultNames::kHomePlanet) {
        // Keys count only on a win; a fail keeps none of them.
        const int level = UserDataManager::GetCurrentLevelIndex();
        // Entries that are not strings are skipped, since a key is recorded by its text id.
        for (const auto& id : KeyFoundArray)
            if (id.is_string())
                UserDataManager::SetFoundKey(level, id.get<std::string>(), Utils::StarState::CollectInLevel);
        // The victory show and the wait for the dialog run side by side. The show makes its last
        // step after 0.3 + 0.3 + 0.2 + 0.8 = 1.6 s, and the dialog opens at 3.3 s, which leaves
        // 1.7 s for the departure. Lengthening the show means checking this row too.
        delayOpenCompleteDialog = FindDelay(completeType)->delay;
        StartRoutine("CoroutineDelay", CoroutineDelay(kVictoryUnusedDelay));
        ShowFailDialog(delayOpenCompleteDialog);
        return;
    }

    // Set by PlayFailEffect when it has already destroyed the player. From then on playerObj must
    // not be used, and the hint and the delayed removal below are skipped.
    bool playerGone = false;
    Entity* failAnimObj = PlayFailEffect(completeType, curObj, playerObj, playerGone);
    Utils::Print(completeType);

    const bool hintLevels = TutorialFlags::isDynamicTutorialActive;
    // The rewind branch belongs to this outer test, not to the hint type. With hints on and the
    // player still there, a result that has no hint goes on to the respawn dialog even while the
    // rewind system is active.
    if (!playerGone && hintLevels) {
        // Only a lose trigger is refined, for instance into the border variant. The refined name
        // selects the hint, while the rewind still receives the original completeType.
        const std::string corrected =
            completeType == ResultNames::kLoseTrigger ? Utils::GetLoseTriggerCompleteType() : completeType;
        int hintType = -1;
        if (corrected == ResultNames::kLoseTrigger) hintType = kHintLoseTrigger;
        else if (corrected == ResultNames::kLoseTriggerBorder) hintType = kHintLoseTriggerBorder;
        if (hintType >= 0) {
            TutorialFlags::isDynamicTutorialStageActive = true;
            // Kept for two later readers: CloseActiveTutorialDialogCallback takes the rewind's
            // arguments from it, and the resumption picks its branch by the hint type. It has to
            // be filled before the hint can be closed.
            callbackData =
                RewindParam{delayOpenCompleteDialog, completeType, corrected, nullptr, curObj, failAnimObj, hintType};
            StartRoutine("CoroutineShowDynamicTutorialDialogWithDeley",
                         CoroutineShowDynamicTutorialDialogWithDelay(hintType));
            StopRecording();
            SetFieldState(FieldStates::kPause, false);
            return;
        }
    } else if (SlowMobiusSkillLogic::isRewindSystemActive) {
        SetTrajectory(pgl, false);
        LogHandOver("rewind");
        // The delay is handed over, not waited for here, so the log line above shows a time near
        // zero.
        tryFollowers->StartRewind(delayOpenCompleteDialog, completeType, curObj, failAnimObj);
        SetFieldState(FieldStates::kPause, false);
        return;
    }

    // Respawn: the player leaves the field and the respawn dialog follows; a level without
    // that dialog (a tool's) goes straight to the result dialog after the same delay.
    if (!playerGone && playerObj) Entity::Destroy(playerObj, kPlayerRemoveDelay);
    // The player's removal does not wait for the dialog. With a delay of 2 s the player is gone
    // after 1 s and the dialog opens 1 s later.
    if (RespawnDlgObj) {
        ShowRespawnDlg();
        SetFieldState(FieldStates::kPause, true);
    } else {
        ShowFailDialog(delayOpenCompleteDialog);
    }
}

// Gives back three things: the returned object is the fail animation for the rewind, or null;
// playerGone tells whether the player was destroyed here; and delayOpenCompleteDialog is updated
// from the table, so this must run before the caller reads that delay.
Entity* GameScreen::PlayFailEffect(const std::string& completeType, Entity* curObj, Entity* playerObj,
                                   bool& playerGone) {
    if (const ResultDelay* row = FindDelay(completeType)) delayOpenCompleteDialog = row->delay;
    // The player is switched off in either case but destroyed only while no rewind system is
    // active, because a rewind still needs the object. Without a player nothing happens and
    // playerGone stays false.
    auto hideOrDestroyPlayer = [&] {
        if (!playerObj) return;
        EnableObject::Of(*playerObj).Enable(false);
        if (!SlowMobiusSkillLogic::isRewindSystemActive) {
            Entity::Destroy(playerObj);
            playerGone = true;
        }
    };

    if (completeType == ResultNames::kObstacleNet) {
        if (curObj)
            if (auto* a = curObj->GetComponent<engine::Animator>()) {
                a->SetBool(kNetCaughtBool, true);
                a->Play(kNetCaughtAnim);
            }
        if (playerObj) {
            EnableObject::Of(*playerObj).Enable(false);
            // The holder inside the net takes the player's size, slightly reduced. The scale is
            // read here because hideOrDestroyPlayer below may destroy the player.
            if (auto* net = curObj ? curObj->GetComponent<ObstacleNetLogic>() : nullptr)
                if (Entity* holder = net->CaughtPlayerHolder()) {
                    const engine::Vec3 s = playerObj->transform().scale;
                    holder->transform().scale = {s.x - kNetHolderShrink, s.y - kNetHolderShrink,
                                                 s.z - kNetHolderShrink};
                }
        }
        hideOrDestroyPlayer();
        return curObj;
    }
    if (completeType == ResultNames::kLoseTrigger) {
        hideOrDestroyPlayer();
        return nullptr;
    }
    // Only the collider is switched off: the player remains on the field for the drag effect, and
    // playerGone stays false so that the caller decides about its removal.
    if (completeType == ResultNames::kDragOut) {
        if (playerObj) EnableObject::Of(*playerObj).EnableCollider(false);
        if (PlayerGameLogic* pgl = PlayerLogic(playerObj)) pgl->CreatePlayerDragOutEffect(curObj);
        return nullptr;
    }
    // An unknown result is logged but not fatal: the caller still picks a follower, with the delay
    // left from before.
    if (!FindDelay(completeType)) {
        engine::Log::Warning("GameScreen: no fail effect is known for \"" + completeType + "\"");
        return nullptr;
    }
    // The special planets and obstacles build their own fail animations.
    if (curObj) {
        // The object is tried as a hazard planet, then as a hazard's zone, then as an obstacle.
        // Each must report the same result name as completeType, otherwise its effect is not
        // played and the search goes on.
        HazardPlanet* kind = HazardPlanet::Of(*curObj);
        if (!kind) kind = HazardPlanet::OfZone(*curObj);
        if (kind && kind->ResultName() == completeType) return kind->FailEffect(curObj, playerObj);
        if (auto* obstacle = curObj->GetComponent<Obstacle>(); obstacle && obstacle->ResultName() == completeType)
            return obstacle->FailEffect(curObj, playerObj);
    }
    // Reached when no hazard or obstacle above claimed the result. The parent of the object hit
    // then serves as the fail animation.
    if (completeType == ResultNames::kTrexPlanetCaught) return curObj ? curObj->parent() : nullptr;
    return nullptr;
}

// ---- followers ------------------------------------------------------------------------------

void GameScreen::ShowFailDialog(float delay) {
    StartRoutine("CoroutineShowFailDialog", CoroutineShowFailDialog(delay));
}

// The field is paused and the upper strip starts to slide before the wait, so both happen during
// the delay. The coins and energy panel is opened after it, ahead of the dialog it belongs to.
engine::Routine GameScreen::CoroutineShowFailDialog(float delay) {
    SetFieldState(FieldStates::kPause, false);
    if (Entity* up = UpUICntObj.get())
        if (auto* a = up->GetComponent<engine::Animator>()) a->Play(kMoveUpGameUIAnim);
    co_await engine::WaitSeconds(delay);
    OpenGameSceneUIPanel();
    LogHandOver("result dialog");
    GameCompleteDialog* dialog = GameComplete ? GameComplete->GetComponent<GameCompleteDialog>() : nullptr;
    if (dialog) dialog->OpenGameCompleteDialog();
    else engine::Log::Warning("GameScreen: the level has no result dialog");
}

void GameScreen::ShowRespawnDlg() {
    StartRoutine("CoroutineShowRespawnDialog", CoroutineShowRespawnDialog(delayOpenCompleteDialog));
}

// The delay was copied at the start, but the result name and the active object are read after the
// wait, so a change made in between reaches the dialog.
engine::Routine GameScreen::CoroutineShowRespawnDialog(float delay) {
    co_await engine::WaitSeconds(delay);
    isGameCompleteActivate = false;
    LogHandOver("respawn dialog");
    tryFollowers->OpenRespawnDialog(RespawnDlgObj.get(), kRespawnMode, CompleteType, ActiveObject.get());
    HidePausePanelIfNeed();
}

engine::Routine GameScreen::CoroutineShowDynamicTutorialDialogWithDelay(int dialogType) {
    co_await engine::WaitSeconds(kHintDialogDelay);
    LogHandOver("hint");
    // The callback may run long after this routine has ended, so it holds a Ref and tests it
    // instead of using the bare screen pointer.
    engine::Ref<GameScreen> self(this);
    LevelHooks::Get().openHintDialog(
        [self] {
            if (GameScreen* s = self.get()) s->CloseActiveTutorialDialogCallback();
        },
        dialogType);
}

// Counted from the start, the sound plays at 0.3 s, the victory effect appears at 0.6 s, the UFO
// at 0.8 s, and the player is marked as gone at 1.6 s. The player is looked up only then, since it
// may no longer exist.
engine::Routine GameScreen::CoroutineDelay(float /*delay*/) {
    co_await engine::WaitSeconds(0.3f);
    AudioManager::PlaySound(SoundIds::kHomePlanetVictorySound);
    co_await engine::WaitSeconds(0.3f);
    CreateVictoryAnimObj();
    co_await engine::WaitSeconds(0.2f);
    if (Entity* ufo = UfoAnimCnt.get()) ufo->SetActive(true);
    co_await engine::WaitSeconds(0.8f);
    // The player leaves with the UFO.
    if (Entity* player = Entity::Find(LevelTags::kPlayerName))
        if (auto* pgl = player->GetComponent<PlayerGameLogic>()) pgl->isPlayerDisappear = true;
}

// Returns null when the template is not registered or cannot be spawned, and the victory goes on
// without the effect. Without an effect layer the screen's own entity becomes the parent.
Entity* GameScreen::CreateVictoryAnimObj() {
    if (!engine::Templates::Has(VictoryAnimPref)) return nullptr;
    Entity* layer = EffectOverSceneObj.get() ? EffectOverSceneObj.get() : &entity();
    Entity* fx = engine::Templates::Spawn(VictoryAnimPref, layer);
    if (!fx) return nullptr;
    fx->transform().scale = {1, 1, 1};
    fx->transform().localPosition = kVictoryAnimPosition;
    return fx;
}

// Runs when the hint is closed and starts the rewind that was held back for it. The objects are
// taken from their references at this moment, not from the time of the fail.
void GameScreen::CloseActiveTutorialDialogCallback() {
    LogHandOver("rewind");
    tryFollowers->StartRewind(callbackData.delayOpenCompleteDialog, callbackData.completeType,
                              callbackData.curObj.get(), callbackData.completeAnimObj.get());
}

// ---- resumption after a rewind ----------------------------------------------------------------

void GameScreen::FinishRewindingLogicCallback() {
    StartRoutine("CoroutineStartMoveGameFieldWithDeley", CoroutineStartMoveGameFieldWithDelay());
}

// Chooses how play resumes. Two branches start a movement and leave through co_return, because
// their finish handlers unlock the field; all others fall through to the shared end, which does so
// at once.
engine::Routine GameScreen::CoroutineStartMoveGameFieldWithDelay() {
    co_await engine::WaitSeconds(kResumeDelay);
    Entity* player = Entity::Find(LevelTags::kPlayerName);
    PlayerGameLogic* pgl = PlayerLogic(player);
    CreateGameField* field = _createGameField.get();
    // A true value also proves that the player exists, since its logic was found on it; the
    // branches below use player without a further test.
    const bool hints = TutorialFlags::isDynamicTutorialActive && pgl;
    const bool plainHint = hints && callbackData.dialogType == kHintLoseTrigger;

    if (plainHint && player->parent() && player->parent()->name() == kBordersCntName) {
        // The replay left the player on a border: it glides on from there.
        EnableObject::ShowArmed(*player);
        pgl->isPlayerFall = false;
        tryFollowers->HideSkillBadge();
    } else if (plainHint) {
        EnableObject::ShowArmed(*player);
        SetTrajectory(pgl, false);
        Entity* planet = pgl->currentGameObj.get();
        ObjectGameLogic* planetLogic = planet ? planet->GetComponent<ObjectGameLogic>() : nullptr;
        // Without a planet under the player there is nothing to turn on, so this case falls
        // through to the shared end.
        if (planetLogic) {
            if (Entity* cnt = MoveFieldCntObj.get())
                if (auto* move = cnt->GetComponent<MoveGameField>())
                    move->StartMoveField(planetLogic->globalPosition, planet->tag(), player, false, false);
            if (field) {
                // The order matters: all targets are switched off first, then the nearest one on.
                // The other way round the nearest would be switched off as well.
                field->ActivateAllActiveTargetColliderObj(false);
                if (Entity* nearest = field->GetNearestActiveGameObj(*planet))
                    if (auto* nl = nearest->GetComponent<ObjectGameLogic>()) nl->ActivateTargetObj(true, false);
            }
            engine::Ref<GameScreen> self(this);
            planetLogic->StartRotateToTarget(player, [self] {
                if (GameScreen* s = self.get()) s->RotateToTargetOnFinishHandler();
            });
            co_return;
        }
        tryFollowers->HideSkillBadge();
    } else if (hints && callbackData.dialogType == kHintLoseTriggerBorder) {
        SetTrajectory(pgl, false);
        // The targets are live while the player moves up the border;
        // MovePlayerToTargetPositionOnFinishHandler switches them off again once the target is
        // known.
        if (field) field->ActivateAllActiveTargetColliderObj(true);
        pgl->DeactivateBorderGlideParticle();
        engine::Ref<GameScreen> self(this);
        pgl->StartMoveUpOnBorder([self](Entity* target) {
            if (GameScreen* s = self.get()) s->MovePlayerToTargetPositionOnFinishHandler(target);
        });
        co_return;
    } else {
        tryFollowers->HideSkillBadge();
    }
    // Shared end for the cases without a movement to wait for. The logic pointer may be null here,
    // which SetTrajectory accepts.
    UnlockGameFieldBtn(nullptr);
    SetTrajectory(pgl, true);
    SetFieldState(FieldStates::kStart, false);
}

// Completes the resumption begun by StartRotateToTarget: play starts, the old rewind data is
// dropped and the button is unlocked even if the player is gone. The jump stage and the trajectory
// need a player.
void GameScreen::RotateToTargetOnFinishHandler() {
    tryFollowers->HideSkillBadge();
    SetFieldState(FieldStates::kStart, false);
    ResetRewind();
    TutorialFlags::isDynamicTutorialStageActive = false;
    UnlockGameFieldBtn(nullptr);
    if (Entity* player = Entity::Find(LevelTags::kPlayerName)) {
        StartStage(TutorialStages::kDownJump);
        SetTrajectory(PlayerLogic(player), true);
    }
}

void GameScreen::MovePlayerToTargetPositionOnFinishHandler(Entity* targetObj) {
    tryFollowers->HideSkillBadge();
    // Remembered so that the target the player was brought to can still be found after this call.
    callbackData.targetObj = targetObj;
    if (CreateGameField* field = _createGameField.get()) field->ActivateAllActiveTargetColliderObj(false);
    SetFieldState(FieldStates::kStart, false);
    ResetRewind();
    TutorialFlags::isDynamicTutorialStageActive = false;
    UnlockGameFieldBtn(nullptr);
    if (Entity* player = Entity::Find(LevelTags::kPlayerName)) {
        StartStage(TutorialStages::kLoseTriggerBorder);
        PlayerGameLogic* pgl = PlayerLogic(player);
        SetTrajectory(pgl, true);
        // The tag is asked for after the move, so the trajectory fits the border the player is on
        // now.
        if (pgl)
            if (auto* t = pgl->trajectoryLogic.get()) t->SetBorderTrajectory(pgl->GetCurrentBorderTag());
    }
}

// Enters the same border stage directly, without a fail or a rewind before it. Hence it raises the
// stage flag, where the finish handler clears it, and it stops the recording itself.
void GameScreen::StartDynamicTutorialOnLoseTriggerBorder(Entity* targetObj) {
    TutorialFlags::isDynamicTutorialStageActive = true;
    // Clears what an earlier try left behind, such as its hint type and objects, before the new
    // target is stored.
    callbackData = RewindParam{};
    callbackData.targetObj = targetObj;
    if (CreateGameField* field = _createGameField.get()) field->ActivateAllActiveTargetColliderObj(false);
    SetFieldState(FieldStates::kStart, false);
    Entity* player = Entity::Find(LevelTags::kPlayerName);
    if (PlayerGameLogic* pgl = PlayerLogic(player)) {
        SetTrajectory(pgl, true);
        if (auto* t = pgl->trajectoryLogic.get()) t->SetBorderTrajectory(pgl->GetCurrentBorderTag());
    }
    StartStage(TutorialStages::kLoseTriggerBorder);
    StopRecording();
    ResetRewind();
    UnlockGameFieldBtn(nullptr);
}
