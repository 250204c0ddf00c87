/*
 * Assembles the field's objects in code: each builder creates an entity with its tag, picture,
 * trigger shape and logic components, and Register ties the builders to template names. Code such
 * as the row builder then asks engine::Templates for an object by name. The builders set neutral
 * starting values, and the Init calls of the row builder adapt an object to its row afterwards.
 * The container tags written here must equal the pool tags in FieldBuild, because releasing a row
 * compares them.
 */
#include "level/field/FieldTemplates.hpp"

#include "core/ui/FieldTags.hpp"
#include "engine/Entity.hpp"
#include "engine/Templates.hpp"
#include "engine/physics/CircleShape.hpp"
#include "engine/physics/PolygonShape.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/ParticleBurst.hpp"
#include "level/field/BorderCntLogic.hpp"
#include "level/field/BorderObjectLogic.hpp"
#include "level/field/BorderStyles.hpp"
#include "level/aliens/AlchemistSkillLogic.hpp"
#include "level/field/AsteroidCntLogic.hpp"
#include "level/field/ContainerGetPosition.hpp"
#include "level/field/AsteroidObjectLogic.hpp"
#include "level/play/CoinObjLogic.hpp"
#include "level/play/CoinsCntLogic.hpp"
#include "level/field/FieldTuning.hpp"
#include "level/play/KeyObjectLogic.hpp"
#include "level/aliens/MagnittoSkillLogic.hpp"
#include "level/format/LevelTags.hpp"
#include "level/planets/ObjectGameLogic.hpp"
#include "level/field/PlanetCntLogic.hpp"

using engine::Entity;

