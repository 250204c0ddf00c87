/*
 * Lets a planet give way bubble by bubble under the player and builds it up again. A landing ranks
 * the bubbles in Distance, and a routine then pops them row by row, with currentBubbleIndex naming
 * the next row. Rewind and respawn stop that routine and walk the same table backwards, so table
 * and index have to outlast the popping. The routines only set flags on the bubbles;
 * BubbleDestroyEffect::PhysicsStep does the trembling, swelling and fading. The planet's colliders
 * go off near the end of the popping and come back when the show routine is done.
 */
#include "level/planets/BubblePlanetPiecesCntLogic.hpp"

#include "core/audio/AudioManager.hpp"
#include "core/audio/SoundIds.hpp"
#include "core/ui/EnableObject.hpp"
#include "core/ui/FieldTags.hpp"
#include "core/ui/RotateAnimObj.hpp"
#include "engine/GameClock.hpp"
#include "engine/Templates.hpp"
#include "engine/ui/Image.hpp"
#include "level/player/PlayerGameLogic.hpp"
#include "level/aliens/SlowMobiusSkillLogic.hpp"

#include <cmath>
#include "level/planets/ObjectGameLogic.hpp"
#include "level/field/FieldBuildShared.hpp"

using engine::Entity;

namespace {
// Each step covers only a fraction of the remaining way, so the opacity may creep towards 0 or 1
// without reaching it; past these bounds it is set to the exact end value and the effect finishes.
constexpr float kHiddenAlpha = 0.001f;
constexpr float kShownAlpha = 0.998f;
constexpr float kShowSpeedFactor = 10.f;
constexpr float kTrembleAmplitude = 0.08f;
constexpr float kTrembleSpeed = 40.f; // radians a second
} // namespace

// ---- one bubble ---------------------------------------------------------------------------------

void BubbleDestroyEffect::OnCreate() {
    _image = entity().GetComponent<engine::Image>();
    _transform = &transform();
}

float BubbleDestroyEffect::Alpha() const {
    auto* img = _image.get();
    return img ? img->color.a : 1.f;
}

void BubbleDestroyEffect::PhysicsStep() {
    auto* img = _image.get();
    const float dt = engine::GameClock::fixedStep;
    if (isAboutToPop && !isHideEffectStart && !isShowEffectStart) {
        trembleTime += dt;
        // The height is the inverse of the width, so the bubble wobbles without changing its area:
        // at a width of 1.08 the height is about 0.93.
        const float s = 1.f + kTrembleAmplitude * std::sin(trembleTime * kTrembleSpeed);
        _transform->scale = {s, 1.f / s, 1};
    }
    // Checked after the trembling, which needs no picture; fading does.
    if (!img || (!isHideEffectStart && !isShowEffectStart)) return;
    const float alpha = img->color.a;
    if (isHideEffectStart) {
        if (alpha < kHiddenAlpha) {
            isHideEffectStart = false;
            img->color.a = 0.f;
            return;
        }
        engine::Color clear = img->color;
        clear.a = 0.f;
        // With a step of 0.02 s and alphaSpeed 5 each step takes a tenth of what is left: 1, 0.9,
        // 0.81 and so on.
        img->color = engine::Color::Lerp(img->color, clear, engine::MathUtil::Clamp01(dt * alphaSpeed));
        // The bubble swells while it fades.
        const float t = engine::MathUtil::Clamp01(dt * scaleSpeed);
        _transform->scale = _transform->scale + deltaScale * t;
        return;
    }
    if (alpha > kShownAlpha) {
        isShowEffectStart = false;
        img->color.a = 1.f;
        return;
    }
    engine::Color solid = img->color;
    solid.a = 1.f;
    // Ten times faster than the fade-out: with a step of 0.02 s and alphaSpeed 5 the factor
    // reaches 1, so the bubble is solid after a single step.
    img->color = engine::Color::Lerp(img->color, solid, engine::MathUtil::Clamp01(dt * alphaSpeed * kShowSpeedFactor));
    // Undoes the swelling left over from the pop at once, not gradually.
    _transform->scale = {1, 1, 1};
}

void BubbleDestroyEffect::InstanceShowBubbleObj() {
    // The container may reset its bubbles before their OnCreate has run, so the references are
    // fetched here if need be.
    if (!_transform) OnCreate();
    // A bubble still popping from an earlier use would fade again under the shown one.
    isHideEffectStart = false;
    isShowEffectStart = false;
    isAboutToPop = false;
    if (auto* img = _image.get()) img->color.a = 1.f;
    _transform->scale = {1, 1, 1};
}

