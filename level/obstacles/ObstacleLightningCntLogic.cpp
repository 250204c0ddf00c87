/*
 * Runs a lightning chain: joins its points with beams, lets them burn and rest by a one-second
 * clock, and plays the strike and kill effects. Index k means the same point in offsetDot,
 * LightDotObj and PointLightObj, so the three are filled and cleared together. InitLightningObsCnt
 * empties them, AddPoint then fills them, and ReinitInitialAllLightningObstacle comes last, as it
 * places the points and starts the cycle. The chains share AudioManager::lightningObssoundCount,
 * which keeps a second chain silent while one sound is counted.
 */
#include "level/obstacles/ObstacleLightningCntLogic.hpp"
#include "level/field/FieldBuildShared.hpp"
#include "level/field/CreateGameField.hpp"

#include "core/ui/FieldTags.hpp"

#include "core/audio/AudioManager.hpp"
#include "core/audio/SoundIds.hpp"
#include "core/ui/EnableObject.hpp"
#include "engine/Entity.hpp"
#include "engine/Templates.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/physics/BoxShape.hpp"
#include "engine/ui/ParticleBurst.hpp"
#include "engine/ui/Viewport.hpp"
#include "level/format/LevelFileReader.hpp"
#include "level/format/LevelTags.hpp"
#include "level/obstacles/ObstacleEffects.hpp"
#include "level/obstacles/ObstacleLightningObjLogic.hpp"
#include "level/aliens/SlowMobiusSkillLogic.hpp"

#include <cmath>

using engine::Entity;
using Beam = ObstacleLightningAnimObjLogic;

namespace {
constexpr float kCycleTick = 1.f;
constexpr float kStruckAnimRemoveDelay = 4.f;
constexpr float kVanishParticlesLifetime = 2.f;

engine::Animator* AnimatorOf(const engine::Ref<Entity>& o) {
    Entity* e = o.get();
    return e ? e->GetComponent<engine::Animator>() : nullptr;
}

// A missing point, component or particle object is passed over quietly. Sparks already playing are
// not restarted.
void Sparks(Entity* point, bool on) {
    auto* logic = point ? point->GetComponent<ObstacleLightningObjLogic>() : nullptr;
    Entity* ptc = logic ? logic->ptcObj.get() : nullptr;
    if (!ptc) return;
    ptc->SetActive(on);
    if (auto* burst = ptc->GetComponent<engine::ParticleBurst>()) {
        if (on && !burst->isPlaying()) burst->Play();
        if (!on) burst->Stop();
    }
}
} // namespace

// The order of calls is the order of the chain, since Segments joins neighbours by index.
void ObstacleLightningCntLogic::AddPoint(Entity& point, engine::Vec2 offset,
                                         const std::array<engine::Ref<Entity>, 2>& beams) {
    LightDotObj.emplace_back(&point);
    offsetDot.push_back(offset);
    PointLightObj.push_back(beams);
}

void ObstacleLightningCntLogic::InitLightningObsCnt(const engine::Json& personObject, const engine::Json& obstacleData,
                                                    Entity& curGameObjCnt, const std::string& parentInd) {
    offsetDot.clear();
    LightDotObj.clear();
    PointLightObj.clear();
    // A strike leaves this false, and the cycle routine would then end at its first check.
    isTimerWork = true;
    isLightOn = true;
    _delayCycle = ObstacleEffects::Num(obstacleData, "delay_cycle");
    _lightTime = ObstacleEffects::Num(obstacleData, "light_time");
    isLooped = LevelFileReader::Flag(obstacleData, "looped");
    transform().scale = {1, 1, 1};
    transform().localPosition = {0, ObstacleEffects::RowShift(personObject), 0};
    transform().localRotationZ = 0.f;
    ContainerObj = &curGameObjCnt;
    entity().SetName(LevelFileReader::Text(obstacleData, "tag") + parentInd);
    // A group back from a strike or a kill has its colliders switched off.
    EnableObject::Of(entity()).EnableCollider(true);
}

