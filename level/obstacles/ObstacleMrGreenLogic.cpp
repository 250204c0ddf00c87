/*
 * Moves an obstacle up and down between two heights taken from the level data, and answers the
 * field's stop, pause and start states. InitMrGreenObsObj has to run first: it sets the heights,
 * the speed, the facing side and the holder that the fail animation goes under. From then on
 * Update picks the target height, eases the speed factor deltaSpeed and steps towards the target,
 * and PlacePath shifts the rail back to match. SetFieldState acts on Update through the shared
 * flags, deltaSpeed and multiply.
 */
#include "level/obstacles/ObstacleMrGreenLogic.hpp"

#include "core/ui/FieldTags.hpp"

#include "engine/Entity.hpp"
#include "engine/GameClock.hpp"
#include "engine/Log.hpp"
#include "engine/physics/PolygonShape.hpp"
#include "engine/ui/Image.hpp"
#include "level/format/LevelFileReader.hpp"
#include "level/obstacles/ObstacleEffects.hpp"

#include <cmath>

namespace {
// Drawn this much nearer the middle than its start point says.
constexpr float kMiddleShift = 10.f;
// Added to the easing rate once per update, not scaled by dt, so the tail of an ease shortens with
// the number of frames.
constexpr float kEaseGrowth = 3.f;
constexpr float kStartEaseRate = 0.5f;

// Whether y has reached `target` coming from `from`: the order of the two heights gives the
// direction, so an end point below the start point is travelled to as well.
bool Reached(float y, float target, float from) { return target >= from ? y >= target : y <= target; }
} // namespace

// The two outlines are separate lists, not exact mirrors: this one starts at (-4, -20), the other
// at (0, -26). A change to one does not carry over.
const std::vector<engine::Vec2>& ObstacleMrGreenLogic::mrGreenRightPath() {
    static const std::vector<engine::Vec2> p = {{-4, -20}, {-53, -44}, {-48, -54}, {2, -28},  {40, -44}, {56, -2},
                                                {41, 39},  {2, 21},    {-55, 54},  {-61, 42}, {-3, 15}};
    return p;
}

const std::vector<engine::Vec2>& ObstacleMrGreenLogic::mrGreenLeftPath() {
    static const std::vector<engine::Vec2> p = {{0, -26}, {45, -54}, {51, -47}, {4, -19},  {2, 15},   {60, 43},
                                                {55, 52}, {-2, 21},  {-42, 38}, {-54, -5}, {-39, -48}};
    return p;
}

void ObstacleMrGreenLogic::InitMrGreenObsObj(const engine::Json& personObject, const engine::Json& obstacleData,
                                             engine::Entity& curGameObjCnt, const std::string& parentInd) {
    _tag = LevelFileReader::Text(obstacleData, "tag");
    // With both flags down Update holds deltaSpeed at 1 and does not read multiply, so an old
    // easing rate cannot leak into a reused obstacle.
    isObjectStarted = isObjectStopped = false;
    isMrGreenMove = true;
    isMrGreenMoveUp = true;
    deltaSpeed = 1.f;
    planetCntObj = &curGameObjCnt;
    const auto start = LevelFileReader::ReadPoint(obstacleData, "offset_dot_1");
    const auto finish = LevelFileReader::ReadPoint(obstacleData, "offset_dot_2");
    const bool mirrored = start.x < 0.f;
    if (auto* img = _uiFlip.get()) img->flipX = mirrored;
    if (auto* poly = _polygonCollider2D.get()) poly->SetPoints(mirrored ? mrGreenLeftPath() : mrGreenRightPath());
    const float shift = ObstacleEffects::RowShift(personObject);
    transform().scale = {1, 1, 1};
    transform().localRotationZ = 0.f;
    // The shift is towards x = 0 on either side: -100 becomes -90 and 100 becomes 90. A start at
    // exactly 0 counts as unmirrored and lands on -10.
    transform().localPosition = {start.x + (mirrored ? kMiddleShift : -kMiddleShift), start.y + shift, 0};
    areaStartPosY = start.y + shift;
    areaFinishPosY = finish.y + shift;
    finPointY = areaFinishPosY;
    multiplySpeed = ObstacleEffects::Num(obstacleData, "speed");
    // A speed below 0 would carry it away from both heights for good.
    if (multiplySpeed < 0.f) {
        engine::Log::Warning("field: " + _tag + parentInd + " has the speed " + std::to_string(multiplySpeed) +
                             "; it moves at " + std::to_string(-multiplySpeed));
        multiplySpeed = -multiplySpeed;
    }
    entity().SetName(_tag + parentInd);
    // Comes last because it reads both heights and the position set above.
    PlacePath();
}

