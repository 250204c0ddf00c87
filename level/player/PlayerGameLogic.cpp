/*
 * Moves the player step by step according to mode flags. PhysicsStep runs flight or fall first,
 * then the blocks for glide-up, fades, drag-out and arrival, so several can act in one step; a
 * paused fall ends the step before them. Fall and glide share fallAccelerationCount as their step
 * length, and flight, drag-out and arrival put it back to 1. The glide, and the fall during the
 * dynamic tutorial, look for a planet with the same ray test. OnCreate must run before any step
 * because it fills _transform, and Start before the ray test because it sets the screen box.
 */
#include "level/player/PlayerGameLogic.hpp"

#include "core/ui/EnableObject.hpp"
#include "core/ui/FieldTags.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/data/Utils.hpp"
#include "core/data/TutorialFlags.hpp"
#include "engine/GameClock.hpp"
#include "engine/physics/CircleShape.hpp"
#include "engine/physics/SteadyForce.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Body.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/ParticleBurst.hpp"
#include "level/field/BorderStyles.hpp"
#include "level/screen/GameScreen.hpp"
#include "level/format/LevelTags.hpp"
#include "level/planets/ObjectGameLogic.hpp"
#include "level/planets/HazardPlanet.hpp"
#include "level/aliens/SlowMobiusSkillLogic.hpp"

#include <cmath>

using engine::Entity;
using engine::Vec2;
using engine::Vec3;

namespace {
// Fall and glide constants: the step length grows by the increment each physics step up to
// its cap; an ice border (outside level 2, where it teaches the slide) is faster.
constexpr float kFallIncrement = 0.07f;
constexpr float kFallCap = 5.f;
constexpr float kIceFallIncrement = 0.084f;
constexpr float kIceFallCap = 7.5f;
constexpr float kFallSpeedFactor = 1.8f;
constexpr float kBrakeStepHint = 0.5f;
constexpr float kBrakeStep = 0.1f;
constexpr float kGlideUpIncrement = 0.13f;
constexpr float kGlideUpJump = 9.f;
constexpr float kDisappearRise = 3.f;
constexpr float kAppearDrop = 4.f;
constexpr float kDisappearFade = 5.f;
constexpr float kAppearFade = 4.f;
constexpr float kDisappearDoneAlpha = 0.01f;
constexpr int kIceBorderLevel = 2;
// Aim test.
constexpr float kAimRayLength = 500.f;
constexpr float kAimCurve = 20000.f;
constexpr float kDragOutProbeX = 40.f;
constexpr float kDragOutNear = 160.f;
constexpr float kOnScreenOffset = 50.f;
constexpr float kFarBelowOffset = 550.f;
constexpr float kForceScreenBase = 0.75f;

// World x measured from the screen's centre line: the canvas world starts at the screen's
// bottom-left corner, and the side tests of the field mean left or right of the middle.
float ScreenX(Vec3 world) {
    if (Entity* screen = Utils::GetCurrentScreenObj()) return screen->transform().InverseTransformPoint(world.xy()).x;
    return world.x;
}

// Moves at most maxDelta and lands exactly on target instead of overshooting: from 0 towards 10
// with maxDelta 3 gives 3, from 8 it gives 10. The zero-length check keeps the division below
// defined even for a negative maxDelta.
Vec3 StepTowards(Vec3 cur, Vec3 target, float maxDelta) {
    Vec3 d = target - cur;
    float len = d.Length();
    if (len <= maxDelta || len == 0.f) return target;
    return cur + d * (maxDelta / len);
}

// When movesParent is set, parentPosition is written to the particle object's own local position;
// otherwise that object stays where it is.
struct GlidePlacement {
    float ownRotation;
    float shapeRotation;
    bool movesParent;
    Vec2 parentPosition;
};

// Where the glide particle of a style sits on each side of the field.
GlidePlacement GlidePlacementFor(const std::string& side, const std::string& style) {
    // Any side other than the left border is treated as the right one.
    const bool left = side == FieldTags::kLeftBorder;
    GlidePlacement g{left ? 180.f : 0.f, 0.f, false, {}};
    const float sx = left ? 1.f : -1.f;
    if (style == BorderStyles::kSand || style == BorderStyles::kStone) g.shapeRotation = left ? -5.f : 5.f;
    else if (style == BorderStyles::kVolcano) g.shapeRotation = left ? 15.f : 5.f;
    else g.shapeRotation = left ? -25.f : -5.f; // grass, ice
    // Ice on the left gives turns of 180 and -25, 155 in all, at (50, -30); on the right 0 and -5
    // at (-50, -30). Grass keeps its position, and a style not named here gets the grass turn but
    // the 30-unit shift.
    if (style == BorderStyles::kIce) g = {g.ownRotation, g.shapeRotation, true, {50.f * sx, -30.f}};
    else if (style != BorderStyles::kGrass) g = {g.ownRotation, g.shapeRotation, true, {30.f * sx, -30.f}};
    return g;
}

// An object without a ParticleBurst is left alone, so callers need no check of their own.
void SetEmission(Entity& obj, bool on) {
    if (auto* burst = obj.GetComponent<engine::ParticleBurst>()) {
        burst->loop = on;
        if (on) burst->Play();
        else burst->Stop();
    }
}
} // namespace