// Four points give (0,1), (1,2), (2,3), and a looped chain adds (3,0). Fewer than two points give
// no segment.
std::vector<std::pair<int, int>> ObstacleLightningCntLogic::Segments() const {
    std::vector<std::pair<int, int>> out;
    const int n = static_cast<int>(LightDotObj.size());
    for (int i = 0; i + 1 < n; ++i) out.emplace_back(i, i + 1);
    if (isLooped && n >= 2) out.emplace_back(n - 1, 0);
    return out;
}

// The difference is taken from q to p and the half turn removed at the end. For p (0,0) and q
// (0,10) the arctangent is -90, which becomes 270 and then 90, straight up towards q.
float ObstacleLightningCntLogic::BeamAngle(engine::Vec2 p, engine::Vec2 q) {
    float a = engine::MathUtil::Atan2Deg(p.y - q.y, p.x - q.x);
    if (a < 0.f) a += 360.f;
    return a - 180.f;
}

void ObstacleLightningCntLogic::ReinitInitialAllLightningObstacle() {
    curTimeCount = 0.f;
    isLightOn = true;
    for (std::size_t k = 0; k < LightDotObj.size() && k < offsetDot.size(); ++k)
        if (Entity* p = LightDotObj[k].get()) {
            p->transform().localPosition = {offsetDot[k].x, offsetDot[k].y, 0};
            p->transform().scale = {1, 1, 1};
        }
    // Has to follow the placing above, because beam lengths and angles are read from the points'
    // positions.
    SetCorrectPositionForAnimation();
    // The old cycle is ended before the new one starts, so that a single routine advances
    // curTimeCount.
    StopRoutine("CoroutineCycle");
    StartRoutine("CoroutineCycle", CoroutineCycle());
    StartRoutine("FirstStartSoundForDelay", FirstStartSoundForDelay());
}

// A segment uses the outgoing beam of its first point and the incoming beam of its second, laid
// over each other from opposite ends. Beams that belong to no segment, such as the outer ones of
// an open chain, are not activated here.
void ObstacleLightningCntLogic::SetCorrectPositionForAnimation() {
    for (auto [a, b] : Segments()) {
        Entity* A = LightDotObj[static_cast<std::size_t>(a)].get();
        Entity* B = LightDotObj[static_cast<std::size_t>(b)].get();
        Entity* out = PointLightObj[static_cast<std::size_t>(a)][1].get();
        Entity* in = PointLightObj[static_cast<std::size_t>(b)][0].get();
        if (!A || !B || !out || !in) continue;
        out->SetActive(true);
        in->SetActive(true);
        const engine::Vec2 pa = A->transform().localPosition.xy(), pb = B->transform().localPosition.xy();
        const float len = (pb - pa).Length();
        const float h1 = out->transform().sizeOffset.y, h0 = in->transform().sizeOffset.y;
        out->transform().sizeOffset = {len, h1};
        if (auto* box = out->GetComponent<engine::BoxShape>()) {
            // The hit box is a third of the beam's height and is shifted by half the length, as
            // the beam starts at its point. For points 300 apart and a height of 60 it is 300 by
            // 20, centred 150 along the beam.
            box->size = {len, h1 / 3.f};
            box->offset = {len / 2.f, 0.f};
        }
        in->transform().sizeOffset = {len, h0};
        out->transform().SetRotationZ(BeamAngle(pa, pb));
        in->transform().SetRotationZ(BeamAngle(pb, pa));
    }
}

// Only the beams' animators follow `on`, through two flags kept opposite to each other; the sparks
// are lit in both phases.
void ObstacleLightningCntLogic::SwitchBeams(bool on) {
    for (auto [a, b] : Segments()) {
        Sparks(LightDotObj[static_cast<std::size_t>(a)].get(), true);
        Sparks(LightDotObj[static_cast<std::size_t>(b)].get(), true);
        for (auto* anim : {AnimatorOf(PointLightObj[static_cast<std::size_t>(a)][1]),
                           AnimatorOf(PointLightObj[static_cast<std::size_t>(b)][0])}) {
            if (!anim) continue;
            anim->SetBool(Beam::kFinishEffect, !on);
            anim->SetBool(Beam::kStartEffect, on);
        }
    }
}

