/*
 * Runs the level stages that react to a fall and the three linked stages about the borders, and
 * holds the two tables that map stage names to routines. A start routine stores the field, player
 * or planet it needs in the overlay's members, and most then open cut-outs, place the hand and
 * finish by letting the tap through to the stage. The matching finish routine reads those same
 * members back, passes the tap on to the field and undoes what the start held. The border stages
 * must run in order, because cut-outs opened while aiming stay up until the glide finish clears
 * them.
 */
#include "tutorial/TutorialDialog.hpp"

#include "tutorial/TutorialManager.hpp"
#include "tutorial/TutorialMaskCut.hpp"

#include "core/save/TutorialStageTable.hpp"
#include "core/save/TutorialStages.hpp"
#include "core/ui/FieldTags.hpp"

#include "level/field/CreateGameField.hpp"
#include "level/play/GameLogic.hpp"
#include "level/screen/GameScreen.hpp"
#include "level/format/LevelTags.hpp"
#include "level/planets/HazardPlanet.hpp"
#include "level/planets/ObjectGameLogic.hpp"
#include "level/player/PlayerGameLogic.hpp"
#include "level/play/TrajectoryLogic.hpp"

#include "engine/Entity.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/FadeGroup.hpp"

using engine::Entity;
using engine::Json;
using engine::WaitSeconds;

namespace {

// Null when the player has no logic or its logic has no trajectory; the callers then leave out the
// trajectory cut-out and carry on.
Entity* TutorialBorderTrajectory(Entity* player) {
    PlayerGameLogic* pgl = TutorialDialog::PlayerLogic(player);
    TrajectoryLogic* t = pgl ? pgl->trajectoryLogic.get() : nullptr;
    return t ? &t->entity() : nullptr;
}

// Null when there is no game screen. Each start routine asks again and stores the answer in
// `createGameField`, so the finish routine works on the field its start saw.
CreateGameField* TutorialBorderField() {
    GameScreen* screen = GameScreen::Get();
    return screen ? screen->_createGameField.get() : nullptr;
}

} // namespace

// ---- the hints after a fall ---------------------------------------------------------------------

engine::Routine TutorialDialog::CoroutineStageTutorialDownJumpStart(Json) {
    // The level callback runs before the field and player are looked up, so the lookups below see
    // the state it leaves behind.
    if (GameScreen* screen = GameScreen::Get()) screen->GameScreenStartLevelCallback();
    createGameField = TutorialBorderField();
    playerObj = Entity::Find(LevelTags::kPlayerName);
    PlayerGameLogic* pgl = PlayerLogic(playerObj.get());
    // Kept in a member, not a local, because the finish routine needs the same planet to release
    // it.
    activeObj = pgl ? pgl->currentGameObj.get() : nullptr;
    Entity* target = nullptr;
    if (Entity* planet = activeObj.get()) {
        // Only a hazard kind that asks to be held during this hint has its time paused. The finish
        // routine clears `isObjectFixedStop` whichever way this check went.
        const HazardPlanet* kind = HazardPlanet::Of(*planet);
        if (kind && kind->HoldsCountdownDuringFallHint())
            if (auto* logic = PlanetLogic(planet)) logic->PausedTimePlanetObj(true);
        // The nearest active object to the current planet becomes the second highlighted planet.
        // With no planet or no field it stays null and gets no cut-out.
        if (CreateGameField* field = createGameField.get()) target = field->GetNearestActiveGameObj(*planet);
    }
    // The waits below suspend the routine, so the target is carried over them in a Ref and read
    // again with get() instead of being kept as a raw pointer.
    engine::Ref<Entity> targetRef(target);
    ShowPart(&entity());
    co_await WaitSeconds(0.2f);
    ActivateMaskMode(true);
    // Planets open to full scale, while the player and its trajectory open to 0.6. The names are
    // keys: KeepMask accepts each one once in the overlay's life, so two cut-outs must not share a
    // name.
    if (Entity* planet = activeObj.get()) KeepMask("maskPlanetObj", CreateMaskByObject(*planet), 1.f, 8.f);
    if (Entity* t = targetRef.get()) KeepMask("maskTargetPlanetObj", CreateMaskByObject(*t), 1.f, 8.f);
    if (Entity* player = playerObj.get()) {
        KeepMask("maskPlayerObj", CreateMaskByObject(*player), 0.6f, 8.f);
        if (Entity* traj = TutorialBorderTrajectory(player))
            KeepMask("maskTrajectoryObj", CreateMaskByObject(*traj), 0.6f, 8.f);
    }
    co_await WaitSeconds(0.2f);
    if (Entity* player = playerObj.get()) {
        // The position is read after the waits, so the hand goes where the player is now. A player
        // at (100, 300) puts the hand at (220, 320).
        const engine::Vec3 p = player->transform().position();
        CreateHandPointerAnim()->transform().SetPosition({p.x + 120, p.y + 20, 0});
    }
    ReadyForTap();
}