// ---- the trapped player's animation -------------------------------------------------------------

void BubblePlanetOnFinishRewindAnimLogic::OnFinishRewindAnimationHandler() {
    if (Entity* cnt = BubblePlanetObj.get())
        if (auto* logic = cnt->GetComponent<BubblePlanetPiecesCntLogic>()) logic->BubblePlanetStartRewindEffect();
}

void BubblePlanetOnFinishRewindAnimLogic::PlayAnimationSoundHandler() {
    AudioManager::PlaySound(SoundIds::kBubblePlanetDestroySound);
}

// ---- the container ------------------------------------------------------------------------------

void BubblePlanetPiecesCntLogic::OnCreate() { _transform = &transform(); }

void BubblePlanetPiecesCntLogic::InitBubblePlanetPiecesObj(Entity& instPlanetObj, float time) {
    if (!_transform) OnCreate();
    _transform->localPosition = {0, 0, 0};
    _transform->scale = {1, 1, 1};
    _transform->localRotationZ = 0.f;
    planetGameObj = &instPlanetObj;
    _enableBubblePlanet = &EnableObject::Of(instPlanetObj);
    _timer = time;
    entity().SetName(instPlanetObj.name() + "PiecesCnt");
    ReInitBubblePiecesCnt();
}

void BubblePlanetPiecesCntLogic::ReInitBubblePiecesCnt() {
    // The table exists only after a landing has built it; without one no bubble has popped and the
    // reset ends here.
    if (!hasDistance) return;
    // Stopped before the table is cleared: the pop routine keeps its own row count and would go on
    // counting through an empty table.
    StopRoutine("BubblePopRoutine");
    StopRoutine("BubbleShowRoutine");
    for (auto& ref : Bubbles)
        if (Entity* b = ref.get())
            if (auto* fx = b->GetComponent<BubbleDestroyEffect>()) fx->InstanceShowBubbleObj();
    SetPlanetColliders(true);
    Distance.clear();
    hasDistance = false;
    currentBubbleIndex = 0;
    // A container from the pool starts afresh, not in the state its last planet left it.
    isPlayerOnBubblePlanet = isRewindBubblePlanet = isPaused = false;
}

void BubblePlanetPiecesCntLogic::GetAllBubbleDistance(Entity& playerObj) {
    // A rewind or respawn puts the player back on the planet, and that landing must not start the
    // popping. The flag swallows exactly one landing; the next one builds the table as usual.
    if (isRewindBubblePlanet) {
        isRewindBubblePlanet = false;
        return;
    }
    playerGameObj = &playerObj;
    currentBubbleIndex = 0;
    Distance.assign(Bubbles.size(), Row{});
    hasDistance = true;
    const engine::Vec3 playerPos = playerObj.transform().localPosition;
    const engine::Vec3 planetPos = planetGameObj ? planetGameObj->transform().localPosition : engine::Vec3{0, 0, 0};
    for (std::size_t i = 0; i < Bubbles.size(); ++i) {
        Entity* b = Bubbles[i].get();
        const engine::Vec3 pos = b ? b->transform().localPosition : engine::Vec3{};
        const float toPlayer = GetCurrentDistance(playerPos, pos);
        const float toPlanet = GetCurrentDistance(planetPos, pos);
        // Bubbles nearer than 80 to the planet's position rank 40 farther away, so they pop
        // earlier. One at 50 from the player with the penalty counts as 90 and goes before an
        // outer one at 85.
        Distance[i] = {toPlanet < kNearPlanet ? toPlayer + kNearPlanetPenalty : toPlayer, static_cast<int>(i)};
    }
    // A timer of 3 s over 12 bubbles gives a pop every 0.25 s. Without bubbles the old delay
    // stays, which avoids a division by zero.
    if (!Bubbles.empty()) delayOnNextBubbleDestroy = _timer / static_cast<float>(Bubbles.size());
    // Sorting comes before the start, since the routine pops the rows in table order.
    SortMassive();
    BubblePlanetStartEffect();
}

// The upper bounds are inclusive: a timer of 2 gives 5, one of 4 gives 3, so sounds fall on pops
// 0, 3, 6 and so on.
int BubblePlanetPiecesCntLogic::SoundStep(float timer) {
    if (timer <= 2.f) return 5;
    if (timer <= 3.f) return 4;
    if (timer <= 5.f) return 3;
    if (timer <= 7.f) return 2;
    return 1;
}