namespace FieldTemplates {

// The level files already use the picture library's names, so the value passes through unchanged.
std::string PlanetSpriteName(const std::string& levelSprite) { return levelSprite; }

// Variants count from 0 but picture names from 1: "border_grass" with variant 0 gives
// "border_grass_1".
std::string BorderSpriteName(const std::string& style, int variant) {
    return style + "_" + std::to_string(variant + 1);
}

namespace {

// Sizes are in the entity's own units, before its scale.
engine::Image& Picture(Entity& o, const std::string& sprite, engine::Vec2 size) {
    auto& img = o.AddComponent<engine::Image>();
    img.sprite = sprite;
    o.transform().sizeOffset = size;
    return img;
}

engine::CircleShape& Trigger(Entity& o, float radius) {
    auto& c = o.AddComponent<engine::CircleShape>();
    c.radius = radius;
    c.isTrigger = true;
    return c;
}

// The planet is a child of the container, and the marker a child of the planet, so each moves with
// its parent. The logic's planet list receives the planet here, and the planet keeps a link back
// to its container.
Entity& BuildPlanetCnt(Entity* parent) {
    auto& cnt = Entity::Create("PlanetCnt", parent);
    cnt.SetTag("PlanetCnt");
    auto& logic = cnt.AddComponent<PlanetCntLogic>();
    auto& planet = Entity::Create("Planet", &cnt);
    planet.SetTag(FieldTags::kPlanet);
    Picture(planet, "planet_01", {FieldTuning::kPlanetSize, FieldTuning::kPlanetSize});
    // A radius of 95 under a 200 wide picture leaves the trigger 5 inside the picture's edge.
    Trigger(planet, FieldTuning::kPlanetColliderRadius);
    auto& ogl = planet.AddComponent<ObjectGameLogic>();
    // The landing marker sits at the planet's centre, off until an aim test asks for it.
    auto& marker = Entity::Create(LevelTags::kTargetObj, &planet);
    marker.SetTag(LevelTags::kTargetObj);
    Trigger(marker, FieldTuning::kTargetObjSmallRadius);
    marker.SetActive(false);
    // Keeps the marker reachable while it is switched off.
    ogl.TargetObj = &marker;
    planet.AddComponent<ContainerGetPosition>().parentObj = &cnt;
    logic._planetObjList.emplace_back(&planet);
    return cnt;
}

// Starts without asteroids; those come one by one from their own template.
Entity& BuildAsteroidCnt(Entity* parent) {
    auto& cnt = Entity::Create("AsteroidCnt", parent);
    cnt.SetTag("AsteroidCnt");
    cnt.AddComponent<AsteroidCntLogic>();
    return cnt;
}

Entity& BuildAsteroidObj(Entity* parent) {
    auto& a = Entity::Create("Asteroid", parent);
    a.SetTag(FieldTags::kAsteroid);
    // Must be added first: the picture and the polygon below are both taken from this component,
    // which keeps outline and image in step.
    auto& logic = a.AddComponent<AsteroidObjectLogic>();
    Picture(a, logic.StoneAsteroidSpr, {FieldTuning::kPlanetSize, FieldTuning::kPlanetSize});
    auto& poly = a.AddComponent<engine::PolygonShape>();
    poly.isTrigger = true;
    poly.SetPoints(logic.stoneAsteroidPath);
    auto& ogl = a.AddComponent<ObjectGameLogic>();
    // The same landing marker as a planet's, so the aim tests find asteroids too.
    auto& marker = Entity::Create(LevelTags::kTargetObj, &a);
    marker.SetTag(LevelTags::kTargetObj);
    Trigger(marker, FieldTuning::kTargetObjSmallRadius);
    marker.SetActive(false);
    ogl.TargetObj = &marker;
    return a;
}

// The column starts without tiles, which CreateBorderCnt adds to match the row's pattern. Only the
// picture names for the five styles are prepared here.
Entity& BuildBorderCnt(Entity* parent) {
    auto& col = Entity::Create("BorderCnt", parent);
    col.SetTag("BorderCnt");
    auto& logic = col.AddComponent<BorderCntLogic>();
    auto fill = [](BorderCntLogic::SpriteSet& set, const std::string& style) {
        // Fills the four variants of a style, for example "border_ice_1" to "border_ice_4".
        for (int v = 0; v < 4; ++v) set[static_cast<std::size_t>(v)] = BorderSpriteName(style, v);
    };
    fill(logic.GrassBorderSpr, BorderStyles::kGrass);
    fill(logic.IceBorderSpr, BorderStyles::kIce);
    fill(logic.SandBorderSpr, BorderStyles::kSand);
    fill(logic.VolcanoBorderSpr, BorderStyles::kVolcano);
    fill(logic.StoneBorderSpr, BorderStyles::kStone);
    return col;
}

// Has no collider of its own: ChainCollider adds a box just to the tiles that begin or end a run.
// The grass picture is a starting value.
Entity& BuildBorderObj(Entity* parent) {
    auto& tile = Entity::Create("BorderObj", parent);
    tile.SetTag("BorderObj");
    // Bottom pivot: a tile at 96 × i covers 96 × i … 96 × (i + 1), where its chain collider lies.
    tile.transform().pivot = {0.5f, 0.f};
    Picture(tile, BorderSpriteName(BorderStyles::kGrass, 0), {FieldTuning::kBorderTileWidth, 96.f});
    auto& logic = tile.AddComponent<BorderObjectLogic>();
    // Holds the name of the rays template; no effect is created with the tile.
    logic.particleRaysPref = kParticleRays;
    return tile;
}

// Holds no coins yet. CreateCoinsGroup lays them out as children and hands the lists to
// CoinsCntLogic.
Entity& BuildCoinsCnt(Entity* parent) {
    auto& g = Entity::Create("CoinsCnt", parent);
    g.SetTag("CoinsCnt");
    g.AddComponent<CoinsCntLogic>();
    g.AddComponent<AlchemistSkillLogic>();
    return g;
}

Entity& BuildCoinObj(Entity* parent) {
    auto& c = Entity::Create("CoinObj", parent);
    // This tag comes from FieldTags rather than the pool's names, so code giving a coin back names
    // kCoinObj itself.
    c.SetTag(FieldTags::kCoin);
    Picture(c, "coin", {FieldTuning::kCoinSize, FieldTuning::kCoinSize});
    // Radius 28 against half a picture of 32: the trigger ends 4 inside the edge.
    Trigger(c, FieldTuning::kCoinColliderRadius);
    c.AddComponent<CoinObjLogic>();
    MagnittoSkillLogic::AddTo(c);
    return c;
}

// A bare holder without a picture or trigger; CreateKeyObject gives it the field position and puts
// the key inside.
Entity& BuildKeyContainer(Entity* parent) { return Entity::Create("KeyCnt", parent); }

Entity& BuildKey(Entity* parent) {
    auto& k = Entity::Create("KeyObj", parent);
    k.SetTag(FieldTags::kKey);
    Picture(k, "key", {70.f, 100.f});
    // The trigger is 80 across, slightly wider than the 70 wide picture but shorter than its
    // height of 100.
    Trigger(k, FieldTuning::kKeyColliderRadius);
    k.AddComponent<KeyObjectLogic>();
    // Keys get the same skill component as coins.
    MagnittoSkillLogic::AddTo(k);
    return k;
}

// Plays each time the object is activated. At 260 units per second for 0.8 s a particle gets about
// 208 units far if nothing slows it.
Entity& BuildAppearance(Entity* parent) {
    auto& fx = Entity::Create("PlayerAppearance", parent);
    engine::ParticleBurst::AddTo(fx, {.count = 24,
                                      .speed = 260.f,
                                      .lifetime = 0.8f,
                                      .color = engine::Color::FromHex(0xbfe8ff),
                                      .playOnActivate = true});
    return fx;
}

// Loops, so it runs until its user stops or removes it; at 120 units per second for 0.7 s its
// particles stay within about 84 units.
Entity& BuildRays(Entity* parent) {
    auto& fx = Entity::Create("ParticleRays", parent);
    engine::ParticleBurst::AddTo(fx, {.count = 6,
                                      .speed = 120.f,
                                      .lifetime = 0.7f,
                                      .size = 10.f,
                                      .color = engine::Color::FromHex(0xffb020),
                                      .loop = true});
    return fx;
}

} // namespace

// Stores builder functions under their names and creates no entity itself; it has to run before
// the first spawn. The constants here are template names such as "PlanetCntPref", not the pool
// tags of the same identifier in FieldBuild ("PlanetCnt").
void Register() {
    using engine::Templates;
    Templates::Register(kPlanetCnt, BuildPlanetCnt);
    Templates::Register(kBorderCnt, BuildBorderCnt);
    Templates::Register(kAsteroidCnt, BuildAsteroidCnt);
    Templates::Register(kAsteroidObj, BuildAsteroidObj);
    Templates::Register(kBorderObj, BuildBorderObj);
    Templates::Register(kCoinsCnt, BuildCoinsCnt);
    Templates::Register(kCoinObj, BuildCoinObj);
    Templates::Register(kKeyContainer, BuildKeyContainer);
    Templates::Register(kKey, BuildKey);
    Templates::Register(kPlayerAppearance, BuildAppearance);
    Templates::Register(kParticleRays, BuildRays);
}

} // namespace FieldTemplates
