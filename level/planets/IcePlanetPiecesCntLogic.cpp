/*
 * Freezes a planet piece by piece under a player who stays too long, and thaws it again for a
 * rewind or a respawn. Landing fills the Distance table, which orders the pieces by their distance
 * to the player, and starts the countdown. When that runs out, a routine walks the table and flags
 * one piece after another; each flagged piece fades itself in during PhysicsStep. The fail effect
 * puts the player in an ice cube, and Melt resets flags, timer and pieces. Showing and hiding both
 * read the table, so it must be filled before either, and hasDistance tells whether it is.
 */
#include "level/planets/IcePlanetPiecesCntLogic.hpp"

#include "core/audio/AudioManager.hpp"
#include "core/audio/SoundIds.hpp"
#include "core/ui/EnableObject.hpp"
#include "engine/GameClock.hpp"
#include "engine/Templates.hpp"
#include "engine/physics/Shape.hpp"
#include "engine/ui/Image.hpp"
#include "level/planets/PlanetTimerLogic.hpp"
#include "level/aliens/SlowMobiusSkillLogic.hpp"

#include <array>
#include <cmath>
#include "core/ui/FieldTags.hpp"
#include "level/screen/GameScreen.hpp"
#include "level/player/PlayerGameLogic.hpp"
#include "level/planets/ObjectGameLogic.hpp"
#include "level/field/FieldBuildShared.hpp"

using engine::Entity;

namespace {
// Must match the names BuildIcePieces gives its first six pieces; a piece missing here would start
// clear and without a collider.
const std::array<std::string, 6> kStartPieces = {"ice_piece_01", "ice_piece_02", "ice_piece_03",
                                                 "ice_piece_04", "ice_piece_05", "ice_piece_06"};
} // namespace

// ---- one piece ----------------------------------------------------------------------------------

void IcePieceShowEffect::OnCreate() {
    _image = entity().GetComponent<engine::Image>();
    InitIcePiecesObject();
}

bool IcePieceShowEffect::IsStartPiece() const {
    for (const auto& name : kStartPieces)
        if (entity().name() == name) return true;
    return false;
}

float IcePieceShowEffect::Alpha() const {
    auto* img = _image.get();
    return img ? img->color.a : 0.f;
}

// Finds the collider through the Shape base class, so it works for any kind of shape; a piece
// without one is left alone.
void IcePieceShowEffect::SetCollider(bool on) {
    if (auto* shape = entity().GetComponent<engine::Shape>()) shape->SetEnabled(on);
}

void IcePieceShowEffect::InitIcePiecesObject() {
    if (!_image) _image = entity().GetComponent<engine::Image>();
    // Start pieces keep their alpha even when the hide routine calls this, so it is the
    // SetActive(false) there that makes them vanish.
    if (IsStartPiece()) return;
    if (auto* img = _image.get()) img->color.a = 0.f;
}

void IcePieceShowEffect::IcePieceShowShowInstant() {
    if (!_image) _image = entity().GetComponent<engine::Image>();
    if (auto* img = _image.get()) img->color.a = 1.f;
}

// Fades the piece in, then switches on its collider. The test comes before the fade, so the
// collider follows one step after the alpha reaches kShownAlpha, and a piece that is already that
// solid gets it on its first step.
void IcePieceShowEffect::PhysicsStep() {
    if (!isIcePieceShowEffectStart) return;
    auto* img = _image.get();
    if (!img) return;
    if (img->color.a >= kShownAlpha) {
        isIcePieceShowEffectStart = false;
        SetCollider(true);
        return;
    }
    engine::Color solid = img->color;
    solid.a = 1.f;
    // Each step covers a fixed share of what is left, so the alpha nears 1 ever more slowly: with
    // a share of 0.1 it goes 0, 0.1, 0.19. That is why the end is a threshold and not 1 itself.
    // Colour channels stay the same, as the target differs only in alpha.
    img->color =
        engine::Color::Lerp(img->color, solid, engine::MathUtil::Clamp01(engine::GameClock::fixedStep * alphaSpeed));
}

// ---- the ice cube -------------------------------------------------------------------------------

void IceCubeAnimLogic::OnFinishRewindAnimationHandler() {
    // RewindIcePlanet leaves the cube alone, so it is destroyed here, after the planet has been
    // reset.
    if (Entity* cnt = IcePlanetObj.get())
        if (auto* logic = cnt->GetComponent<IcePlanetPiecesCntLogic>()) logic->RewindIcePlanet();
    Entity::Destroy(&entity());
}

