/*
 * Turns a planet by a set of flags and keeps its countdown and special part in step with that
 * motion. InitObjParam fills the state from a level row, after which the Start, Pause and Stop
 * methods mostly set flags that Update reads each frame. Update has three separate movers:
 * SpinStep for the normal spin, a turn to a fixed angle, and a turn that ends when a ray towards
 * the player meets a landing marker. isObjectFixedStop shuts off SpinStep alone, so the other two
 * still work on a planet that does not spin. The rest handles the bomb's explosion, the obstacles
 * that go with the planet, and giving the countdown back after a respawn or rewind.
 */
#include "level/planets/ObjectGameLogic.hpp"
#include "level/planets/HazardPlanet.hpp"
#include "level/obstacles/Obstacle.hpp"

#include "core/ui/EnableObject.hpp"
#include "core/ui/FieldTags.hpp"
#include "core/data/Utils.hpp"
#include "engine/Log.hpp"
#include "engine/Templates.hpp"
#include "engine/GameClock.hpp"
#include "engine/physics/CircleShape.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/ui/Image.hpp"
#include "level/planets/BombPlanetCompleteLogic.hpp"
#include "level/field/FieldTuning.hpp"
#include "level/format/LevelFileReader.hpp"
#include "level/format/LevelTags.hpp"
#include "level/planets/PlanetTimerLogic.hpp"
#include "level/aliens/SlowMobiusSkillLogic.hpp"

#include <cmath>

using engine::Entity;
using engine::MathUtil::DeltaAngle;

namespace {
constexpr float kSlowSpeed = 20.f;   // below this the ease speeds up
constexpr float kStoppedSpeed = 1.f; // below this the planet is at rest
constexpr float kMultiplyStep = 5.f;
constexpr float kRespawnHurry = 1.5f; // a respawn stop hurries to its angle at 1.5 times the speed
constexpr float kHomeTurnGrowth = 0.05f;
constexpr float kHomeSpeedFactor = 1.5f;
constexpr float kHomeTurnSpeed = 1.5f;
constexpr float kBigTargetBase = 35.f;
constexpr float kBigTargetLimit = 120.f;
constexpr float kBigTargetCapped = 100.f;
constexpr float kBoomHideDelay = 0.4f;
constexpr float kBoomRemoveDelay = 8.f;

// Normalised quaternion lerp about z, as the turn to an angle asks for: shortest way, and
// the step shrinks as the angle closes in.
float NlerpAngle(float fromDeg, float toDeg, float t) {
    // Callers pass frame time times a speed, which may exceed 1 on a long frame; the clamp keeps
    // the turn from passing its goal.
    t = engine::MathUtil::Clamp01(t);
    double a = fromDeg * engine::MathUtil::kDeg2Rad * 0.5, b = toDeg * engine::MathUtil::kDeg2Rad * 0.5;
    double w1 = std::cos(a), z1 = std::sin(a), w2 = std::cos(b), z2 = std::sin(b);
    // A quaternion and its negative are the same rotation, so a negative dot product means the
    // lerp would go the long way round. From 10 to 350 degrees the half angles are 5 and 175;
    // after the flip, t = 0.5 gives 0 degrees instead of 180.
    if (w1 * w2 + z1 * z2 < 0) {
        w2 = -w2;
        z2 = -z2;
    }
    double w = w1 + (w2 - w1) * t, z = z1 + (z2 - z1) * t;
    // atan2 depends on the ratio of z and w alone, so the shortened lerp result needs no
    // normalising first.
    return static_cast<float>(2.0 * std::atan2(z, w) * engine::MathUtil::kRad2Deg);
}

} // namespace

// The indices must run from 0 without gaps, because the constructor sizes PlanetSpr by the number
// of entries and writes to each index directly.
const std::map<std::string, int>& ObjectGameLogic::spriteNameToIndex() {
    static const std::map<std::string, int> table = {
        {"planet_01", 0},      {"planet_02", 1},         {"planet_03", 2},     {"planet_04", 3},
        {"planet_05", 4},      {"planet_06", 5},         {"planet_07", 6},     {"planet_08", 7},
        {"planet_09", 8},      {"planet_10", 9},         {"planet_11", 10},    {"boom_planet_01", 11},
        {"geyser_planet", 12}, {"ice_planet_01", 13},    {"start_planet", 14}, {"home_planet", 15},
        {"null_spr", 16},      {"checkpoint_planet", 17}};
    return table;
}