void PlayerGameLogic::OnCreate() {
    _transform = &transform();
    _image = entity().GetComponent<engine::Image>();
    _rigidbody2D = entity().GetComponent<engine::Body>();
    _constantForce2D = entity().GetComponent<engine::SteadyForce>();
    // A playerObject assigned earlier is kept.
    if (!playerObject) playerObject = &entity();
}

void PlayerGameLogic::Start() {
    SpeedScaleIndex = 1.f;
    lvlIndex = UserDataManager::GetCurrentLevelIndex();
    // The view box of the current screen; without one, the portrait reference (the canvas
    // world starts at the screen's bottom-left corner).
    planes = {{540, 960}, {1080, 1920}};
    // The box is read once, so a later change of screen or size does not reach the aim test.
    // Corners (0, 0) and (1080, 1920) give centre (540, 960) and size (1080, 1920).
    if (Entity* screen = Utils::GetCurrentScreenObj()) {
        const auto [lo, hi] = screen->transform().GetWorldBounds();
        // A box with no width or height would make every on-screen test meaningless, so the
        // reference box stays in place.
        if (hi.x > lo.x && hi.y > lo.y) planes = {(lo + hi) * 0.5f, hi - lo};
    }
}

// ---- the physics step ---------------------------------------------------------------------

void PlayerGameLogic::PhysicsStep() {
    const float dt = engine::GameClock::fixedStep;
    bool stop = false;
    StepFlightOrFall(dt, stop);
    // Set when a fall is paused. Flight returns before the pause test and so keeps moving.
    if (stop) return;
    if (isBorderGlideUpActive) StepGlideUp(dt);
    if (isPlayerDisappear) StepDisappear(dt);
    if (isPlayerAppear) StepAppear(dt);
    if (isPlayerDragOut) StepDragOut(dt);
    if (isPlayerArriveToPlanet) StepArrive(dt);
}