void BubblePlanetPiecesCntLogic::BubblePlanetStartEffect() { StartRoutine("BubblePopRoutine", BubblePopRoutine()); }

// Goes from a row of the sorted table to the bubble it names. Rows outside the table give null,
// which lets the pop routine ask for the row after the last one.
BubbleDestroyEffect* BubblePlanetPiecesCntLogic::Effect(int row) const {
    if (row < 0 || row >= static_cast<int>(Distance.size())) return nullptr;
    const int index = Distance[static_cast<std::size_t>(row)].index;
    if (index < 0 || index >= static_cast<int>(Bubbles.size())) return nullptr;
    Entity* b = Bubbles[static_cast<std::size_t>(index)].get();
    return b ? b->GetComponent<BubbleDestroyEffect>() : nullptr;
}

void BubblePlanetPiecesCntLogic::SetPlanetColliders(bool on) {
    if (auto* enable = _enableBubblePlanet.get()) enable->EnableCollider(on);
}

engine::Routine BubblePlanetPiecesCntLogic::BubblePopRoutine() {
    float delay = delayOnNextBubbleDestroy;
    const int soundStep = SoundStep(_timer);
    const int n = static_cast<int>(Distance.size());
    if (BubbleDestroyEffect* first = Effect(currentBubbleIndex)) first->isAboutToPop = true;
    while (currentBubbleIndex < n) {
        // The pause is looked at between pops only; a wait already begun runs to its end and its
        // bubble still pops.
        if (isPaused) {
            co_await engine::NextFrame{};
            continue;
        }
        co_await engine::WaitSeconds(delay);
        if (currentBubbleIndex % soundStep == 0 && isPlayerOnBubblePlanet)
            AudioManager::PlaySound(SoundIds::kBubblePlanetDestroySound);
        BubbleDestroyEffect* fx = Effect(currentBubbleIndex);
        ++currentBubbleIndex;
        if (fx) {
            fx->isShowEffectStart = false;
            fx->isHideEffectStart = true;
            fx->isAboutToPop = false;
        }
        if (BubbleDestroyEffect* next = Effect(currentBubbleIndex)) next->isAboutToPop = true;
        const int left = n - currentBubbleIndex;
        // With two bubbles left the planet is already open and the rest go without delay: 12
        // bubbles over 3 s reach this at the tenth pop, after about 2.5 s. A player who has left
        // brings it on at the very next pop.
        if (left == 2 || !isPlayerOnBubblePlanet) {
            delay = 0.f;
            SetPlanetColliders(false);
        }
        if (left == 0 && isPlayerOnBubblePlanet) {
            Entity* player = playerGameObj.get();
            if (auto* pgl = player ? player->GetComponent<PlayerGameLogic>() : nullptr)
                pgl->StartGameCompleteEffectOnField(ResultNames::kBubblePlanet, planetGameObj.get(), player);
        }
    }
}

Entity* BubblePlanetPiecesCntLogic::CreateBubbleEffect() {
    // Repeated calls share one animation as long as it lives.
    if (Entity* existing = inst_bubble_anim_obj.get(); existing && !existing->isDestroyed()) return existing;
    Entity* planet = planetGameObj.get();
    Entity* player = playerGameObj.get();
    if (!planet) return nullptr;
    Entity* anim = engine::Templates::Spawn(BubbleAnimPref, planet);
    if (!anim) return nullptr;
    inst_bubble_anim_obj = anim;
    const float playerAngle = player ? player->transform().rotationZ() : 0.f;
    anim->transform().SetRotationZ(playerAngle);
    anim->transform().scale = {1, 1, 1};
    // A player who is a child of the planet shares the animation's local space, so the local
    // position can be copied; otherwise the world position is used.
    if (player && player->parent() == planet) anim->transform().localPosition = player->transform().localPosition;
    else if (player) anim->transform().SetPosition(player->transform().position());
    anim->SetName(planet->name() + "BubbleAnim");
    if (Entity* cnt = planet->parent()) anim->transform().SetParent(&cnt->transform(), true);
    if (auto* rotate = anim->GetComponent<RotateAnimObj>()) {
        rotate->curAngle = playerAngle;
        rotate->isObjectRotate = true;
    }
    if (auto* hook = anim->GetComponent<BubblePlanetOnFinishRewindAnimLogic>()) hook->BubblePlanetObj = &entity();
    if (player) {
        // With the rewind system active the player is only switched off, so that it still exists
        // to be brought back.
        if (SlowMobiusSkillLogic::isRewindSystemActive) EnableObject::Of(*player).Enable(false);
        else Entity::Destroy(player);
    }
    Entity::Destroy(anim, kAnimLifetime);
    return anim;
}