ObjectGameLogic::ObjectGameLogic() {
    // The pictures carry the same names as the level file's values; the picture library
    // draws each kind apart.
    PlanetSpr.resize(spriteNameToIndex().size());
    for (auto& [name, index] : spriteNameToIndex()) PlanetSpr[static_cast<std::size_t>(index)] = name;
}

void ObjectGameLogic::OnCreate() { _transform = &transform(); }

ObjectGameLogic& ObjectGameLogic::InitObjParam(const engine::Json& personObject, float CurrentPosY, float StartPos,
                                               const std::string& strInd) {
    // Set-up may come before OnCreate has cached the transform.
    if (!_transform) _transform = &transform();
    const std::string tag = LevelFileReader::Text(personObject, "tag");
    const float start = LevelFileReader::Number(personObject, "start_rotate");
    const float scale = LevelFileReader::Number(personObject, "scale_index");
    const float speed = LevelFileReader::Number(personObject, "rotate_speed");
    const std::string sprite = LevelFileReader::Text(personObject, "sprite");
    const LevelFile::Point pos = LevelFileReader::ReadPoint(personObject, "position");

    // "start_rotate_speed" and "arrived_rotate_speed" on a planet row are editor leftovers:
    // every speed of a planet comes from "rotate_speed".
    rotateSpeed = startRotateSpeed = arrivedRotateSpeed = defaultRotateSpeed = speed;
    startRotate = start;
    deltaPosX = pos.x;
    deltaPosY = CurrentPosY;
    startPosY = StartPos;
    // The row's y is kept here alone; the local position set below has height 0.
    globalPosition = {pos.x, pos.y, 0};
    _tag = tag;

    // With the fixed stop set, Update skips SpinStep and StartedRotateObject returns at once, so a
    // field "Start" cannot set such a planet spinning.
    if (Utils::IsExcludePlanetTag(tag)) {
        isObjectFixedStop = true;
    } else {
        isObjectRotate = true;
        isObjectFixedStop = false;
    }
    SetCurrentSprite(sprite);
    isObjectStopped = isObjectStarted = isBombPlanetActivate = isObjectRotateToAngle = isLerpSpeed = false;

    _transform->scale = {scale, scale, scale};
    _transform->localPosition = {pos.x, 0, 0};
    _transform->localRotationZ = startRotate;
    entity().SetTag(tag);
    entity().SetName(tag + strInd + "Obj");
    return *this;
}

void ObjectGameLogic::SetCurrentSprite(const std::string& spriteName) {
    auto it = spriteNameToIndex().find(spriteName);
    // The index is checked as well as the name, since a template may have replaced PlanetSpr with
    // a shorter list.
    if (it == spriteNameToIndex().end() || static_cast<std::size_t>(it->second) >= PlanetSpr.size()) {
        // Bad level data: the template's picture stays, so the planet is still playable.
        engine::Log::Warning("planet picture '" + spriteName + "' is unknown; keeping the template picture");
        return;
    }
    if (auto* img = entity().GetComponent<engine::Image>())
        img->sprite = PlanetSpr[static_cast<std::size_t>(it->second)];
}

bool ObjectGameLogic::IsPlanetOnCurrentAngle(float angle) const {
    return std::fabs(DeltaAngle(transform().rotationZ(), angle)) < kAngleTolerance;
}

// Drops the spin flag without easing. A later StartedRotateObject then finds a planet at rest and
// eases up from 0.
void ObjectGameLogic::StoppedRotateObject() {
    if (!isObjectRotate) return;
    isObjectRotate = false;
    PausedTimePlanetObj(true);
}

// Marks the stop; SpinStep does the slowing over the next frames. A second call during the stop is
// ignored, so it cannot reset the easing or change the respawn choice.
void ObjectGameLogic::PausedRotateObject(float multiplySpeed, bool _isRespawn) {
    if (isObjectStopped || !isObjectRotate) return;
    isObjectStarted = false;
    isLerpSpeed = false;
    isObjectRotate = true;
    isObjectStopped = true;
    isRespawn = _isRespawn;
    deltaRotateSpeed = rotateSpeed;
    multiply = multiplySpeed;
    PausedTimePlanetObj(true);
}

void ObjectGameLogic::StartedRotateObject() {
    if (isObjectStarted || isObjectFixedStop) return;
    // A "Start" that comes while the planet still eases to a stop must start it again: left
    // to the stop, the planet would come to rest and stay still for the rest of the try. It
    // eases up from the speed it has now.
    const bool easingToStop = isObjectRotate && isObjectStopped;
    if (isObjectRotate && !easingToStop) return;
    isObjectStarted = true;
    isObjectRotate = true;
    isObjectStopped = false;
    isObjectStoppedToAngle = false;
    isLerpSpeed = false;
    // A planet at rest starts from 0, while one caught at 40 on its way down climbs again from 40,
    // without a visible jerk.
    if (!easingToStop) deltaRotateSpeed = 0.f;
    multiply = kDefaultMultiply;
    PausedTimePlanetObj(false);
}