void PlayerGameLogic::StepFlightOrFall(float dt, bool& stop) {
    if (isPlayerMove) {
        PlayerGravitySetState(gravityState[0]);
        // EndPosition is local to the parent, so the flight follows a scrolling container. At the
        // default speed a step of 0.02 s would cover 1 * 0.02 * 900 = 18 units. Reaching the
        // target does not clear isPlayerMove here.
        _transform->localPosition = StepTowards(_transform->localPosition, EndPosition,
                                                SpeedScaleIndex * dt * static_cast<float>(multiplySpeed));
        isPlayerFall = false;
        fallAccelerationCount = 1.f;
        return;
    }
    // Freeze is applied before the fall and pause tests, so a resting or paused player has its y
    // locked too. The lock stays until the "On" state clears the constraints at the next flight.
    PlayerGravitySetState(gravityState[2]);
    if (!isPlayerFall) return;
    if (isPaused) {
        stop = true;
        return;
    }
    PlayerGravitySetState(gravityState[1]);
    const Vec3 pos = _transform->position();
    if (isStoppedFall) {
        // The distance moved is the smaller of fallAccelerationCount and the speed limit, here and
        // in the branch below. Braking from 5 takes about 50 steps at 0.1, or about 10 while a
        // tutorial stage is active.
        _transform->SetPosition(StepTowards(pos, pos - Vec3{0, fallAccelerationCount, 0}, dt * multiplyFallSpeed));
        fallAccelerationCount -= TutorialFlags::isDynamicTutorialStageActive ? kBrakeStepHint : kBrakeStep;
        // A negative count would turn the fall into a rise.
        if (fallAccelerationCount < 0.f) fallAccelerationCount = 0.f;
    } else {
        // With a step of 0.02 s the limit would be 0.02 * 210 * 1.8 = 7.56, just above the ice cap
        // of 7.5, so the count would set the pace.
        _transform->SetPosition(
            StepTowards(pos, pos - Vec3{0, fallAccelerationCount, 0}, dt * multiplyFallSpeed * kFallSpeedFactor));
        float g = kFallIncrement, c = kFallCap;
        if (borderType == BorderStyles::kIce && lvlIndex != kIceBorderLevel) {
            g = kIceFallIncrement;
            c = kIceFallCap;
        }
        fallAccelerationCount += g;
        // On ice the step jumps past the common cap of 5 straight to 7.5 and stays there.
        if (fallAccelerationCount > kFallCap) fallAccelerationCount = c;
    }
    if (TutorialFlags::isDynamicTutorialActive) {
        auto [found, target] = ShowPlayerTargetRayCast(false);
        // The ray test can report a hit whose collider has no parent, so target is checked as
        // well.
        if (found && target) {
            if (GameScreen* screen = GameScreen::Get()) screen->StartDynamicTutorialOnLoseTriggerBorder(target);
            if (HazardPlanet* kind = HazardPlanet::Of(*target)) kind->OnAimedAtByFallHint();
        }
    }
}

void PlayerGameLogic::StepGlideUp(float dt) {
    PlayerGravitySetState(gravityState[1]);
    const Vec3 pos = _transform->position();
    _transform->SetPosition(
        StepTowards(pos, pos + Vec3{0, fallAccelerationCount, 0}, dt * multiplyFallSpeed * kFallSpeedFactor));
    // The count starts from whatever the last fall left, grows by 0.13 a step, and once past 5 is
    // set to 9 on every further step.
    fallAccelerationCount += kGlideUpIncrement;
    if (fallAccelerationCount > kFallCap) fallAccelerationCount = kGlideUpJump;
    auto [found, target] = ShowPlayerTargetRayCast(true);
    if (found) {
        // Cleared before the callback runs, so a callback that starts another glide is not undone.
        // The planet passed on may be null.
        isBorderGlideUpActive = false;
        if (_playerMoveUpCallback) _playerMoveUpCallback(target);
    }
}

void PlayerGameLogic::StepDisappear(float dt) {
    const Vec3 pos = _transform->position();
    _transform->SetPosition(StepTowards(pos, pos + Vec3{0, kDisappearRise, 0}, dt * multiplyDisappearSpeed * 2.f));
    if (auto* img = _image.get()) {
        // The fade takes a share of the remaining alpha and never quite reaches 0, hence the 0.01
        // threshold. At 0.02 s a step keeps 90 percent, so alpha 1 needs 44 steps. Testing the
        // value from before the fade ends the mode one step later.
        const float alphaBefore = img->color.a;
        engine::Color target = img->color;
        target.a = 0.f;
        img->color = engine::Color::Lerp(img->color, target, engine::MathUtil::Clamp01(dt * kDisappearFade));
        if (alphaBefore <= kDisappearDoneAlpha) isPlayerDisappear = false;
    } else {
        // With no image there is no alpha to wait for, so the mode ends after a single rise.
        isPlayerDisappear = false;
    }
}

// The counterpart of StepDisappear, but it does not clear its own flag: the mode runs until
// isPlayerAppear is reset elsewhere.
void PlayerGameLogic::StepAppear(float dt) {
    const Vec3 pos = _transform->position();
    _transform->SetPosition(StepTowards(pos, pos - Vec3{0, kAppearDrop, 0}, dt * multiplyDisappearSpeed * 2.f));
    if (auto* img = _image.get()) {
        engine::Color target = img->color;
        target.a = 1.f;
        img->color = engine::Color::Lerp(img->color, target, engine::MathUtil::Clamp01(dt * kAppearFade));
    }
}