void ObstacleLightningCntLogic::StartLightAnim() {
    SwitchBeams(true);
    PlayObstacleSound();
}

void ObstacleLightningCntLogic::StopLightAnim() { SwitchBeams(false); }

// With "light_time" 2.5 and "delay_cycle" 1 the clock reads 0, 1, 2, 3: the beams go off at 3,
// come back at 4, the first tick past 3.5, and the clock returns to 0.
void ObstacleLightningCntLogic::CycleStep() {
    if (!isTimerWork) return;
    // The phase flag, not an exact match of the clock, says when to switch: a "light_time"
    // that is no whole number of seconds still switches the beams off.
    if (isLightOn && curTimeCount >= _lightTime) {
        StopLightAnim();
        isLightOn = false;
    }
    // Tested in the same step as the switch-off, so a "delay_cycle" of 0 turns the beams off and
    // on again at once.
    if (!isLightOn && curTimeCount >= _lightTime + _delayCycle) {
        StartLightAnim();
        isLightOn = true;
        curTimeCount = 0.f;
    }
}

// Once the flag is false the routine ends for good; setting it back does not revive the cycle,
// which ReinitInitialAllLightningObstacle has to start anew.
engine::Routine ObstacleLightningCntLogic::CoroutineCycle() {
    for (;;) {
        if (!isTimerWork) co_return;
        CycleStep();
        co_await engine::WaitSeconds(kCycleTick);
        curTimeCount += kCycleTick;
    }
}

// Visibility and the shared count are tested after the wait, not when the sound was requested.
engine::Routine ObstacleLightningCntLogic::FirstStartSoundForDelay() {
    co_await engine::WaitPhysicsStep{};
    PlayObstacleSound();
}

void ObstacleLightningCntLogic::PlayObstacleSound() {
    if (AudioManager::lightningObssoundCount > 0 || !isVisible) return;
    ++AudioManager::lightningObssoundCount;
    AudioManager::PlaySound(SoundIds::kObstacleLightningActivateSound);
}

// Called from the beams' animation events. PlayObstacleSound tests the count again after the
// delay, so several beams asking at about the same time do not add up to several sounds.
void ObstacleLightningCntLogic::PlayObstacleCycleSound() {
    if (AudioManager::lightningObssoundCount > 0 || !isVisible) return;
    StartRoutine("FirstStartSoundForDelay", FirstStartSoundForDelay());
}

// More than one beam may report the end of a single counted sound, so the count is kept from
// falling below zero.
void ObstacleLightningCntLogic::StopObstacleCycleSound() {
    if (AudioManager::lightningObssoundCount > 0) --AudioManager::lightningObssoundCount;
}

// The sound is asked for only on the change from hidden to visible. A chain without points counts
// as hidden.
void ObstacleLightningCntLogic::Update() {
    const bool visible = !LightDotObj.empty() && engine::Viewport::IsVisible(transform());
    if (visible && !isVisible) {
        isVisible = true;
        PlayObstacleSound();
    } else if (!visible) {
        isVisible = false;
    }
}

void ObstacleLightningCntLogic::OnDeactivate() {
    // A chain taken away while its sound counts would silence every later chain.
    AudioManager::lightningObssoundCount = 0;
    // Lets Update notice the chain coming into view afresh once it is active again.
    isVisible = false;
}