// The tap button goes off before the first wait, so a second tap on it cannot arrive while the
// stage is closing. The hand and cut-outs go next, and only after 0.1 s does the tap reach the
// field as a jump.
engine::Routine TutorialDialog::CoroutineStageTutorialDownJumpFinish(Json) {
    ClickHandlerSetActive(false);
    RemoveHandPointer();
    ClearAllExternalMaskObj();
    co_await WaitSeconds(0.1f);
    TapThrough();
    UnlockTap();
    ActivateMaskMode(false);
    // Releases the planet stored by the start routine. It comes before FinishTutorial, so the
    // planet is already free when the stage is reported as over.
    if (auto* logic = PlanetLogic(activeObj.get())) logic->isObjectFixedStop = false;
    TutorialManager::FinishTutorial(false);
}

engine::Routine TutorialDialog::CoroutineStageTutorialLoseTriggerBorderStart(Json) {
    GameScreen* screen = GameScreen::Get();
    if (screen) screen->GameScreenStartLevelCallback();
    createGameField = TutorialBorderField();
    playerObj = Entity::Find(LevelTags::kPlayerName);
    // The fall stays stopped for as long as the hint is up; the finish routine must clear this
    // flag or the player would keep it set.
    if (auto* pgl = PlayerLogic(playerObj.get())) pgl->isStoppedFall = true;
    // Here the highlighted planet is the target in the screen's callback data, not the player's
    // current object as in the down-jump hint.
    engine::Ref<Entity> planet(screen ? screen->callbackData.targetObj.get() : nullptr);
    ShowPart(&entity());
    co_await WaitSeconds(0.2f);
    ActivateMaskMode(true);
    if (Entity* p = planet.get()) KeepMask("maskPlanetObj", CreateMaskByObject(*p), 1.f, 8.f);
    if (Entity* player = playerObj.get()) {
        KeepMask("maskPlayerObj", CreateMaskByObject(*player), 0.6f, 8.f);
        if (Entity* traj = TutorialBorderTrajectory(player))
            KeepMask("maskTrajectoryObj", CreateMaskByObject(*traj), 0.6f, 8.f);
    }
    co_await WaitSeconds(0.2f);
    if (Entity* player = playerObj.get()) {
        PlayerGameLogic* pgl = PlayerLogic(player);
        // The hand goes on the inner side of the border. At the right border a player at x 500
        // gets the hand at 300; otherwise it goes to 700. A player without logic counts as not
        // being at the right border.
        const bool right = pgl && pgl->GetCurrentBorderTag() == FieldTags::kRightBorder;
        const engine::Vec3 p = player->transform().position();
        CreateHandPointerAnim()->transform().SetPosition({p.x + (right ? -200.f : 200.f), p.y + 70, 0});
    }
    ReadyForTap();
}

engine::Routine TutorialDialog::CoroutineStageTutorialLoseTriggerBorderFinish(Json) {
    ClickHandlerSetActive(false);
    RemoveHandPointer();
    ClearAllExternalMaskObj();
    co_await WaitSeconds(0.1f);
    TapThrough();
    UnlockTap();
    ActivateMaskMode(false);
    if (auto* pgl = PlayerLogic(playerObj.get())) pgl->isStoppedFall = false;
    // Cleared before FinishTutorial, so whatever that call does already sees the dynamic stage as
    // over.
    TutorialManager::isDynamicTutorialStageActive = false;
    TutorialManager::FinishTutorial(false);
}

