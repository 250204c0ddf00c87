/*
 * Runs a ring of geysers through repeated eruption cycles and handles the player they catch.
 * PhysicsStep starts a cycle whenever none is marked as running; after a pause each geyser erupts
 * in turn, and its animation events switch its collider on and off. The last geyser's finish event
 * reports the end of the cycle to the ring. A touch raises isGeyserCycleStop, which drops the
 * waiting eruptions, and FailEffect then plays the closing sequence that takes the player away.
 * Respawn clears all of this, while a rewind leaves the ring stopped until the player has left it.
 */
#include "level/planets/GeyserPlanetPiecesCntLogic.hpp"

#include "core/audio/AudioManager.hpp"
#include "core/audio/SoundIds.hpp"
#include "core/ui/EnableObject.hpp"
#include "engine/Log.hpp"
#include "engine/Templates.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/physics/Shape.hpp"
#include "engine/ui/Viewport.hpp"
#include "level/aliens/SlowMobiusSkillLogic.hpp"
#include "level/planets/HazardPlanetNames.hpp"
#include "core/hud/UserSkinManager.hpp"
#include "core/ui/FieldTags.hpp"
#include "level/player/PlayerGameLogic.hpp"
#include "level/field/FieldBuildShared.hpp"
#include "level/planets/ObjectGameLogic.hpp"

using engine::Entity;
namespace Names = HazardPlanetNames;

// ---- one geyser ---------------------------------------------------------------------------------

void GeyserAnimHandler::OnActivate() {
    // An entity can be activated more than once; a second listener would handle each event twice.
    if (listenerId_) return;
    if (auto* anim = entity().GetComponent<engine::Animator>())
        listenerId_ = anim->AddEventListener([this](const engine::AnimationEvent& e) {
            if (e.name == Names::kEvGeyserJetStand) OnJetStandHandler();
            else if (e.name == Names::kEvGeyserFinish) OnFinishAnimHandler();
        });
}

void GeyserAnimHandler::SetCollider(bool on) {
    // The wanted state is kept beside the shape's own, because PhysicsStep compares the two and
    // restores this one.
    isJetStanding = on;
    if (auto* shape = entity().GetComponent<engine::Shape>()) shape->SetEnabled(on);
}

void GeyserAnimHandler::PhysicsStep() {
    // Switching all the ring's colliders back on (after a rewind) must not arm a quiet geyser.
    if (auto* shape = entity().GetComponent<engine::Shape>(); shape && shape->enabled() != isJetStanding)
        shape->SetEnabled(isJetStanding);
}

void GeyserAnimHandler::OnJetStandHandler() { SetCollider(true); }

void GeyserAnimHandler::OnFinishAnimHandler() {
    SetCollider(false);
    // Only the geyser with the last name closes the cycle; the others just switch off their
    // colliders.
    if (entity().name() != Names::kLastGeyser) return;
    if (Entity* cnt = GeyserCnt.get())
        if (auto* logic = cnt->GetComponent<GeyserPlanetPiecesCntLogic>()) logic->OnCycleFinished();
}

// ---- the ring -----------------------------------------------------------------------------------

void GeyserPlanetPiecesCntLogic::OnCreate() { _transform = &transform(); }

// Looks at the slot that ends a cycle and at its name. Too few geysers, an empty reference or
// another name there make it false, while additional geysers behind it do no harm.
bool GeyserPlanetPiecesCntLogic::IsCycleComplete(const std::vector<engine::Ref<Entity>>& geysers) {
    if (static_cast<int>(geysers.size()) < kCycleGeysers) return false;
    Entity* last = geysers[kCycleGeysers - 1].get();
    return last && last->name() == Names::kLastGeyser;
}

void GeyserPlanetPiecesCntLogic::InitGeyserPlanetPiecesObj(Entity& instPlanetCntObj, Entity& instPlanetObj) {
    if (!_transform) OnCreate();
    _transform->localPosition = {0, 0, 0};
    _transform->scale = {1, 1, 1};
    _transform->localRotationZ = 0.f;
    GeyserPlanetCntObj = &instPlanetCntObj;
    GeyserPlanetObj = &instPlanetObj;
    entity().SetName(instPlanetObj.name() + Names::kPiecesCntSuffix);
    isRewindActivate = isGeyserCycleStart = isGeyserCycleStop = false;
    // A container from the pool brings no eruption of its last planet along.
    isPlayerOnPlanet = wasStopped_ = false;
    // Stopped before the hiding, or a waiting eruption of the earlier use could still start a clip
    // on the quiet ring.
    StopAllRoutines();
    HideAllGeyserAnimation();
    isTemplateRefused = !IsCycleComplete(GeysersObj);
    if (isTemplateRefused)
        // Without its sixth geyser a cycle never ends and a caught player is never removed.
        engine::Log::Error("geyser planet " + instPlanetObj.name() + ": its template holds " +
                           std::to_string(GeysersObj.size()) + " geysers, a cycle needs " +
                           std::to_string(kCycleGeysers) + " ending with \"" + Names::kLastGeyser +
                           "\"; the planet stays quiet");
}