// Needs a planet that is already spinning. SpinStep holds the present speed until the angle is
// reached and begins to ease there, so the planet comes to rest a little beyond it. isLerpSpeed
// must be cleared, or the easing would begin at once.
void ObjectGameLogic::StoppedRotateToAngle(float angle) {
    stopFinishAngle = angle;
    isObjectStoppedToAngle = true;
    isObjectStopped = true;
    isObjectStarted = false;
    isLerpSpeed = false;
}

// The speed is a lerp factor per second, not degrees per second: Update covers about speed times
// dt of the remaining angle each frame.
void ObjectGameLogic::StartRotateToAngle(float finAngle, float speed) {
    finishAngle = finAngle;
    finishAngleSpeed = speed;
    isObjectRotateToAngle = true;
}

// Needs a live player, because ShowTargetRayCast finds nothing without one and the callback then
// does not come. The fixed stop keeps SpinStep from turning the planet a second time in the same
// frame.
void ObjectGameLogic::StartRotateToTarget(Entity* playerObj, std::function<void()> callback) {
    _playerObj = playerObj;
    _onFinishRotateToTargetCallback = std::move(callback);
    isObjectRotateToTarget = true;
    isObjectRotate = true;
    deltaRotateSpeed = rotateSpeed * -1.1f; // the other way round, 10 % faster
    isObjectFixedStop = true;
}

void ObjectGameLogic::Update() {
    const float dt = engine::GameClock::dt;
    if (isObjectRotate && !isObjectFixedStop) SpinStep(dt);

    if (isObjectRotateToAngle) {
        if (IsPlanetOnCurrentAngle(finishAngle)) {
            isObjectRotateToAngle = false;
            // The lerp gets ever slower near its goal, so the last 2 degrees are closed by setting
            // the exact angle.
            transform().SetRotationZ(finishAngle);
        } else {
            transform().SetRotationZ(NlerpAngle(transform().rotationZ(), finishAngle, dt * finishAngleSpeed));
            // The growth is per frame, not per second: from 1.5 the factor reaches 4.5 after 60
            // frames, which makes up for the shrinking steps.
            if (_tag == FieldTags::kHomePlanet) finishAngleSpeed += kHomeTurnGrowth;
        }
    }

    if (isObjectRotateToTarget) {
        transform().Rotate(deltaRotateSpeed * dt);
        auto [found, marker] = ShowTargetRayCast();
        (void)marker;
        if (found) {
            // The flag falls before the callback, and the fixed stop stays on, so the planet rests
            // facing the marker instead of returning to its normal spin.
            isObjectRotateToTarget = false;
            isObjectFixedStop = true;
            if (_onFinishRotateToTargetCallback) _onFinishRotateToTargetCallback();
        }
    }
}