void BubblePlanetPiecesCntLogic::StartShow(bool isRewind, bool swallowNextLanding) {
    for (auto& ref : Bubbles)
        if (Entity* b = ref.get())
            if (auto* fx = b->GetComponent<BubbleDestroyEffect>(); fx && fx->isAboutToPop) {
                fx->isAboutToPop = false;
                // The trembling may have stopped in mid-wobble, so the scale is put straight.
                b->transform().scale = {1, 1, 1};
            }
    if (swallowNextLanding) isRewindBubblePlanet = true;
    // The index named the next bubble to pop; one less is the last that popped. After 4 pops rows
    // 3 to 0 are shown, after none the index is -1 and only the colliders are switched on.
    currentBubbleIndex -= 1;
    // Both routines move currentBubbleIndex, so the popping has to end before the showing begins.
    StopRoutine("BubblePopRoutine");
    isPlayerOnBubblePlanet = false;
    StartRoutine("BubbleShowRoutine", BubbleShowRoutine(isRewind));
}

void BubblePlanetPiecesCntLogic::BubblePlanetStartRewindEffect() { StartShow(true, true); }

void BubblePlanetPiecesCntLogic::RespawnBubblePlanet() { StartShow(false, true); }

// Does not swallow a landing: the next player to arrive sets the bubbles popping straight away.
void BubblePlanetPiecesCntLogic::RespawnActivateBubblePlanet() { StartShow(false, false); }

engine::Routine BubblePlanetPiecesCntLogic::BubbleShowRoutine(bool isRewind) {
    // Backwards through the pop order, from the last bubble that popped.
    if (currentBubbleIndex >= static_cast<int>(Distance.size()))
        currentBubbleIndex = static_cast<int>(Distance.size()) - 1;
    while (currentBubbleIndex >= 0) {
        co_await engine::WaitSeconds(delayOnNextBubbleShowRewind);
        if (BubbleDestroyEffect* fx = Effect(currentBubbleIndex)) {
            fx->isHideEffectStart = false;
            fx->isAboutToPop = false;
            fx->isShowEffectStart = true;
        }
        --currentBubbleIndex;
    }
    // After a rewind the planet stays open 2.5 s longer than after a respawn, although its bubbles
    // are already visible.
    if (isRewind) co_await engine::WaitSeconds(kRewindSolidDelay);
    SetPlanetColliders(true);
}

// ---- as a special planet ---------------------------------------------------------------------

const std::string& BubblePlanetPiecesCntLogic::PoolTag() const { return FieldBuild::kBubblePiecesCnt; }

const std::string& BubblePlanetPiecesCntLogic::ResultName() const { return ResultNames::kBubblePlanet; }

void BubblePlanetPiecesCntLogic::OnPlayerLands(PlayerGameLogic& player, Entity& /*planet*/) {
    player.isPlayerMove = false;
    PlayerStandsAt(player.entity());
}

void BubblePlanetPiecesCntLogic::PlayerStandsAt(Entity& playerObj) {
    isPlayerOnBubblePlanet = true;
    GetAllBubbleDistance(playerObj);
}

// Only the flag changes here; the pop routine notices it at its next pop, then opens the planet
// and drops the delay.
void BubblePlanetPiecesCntLogic::OnPlayerLeaves(Entity& /*planet*/) { isPlayerOnBubblePlanet = false; }

Entity* BubblePlanetPiecesCntLogic::FailEffect(Entity* /*curObj*/, Entity* /*player*/) { return CreateBubbleEffect(); }

void BubblePlanetPiecesCntLogic::ResetAtRespawn(ObjectGameLogic& /*planet*/, bool isLast) {
    // The planet marked last swallows the next landing, the others react to it.
    if (isLast) RespawnBubblePlanet();
    else RespawnActivateBubblePlanet();
}

void BubblePlanetPiecesCntLogic::RewindReset(ObjectGameLogic* /*planet*/) { RespawnBubblePlanet(); }
