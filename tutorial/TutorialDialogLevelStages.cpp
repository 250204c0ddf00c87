/*
 * Plays the tutorial stages on the level's field: the first jump, told in several steps, and the
 * later second tap. A Start coroutine typically sets the scene, types its text and then accepts a
 * tap; the matching Finish puts things away and asks TutorialManager for the next stage or ends
 * the tutorial. The stages of the first jump depend on their order, because they pass on
 * createGameField, playerObj, silhouettePlanet2Obj and planet2Angle through the dialog. Planets
 * are looked up again by template index after waits, since the field may have changed meanwhile.
 * The overlay takes the player's taps, so the jumps themselves are launched through TapThrough.
 */
#include "tutorial/TutorialDialog.hpp"

#include "tutorial/TutorialCharacterLogic.hpp"
#include "tutorial/TutorialManager.hpp"
#include "tutorial/TutorialMaskCut.hpp"

#include "core/audio/AudioManager.hpp"
#include "core/audio/SoundIds.hpp"
#include "core/save/TutorialStageTable.hpp"
#include "core/save/TutorialStages.hpp"
#include "core/ui/FieldTags.hpp"

#include "level/field/CreateGameField.hpp"
#include "level/play/GameLogic.hpp"
#include "level/screen/GameScreen.hpp"
#include "level/format/LevelTags.hpp"
#include "level/planets/ObjectGameLogic.hpp"
#include "level/player/PlayerGameLogic.hpp"
#include "level/play/TrajectoryLogic.hpp"

#include "engine/Entity.hpp"
#include "engine/GameClock.hpp"
#include "engine/Templates.hpp"
#include "engine/physics/CircleShape.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"

using engine::Entity;
using engine::Json;
using engine::WaitSeconds;

// ---- the level's field ------------------------------------------------------------------------

Entity* TutorialDialog::FieldPlanet(CreateGameField* field, int templateIndex) {
    // Null goes in and null comes out, here and in the two lookups below, so calls can be nested
    // and the caller checks only the last result.
    return field ? field->GetPlanetObjByTemplateIndex(templateIndex) : nullptr;
}

ObjectGameLogic* TutorialDialog::PlanetLogic(Entity* planet) {
    return planet ? planet->GetComponent<ObjectGameLogic>() : nullptr;
}

PlayerGameLogic* TutorialDialog::PlayerLogic(Entity* player) {
    return player ? player->GetComponent<PlayerGameLogic>() : nullptr;
}

// Adds the offset in the space of the planet's parent and then converts to world space, so it
// follows the field's scale and movement but not the planet's own rotation. A planet at local
// (100, 400) with offset (140, -260) gives (240, 140) before the conversion. Without a parent the
// local point is used as it is.
engine::Vec3 TutorialDialog::FieldPointBeside(Entity* planet, engine::Vec2 offset) {
    if (!planet) return {};
    engine::Transform* parent = planet->transform().parent();
    const engine::Vec3 local = planet->transform().localPosition;
    const engine::Vec2 p{local.x + offset.x, local.y + offset.y};
    const engine::Vec2 w = parent ? parent->TransformPoint(p) : p;
    return {w.x, w.y, 0};
}

// Calls the game logic directly, as the overlay lies over the field and has already taken the real
// tap. Does nothing if the screen, field or logic is missing.
void TutorialDialog::TapThrough() {
    GameScreen* screen = GameScreen::Get();
    Entity* field = screen ? screen->GameField.get() : nullptr;
    if (auto* logic = field ? field->GetComponent<GameLogic>() : nullptr) logic->ClickOnField();
}

// Makes the field's own tap button respond again, so that the player can go on without the
// overlay.
void TutorialDialog::UnlockTap() {
    GameScreen* screen = GameScreen::Get();
    Entity* clicker = screen ? screen->GameFieldClickerObj.get() : nullptr;
    if (auto* b = clicker ? clicker->GetComponent<engine::Button>() : nullptr) b->interactable = true;
}