void GeyserPlanetPiecesCntLogic::PhysicsStep() {
    // Eruptions still waiting when the cycle was stopped (by a touch or the rewind) would
    // fire out of phase once the stop is cleared: they end with the stop.
    if (isGeyserCycleStop && !wasStopped_) EndPendingEruptions();
    wasStopped_ = isGeyserCycleStop;
    if (isTemplateRefused || isGeyserCycleStart || isRewindActivate) return;
    // Set before the routine starts, so the following steps do not start a second cycle during its
    // pause.
    isGeyserCycleStart = true;
    StartRoutine("GeyserCycleRoutine", GeyserCycleRoutine());
}

void GeyserPlanetPiecesCntLogic::EndPendingEruptions() {
    StopRoutine("GeyserEruptionRoutine");
    StopRoutine("GeyserCycleRoutine");
}

engine::Routine GeyserPlanetPiecesCntLogic::GeyserCycleRoutine() {
    co_await engine::WaitSeconds(delayOnRestartGeysers);
    StartAllGeyserAnimation();
}

void GeyserPlanetPiecesCntLogic::StartAllGeyserAnimation() {
    for (int k = 0; k < static_cast<int>(GeysersObj.size()); ++k)
        StartRoutine("GeyserEruptionRoutine", GeyserEruptionRoutine(k));
}

engine::Routine GeyserPlanetPiecesCntLogic::GeyserEruptionRoutine(int k) {
    // The geysers follow one another at equal gaps: with a delay of 0.5 s the first erupts after
    // 0.5 s and the sixth after 3 s.
    co_await engine::WaitSeconds(delayOnStartNextGeyser * static_cast<float>(k + 1));
    // A stop raised during the wait ends the eruption before it makes a sound or plays its clip.
    if (isGeyserCycleStop) co_return;
    // Visibility is taken from the ring as a whole and decides about the sound only; the clip
    // plays off screen too, since its events drive the colliders and the end of the cycle.
    isVisible = engine::Viewport::IsVisible(transform());
    if (isVisible) AudioManager::PlaySound(SoundIds::kGeyserStartSound);
    PlayOn(k, Names::kGeyserAnimPlay);
}

// An index outside the ring, an empty reference or a geyser without an Animator is passed over.
void GeyserPlanetPiecesCntLogic::PlayOn(int k, const std::string& state) {
    if (k < 0 || k >= static_cast<int>(GeysersObj.size())) return;
    Entity* g = GeysersObj[static_cast<std::size_t>(k)].get();
    if (auto* anim = g ? g->GetComponent<engine::Animator>() : nullptr) anim->Play(state);
}

void GeyserPlanetPiecesCntLogic::HideAllGeyserAnimation() {
    for (int k = 0; k < static_cast<int>(GeysersObj.size()); ++k) {
        PlayOn(k, Names::kGeyserAnim);
        // The collider normally goes off with the finish event of the eruption; a clip replaced
        // halfway does not get there, so it is switched off by hand.
        if (Entity* g = GeysersObj[static_cast<std::size_t>(k)].get())
            if (auto* handler = g->GetComponent<GeyserAnimHandler>()) handler->SetCollider(false);
    }
}

// The closing routines start before the checks for container, planet and template, so the player
// is still removed when this returns null. PlayerObj has to be set first, as the last routine
// reads it much later.
Entity* GeyserPlanetPiecesCntLogic::StartGeyserCompleteAnimation(Entity* playerObj) {
    PlayerObj = playerObj;
    isGeyserCycleStart = false;
    StopRoutine("GeyserCycleRoutine");
    for (int k = 0; k < static_cast<int>(GeysersObj.size()); ++k)
        StartRoutine("GeyserCompleteRoutine", GeyserCompleteRoutine(k));
    AudioManager::PlaySound(SoundIds::kGeyserPlanetCompleteSound);
    Entity* cnt = GeyserPlanetCntObj.get();
    Entity* planet = GeyserPlanetObj.get();
    if (!cnt || !planet) return nullptr;
    Entity* anim = engine::Templates::Spawn(GeyserCompleteAnimObj, cnt);
    if (!anim) return nullptr;
    insGeyserCompleteAnimObj = anim;
    anim->transform().localRotationZ = 0.f;
    const engine::Vec3 p = planet->transform().localPosition;
    anim->transform().localPosition = {p.x, 0, p.z};
    const float s = planet->transform().scale.x;
    anim->transform().scale = {s, s, s};
    return anim;
}