// ---- level 5: the borders ------------------------------------------------------------------------

engine::Routine TutorialDialog::CoroutineStageTutorialBorderShowStart(Json) {
    // A silent stage: it opens no cut-out, bubble or hand. The fade group blocks taps from the
    // start, and the tap button is switched on only after two seconds.
    TutorialManager::isTutorialShowing = false;
    if (auto* g = entity().GetComponent<engine::FadeGroup>()) g->blocksTaps = true;
    co_await WaitSeconds(2.f);
    ClickHandlerSetActive(true);
}

// The tap goes through at once, as there is nothing on show to put away. FinishTutorial is not
// called here or in the aiming finish; the glide finish does it for all three border stages.
engine::Routine TutorialDialog::CoroutineStageTutorialBorderShowFinish(Json) {
    ClickHandlerSetActive(false);
    TapThrough();
    co_await WaitSeconds(0.1f);
}

// `node` is taken by value, so the routine owns it through all the waits before the speech is
// typed near the end.
engine::Routine TutorialDialog::CoroutineStageTutorialBorderAimingStart(Json node) {
    createGameField = TutorialBorderField();
    playerObj = createGameField.get() ? createGameField->playerObject.get() : nullptr;
    co_await WaitSeconds(0.35f);
    // Stops the planets with template indices 1 and 2 from turning. The glide finish restarts the
    // same pair, so the two lists must stay alike.
    for (int i : {1, 2})
        if (auto* p = PlanetLogic(FieldPlanet(createGameField.get(), i))) p->PausedRotateObject(3.5f, false);
    ShowPart(&entity());
    co_await WaitSeconds(0.3f);
    ActivateMaskMode(true);
    Entity* player = playerObj.get();
    if (player) KeepMask("MaskPlayerObj", CreateMaskByObject(*player), 0.6f, 10.f);
    // The planet with index 1 is stored as "MaskPlanet2Obj". The aiming finish looks the cut-out
    // up by that exact name.
    if (Entity* planet1 = FieldPlanet(createGameField.get(), 1)) {
        Entity* cut = CreateMaskByObject(*planet1);
        // Turns the cut-out to the player's angle plus 178 degrees: a player at 30 gives 208.
        // Without a player the cut-out keeps the rotation it was made with.
        if (player) cut->transform().SetRotationZ(player->transform().rotationZ() + 178.f);
        KeepMask("MaskPlanet2Obj", cut, 1.f, 10.f);
    }
    // The path has no object to copy a shape from, so it starts from the default cut-out and is
    // given its own picture, size and place.
    Entity* path = CreateDefaultMaskObj(entity());
    auto* cut = path->GetComponent<TutorialMaskCut>();
    cut->maskSprite = "UI/Tutorial/two_planet_mask_3";
    cut->round = false;
    path->transform().sizeOffset = {90, 128};
    // The pivot is at the middle of the top edge, so as KeepMask grows the cut-out to scale 4 the
    // top stays put and the shape extends downwards.
    path->transform().pivot = {0.5f, 1.f};
    path->transform().localPosition = {-330, 0, 0};
    KeepMask("MaskPath3Obj", path, 4.f, 5.f);
    co_await WaitSeconds(0.3f);
    // The bubble and character come in after the cut-outs, and typing starts only once they have
    // had 0.3 s to appear.
    ShowPart(curBubbleObj.get());
    ShowPart(CharacterObj.get());
    co_await WaitSeconds(0.3f);
    // The offset is in the field's units and is converted to world units, unlike the fall hints,
    // which add world units to the player's position.
    if (Entity* planet1 = FieldPlanet(createGameField.get(), 1))
        CreateHandPointerAnim()->transform().SetPosition(FieldPointBeside(planet1, {-280, -170}));
    TypeText(node);
    co_await WaitSeconds(0.3f);
    ReadyForTap();
}