// One frame of normal spin: easing to a stop, easing up after a start, or steady speed.
// isLerpSpeed serves as a latch in a stop: once the wanted angle has been met, easing goes on
// although the planet leaves the 2 degree window.
void ObjectGameLogic::SpinStep(float dt) {
    if (isObjectStopped) {
        bool ease = false;
        const HazardPlanet* special = hazardPlanet.get();
        // An angle counts here when the pause was a respawn and the special part names one;
        // otherwise the stop follows stopFinishAngle or eases at once.
        const std::optional<float> respawnAngle = isRespawn && special ? special->RespawnAngle() : std::nullopt;
        if (respawnAngle) {
            const float angle = *respawnAngle;
            if (IsPlanetOnCurrentAngle(angle)) {
                isLerpSpeed = true;
                ease = true;
            } else if (!isLerpSpeed) {
                deltaRotateSpeed = rotateSpeed * kRespawnHurry;
            } else {
                ease = true;
            }
        } else {
            if (!isObjectStoppedToAngle || IsPlanetOnCurrentAngle(stopFinishAngle)) {
                isLerpSpeed = true;
                ease = true;
            } else if (isLerpSpeed) {
                ease = true;
            }
        }
        // With dt 0.02 and the default factor 3, each frame takes 6 % off the speed.
        if (ease) deltaRotateSpeed = engine::MathUtil::Lerp(deltaRotateSpeed, 0.f, dt * multiply);
        // A plain lerp would creep towards 0, so the factor grows each frame below 20. At dt 0.02
        // a speed of 19 with factor 3 goes on to 15.96, 11.8, 7.6, 4.1, 1.8 and 0.6, where the
        // planet is at rest.
        if (std::fabs(deltaRotateSpeed) < kSlowSpeed) multiply += kMultiplyStep;
        if (std::fabs(deltaRotateSpeed) < kStoppedSpeed) {
            isObjectStoppedToAngle = false;
            deltaRotateSpeed = 0.f;
            multiply = kDefaultMultiply;
            // With both flags down, StartedRotateObject sees a resting planet and accepts the next
            // start.
            isObjectRotate = false;
            isObjectStopped = false;
        }
    } else if (isObjectStarted) {
        isLerpSpeed = true;
        deltaRotateSpeed = engine::MathUtil::Lerp(deltaRotateSpeed, rotateSpeed, dt * multiply);
        // Comparing sizes without sign makes the end of the start work for both directions: -95
        // against -100 gives 5.
        const float diff = std::fabs(std::fabs(deltaRotateSpeed) - std::fabs(rotateSpeed));
        if (diff < kSlowSpeed) multiply += kMultiplyStep;
        if (diff < kStoppedSpeed) {
            deltaRotateSpeed = rotateSpeed;
            multiply = kDefaultMultiply;
            isObjectStarted = false;
        }
    } else {
        deltaRotateSpeed = rotateSpeed;
    }
    transform().Rotate(deltaRotateSpeed * dt);
}

// Looks for a landing marker along the line to the player. On a find it also hides that marker
// through the planet that owns it, so a call has an effect beyond its answer.
std::pair<bool, Entity*> ObjectGameLogic::ShowTargetRayCast() {
    Entity* player = _playerObj.get();
    if (!player) return {false, nullptr};
    const engine::Vec2 from = transform().position().xy();
    const engine::Vec2 dir = (player->transform().position().xy() - from) * 3.f;
    auto hits = engine::Physics::RaycastAll(from, dir);
    // A lone hit counts as no find, even if it is a marker.
    if (hits.size() > 1) {
        for (auto& hit : hits) {
            engine::Shape* c = hit.collider.get();
            if (!c || !c->entity().CompareTag(LevelTags::kTargetObj)) continue;
            Entity& marker = c->entity();
            if (Entity* owner = marker.parent())
                if (auto* logic = owner->GetComponent<ObjectGameLogic>()) logic->ActivateTargetObj(false, false);
            return {true, &marker};
        }
    }
    return {false, nullptr};
}

// A ratio of 0.5 gives 70. At 0.25 the result of 140 is over the limit of 120 and becomes 100,
// while values between 100 and 120 pass unchanged. A ratio of 0 or less is taken as 1.
float ObjectGameLogic::BigTargetRadius(float screenRatio) {
    float r = kBigTargetBase / (screenRatio > 0.f ? screenRatio : 1.f);
    return r > kBigTargetLimit ? kBigTargetCapped : r;
}

// Hiding also sets the small radius, so a big size does not linger on a hidden marker.
void ObjectGameLogic::ActivateTargetObj(bool isActive, bool isBigTarget) {
    Entity* marker = TargetObj.get();
    if (!marker) return;
    marker->SetActive(isActive);
    if (auto* circle = marker->GetComponent<engine::CircleShape>())
        circle->radius =
            isActive && isBigTarget ? BigTargetRadius(Utils::GetScreenRatio()) : FieldTuning::kTargetObjSmallRadius;
}

// The countdown remembers whether it was running when paused, so resuming does not start one that
// had not begun.
void ObjectGameLogic::PausedTimePlanetObj(bool isPaused) {
    if (Entity* t = timerObject.get())
        if (auto* timer = t->GetComponent<PlanetTimerLogic>()) {
            if (isPaused) timer->PausedTimer();
            else timer->UnPausedTimer();
        }
    if (HazardPlanet* kind = hazardPlanet.get()) kind->SetPaused(isPaused);
}

// Defined here because the header merely forward-declares HazardPlanet, and turning it into its
// base class needs the full type.
engine::Component* ObjectGameLogic::SpecialComponent() const { return hazardPlanet.get(); }