namespace {

Entity* TutorialLevelFieldPlayer(CreateGameField* field) { return field ? field->playerObject.get() : nullptr; }

void TutorialLevelTrajectory(Entity* player, bool on) {
    PlayerGameLogic* pgl = TutorialDialog::PlayerLogic(player);
    if (TrajectoryLogic* t = pgl ? pgl->trajectoryLogic.get() : nullptr) t->ActivateTrajectory(on);
}

// A missing player counts as not moving, which lets the waiting loop below end.
bool TutorialLevelPlayerMoving(Entity* player) {
    PlayerGameLogic* pgl = TutorialDialog::PlayerLogic(player);
    return pgl && pgl->isPlayerMove;
}

// Waits while the player flies (at least one frame, so a launch has begun).
engine::Routine TutorialLevelWhileMoving(engine::Ref<Entity> player) {
    // The player is held by a Ref because it can be destroyed in flight; the loop then stops
    // instead of reading a dead object.
    do {
        co_await engine::NextFrame{};
    } while (player.get() && TutorialLevelPlayerMoving(player.get()));
}

// Waits until a planet has come to rest at the angle it was sent to (a few seconds at most).
engine::Routine TutorialLevelUntilRest(engine::Ref<Entity> planet) {
    // The frame is awaited before the flags are read, so a turn that was just ordered has a chance
    // to begin. The five-second limit keeps the tutorial from hanging on a planet that never
    // settles.
    for (float t = 0.f; t < 5.f; t += engine::GameClock::dt) {
        co_await engine::NextFrame{};
        ObjectGameLogic* logic = TutorialDialog::PlanetLogic(planet.get());
        if (!logic || (!logic->isObjectRotateToAngle && !logic->isObjectRotate)) break;
    }
}

} // namespace

// ---- first level: the first jump ---------------------------------------------------------------

engine::Routine TutorialDialog::CoroutineStageTutorialHelloWorldStart(Json node) {
    if (GameScreen* screen = GameScreen::Get()) {
        screen->GameScreenStartLevelCallback();
        createGameField = screen->_createGameField;
    }
    CreateGameField* field = createGameField.get();
    Entity* planet0 = FieldPlanet(field, 0);
    // The existing player is removed first; a new one is created after the appearance effect has
    // had 0.6 seconds to play.
    if (field)
        if (Entity* old = field->playerObject.get()) Entity::Destroy(old);
    if (planet0) {
        planet0->transform().localRotationZ = 0.f;
        // The effect is a sibling of the planet, placed 300 units above it in their parent's
        // space, and removes itself after three seconds.
        if (Entity* cnt = planet0->parent(); cnt && field)
            if (Entity* fx = engine::Templates::Spawn(field->playerAppearancePref, cnt)) {
                fx->transform().localPosition = planet0->transform().localPosition + engine::Vec3{0, 300, 0};
                Entity::Destroy(fx, 3.f);
            }
    }
    AudioManager::PlaySound(SoundIds::kPlayerAppearSound);
    co_await WaitSeconds(0.6f);

    field = createGameField.get();
    planet0 = FieldPlanet(field, 0);
    if (field && planet0 && planet0->parent()) {
        if (Entity* player = field->CreatePlayerObject(*planet0->parent())) {
            // Both references must point to the new player: the field's is used as a fallback by
            // the first tap stage, the dialog's by the stages in between.
            field->playerObject = player;
            playerObj = player;
            if (auto* circle = player->GetComponent<engine::CircleShape>()) circle->SetEnabled(true);
            player->SetTag(FieldTags::kPlayerCaught);
            // Stays off while the character talks; the ready-to-go stage turns it on.
            TutorialLevelTrajectory(player, false);
            // Planet and player share a parent, so a planet at local (0, -500) puts the player at
            // (0, -280).
            player->transform().localPosition = planet0->transform().localPosition + engine::Vec3{0, 220, 0};
            // Starts fully transparent, with the appear flag and the planet's name set below for
            // the player's own logic to use.
            if (auto* img = player->GetComponent<engine::Image>()) img->color.a = 0.f;
            if (auto* pgl = PlayerLogic(player)) {
                pgl->isPlayerAppear = true;
                pgl->appearObjName = planet0->name();
            }
        }
    }
    co_await WaitSeconds(0.8f);

    ShowPart(&entity());
    ShowPart(CharacterObj.get());
    co_await WaitSeconds(0.2f);

    ActivateMaskMode(true);
    planet0 = FieldPlanet(createGameField.get(), 0);
    if (planet0) KeepMask("maskPlanetObj", CreateMaskByObject(*planet0), 1.f, 8.f);
    if (Entity* player = playerObj.get()) KeepMask("maskPlayerObj", CreateMaskByObject(*player), 0.6f, 8.f);
    co_await WaitSeconds(0.2f);

    ShowPart(curBubbleObj.get());
    co_await WaitSeconds(0.2f);
    TypeText(node);
    // Comes last, so a tap cannot finish the stage before its text has started.
    ReadyForTap();
}