void PlayerGameLogic::StepDragOut(float dt) {
    _transform->SetPosition(StepTowards(_transform->position(), DragOutPosition, dt * multiplyDragOutSpeed));
    _transform->Rotate(DragOutAngle * dt);
    // Stops the fall from pulling against this motion on the next step, and lets a later fall
    // start slowly.
    isPlayerFall = false;
    fallAccelerationCount = 1.f;
    // The speed grows per step, not per second, so the path depends on the length of the physics
    // step.
    multiplyDragOutSpeed += kDragOutSpeedStep;
}

void PlayerGameLogic::StepArrive(float dt) {
    _transform->SetPosition(StepTowards(_transform->position(), PlanetPosition, dt * multiplyArriveSpeed));
    _transform->Rotate(PlanetArriveAngle * dt);
    isPlayerFall = false;
    fallAccelerationCount = 1.f;
}

// ---- gravity ------------------------------------------------------------------------------

void PlayerGameLogic::PlayerGravitySetState(const std::string& state) {
    // Asked every physics step: a key made once keeps the look-up free of allocation.
    static const std::string kGravityKey = "isGravetyActivate";
    const engine::Json& user = Utils::GetCurrentUserParamUserData();
    const auto it = user.is_object() ? user.find(kGravityKey) : user.end();
    const bool active = it != user.end() && it->is_boolean() && it->get<bool>();
    // With the parameter missing, not a boolean or false, the body and its force stay exactly as
    // they are.
    if (!active) return;
    auto* rb = _rigidbody2D.get();
    auto* force = _constantForce2D.get();
    if (state == gravityState[0]) {
        if (rb) rb->constraints = engine::Body::None;
        if (force) {
            const float g = Utils::isOpenSpaceLevel() ? kGravityOpenSpace : kGravityLevel;
            const float ratio = Utils::GetScreenRatio() > 0.f ? Utils::GetScreenRatio() : 1080.f / 1920.f;
            // Scales the pull with the screen's shape. At the fallback ratio 0.5625 a normal level
            // gets -2000 * 0.5625 / 0.75 = -1500, open space -1275. The aim line reads this same
            // force.
            force->force = {0.f, g * ratio / kForceScreenBase};
            force->SetEnabled(true);
        }
    } else if (state == gravityState[1]) {
        if (force) force->SetEnabled(false);
    } else if (state == gravityState[2]) {
        if (rb) rb->SetConstraint(engine::Body::FreezePositionY, true);
    }
}

// ---- aim test and geometry ------------------------------------------------------------------

engine::Shape* PlayerGameLogic::OwnCollider() const { return entity().GetComponent<engine::CircleShape>(); }

bool PlayerGameLogic::IsCurObjectAllOnScreen(const engine::Shape& planet, Vec3 offset) const {
    engine::Bounds2D b = planet.bounds();
    // Subtracting the offset moves the box down for a positive y, so the test asks whether the
    // object would still touch the screen that much lower.
    b.center -= offset.xy();
    return planes.Intersects(b);
}