// Switches the spin off so that the turn to an angle has the planet to itself. The goal mirrors
// the player's rotation: a player at 30 gives -30. Without a player the earlier finishAngle stays.
// Each call raises rotateSpeed again, from 100 to 150 and then 225.
void ObjectGameLogic::StartCompleteEffect(Entity* playerObj) {
    playerObject = playerObj;
    rotateHomePlanetToFinalAngle = true;
    isObjectRotate = false;
    rotateSpeed *= kHomeSpeedFactor;
    if (playerObj) {
        const float z = playerObj->transform().rotationZ();
        playerAngle = {0, 0, z};
        finishAngle = -z;
    }
    finishAngleSpeed = kHomeTurnSpeed;
    isObjectRotateToAngle = true;
}

// While an explosion exists, a further call spawns nothing and returns the same one, but still
// clears the linked obstacles. The result is null if the template could not be spawned.
Entity* ObjectGameLogic::CreateBoomEffect(Entity& curObj, Entity* playerObj) {
    if (!inst_boom_anim_obj) {
        Entity* boom = engine::Templates::Spawn(BoomAnimPref, curObj.parent());
        if (boom) {
            inst_boom_anim_obj = boom;
            boom->transform().scale = curObj.transform().scale + engine::Vec3{0.1f, 0.1f, 0.1f};
            // The explosion is spawned under the planet's own parent, so the local position can be
            // copied as it stands.
            boom->transform().localPosition = curObj.transform().localPosition;
            boom->SetName(curObj.name() + "BoomAnim");
            if (auto* logic = boom->GetComponent<BombPlanetCompleteLogic>()) {
                logic->PlanetObject = &entity();
                logic->TimerObject = timerObject;
                if (Entity* anim = logic->playerAnimObj.get(); anim && playerObj)
                    anim->transform().scale = playerObj->transform().scale - engine::Vec3{0.2f, 0.2f, 0.2f};
            }
        }
        isBombPlanetActivate = true;
        StartRoutine("CoroutineHideActiveBombPlanet", CoroutineHideActiveBombPlanet(playerObj));
    }
    ObjectGameLogicClearAdditionalObj();
    return inst_boom_anim_obj.get();
}

// The player is taken as a Ref by value because the routine outlives the call; it is looked up
// again after the wait, when the player may be gone.
engine::Routine ObjectGameLogic::CoroutineHideActiveBombPlanet(engine::Ref<Entity> playerObj) {
    co_await engine::WaitSeconds(kBoomHideDelay);
    // During a rewind the player is disabled rather than destroyed, and the explosion is kept.
    // Otherwise the player is destroyed, and the explosion follows 8 seconds later, 8.4 after the
    // start.
    if (SlowMobiusSkillLogic::isRewindSystemActive) {
        if (Entity* p = playerObj.get()) EnableObject::Of(*p).Enable(false);
    } else {
        if (Entity* p = playerObj.get()) Entity::Destroy(p);
        if (Entity* boom = inst_boom_anim_obj.get()) Entity::Destroy(boom, kBoomRemoveDelay);
    }
}

// Kills the linked obstacles that are still active, then empties the whole list, including those
// it skipped.
void ObjectGameLogic::ObjectGameLogicClearAdditionalObj() {
    for (auto& ref : linkedAdditionalObj) {
        Entity* o = ref.get();
        if (!o || !o->isActiveInTree() || o->isDestroyed()) continue;
        Obstacle::KillObstacle(*o, nullptr, o);
    }
    linkedAdditionalObj.clear();
}

// Empty references are swept out in the same pass.
void ObjectGameLogic::UnlinkAdditionalObj(Entity& obj) {
    std::erase_if(linkedAdditionalObj, [&](const engine::Ref<Entity>& r) { return !r || r.get() == &obj; });
}

// Shows an exploded planet and its countdown again, then lets the count climb in steps: from 4 to
// a reset of 15 takes 11. A count already at or above the reset stays as it is.
void ObjectGameLogic::RespawnBombPlanet(int resetTimer) {
    if (isBombPlanetActivate) {
        EnableObject::Of(entity()).Enable(true);
        if (Entity* t = timerObject.get()) EnableObject::Of(*t).Enable(true);
    }
    if (Entity* t = timerObject.get())
        if (auto* timer = t->GetComponent<PlanetTimerLogic>()) timer->RespawnTimerPlanet(resetTimer);
}

// For a bomb that has not gone off: its count climbs back to 15. One that has exploded is left to
// RespawnBombPlanet, which also shows it again.
void ObjectGameLogic::RewindBombPlanet() {
    if (isBombPlanetActivate) return;
    if (Entity* t = timerObject.get())
        if (auto* timer = t->GetComponent<PlanetTimerLogic>())
            timer->RespawnTimerPlanet(static_cast<int>(kBombRespawnCount));
}