engine::Routine TutorialDialog::CoroutineStageTutorialHelloWorldFinish(Json) {
    // Taps are switched off before the first wait, so that a second tap cannot finish the same
    // stage twice.
    ClickHandlerSetActive(false);
    co_await WaitSeconds(0.1f);
    HidePart(curBubbleObj.get());
    co_await WaitSeconds(0.3f);
    Entity* planet1 = FieldPlanet(createGameField.get(), 1);
    if (planet1) {
        KeepMask("maskPlanet2Obj", CreateMaskByObject(*planet1), 1.f, 5.f);
        if (auto* logic = PlanetLogic(planet1)) logic->PausedRotateObject(3.5f, false);
    }
    co_await WaitSeconds(0.6f);
    planet1 = FieldPlanet(createGameField.get(), 1);
    if (planet1) {
        Entity* sil = CreateSilhouettePlayerObj(*planet1);
        silhouettePlanet2Obj = sil;
        // The offset grows with the planet: scale 0.8 gives r = 204.8, so the silhouette moves
        // 204.8 / 2 + 35 = 137.4 units to the right.
        const float r = planet1->transform().scale.x * 256.f;
        sil->transform().localPosition += engine::Vec3{r / 2 + 35, 0, 0};
        sil->transform().SetRotationZ(-90.f);
        Entity* cut = CreateMaskByObject(*sil);
        // Started without waiting for it, so the next stage can begin while the cut is still
        // growing.
        StartRoutine(CoroutineShowScaledObject(cut, 0.6f, 8.f));
        // Attached last, after position, rotation and mask are set; from here on the silhouette
        // turns with the planet.
        sil->transform().SetParent(&planet1->transform(), true);
    }
    TutorialManager::StartNextTutorialStageIfNeed();
}

engine::Routine TutorialDialog::CoroutineStageTutorialLookGoalStart(Json node) {
    // The bubble still holds the previous stage's words, so they are cleared before it is shown
    // again.
    ClearText();
    ShowPart(curBubbleObj.get());
    TypeText(node);
    co_await WaitSeconds(0.3f);
    ReadyForTap();
}

engine::Routine TutorialDialog::CoroutineStageTutorialLookGoalFinish(Json) {
    ClickHandlerSetActive(false);
    HidePart(curBubbleObj.get());
    co_await WaitSeconds(0.2f);
    Entity* planet0 = FieldPlanet(createGameField.get(), 0);
    Entity* planet1 = FieldPlanet(createGameField.get(), 1);
    if (auto* p1 = PlanetLogic(planet1)) {
        p1->rotateSpeed = p1->arrivedRotateSpeed = -120.f;
        // Remembered before the planet starts turning, because the next stage works out its
        // stopping angle from it. Despite the name, this is the planet with template index 1.
        planet2Angle = planet1->transform().rotationZ();
    }
    if (auto* p0 = PlanetLogic(planet0)) p0->StartRotateToAngle(349.f, 5.5f);
    if (auto* p1 = PlanetLogic(planet1)) p1->StartedRotateObject();
    co_await WaitSeconds(0.2f);
    TutorialManager::StartNextTutorialStageIfNeed();
}