std::pair<bool, Entity*> PlayerGameLogic::ShowPlayerTargetRayCast(bool isMoveUp) {
    const Vec2 P = _transform->position().xy();
    const float z = engine::MathUtil::Repeat360(_transform->rotationZ());
    // Aims 45 degrees from the rotation. A rotation of 270 becomes 405, the same as 45, up and to
    // the right; without this case it would be 315, pointing down. A rotation of 90 gives 135, up
    // and to the left.
    const double phi = (z == 270.f ? z + 135.0 : z + 45.0) * engine::MathUtil::kDeg2Rad;

    bool nearDragOut = false;
    if (!isMoveUp) {
        // The probe starts 40 units outward from the player, on its side of the screen's middle,
        // and looks straight down for a drag-out zone nearer than 160.
        const Vec2 from = P + Vec2{ScreenX(P) >= 0 ? kDragOutProbeX : -kDragOutProbeX, 0};
        for (auto& hit : engine::Physics::RaycastAll(from, {0, -1}))
            if (auto* c = hit.collider.get();
                c && c->entity().CompareTag(FieldTags::kDragOut) && hit.distance < kDragOutNear)
                nearDragOut = true;
    }

    const double g = engine::Physics::gravity.y;
    const double dx = kAimRayLength * std::cos(phi);
    const double cos2 = std::cos(phi) * std::cos(phi);
    // The cosines cancel, leaving dy = 500 * sin(phi) + 12.5 * g. At 45 degrees a gravity of -9.81
    // would give dx = 353.6 and dy = 353.6 - 122.6 = 231, a straight ray flatter than the launch
    // angle.
    const double dy = dx * std::tan(phi) + dx * dx * g / (kAimCurve * cos2);
    auto hits = engine::Physics::RaycastAll(P, {static_cast<float>(dx), static_cast<float>(dy)});
    if (hits.size() < 2) return {false, nullptr};

    engine::Shape* own = OwnCollider();
    for (auto& hit : hits) {
        engine::Shape* c = hit.collider.get();
        if (!c || !c->entity().CompareTag(LevelTags::kTargetObj)) continue;
        // Tests the player's own collider, not the planet's. In the reference box a player of
        // radius 40 passes from about y = 10 upwards.
        if (!own || !IsCurObjectAllOnScreen(*own, {0, kOnScreenOffset, 0})) continue;
        Entity* planet = c->entity().parent();
        if (isMoveUp) return {true, planet};
        // While falling, a target counts near a drag-out zone or low on the screen: for radius 40,
        // below about y = 510.
        if (nearDragOut || !IsCurObjectAllOnScreen(*own, {0, kFarBelowOffset, 0})) {
            if (planet)
                if (auto* logic = planet->GetComponent<ObjectGameLogic>()) logic->ActivateTargetObj(false, false);
            return {true, planet};
        }
        // Neither condition depends on the hit, so a player still higher up is refused every
        // target and the search ends with (false, null).
        SlowMobiusSkillLogic::ClearRewindingDataList(true);
    }
    return {false, nullptr};
}

void PlayerGameLogic::StartMoveUpOnBorder(std::function<void(Entity*)> callback) {
    _playerMoveUpCallback = std::move(callback);
    isBorderGlideUpActive = true;
    // Without this the fall would pull down in the same steps in which the glide pushes up.
    isPlayerFall = false;
    EnableObject::ShowArmed(entity());
}

std::string PlayerGameLogic::GetCurrentBorderTag() const {
    // Uses the x local to the parent, unlike the drag-out, which measures from the screen's
    // middle. Exactly 0 counts as left.
    return _transform->localPosition.x > 0 ? FieldTags::kRightBorder : FieldTags::kLeftBorder;
}

// Measures the angle at the planet's centre between the vertical (down for "MoveUp", up for
// "MoveDown") and the player. With "MoveUp" and the player at local (-30, -40) the cosine is 40 /
// 50, theta is 36.87, and the result is 180 - 36.87, rounded to 143.
double PlayerGameLogic::CalculateAngleRotate(Entity& planet, Entity& player) {
    const double h = planet.transform().RectSize().y;
    const Vec3 A = planet.transform().localPosition;
    // The player's position is already relative to the planet, so it has to be a child of it
    // before this call.
    const Vec3 C = A + player.transform().localPosition;
    // The text of a zero vector stands for no direction yet; the replacement stays in the member
    // for later calls.
    if (MoveVector == "(0,0,0)") MoveVector = "MoveUp";
    const Vec3 B = MoveVector == "MoveDown" ? A + Vec3{0, static_cast<float>(h / 2), 0}
                                            : A - Vec3{0, static_cast<float>(h / 2), 0};
    const double ux = B.x - A.x, uy = B.y - A.y, vx = C.x - A.x, vy = C.y - A.y;
    // A planet of zero height or a player at its centre makes this 0, and theta then stays 0
    // instead of dividing by zero. The clamp below keeps rounding from pushing the cosine outside
    // the range of acos.
    const double lengths = std::sqrt(ux * ux + uy * uy) * std::sqrt(vx * vx + vy * vy);
    double theta = 0.0;
    if (lengths > 0.0)
        theta = std::acos(std::clamp((ux * vx + uy * vy) / lengths, -1.0, 1.0)) * 180.0 / 3.14159265358979323846;
    // Halves go to the even neighbour (the default rounding mode).
    return std::nearbyint(CorrectAngleByQuadrant(C, A, theta));
}