// ---- the container ------------------------------------------------------------------------------

void IcePlanetPiecesCntLogic::OnCreate() { _transform = &transform(); }

void IcePlanetPiecesCntLogic::InitIcePlanetPiecesObj(Entity& instPlanetObj, Entity* instPlanetTimerObj) {
    // Init may come before OnCreate has run, so the cached transform is fetched on demand.
    if (!_transform) OnCreate();
    _transform->localPosition = {0, 0, 0};
    _transform->scale = {1, 1, 1};
    _transform->localRotationZ = 0.f;
    planetGameObj = &instPlanetObj;
    timerObj = instPlanetTimerObj;
    entity().SetName(instPlanetObj.name() + "PiecesCnt");
    // A container from the pool starts afresh, not in the state its last planet left it.
    StopRoutine("IcePieceShowRoutine");
    isPlayerOnIcePlanet = isPlayerCaught = isPaused = isIcePlanetActivate = false;
    // Without a table no player has landed since the last full reset, so the pieces need no
    // clearing.
    if (!hasDistance) return;
    // Cleared one piece per frame; then the six start pieces stand again, as on a new planet.
    StopRoutine("IcePieceHideRoutine");
    StartRoutine("IcePieceHideRoutine", IcePieceHideRoutine(0.f, true));
}

void IcePlanetPiecesCntLogic::GetAllIcePieceDistance(Entity& PlayerObj, Entity& planetObj) {
    planetGameObj = &planetObj;
    playerObj = &PlayerObj;
    delayOnNextIcePieceShow = kLandingDelay;
    currentIcePieceIndex = 0;
    // One row for each piece. A missing piece keeps its row, measured from the origin, and Piece
    // later returns null for it.
    Distance.assign(IcePiecesObj.size(), Row{});
    hasDistance = true;
    // Local positions are compared, so the player's parent and this container have to share a
    // frame for the distances to mean anything.
    const engine::Vec3 playerPos = PlayerObj.transform().localPosition;
    for (std::size_t i = 0; i < IcePiecesObj.size(); ++i) {
        Entity* piece = IcePiecesObj[i].get();
        Distance[i] = {GetCurrentDistance(playerPos, piece ? piece->transform().localPosition : engine::Vec3{}),
                       static_cast<int>(i)};
    }
    SortMassive();
    isPlayerOnIcePlanet = true;
}

// Goes from a row of the sorted table to the piece it stands for. A row out of range, a piece that
// is gone or one without the effect gives null, which callers must check.
IcePieceShowEffect* IcePlanetPiecesCntLogic::Piece(int row) const {
    if (row < 0 || row >= static_cast<int>(Distance.size())) return nullptr;
    const int index = Distance[static_cast<std::size_t>(row)].index;
    if (index < 0 || index >= static_cast<int>(IcePiecesObj.size())) return nullptr;
    Entity* piece = IcePiecesObj[static_cast<std::size_t>(index)].get();
    return piece ? piece->GetComponent<IcePieceShowEffect>() : nullptr;
}

void IcePlanetPiecesCntLogic::ShowTimer(bool on) {
    if (Entity* t = timerObj.get()) EnableObject::Of(*t).Enable(on);
}

void IcePlanetPiecesCntLogic::IcePlanetStartEffect() { StartRoutine("IcePieceShowRoutine", IcePieceShowRoutine()); }

engine::Routine IcePlanetPiecesCntLogic::IcePieceShowRoutine() {
    float delay = delayOnNextIcePieceShow;
    const int n = static_cast<int>(Distance.size());
    while (currentIcePieceIndex < n) {
        // The pause is looked at only between pieces: one whose wait has already begun still
        // appears.
        if (isPaused) {
            co_await engine::NextFrame{};
            continue;
        }
        co_await engine::WaitSeconds(delay);
        IcePieceShowEffect* piece = Piece(currentIcePieceIndex);
        // Moves on before the piece is checked, so a missing piece costs one delay and cannot hold
        // up the loop.
        ++currentIcePieceIndex;
        if (piece) {
            piece->entity().SetActive(true);
            // The piece may still have its collider on, as start pieces do; it stays off until
            // PhysicsStep has finished the fade.
            piece->SetCollider(false);
            piece->isIcePieceShowEffectStart = true;
        }
        // With 20 pieces this is met after the 18th: the last two follow without delay, the player
        // counts as caught and the timer is hidden. If the player has left, the remaining pieces
        // also come without delay, but nobody is marked as caught here.
        if (n - currentIcePieceIndex == 2 || !isPlayerOnIcePlanet) {
            delay = 0.f;
            if (isPlayerOnIcePlanet) isPlayerCaught = true;
            ShowTimer(false);
        }
    }
    if (!isPlayerOnIcePlanet)
        if (Entity* t = timerObj.get())
            if (auto* timer = t->GetComponent<PlanetTimerLogic>()) {
                timer->_timerCount = 0.f;
                timer->UpdateTextField();
            }
}