engine::Routine TutorialDialog::CoroutineStageTutorialReadyToGoStart(Json node) {
    co_await WaitSeconds(0.25f);
    Entity* planet1 = FieldPlanet(createGameField.get(), 1);
    if (auto* p1 = PlanetLogic(planet1)) {
        // Brings the planet to rest 77 degrees below the angle saved earlier: 100 becomes 23. The
        // path and the hand are placed only after it has stopped or the wait has run out.
        p1->StoppedRotateToAngle(planet2Angle - 77.f);
        co_await TutorialLevelUntilRest(planet1);
    }
    Entity* planet0 = FieldPlanet(createGameField.get(), 0);
    if (planet0) {
        Entity* path = CreateDefaultMaskObj(*planet0);
        // Used without a null check, so CreateDefaultMaskObj has to supply an object that carries
        // a TutorialMaskCut.
        auto* cut = path->GetComponent<TutorialMaskCut>();
        cut->maskSprite = "UI/Tutorial/two_planet_mask";
        cut->round = false;
        path->transform().sizeOffset = {90, 128};
        // The pivot sits on one end of the strip, so scaling stretches it away from that end.
        path->transform().pivot = {0.5f, 1.f};
        path->transform().localPosition = {0, 248, 0};
        KeepMask("maskPathObj", path, 4.f, 5.f);
    }
    planet1 = FieldPlanet(createGameField.get(), 1);
    // Sets the slower speed while the planet rests; it matters when the first tap stage starts the
    // planet turning again.
    if (auto* p1 = PlanetLogic(planet1)) p1->rotateSpeed = p1->arrivedRotateSpeed = -85.f;
    ClearText();
    ShowPart(curBubbleObj.get());
    co_await WaitSeconds(0.1f);
    TypeText(node);
    co_await WaitSeconds(0.1f);
    planet1 = FieldPlanet(createGameField.get(), 1);
    if (planet1) CreateHandPointerAnim()->transform().SetPosition(FieldPointBeside(planet1, {140, -260}));
    co_await WaitSeconds(0.1f);
    ReadyForTap();
    TutorialLevelTrajectory(playerObj.get(), true);
}

engine::Routine TutorialDialog::CoroutineStageTutorialReadyToGoFinish(Json) {
    // The masks, the silhouette and the hand are left in place on purpose here, as the first tap
    // stage still needs the view and clears them itself.
    ClickHandlerSetActive(false);
    HidePart(curBubbleObj.get());
    HidePart(CharacterObj.get());
    co_await WaitSeconds(0.1f);
    TutorialManager::StartNextTutorialStageIfNeed();
}

// Does not wait for a tap: the one that ended the previous stage is passed to the game here. The
// masks and the silhouette stay until the player has stopped moving, and only then do the planets
// turn again.
engine::Routine TutorialDialog::CoroutineStageTutorialFirstTapStart(Json) {
    ClickHandlerSetActive(false);
    RemoveHandPointer();
    co_await WaitSeconds(0.2f);
    TapThrough();
    Entity* player = playerObj.get();
    if (!player) player = TutorialLevelFieldPlayer(createGameField.get());
    if (player) co_await TutorialLevelWhileMoving(player);
    ClearAllExternalMaskObj();
    if (Entity* sil = silhouettePlanet2Obj.get()) Entity::Destroy(sil);
    if (auto* p1 = PlanetLogic(FieldPlanet(createGameField.get(), 1))) p1->StartedRotateObject();
    co_await WaitSeconds(0.2f);
    ActivateMaskMode(false);
    if (auto* p0 = PlanetLogic(FieldPlanet(createGameField.get(), 0))) {
        // The fixed stop is lifted before the planet is told to rotate again.
        p0->isObjectFixedStop = false;
        p0->StartedRotateObject();
    }
    TutorialManager::FinishTutorial(true);
}