// Theta has no sign, so the side of the planet supplies it: 36.87 under "MoveUp" becomes 143.13 on
// the left and 216.87 on the right, under "MoveDown" 36.87 and -36.87. Any other MoveVector gives
// 0.
double PlayerGameLogic::CorrectAngleByQuadrant(Vec3 pointC, Vec3 pointA, double angleDegrees) const {
    if (pointC.y == pointA.y) return 0.0;
    if (pointC.x < pointA.x) {
        if (MoveVector == "MoveUp") return 180.0 - angleDegrees;
        if (MoveVector == "MoveDown") return angleDegrees;
        return 0.0;
    }
    if (pointC.x > pointA.x) {
        if (MoveVector == "MoveUp") return 180.0 + angleDegrees;
        if (MoveVector == "MoveDown") return -angleDegrees;
        return 0.0;
    }
    return 0.0;
}

// ---- drag-out and glide particles -------------------------------------------------------------

void PlayerGameLogic::CreatePlayerDragOutEffect(Entity* /*curDragOutObj*/) {
    const Vec3 P = _transform->position();
    if (ScreenX(P) > 0) {
        DragOutPosition = P + Vec3{kDragOutDistance, 0, 0};
        DragOutAngle = -90.f;
    } else {
        DragOutPosition = P - Vec3{kDragOutDistance, 0, 0};
        DragOutAngle = 90.f;
    }
    // StepDragOut raises this speed as it runs, so each drag-out has to start it afresh.
    multiplyDragOutSpeed = kDragOutStartSpeed;
    isPlayerDragOut = true;
    StartRoutine("CoroutineStartDragOutDelay", CoroutineStartDragOutDelay(kDragOutDelay));
}

engine::Routine PlayerGameLogic::CoroutineStartDragOutDelay(float delay) {
    co_await engine::WaitSeconds(delay);
    // Cleared before hiding, because under the rewind system the object lives on and would
    // otherwise keep drifting.
    isPlayerDragOut = false;
    HideOrDestroySelf();
}

// While the rewind system is active the object must survive, so it is only disabled; otherwise it
// is destroyed.
void PlayerGameLogic::HideOrDestroySelf() {
    if (SlowMobiusSkillLogic::isRewindSystemActive) EnableObject::Of(entity()).Enable(false);
    else Entity::Destroy(&entity());
}

void PlayerGameLogic::DeactivateBorderGlideParticle() {
    if (!isBorderGlideActive) return;
    for (auto& ref : glidePtcTbl)
        if (Entity* o = ref.get()) {
            // Emission stops while the object is still active; the deactivation follows.
            SetEmission(*o, false);
            o->SetActive(false);
        }
    isBorderGlideActive = false;
}

void PlayerGameLogic::ActivateBorderGlideParticle(Entity& borderGameObj, bool isActive) {
    // Stored in the member because the fall also reads it to choose the ice acceleration.
    borderType = Utils::GetBorderType(borderGameObj);
    // A tile without a border tag takes its side from the player's local x.
    const std::string side = borderGameObj.tag() == FieldTags::kRightBorder  ? FieldTags::kRightBorder
                             : borderGameObj.tag() == FieldTags::kLeftBorder ? FieldTags::kLeftBorder
                                                                             : GetCurrentBorderTag();
    for (auto& ref : glidePtcTbl) {
        Entity* o = ref.get();
        if (!o) continue;
        if (o->name() != borderType) {
            o->SetActive(false);
            SetEmission(*o, !isActive);
            continue;
        }
        if (!o->isActive()) o->SetActive(true);
        const GlidePlacement g = GlidePlacementFor(side, borderType);
        // Our bursts have no emitter shape of their own: the shape's turn adds to the object's.
        o->transform().localRotationZ = g.ownRotation + g.shapeRotation;
        if (g.movesParent) o->transform().localPosition = {g.parentPosition.x, g.parentPosition.y, 0};
        SetEmission(*o, isActive);
        // The volcano style has a second burst on its first child, which must be switched along
        // with the main one; front() needs the check for an empty list.
        if (borderType == BorderStyles::kVolcano && !o->children().empty())
            SetEmission(*o->children().front(), isActive);
    }
    isBorderGlideActive = isActive;
}