void IcePlanetPiecesCntLogic::DisableIcePieceColliders() {
    for (auto& ref : IcePiecesObj)
        if (Entity* piece = ref.get())
            if (auto* fx = piece->GetComponent<IcePieceShowEffect>()) fx->SetCollider(false);
}

Entity* IcePlanetPiecesCntLogic::CreateIceCubeEffect() {
    // Brings the pieces to full alpha at once, however far the show routine has got.
    for (auto& ref : IcePiecesObj)
        if (Entity* piece = ref.get())
            if (auto* fx = piece->GetComponent<IcePieceShowEffect>()) fx->IcePieceShowShowInstant();
    Entity* player = playerObj.get();
    Entity* cube = inst_ice_cube_anim_obj.get();
    // A cube that still exists is reused, so a second call neither plays the sound nor spawns
    // another.
    if (!cube || cube->isDestroyed()) {
        AudioManager::PlaySound(SoundIds::kIcePlanetPlayerCaught);
        Entity* planet = planetGameObj.get();
        cube = planet ? engine::Templates::Spawn(iceCubeAnimPref, planet) : nullptr;
        if (cube) {
            inst_ice_cube_anim_obj = cube;
            if (player) {
                const engine::Vec3 s = player->transform().scale;
                cube->transform().scale = {s.x - kCubeShrink, s.y - kCubeShrink, s.z - kCubeShrink};
                // The cube is a child of the planet, so a local position can be copied only if the
                // player is one too; otherwise the world position is used.
                if (player->parent() == planet) cube->transform().localPosition = player->transform().localPosition;
                else cube->transform().SetPosition(player->transform().position());
                cube->transform().SetRotationZ(player->transform().rotationZ());
            }
            // The melt clip's end event reaches the planet through this link; without it the cube
            // would vanish and the ice would stay.
            if (auto* hook = cube->GetComponent<IceCubeAnimLogic>()) hook->IcePlanetObj = &entity();
            cube->SetName(planet->name() + "_ice_cube_anim");
        }
    }
    if (player) {
        // A rewind needs the player again, so it is only disabled while that system is active.
        if (SlowMobiusSkillLogic::isRewindSystemActive) EnableObject::Of(*player).Enable(false);
        else Entity::Destroy(player);
    }
    return inst_ice_cube_anim_obj.get();
}

// Common reset for rewind and respawn. After a rewind the player is on the planet again and the
// cube is still playing its melt clip, so it is kept; after a respawn the player is elsewhere and
// the cube goes at once.
void IcePlanetPiecesCntLogic::Melt(bool isRewind, int timer) {
    isPlayerOnIcePlanet = isRewind;
    isPlayerCaught = false;
    currentIcePieceIndex = 0;
    ShowTimer(true);
    if (Entity* t = timerObj.get())
        if (auto* countdown = t->GetComponent<PlanetTimerLogic>()) countdown->RespawnTimerPlanet(timer);
    if (!isRewind)
        if (Entity* cube = inst_ice_cube_anim_obj.get()) Entity::Destroy(cube);
    // Has to stop before hiding starts, or both routines would work on the same pieces.
    StopRoutine("IcePieceShowRoutine");
    CoroutineStartIcePieceHideProcess(-1.f);
}

void IcePlanetPiecesCntLogic::RewindIcePlanet() { Melt(true, kRewindTimer); }

void IcePlanetPiecesCntLogic::OnAimedAtByFallHint() {
    if (Entity* t = timerObj.get())
        if (auto* countdown = t->GetComponent<PlanetTimerLogic>()) countdown->RespawnTimerPlanet(kFallHintTimer);
}

void IcePlanetPiecesCntLogic::RespawnIcePlanet(int resetTimer) { Melt(false, resetTimer); }