// Start has already made the jump, cleaned up and finished the tutorial, so nothing is left but a
// short pause.
engine::Routine TutorialDialog::CoroutineStageTutorialFirstTapFinish(Json) { co_await WaitSeconds(0.1f); }

engine::Routine TutorialDialog::CoroutineStageTutorialSecondTapStart(Json node) {
    // Fetches the field and player itself instead of relying on the first jump's stages having
    // filled these members.
    if (GameScreen* screen = GameScreen::Get()) createGameField = screen->_createGameField;
    playerObj = Entity::FindWithTag(FieldTags::kPlayer);
    co_await WaitSeconds(0.23f);
    if (auto* p1 = PlanetLogic(FieldPlanet(createGameField.get(), 1))) p1->PausedRotateObject(5.f, false);
    ShowPart(&entity());
    co_await WaitSeconds(0.3f);

    ActivateMaskMode(true);
    Entity* planet1 = FieldPlanet(createGameField.get(), 1);
    Entity* planet2 = FieldPlanet(createGameField.get(), 2);
    Entity* player = playerObj.get();
    // Kept in a variable because the path strip below is built from this cut and not from the
    // planet.
    Entity* planetCut = planet1 ? KeepMask("maskPlanet2Obj", CreateMaskByObject(*planet1), 1.f, 10.f) : nullptr;
    if (player) KeepMask("maskPlayerObj", CreateMaskByObject(*player), 0.6f, 10.f);
    if (planet2) KeepMask("maskPlanet3Obj", CreateMaskByObject(*planet2), 1.f, 10.f);
    if (planetCut) {
        Entity* path = CreateDefaultMaskObj(*planetCut);
        auto* cut = path->GetComponent<TutorialMaskCut>();
        cut->maskSprite = "UI/Tutorial/two_planet_mask";
        cut->round = false;
        path->transform().sizeOffset = {90, 128};
        path->transform().pivot = {0.5f, 1.f};
        path->transform().localPosition = {0, -230, 0};
        // Turns the planet's cut to face opposite the player's angle: a player at 30 degrees gives
        // 210. The planet itself is not turned.
        if (player) planetCut->transform().SetRotationZ(player->transform().rotationZ() + 180.f);
        KeepMask("maskPath2Obj", path, 3.3f, 5.f);
    }
    co_await WaitSeconds(0.3f);
    ShowPart(CharacterObj.get());
    ShowPart(curBubbleObj.get());
    co_await WaitSeconds(0.4f);
    TypeText(node);
    co_await WaitSeconds(0.3f);
    planet2 = FieldPlanet(createGameField.get(), 2);
    if (planet2) CreateHandPointerAnim()->transform().SetPosition(FieldPointBeside(planet2, {330, -50}));
    ReadyForTap();
}

engine::Routine TutorialDialog::CoroutineStageTutorialSecondTapFinish(Json) {
    ClickHandlerSetActive(false);
    RemoveHandPointer();
    HidePart(curBubbleObj.get());
    HidePart(CharacterObj.get());
    ClearAllExternalMaskObj();
    co_await WaitSeconds(0.1f);
    // The overlay's tap handling is off by now, so the tap is passed on first and the field's own
    // button enabled after it.
    TapThrough();
    UnlockTap();
    ActivateMaskMode(false);
    TutorialManager::FinishTutorial(false);
    // Saved once the jump has been launched, and together, so this one finish also marks the two
    // earlier stages listed.
    for (const std::string* name :
         {&TutorialStages::kHelloWorld, &TutorialStages::kReadyToGo, &TutorialStages::kSecondTap})
        TutorialManager::UserDataSaveStageAsComplete(TutorialStageTable::Number(*name));
    Entity* player = playerObj.get();
    if (player) co_await TutorialLevelWhileMoving(player);
    // Planet 1 was paused when the stage started; both planets are set turning only after the
    // flight, looked up afresh because the wait may have been long.
    for (int i : {1, 2})
        if (auto* p = PlanetLogic(FieldPlanet(createGameField.get(), i))) p->StartedRotateObject();
}