engine::Routine GeyserPlanetPiecesCntLogic::GeyserCompleteRoutine(int k) {
    co_await engine::WaitSeconds(delayCompleteStartNextGeyser * static_cast<float>(k));
    // The other geysers only play their start clip. The last one plays none and acts as the clock
    // for the whole ending: with a delay of 0.1 s it hides the ring after 0.5 + 0.5 = 1 s.
    if (k != kCycleGeysers - 1) {
        PlayOn(k, Names::kGeyserAnimStart);
        co_return;
    }
    co_await engine::WaitSeconds(delayCompleteStartNextGeyser * static_cast<float>(kCycleGeysers - 1));
    HideAllGeyserAnimation();
    co_await engine::WaitSeconds(kCompleteLastWait);
    Entity* player = PlayerObj.get();
    // With the rewind system active the player is kept but switched off and the ring stays
    // stopped; otherwise the player is destroyed and the stop is lifted. The isDestroyed check
    // covers a player removed elsewhere during the waits.
    if (SlowMobiusSkillLogic::isRewindSystemActive) {
        if (player) EnableObject::Of(*player).Enable(false);
        isGeyserCycleStop = true;
    } else {
        if (player && !player->isDestroyed()) Entity::Destroy(player);
        isGeyserCycleStop = false;
    }
}

void GeyserPlanetPiecesCntLogic::RespawnGeyserPlanet() {
    // A fresh cycle from the next step: nothing of the cycle that caught the player goes on.
    StopRoutine("GeyserCycleRoutine");
    StopRoutine("GeyserEruptionRoutine");
    StopRoutine("GeyserCompleteRoutine");
    HideAllGeyserAnimation();
    isGeyserCycleStart = false;
    isGeyserCycleStop = false;
    // Cleared along with the stop itself, so that a new stop counts as a fresh one in PhysicsStep.
    wasStopped_ = false;
    if (Entity* anim = insGeyserCompleteAnimObj.get()) {
        // The closing animation gets time to play its hide clip before it is removed.
        if (auto* a = anim->GetComponent<engine::Animator>()) a->Play(Names::kGeyserPlanetCmplHideAnim);
        Entity::Destroy(anim, kCompleteRemoveDelay);
    }
}

// ---- as a special planet ---------------------------------------------------------------------

namespace {
constexpr int kGeyserPoseCaught = 6;
}

const std::string& GeyserPlanetPiecesCntLogic::PoolTag() const { return FieldBuild::kGeyserPiecesCnt; }

const std::string& GeyserPlanetPiecesCntLogic::ResultName() const { return ResultNames::kGeyser; }

void GeyserPlanetPiecesCntLogic::OnPlayerLands(PlayerGameLogic& player, Entity& /*planet*/) {
    isPlayerOnPlanet = true;
    // On a running ring a landing is only noted. On a stopped one the first landing after a rewind
    // uses up isRewindActivate, and any other is a player already caught. The stop itself stays
    // up.
    if (!isGeyserCycleStop) return;
    player.isPlayerArriveToPlanet = false;
    if (isRewindActivate) isRewindActivate = false;
    else player.LandCaught();
}

void GeyserPlanetPiecesCntLogic::OnPlayerLeaves(Entity& /*planet*/) {
    isPlayerOnPlanet = false;
    // Leaving a stopped ring clears all three flags, so the next physics step can begin a new
    // cycle.
    if (isGeyserCycleStop) isGeyserCycleStart = isGeyserCycleStop = isRewindActivate = false;
}

void GeyserPlanetPiecesCntLogic::OnTrapZone(PlayerGameLogic& player, Entity& zone) {
    // The flag is raised at the first touch, so further geysers touching the same player change
    // nothing.
    if (isGeyserCycleStop) return;
    isGeyserCycleStop = true;
    // A player caught in flight has not landed here yet: it is marked as arrived, tagged as caught
    // and given this planet's position.
    if (!isPlayerOnPlanet) {
        player.isPlayerArriveToPlanet = true;
        player.entity().SetTag(FieldTags::kPlayerCaught);
        if (Entity* planet = GeyserPlanetObj.get()) player.PlanetPosition = planet->transform().position();
    }
    UserSkinManager::SetNewSkinTypeIndexForUser(kGeyserPoseCaught, player.entity());
    player.StartGameCompleteEffectOnField(ResultNames::kGeyser, &zone, &player.entity());
}

Entity* GeyserPlanetPiecesCntLogic::FailEffect(Entity* /*curObj*/, Entity* player) {
    return StartGeyserCompleteAnimation(player);
}

// The ring restarts in the same way whether or not the planet is the last.
void GeyserPlanetPiecesCntLogic::ResetAtRespawn(ObjectGameLogic& /*planet*/, bool /*isLast*/) { RespawnGeyserPlanet(); }

void GeyserPlanetPiecesCntLogic::RewindReset(ObjectGameLogic* /*planet*/) {
    // The player comes back onto a quiet ring; the next landing starts the cycle anew.
    isRewindActivate = true;
    // Raised together with isRewindActivate: one keeps PhysicsStep from starting a cycle, the
    // other ends eruptions that are still waiting.
    isGeyserCycleStop = true;
    HideAllGeyserAnimation();
}

std::optional<float> GeyserPlanetPiecesCntLogic::RespawnAngle() const { return ObjectGameLogic::kGeyserRespawnAngle; }
