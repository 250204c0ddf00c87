/*
 * Turns an asteroid object, new or pooled, into the one a level entry describes. The set-up looks
 * up the components beside it, applies picture, outline and placement, and finally writes the
 * starting spin and state into ObjectGameLogic. A missing image or outline is skipped, while a
 * missing ObjectGameLogic ends the set-up after the placement. The spin speed is drawn from the
 * shared UserDataManager::random, so the order in which asteroids are set up affects which speeds
 * they get.
 */
#include "level/field/AsteroidObjectLogic.hpp"

#include "core/save/UserDataManager.hpp"
#include "engine/physics/PolygonShape.hpp"
#include "engine/ui/Image.hpp"
#include "level/format/LevelFileReader.hpp"
#include "level/planets/ObjectGameLogic.hpp"

#include <cmath>
#include <random>
#include <stdexcept>

using engine::Json;
using engine::Vec2;

AsteroidObjectLogic::AsteroidObjectLogic()
    : stoneAsteroidPath{{-34, -92}, {57, -92}, {97, -78}, {97, -33}, {65, 48},
                        {-16, 102}, {-74, 64}, {-98, 7},  {-95, -72}},
      iceAsteroidPath{{-45, -76}, {21, -97}, {52, -67}, {73, -56}, {82, -12}, {12, 86},
                      {-22, 97},  {-57, 84}, {-70, 63}, {-70, 15}, {-70, -23}} {}

void AsteroidObjectLogic::OnCreate() { LookUpComponents(); }

// Refs already found are kept. The set-up calls this again, so it also works before OnCreate and
// picks up components added since.
void AsteroidObjectLogic::LookUpComponents() {
    _transform = &transform();
    if (!_polygonCollider2D) _polygonCollider2D = entity().GetComponent<engine::PolygonShape>();
    if (!_image) _image = entity().GetComponent<engine::Image>();
    if (!_objectGameLogic) _objectGameLogic = entity().GetComponent<ObjectGameLogic>();
}

void AsteroidObjectLogic::InitAsteroidObjParam(const Json& row, const Json& asteroid, const Json& speedRange,
                                               float speed, int number, const std::string& strInd) {
    LookUpComponents();
    // Every type text other than "stone" is treated as ice.
    const bool stone = LevelFileReader::Text(asteroid, "type") == "stone";
    if (auto* img = _image.get()) img->sprite = stone ? StoneAsteroidSpr : IceAsteroidSpr;
    if (auto* poly = _polygonCollider2D.get()) poly->SetPoints(stone ? stoneAsteroidPath : iceAsteroidPath);

    const std::string tag = LevelFileReader::Text(row, "tag");
    entity().SetTag(tag);
    const float scale = LevelFileReader::Number(asteroid, "scale_index");
    const LevelFile::Point offset = LevelFileReader::ReadPoint(asteroid, "offset");
    _transform->scale = {scale, scale, scale};
    _transform->localPosition = {offset.x, offset.y, 0};
    _transform->localRotationZ = LevelFileReader::Number(asteroid, "angle");
    entity().SetName("asteroid_" + strInd + "_" + std::to_string(number));

    ObjectGameLogic* logic = _objectGameLogic.get();
    if (!logic) return;
    int rowIndex = 0;
    try {
        // The row text counts from 1, so "3" gives index 2. stoi throws on text that does not
        // start with a number or is out of range, and the row then falls back to 0.
        rowIndex = std::stoi(strInd) - 1;
    } catch (const std::exception&) {
        rowIndex = 0;
    }
    logic->objectIndex = rowIndex;
    // A zero direction or speed would leave the spin without a sign; such a field spins
    // forwards at its drawn speed (the level check refuses it in shipped files).
    float direction = LevelFileReader::Number(asteroid, "direction", 1.f);
    if (direction == 0.f) direction = 1.f;
    // The direction carries the sign: -1 with a speed of 40 gives -40.
    logic->rotateSpeed = direction * speed;
    logic->startRotateSpeed = logic->rotateSpeed;
    const int lo = LevelFileReader::Int(speedRange, "min");
    const int hi = LevelFileReader::Int(speedRange, "max");
    int drawn = lo;
    // The distribution includes both its ends, so hi - 1 makes "max" exclusive: 20 to 30 draws 20
    // to 29. It also requires a lower end no greater than the upper, hence the test; otherwise
    // "min" is used as it is.
    if (hi > lo) drawn = std::uniform_int_distribution<int>(lo, hi - 1)(UserDataManager::random);
    const float sign = logic->rotateSpeed < 0.f ? -1.f : 1.f;
    // The drawn value gives just the size and the sign comes from the starting spin, so the
    // asteroid keeps its direction when its speed changes. A start of -40 with 25 drawn gives -25.
    logic->arrivedRotateSpeed = logic->defaultRotateSpeed = sign * static_cast<float>(std::abs(drawn));
    const float rowY = LevelFileReader::ReadPoint(row, "position").y;
    // The row adds its height but not its x: a row at y 1200 with an offset of (80, -150) gives
    // (80, 1050).
    logic->globalPosition = {offset.x, rowY + offset.y, 0};
    logic->startRotate = _transform->localRotationZ;
    logic->_tag = tag;
    logic->personObjectData = row;
    // A pooled asteroid forgets what stood on it in its last field.
    logic->linkedAdditionalObj.clear();
    // These flags are all written, whatever their value, because a pooled asteroid still carries
    // those of its last use.
    logic->isObjectRotate = true;
    logic->isObjectFixedStop = false;
    logic->isObjectStopped = logic->isObjectStarted = logic->isObjectRotateToAngle = logic->isLerpSpeed = false;
    logic->isRespawn = false;
}