void ObstacleMrGreenLogic::PlacePath() {
    engine::Entity* path = pathObj.get();
    if (!path) return;
    // The rail is a child, so the obstacle's own height is taken off to keep it still. With
    // heights 100 and 300 and the obstacle at 150, the local y is 200 - 150 = 50 and the length
    // 200; at 300 it is -100.
    path->transform().localPosition = {0, (areaStartPosY + areaFinishPosY) / 2.f - transform().localPosition.y, 0};
    path->transform().sizeOffset.y = std::fabs(areaFinishPosY - areaStartPosY);
}

void ObstacleMrGreenLogic::StopMoveObject() { isMrGreenMove = false; }

void ObstacleMrGreenLogic::PausedMoveObject(float speedIndex) {
    multiply = speedIndex;
    deltaSpeed = 1.f;
    isObjectStopped = true;
    isObjectStarted = false;
}

// Also undoes StopMoveObject, and restarts the factor from 0 even if the obstacle was already
// moving.
void ObstacleMrGreenLogic::StartedMoveObject() {
    isMrGreenMove = true;
    deltaSpeed = 0.f;
    multiply = kStartEaseRate;
    isObjectStarted = true;
    isObjectStopped = false;
}

void ObstacleMrGreenLogic::Update() {
    if (!isMrGreenMove) return;
    const float dt = engine::GameClock::dt;
    engine::Vec3& pos = transform().localPosition;
    if (isMrGreenMoveUp) {
        // The target is set before the turn is tested, so on the update that notices the arrival
        // the distance is 0 and the obstacle rests one frame before heading back.
        finPointY = areaFinishPosY;
        if (Reached(pos.y, areaFinishPosY, areaStartPosY)) isMrGreenMoveUp = false;
    } else {
        finPointY = areaStartPosY;
        if (Reached(pos.y, areaStartPosY, areaFinishPosY)) isMrGreenMoveUp = true;
    }
    if (isObjectStopped) {
        // At dt 0.02 and rate 3 the factor loses 6% per update: 1, 0.94, 0.88. Once it is below
        // 0.4 the rate grows too, which cuts off the long tail.
        deltaSpeed = engine::MathUtil::Lerp(deltaSpeed, 0.f, dt * multiply);
        if (std::fabs(deltaSpeed) < 0.4f) multiply += kEaseGrowth;
    } else if (isObjectStarted) {
        deltaSpeed = engine::MathUtil::Lerp(deltaSpeed, 1.f, dt * multiply);
        if (std::fabs(deltaSpeed) > 0.6f) multiply += kEaseGrowth;
        // An exact comparison: easing in lasts until the factor is 1 itself, and the growing rate
        // is what closes the last gap.
        if (deltaSpeed == 1.f) isObjectStarted = false;
    } else {
        deltaSpeed = 1.f;
    }
    const float step = dt * multiplySpeed * deltaSpeed;
    const float d = finPointY - pos.y;
    // Lands on the target when it is within one step, so there is no overshoot: with speed 200 and
    // dt 0.02 the step is 4, and 3 remaining units end exactly on the height.
    pos.y = std::fabs(d) <= step ? finPointY : pos.y + (d > 0.f ? step : -step);
    PlacePath();
}

engine::Entity* ObstacleMrGreenLogic::CreateObstMrGreenCompleteAnimation(engine::Entity* curObj,
                                                                         engine::Entity* playerObj) {
    engine::Entity* holder = planetCntObj.get();
    if (!playerObj || !holder) return nullptr;
    const std::string name = holder->name() + "ObstacleMrGreenAnim";
    // Made before the player is put away, since it is built from the player object.
    engine::Entity* anim = ObstacleEffects::CreatePlayerFailAnim(failAnimPref, *holder, *playerObj, name, false);
    (void)curObj;
    ObstacleEffects::HideOrDestroyPlayer(*playerObj);
    return anim;
}

// ---- as an obstacle ----------------------------------------------------------------------------

const std::string& ObstacleMrGreenLogic::ResultName() const { return ResultNames::kObstacleMrGreen; }

engine::Entity* ObstacleMrGreenLogic::FailEffect(engine::Entity* curObj, engine::Entity* player) {
    return CreateObstMrGreenCompleteAnimation(curObj, player);
}

void ObstacleMrGreenLogic::SetFieldState(const std::string& state) {
    // "Pause" eases the up-and-down obstacle out at this rate.
    constexpr float kPauseEaseRate = 3.f;
    // A state other than these three changes nothing. Stop leaves the easing flags as they are,
    // and Start sets them afresh.
    if (state == FieldStates::kStop) StopMoveObject();
    else if (state == FieldStates::kPause) PausedMoveObject(kPauseEaseRate);
    else if (state == FieldStates::kStart) StartedMoveObject();
}
