/*
 * Carries a tulip round its planet and plays out the catch of a player. InitTulipObsObj has to
 * come first: it supplies the planet reference and the two speeds that Update adds up each frame.
 * Field states reach Update only through isObstacleTulipRotate, which halts all turning, while a
 * catch clears isObstacleTulipMove and takes away just the tulip's own share. ReleaseParts cuts
 * the planet's link to the tulip.
 */
#include "level/obstacles/ObstacleTulipLogic.hpp"
#include "level/planets/ObjectGameLogic.hpp"

#include "core/ui/FieldTags.hpp"

#include "core/data/Utils.hpp"
#include "engine/Entity.hpp"
#include "engine/GameClock.hpp"
#include "engine/ui/Image.hpp"
#include "level/format/LevelFileReader.hpp"
#include "level/obstacles/ObstacleEffects.hpp"

#include <cmath>

void ObstacleTulipLogic::InitTulipObsObj(const engine::Json& personObject, const engine::Json& obstacleData,
                                         engine::Entity& /*curGameObjCnt*/, engine::Entity& curGameObj,
                                         const std::string& parentInd) {
    _tag = LevelFileReader::Text(obstacleData, "tag");
    parentRotateSpeed = ObstacleEffects::Num(personObject, "rotate_speed");
    multiplySpeed = ObstacleEffects::Num(obstacleData, "offset_speed");
    planetObj = &curGameObj;
    // A negative own speed turns the other way round, and the picture faces that way.
    if (engine::Entity* img = TulipImgObj.get())
        if (auto* image = img->GetComponent<engine::Image>()) image->flipX = multiplySpeed < 0.f;
    // Both flags are set again here because a pause clears one and a catch the other; a reused
    // tulip would otherwise start out still or without its own speed.
    isObstacleTulipMove = true;
    isObstacleTulipRotate = true;
    const float s = ObstacleEffects::Num(obstacleData, "scale");
    transform().scale = {s, s, s};
    transform().localRotationZ = 0.f;
    transform().localPosition = Utils::GetObstaclePositionOnPlanet(curGameObj, entity());
    entity().SetName(curGameObj.name() + _tag);
    (void)parentInd;
}

void ObstacleTulipLogic::StoppedRotateObject() { isObstacleTulipRotate = false; }

void ObstacleTulipLogic::StartedRotateObject() { isObstacleTulipRotate = true; }

void ObstacleTulipLogic::Update() {
    if (!isObstacleTulipRotate) return;
    engine::Entity* planet = planetObj.get();
    if (!planet) return;
    // With a planet speed of 30 and an offset of -50 the tulip turns at -20 degrees a second;
    // after a catch it turns at the planet's 30.
    float speed = parentRotateSpeed;
    if (isObstacleTulipMove) speed += multiplySpeed;
    curSpeed = speed;
    const engine::Vec3 p = planet->transform().position();
    anchorPos = {p.x, p.y, 0};
    // Turned about the planet's centre: position and facing both.
    const float a = speed * engine::GameClock::dt * engine::MathUtil::kDeg2Rad;
    const engine::Vec3 w = transform().position();
    // The offset from the centre is rotated, so the radius stays the same: (100, 0) turned by 90
    // degrees becomes (0, 100). Both parts come from the one reading w.
    const float dx = w.x - anchorPos.x, dy = w.y - anchorPos.y;
    const float c = std::cos(a), sn = std::sin(a);
    transform().SetPosition({anchorPos.x + dx * c - dy * sn, anchorPos.y + dx * sn + dy * c, w.z});
    transform().SetRotationZ(transform().rotationZ() + speed * engine::GameClock::dt);
}

// The own speed is dropped even when no animation can be made. Without a player or a parent of the
// planet this returns null and leaves the player as it is; otherwise the player goes last, because
// the animation is built from it.
engine::Entity* ObstacleTulipLogic::CreateObstTulipCompleteAnimation(engine::Entity* /*curObj*/,
                                                                     engine::Entity* playerObj) {
    isObstacleTulipMove = false;
    engine::Entity* planet = planetObj.get();
    engine::Entity* holder = planet ? planet->parent() : nullptr;
    if (!playerObj || !holder) return nullptr;
    const std::string name = planet->name() + "ObstacleTulipAnim";
    engine::Entity* anim = ObstacleEffects::CreatePlayerFailAnim(tulipAnimPref, *holder, *playerObj, name, true);
    if (anim) anim->transform().SetRotationZ(0.f);
    ObstacleEffects::HideOrDestroyPlayer(*playerObj);
    return anim;
}

// ---- as an obstacle ----------------------------------------------------------------------------

const std::string& ObstacleTulipLogic::ResultName() const { return ResultNames::kObstacleTulip; }

engine::Entity* ObstacleTulipLogic::FailEffect(engine::Entity* curObj, engine::Entity* player) {
    return CreateObstTulipCompleteAnimation(curObj, player);
}

void ObstacleTulipLogic::SetFieldState(const std::string& state) {
    if (state == FieldStates::kStop || state == FieldStates::kPause) StoppedRotateObject();
    else if (state == FieldStates::kStart) StartedRotateObject();
}

void ObstacleTulipLogic::ReleaseParts(CreateGameField& /*field*/) {
    // A reused tulip must not stay linked to the planet of the row it stood on before.
    if (auto* logic = planetObj ? planetObj->GetComponent<ObjectGameLogic>() : nullptr)
        logic->UnlinkAdditionalObj(entity());
}