// The beams' strike and the sound run even without a player or a field; only the player's
// animation is then left out and null returned.
Entity* ObstacleLightningCntLogic::ObstacleLengthStartCompleteEffect(Entity* curObj, Entity* playerObj) {
    if (curObj) {
        EnableObject::Of(*curObj).EnableCollider(false);
        curObj->SetActive(true);
    }
    for (auto [a, b] : Segments()) {
        Sparks(LightDotObj[static_cast<std::size_t>(a)].get(), true);
        Sparks(LightDotObj[static_cast<std::size_t>(b)].get(), true);
        for (auto* ref :
             {&PointLightObj[static_cast<std::size_t>(a)][1], &PointLightObj[static_cast<std::size_t>(b)][0]})
            if (Entity* beam = ref->get()) {
                beam->SetActive(true);
                if (auto* anim = beam->GetComponent<engine::Animator>()) {
                    anim->SetBool(Beam::kFinishEffect, false);
                    anim->Play(Beam::kPlayAnim);
                }
            }
    }
    AudioManager::PlaySound(SoundIds::kObstacleLightningPlayerFailSound);
    // Ends the cycle at its next check, so it cannot switch the beams off during the strike.
    isTimerWork = false;
    Entity* field = Entity::Find(LevelTags::kMoveContainerName);
    if (!playerObj || !field) return nullptr;
    // Moved under the field before its scale and rotation are copied, so that the player's local
    // values fit the animation, which has the same parent.
    playerObj->transform().SetParent(&field->transform(), true);
    Entity* anim = engine::Templates::Spawn(CmplAnimObj, nullptr);
    if (anim) {
        anim->transform().SetParent(&field->transform(), true);
        anim->transform().SetPosition(playerObj->transform().position());
        anim->transform().scale = playerObj->transform().scale;
        anim->transform().localRotationZ = playerObj->transform().localRotationZ;
        anim->SetName(entity().name() + "ObstacleLightningAnim");
        ObstacleEffects::WearPlayerPicture(*anim, *playerObj);
    }
    // While the rewind system is active the player is only disabled, and the animation gets no
    // removal time here. Otherwise the player is destroyed, which must come after its picture and
    // placement have been copied.
    if (SlowMobiusSkillLogic::isRewindSystemActive) {
        EnableObject::Of(*playerObj).Enable(false);
    } else {
        Entity::Destroy(playerObj);
        if (anim) Entity::Destroy(anim, kStruckAnimRemoveDelay);
    }
    return anim;
}

void ObstacleLightningCntLogic::StartLightObstacleKillAnim() {
    // Comes before the loop because it lights the sparks of the joined points, which the loop then
    // puts out.
    StopLightAnim();
    Entity* parent = entity().parent();
    for (auto& ref : LightDotObj) {
        Entity* point = ref.get();
        if (!point) continue;
        Sparks(point, false);
        if (Entity* ptc = engine::Templates::Spawn(DisappearPtcPref, nullptr)) {
            // Attached to the chain's parent, since the chain is hidden after 0.5 seconds while
            // these particles last 2.
            if (parent) ptc->transform().SetParent(&parent->transform(), true);
            ptc->transform().SetPosition(point->transform().position());
            Entity::Destroy(ptc, kVanishParticlesLifetime);
        }
        if (auto* anim = point->GetComponent<engine::Animator>()) anim->Play(ObstacleLightningObjLogic::kKillAnim);
    }
}

// ---- as an obstacle ----------------------------------------------------------------------------

const std::string& ObstacleLightningCntLogic::ResultName() const { return ResultNames::kObstacleLightning; }

engine::Entity* ObstacleLightningCntLogic::FailEffect(engine::Entity* curObj, engine::Entity* player) {
    return ObstacleLengthStartCompleteEffect(curObj, player);
}

void ObstacleLightningCntLogic::ReleaseParts(CreateGameField& field) {
    // The points go back to the field for reuse, so the lists are emptied to keep this chain from
    // acting on points another one may hold.
    for (auto& p : LightDotObj) field.GiveBackObject(FieldBuild::kLightningObj, p.get());
    LightDotObj.clear();
    PointLightObj.clear();
    offsetDot.clear();
}