// Puts away the hand, bubble and character but leaves the player and path cut-outs open, since the
// glide stage goes on from the same picture.
engine::Routine TutorialDialog::CoroutineStageTutorialBorderAimingFinish(Json) {
    ClickHandlerSetActive(false);
    RemoveHandPointer();
    HidePart(curBubbleObj.get());
    HidePart(CharacterObj.get());
    co_await WaitSeconds(0.2f);
    TapThrough();
    co_await WaitSeconds(0.3f);
    // Started as a separate routine and not awaited, so the cut-out shrinks while this routine
    // moves on to its last short wait.
    if (Entity* cut = GetExternalObjByName("MaskPlanet2Obj")) StartRoutine(CoroutineHideScaledObject(cut, 0.f, 10.f));
    co_await WaitSeconds(0.1f);
}

engine::Routine TutorialDialog::CoroutineStageTutorialBorderGlideStart(Json) {
    createGameField = TutorialBorderField();
    playerObj = createGameField.get() ? createGameField->playerObject.get() : nullptr;
    if (PlayerGameLogic* pgl = PlayerLogic(playerObj.get())) {
        // Switches off the border glide particle for the object the player is on, then stops the
        // fall, so the player is held until the glide finish.
        if (Entity* on = pgl->currentGameObj.get()) pgl->ActivateBorderGlideParticle(*on, false);
        pgl->isStoppedFall = true;
    }
    co_await WaitSeconds(0.5f);
    if (Entity* planet1 = FieldPlanet(createGameField.get(), 1))
        CreateHandPointerAnim()->transform().SetPosition(FieldPointBeside(planet1, {-280, -170}));
    // The old path shrinks while the new one grows. The new one needs a name of its own, as
    // KeepMask takes a name only once.
    if (Entity* old = GetExternalObjByName("MaskPath3Obj")) StartRoutine(CoroutineHideScaledObject(old, 0.f, 10.f));
    Entity* path = CreateDefaultMaskObj(entity());
    auto* cut = path->GetComponent<TutorialMaskCut>();
    cut->maskSprite = "UI/Tutorial/two_planet_mask_5";
    cut->round = false;
    path->transform().sizeOffset = {90, 128};
    path->transform().pivot = {0.5f, 1.f};
    path->transform().localPosition = {-114, 0, 0};
    KeepMask("maskPath5Obj", path, 6.8f, 5.f);
    // The planet with index 2 is stored as "MaskPlanet3Obj" and turned by the same 178 degree rule
    // as the aiming cut-out.
    if (Entity* planet2 = FieldPlanet(createGameField.get(), 2)) {
        Entity* c = CreateMaskByObject(*planet2);
        if (Entity* player = playerObj.get()) c->transform().SetRotationZ(player->transform().rotationZ() + 178.f);
        KeepMask("MaskPlanet3Obj", c, 1.f, 10.f);
    }
    ReadyForTap();
}

// The steps are spaced out: the tap reaches the field while the fall is still stopped, the fall is
// released 0.1 s later, and the planets turn again after another 0.2 s.
engine::Routine TutorialDialog::CoroutineStageTutorialBorderGlideFinish(Json) {
    ClickHandlerSetActive(false);
    TapThrough();
    co_await WaitSeconds(0.1f);
    RemoveHandPointer();
    if (auto* pgl = PlayerLogic(playerObj.get())) pgl->isStoppedFall = false;
    co_await WaitSeconds(0.2f);
    for (int i : {1, 2})
        if (auto* p = PlanetLogic(FieldPlanet(createGameField.get(), i))) p->StartedRotateObject();
    // Also removes the cut-outs left open since the aiming stage.
    ClearAllExternalMaskObj();
    co_await WaitSeconds(0.2f);
    UnlockTap();
    ActivateMaskMode(false);
    TutorialManager::FinishTutorial(false);
    // Records all three border stages together, at the end of the last one. Neither earlier finish
    // routine saves its own stage, so a new stage in this chain needs its name added here.
    for (const std::string* name :
         {&TutorialStages::kBorderShow, &TutorialStages::kBorderAiming, &TutorialStages::kBorderGlide})
        TutorialManager::UserDataSaveStageAsComplete(TutorialStageTable::Number(*name));
}

// ---- the routines by stage name ---------------------------------------------------------------

