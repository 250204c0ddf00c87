/*
 * Sets up a crystal from its level entry and builds the effects that follow when it ends a try or
 * is destroyed. Initialisation picks picture and collider outline by colour, hangs the crystal on
 * its carrier and places it by the kind of carrier. The colour stored then later selects the kill
 * template, and the stored row container gives the fail animation its name, so initialisation has
 * to come before either. Before going back to the pool the crystal is unlinked from whatever
 * carries it.
 */
#include "level/obstacles/ObstacleCrystalLogic.hpp"
#include "level/planets/ObjectGameLogic.hpp"

#include "core/data/Utils.hpp"
#include "core/ui/FieldTags.hpp"
#include "engine/Entity.hpp"
#include "engine/physics/PolygonShape.hpp"
#include "engine/ui/Image.hpp"
#include "level/screen/GameScreen.hpp"
#include "level/format/LevelFileReader.hpp"
#include "level/format/LevelTags.hpp"
#include "level/obstacles/ObstacleEffects.hpp"

namespace {
// A crystal on an asteroid stands this much lower per unit of scale, into the rock.
constexpr float kAsteroidSink = 10.f;
// Compared exactly with the entry's angle: -90 mirrors the picture on a border, -89 does not.
constexpr float kMirroredBorderAngle = -90.f;
} // namespace

const std::vector<engine::Vec2>& ObstacleCrystalLogic::purpleCrystalPath() {
    // Eleven corners in the crystal's local units, reaching from -36 to 36 across and from -50 to
    // 60 upward. Built on the first call and shared by reference afterwards.
    static const std::vector<engine::Vec2> p = {{36, -39}, {26, 21},   {9, 11},    {-6, 60},  {-20, 8}, {-19, -11},
                                                {-36, -2}, {-35, -37}, {-27, -46}, {-7, -50}, {29, -49}};
    return p;
}

const std::vector<engine::Vec2>& ObstacleCrystalLogic::greenCrystalPath() {
    static const std::vector<engine::Vec2> p = {{46, -29}, {40, 9},    {21, 9},    {10, 58},   {-7, 6},  {-31, 31},
                                                {-37, 12}, {-32, -20}, {-48, -11}, {-29, -46}, {3, -53}, {30, -50}};
    return p;
}

void ObstacleCrystalLogic::InitCrystalObsObj(const engine::Json& personObject, const engine::Json& obstacleData,
                                             engine::Entity& curGameObjCnt, engine::Entity& parentObj,
                                             const std::string& parentInd) {
    _tag = LevelFileReader::Text(obstacleData, "tag");
    entity().SetTag(_tag);
    _type = LevelFileReader::Text(obstacleData, "type");
    engine::Image* img = _image.get();
    engine::PolygonShape* poly = _polygonCollider2D.get();
    // The object may come from the pool in the other colour, so picture and outline change
    // together. An unknown type leaves both as they were.
    if (_type == kPurple) {
        if (img) img->sprite = _purpleCrystalSpr;
        if (poly) poly->SetPoints(purpleCrystalPath());
    } else if (_type == kGreen) {
        if (img) img->sprite = _greenCrystalSpr;
        if (poly) poly->SetPoints(greenCrystalPath());
    }
    entity().SetName(_tag + parentInd);
    templateCntObj = &curGameObjCnt;
    if (entity().parent() != &parentObj) transform().SetParent(&parentObj.transform(), false);

    const std::string parent = LevelFileReader::Text(obstacleData, "parent");
    const auto pos = LevelFileReader::ReadPoint(obstacleData, "offset_pos");
    const float s = ObstacleEffects::Num(obstacleData, "scale");
    const float angle = ObstacleEffects::Num(obstacleData, "angle");
    // A pooled crystal may still be mirrored from an earlier border; just the border case below
    // sets the flip again.
    if (img) img->flipX = false;
    if (parent == FieldTags::kAsteroid) {
        // The asteroid's own turn is taken off, so the crystal ends at the entry's angle whatever
        // the asteroid's rotation: angle 30 on an asteroid turned by 50 gives a local -20.
        transform().localRotationZ = angle - parentObj.transform().localRotationZ;
        transform().localPosition = {pos.x, pos.y - kAsteroidSink * s, 0};
        transform().scale = {s, s, s};
    } else if (parent == FieldTags::kLeftBorder || parent == FieldTags::kRightBorder) {
        transform().scale = {s, s, s};
        transform().localRotationZ = angle;
        // In a belt row with a height_field of 9 the shift is 4, so an offset of 20 puts the
        // crystal at 24.
        transform().localPosition = {pos.x, pos.y + ObstacleEffects::RowShift(personObject), 0};
        if (img) img->flipX = angle == kMirroredBorderAngle;
    } else if (Utils::IsPlanetTag(parent)) {
        transform().localRotationZ = angle;
        transform().localPosition = {pos.x, pos.y, 0};
        transform().scale = {s, s, s};
    }
}

engine::Entity* ObstacleCrystalLogic::CreateObstCrystalCompleteAnimation(engine::Entity* /*curObj*/,
                                                                         engine::Entity* playerObj) {
    GameScreen* screen = GameScreen::Get();
    engine::Entity* holder = screen ? screen->MoveFieldCntObj.get() : nullptr;
    if (!holder) holder = engine::Entity::Find(LevelTags::kMoveContainerName);
    // Leaves before the player is touched, so without a holder it is neither moved nor hidden.
    if (!playerObj || !holder) return nullptr;
    engine::Entity* cnt = templateCntObj.get();
    const std::string name = (cnt ? cnt->name() : std::string()) + "ObstacleCrystalAnim";
    // Read before the call below, which moves the player under another parent while keeping its
    // world placement and so can change its local scale. That call also sets the animation's scale
    // to 1, hence the assignment afterwards.
    const engine::Vec3 scale = playerObj->transform().scale;
    engine::Entity* anim = ObstacleEffects::CreatePlayerFailAnim(playerFailAnimPref, *holder, *playerObj, name, true);
    if (anim) anim->transform().scale = scale;
    // Comes last because the animation copies the player's position and picture.
    ObstacleEffects::HideOrDestroyPlayer(*playerObj);
    return anim;
}

std::string ObstacleCrystalLogic::GetObstacleKillAnimPref() const {
    if (_type == kPurple) return _purpleCrystalKillPref;
    if (_type == kGreen) return _greenCrystalKillPref;
    return {};
}

// ---- as an obstacle ----------------------------------------------------------------------------

const std::string& ObstacleCrystalLogic::ResultName() const { return ResultNames::kObstacleCrystal; }

engine::Entity* ObstacleCrystalLogic::FailEffect(engine::Entity* curObj, engine::Entity* player) {
    return CreateObstCrystalCompleteAnimation(curObj, player);
}

void ObstacleCrystalLogic::ReleaseParts(CreateGameField& /*field*/) {
    // The link is found through the current parent, so this has to run while the crystal still
    // hangs on its carrier.
    engine::Entity* carrier = entity().parent();
    if (auto* logic = carrier ? carrier->GetComponent<ObjectGameLogic>() : nullptr)
        logic->UnlinkAdditionalObj(entity());
}