// A delay of -1 stands for kHideDelay. A hide already under way is dropped first, so two never run
// together.
void IcePlanetPiecesCntLogic::CoroutineStartIcePieceHideProcess(float newDelay) {
    StopRoutine("IcePieceHideRoutine");
    if (!hasDistance) return;
    StartRoutine("IcePieceHideRoutine", IcePieceHideRoutine(newDelay == -1.f ? kHideDelay : newDelay, false));
}

engine::Routine IcePlanetPiecesCntLogic::IcePieceHideRoutine(float delay, bool restoreStart) {
    // Walks the table backwards, so the piece shown last goes first.
    for (int row = static_cast<int>(Distance.size()) - 1; row >= 0; --row) {
        co_await engine::WaitSeconds(delay);
        if (IcePieceShowEffect* piece = Piece(row)) {
            // Cleared before the piece is hidden, otherwise it would go on fading in once it is
            // active again.
            piece->isIcePieceShowEffectStart = false;
            piece->InitIcePiecesObject();
            piece->entity().SetActive(false);
        }
    }
    if (!restoreStart) co_return;
    // Only the reset for a new planet gets here. The start pieces return solid with their
    // colliders, the others stay inactive, and dropping the table marks the container as fresh.
    for (auto& ref : IcePiecesObj)
        if (Entity* p = ref.get())
            if (auto* fx = p->GetComponent<IcePieceShowEffect>(); fx && fx->IsStartPiece()) {
                p->SetActive(true);
                fx->IcePieceShowShowInstant();
                fx->SetCollider(true);
            }
    Distance.clear();
    hasDistance = false;
}

// ---- as a special planet ---------------------------------------------------------------------

const std::string& IcePlanetPiecesCntLogic::PoolTag() const { return FieldBuild::kIcePiecesCnt; }

const std::string& IcePlanetPiecesCntLogic::ResultName() const { return ResultNames::kIcePlanet; }

void IcePlanetPiecesCntLogic::OnPlayerLands(PlayerGameLogic& player, Entity& planet) {
    Entity* t = timerObj.get();
    auto* timer = t ? t->GetComponent<PlanetTimerLogic>() : nullptr;
    if (!timer) return;
    // The timer is told of the landing even if the player is already caught; only the new count is
    // skipped.
    timer->SetPlayerOnPlanet(true);
    // A player the ice holds already starts no new count.
    if (isPlayerCaught) return;
    isIcePlanetActivate = true;
    // The table has to be ready before the timer starts, since the end of the countdown begins the
    // show routine that reads it.
    GetAllIcePieceDistance(player.entity(), planet);
    timer->StartTimer();
}

void IcePlanetPiecesCntLogic::OnPlayerLeaves(Entity& /*planet*/) {
    // A show routine still running sees this flag, finishes without delays and sets the timer to
    // 0.
    isPlayerOnIcePlanet = false;
    if (Entity* t = timerObj.get())
        if (auto* timer = t->GetComponent<PlanetTimerLogic>()) timer->StopTimer();
}

void IcePlanetPiecesCntLogic::OnCountdownOver(PlanetTimerLogic& /*timer*/) {
    IcePlanetStartEffect();
    // Set as soon as the ice starts to grow, so landing again does not fill the table anew or
    // restart the count.
    isPlayerCaught = true;
    if (GameScreen* screen = GameScreen::Get())
        screen->StartGameCompleteEffectOnField(ResultNames::kIcePlanet, &entity(),
                                               Entity::FindWithTag(FieldTags::kPlayer), false);
}

Entity* IcePlanetPiecesCntLogic::FailEffect(Entity* /*curObj*/, Entity* /*player*/) {
    // Works on the player stored at landing, not on the arguments.
    DisableIcePieceColliders();
    return CreateIceCubeEffect();
}

void IcePlanetPiecesCntLogic::ResetAtRespawn(ObjectGameLogic& planet, bool isLast) {
    // The last planet gets its own reset time and also drops its additional objects; other planets
    // keep theirs.
    RespawnIcePlanet(isLast ? kLastPlanetReset : kOtherPlanetReset);
    if (isLast) planet.ObjectGameLogicClearAdditionalObj();
}

void IcePlanetPiecesCntLogic::RewindReset(ObjectGameLogic* planet) {
    RewindIcePlanet();
    if (planet) planet->ObjectGameLogicClearAdditionalObj();
}