const std::map<std::string, TutorialDialog::StageRoutine>& TutorialDialog::StartRoutines() {
    // Built on the first call and shared afterwards, which also means the stage names are not read
    // during static start-up of this table. A new stage with a start routine needs an entry here,
    // or it will not be found by name.
    static const std::map<std::string, StageRoutine> table{
        {TutorialStages::kHelloWorld, &TutorialDialog::CoroutineStageTutorialHelloWorldStart},
        {TutorialStages::kLookGoal, &TutorialDialog::CoroutineStageTutorialLookGoalStart},
        {TutorialStages::kReadyToGo, &TutorialDialog::CoroutineStageTutorialReadyToGoStart},
        {TutorialStages::kFirstTap, &TutorialDialog::CoroutineStageTutorialFirstTapStart},
        {TutorialStages::kSecondTap, &TutorialDialog::CoroutineStageTutorialSecondTapStart},
        {TutorialStages::kDownJump, &TutorialDialog::CoroutineStageTutorialDownJumpStart},
        {TutorialStages::kLoseTriggerBorder, &TutorialDialog::CoroutineStageTutorialLoseTriggerBorderStart},
        {TutorialStages::kBorderShow, &TutorialDialog::CoroutineStageTutorialBorderShowStart},
        {TutorialStages::kBorderAiming, &TutorialDialog::CoroutineStageTutorialBorderAimingStart},
        {TutorialStages::kBorderGlide, &TutorialDialog::CoroutineStageTutorialBorderGlideStart},
        {TutorialStages::kMoveDailyQuestBtnOnPanel,
         &TutorialDialog::CoroutineStageTutorialMoveDailyQuestBtnOnPanelStart},
        {TutorialStages::kTapToDailyQuestBtn, &TutorialDialog::CoroutineStageTutorialTapToDailyQuestBtnStart},
        {TutorialStages::kMoveDailyRewardBtnOnPanel,
         &TutorialDialog::CoroutineStageTutorialMoveDailyRewardBtnOnPanelStart},
        {TutorialStages::kTapToDailyRewardBtn, &TutorialDialog::CoroutineStageTutorialTapToDailyRewardBtnStart},
        {TutorialStages::kStartDiary, &TutorialDialog::CoroutineStageTutorialStartDiaryStart},
        {TutorialStages::kMoveDiaryOnPanel, &TutorialDialog::CoroutineStageTutorialMoveDiaryOnPanelStart},
        {TutorialStages::kTapToOpenDiary, &TutorialDialog::CoroutineStageTutorialTapToOpenDiaryStart},
        {TutorialStages::kAddRedAlien, &TutorialDialog::CoroutineStageTutorialAddRedAlienStart},
        {TutorialStages::kCheckRedAlienItem, &TutorialDialog::CoroutineStageTutorialCheckRedAlienItemStart},
        {TutorialStages::kGoToLevelWithRedAlien, &TutorialDialog::CoroutineStageTutorialGoToLevelWithRedAlienStart},
        {TutorialStages::kAddTurquoiseAlien, &TutorialDialog::CoroutineStageTutorialAddTurquoiseAlienStart},
        {TutorialStages::kCheckTurquoiseAlienItem, &TutorialDialog::CoroutineStageTutorialCheckTurquoiseAlienItemStart},
        {TutorialStages::kGoToLevelWithTurquoiseAlien,
         &TutorialDialog::CoroutineStageTutorialGoToLevelWithTurquoiseAlienStart},
        {TutorialStages::kAddGreenAlien, &TutorialDialog::CoroutineStageTutorialAddGreenAlienStart},
        {TutorialStages::kCheckGreenAlienItem, &TutorialDialog::CoroutineStageTutorialCheckGreenAlienItemStart},
        {TutorialStages::kGoToLevelWithGreenAlien, &TutorialDialog::CoroutineStageTutorialGoToLevelWithGreenAlienStart},
        {TutorialStages::kAddWhiteAlien, &TutorialDialog::CoroutineStageTutorialAddWhiteAlienStart},
        {TutorialStages::kCoolWhiteAlienItem, &TutorialDialog::CoroutineStageTutorialCoolWhiteAlienItemStart},
        {TutorialStages::kCheckWhiteAlienItem, &TutorialDialog::CoroutineStageTutorialCheckWhiteAlienItemStart},
        {TutorialStages::kGoToLevelWithWhiteAlien, &TutorialDialog::CoroutineStageTutorialGoToLevelWithWhiteAlienStart},
    };
    return table;
}

const std::map<std::string, TutorialDialog::StageRoutine>& TutorialDialog::FinishRoutines() {
    // Not a mirror of the start table: the stages that move the daily quest and daily reward
    // buttons onto the panel have no finish routine. Look names up with find() and expect a miss.
    static const std::map<std::string, StageRoutine> table{
        {TutorialStages::kHelloWorld, &TutorialDialog::CoroutineStageTutorialHelloWorldFinish},
        {TutorialStages::kLookGoal, &TutorialDialog::CoroutineStageTutorialLookGoalFinish},
        {TutorialStages::kReadyToGo, &TutorialDialog::CoroutineStageTutorialReadyToGoFinish},
        {TutorialStages::kFirstTap, &TutorialDialog::CoroutineStageTutorialFirstTapFinish},
        {TutorialStages::kSecondTap, &TutorialDialog::CoroutineStageTutorialSecondTapFinish},
        {TutorialStages::kDownJump, &TutorialDialog::CoroutineStageTutorialDownJumpFinish},
        {TutorialStages::kLoseTriggerBorder, &TutorialDialog::CoroutineStageTutorialLoseTriggerBorderFinish},
        {TutorialStages::kBorderShow, &TutorialDialog::CoroutineStageTutorialBorderShowFinish},
        {TutorialStages::kBorderAiming, &TutorialDialog::CoroutineStageTutorialBorderAimingFinish},
        {TutorialStages::kBorderGlide, &TutorialDialog::CoroutineStageTutorialBorderGlideFinish},
        {TutorialStages::kTapToDailyQuestBtn, &TutorialDialog::CoroutineStageTutorialTapToDailyQuestBtnFinish},
        {TutorialStages::kTapToDailyRewardBtn, &TutorialDialog::CoroutineStageTutorialTapToDailyRewardBtnFinish},
        {TutorialStages::kStartDiary, &TutorialDialog::CoroutineStageTutorialStartDiaryFinish},
        {TutorialStages::kMoveDiaryOnPanel, &TutorialDialog::CoroutineStageTutorialMoveDiaryOnPanelFinish},
        {TutorialStages::kTapToOpenDiary, &TutorialDialog::CoroutineStageTutorialTapToOpenDiaryFinish},
        {TutorialStages::kAddRedAlien, &TutorialDialog::CoroutineStageTutorialAddRedAlienFinish},
        {TutorialStages::kCheckRedAlienItem, &TutorialDialog::CoroutineStageTutorialCheckRedAlienItemFinish},
        {TutorialStages::kGoToLevelWithRedAlien, &TutorialDialog::CoroutineStageTutorialGoToLevelWithRedAlienFinish},
        {TutorialStages::kAddTurquoiseAlien, &TutorialDialog::CoroutineStageTutorialAddTurquoiseAlienFinish},
        {TutorialStages::kCheckTurquoiseAlienItem,
         &TutorialDialog::CoroutineStageTutorialCheckTurquoiseAlienItemFinish},
        {TutorialStages::kGoToLevelWithTurquoiseAlien,
         &TutorialDialog::CoroutineStageTutorialGoToLevelWithTurquoiseAlienFinish},
        {TutorialStages::kAddGreenAlien, &TutorialDialog::CoroutineStageTutorialAddGreenAlienFinish},
        {TutorialStages::kCheckGreenAlienItem, &TutorialDialog::CoroutineStageTutorialCheckGreenAlienItemFinish},
        {TutorialStages::kGoToLevelWithGreenAlien,
         &TutorialDialog::CoroutineStageTutorialGoToLevelWithGreenAlienFinish},
        {TutorialStages::kAddWhiteAlien, &TutorialDialog::CoroutineStageTutorialAddWhiteAlienFinish},
        {TutorialStages::kCoolWhiteAlienItem, &TutorialDialog::CoroutineStageTutorialCoolWhiteAlienItemFinish},
        {TutorialStages::kCheckWhiteAlienItem, &TutorialDialog::CoroutineStageTutorialCheckWhiteAlienItemFinish},
        {TutorialStages::kGoToLevelWithWhiteAlien,
         &TutorialDialog::CoroutineStageTutorialGoToLevelWithWhiteAlienFinish},
    };
    return table;
}
