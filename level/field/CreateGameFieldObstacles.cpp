/*
 * Turns one obstacle item of a level row into an object on the field. CreateObstacle looks up the
 * item's tag in a table of builder functions; a builder takes the object from the field, lets the
 * logic component of its kind set it up, and returns it or null. Obstacles that must go with a
 * planet or asteroid are also linked to that host. ReleaseObstacle is the way back: first the
 * obstacle's parts, then the obstacle itself, under the pool tag it carries.
 */
#include "level/field/CreateGameField.hpp"

#include "core/data/Utils.hpp"
#include "core/ui/FieldTags.hpp"
#include "engine/Entity.hpp"
#include "engine/Log.hpp"
#include "level/aliens/SlowMobiusSkillLogic.hpp"
#include "level/field/FieldBuildShared.hpp"
#include "level/format/LevelFileReader.hpp"
#include "level/obstacles/Obstacle.hpp"
#include "level/obstacles/ObstacleCrystalLogic.hpp"
#include "level/obstacles/ObstacleLightningCntLogic.hpp"
#include "level/obstacles/ObstacleLightningObjLogic.hpp"
#include "level/obstacles/ObstacleMrGreenLogic.hpp"
#include "level/obstacles/ObstacleNetLogic.hpp"
#include "level/obstacles/ObstacleTulipLogic.hpp"
#include "level/planets/ObjectGameLogic.hpp"

#include <map>

using engine::Entity;
using engine::Json;

namespace {

// Planets whose obstacles go with them when they are reset.
bool LinksObstacles(const std::string& tag) {
    if (tag == FieldTags::kPlanet) return true;
    // Of the special planets, the builder table marks bomb, ice and trex as carrying obstacles,
    // but not bubble and geyser.
    const auto* special = FieldBuild::HazardPlanetNeedsOf(tag);
    return special && special->carriesObstacles;
}

// Without a host, or on a host without ObjectGameLogic, the obstacle simply stays unlinked.
void Link(Entity* host, Entity& obstacle) {
    if (auto* logic = host ? host->GetComponent<ObjectGameLogic>() : nullptr)
        logic->linkedAdditionalObj.emplace_back(&obstacle);
}

// Builds the group first and then one object per entry in "points", each a child of the group.
Entity* BuildLightning(CreateGameField& field, const Json& row, const Json& item, Entity& container,
                       const std::string& indexText) {
    Entity* group = field.TakeObject(FieldTags::kObstacleLightning, field.LightObstCntPref, container);
    auto* logic = group ? group->GetComponent<ObstacleLightningCntLogic>() : nullptr;
    if (!logic) return group;
    logic->InitLightningObsCnt(row, item, container, indexText);
    int k = 0;
    for (const auto& p : FieldBuild::Arr(item, "points")) {
        // Counted before the take, so numbers start at 1 and follow the level file: if the second
        // of three points cannot be made, the others are still 1 and 3.
        ++k;
        Entity* point = field.TakeObject(FieldBuild::kLightningObj, field.LightObstObjPref, *group);
        auto* pl = point ? point->GetComponent<ObstacleLightningObjLogic>() : nullptr;
        if (!pl) continue;
        pl->InitLightningObsObj(*group, k);
        logic->AddPoint(*point, {FieldBuild::Num(p, "x"), FieldBuild::Num(p, "y")}, pl->LightObj);
    }
    // Has to wait until the loop has added the points.
    logic->ReinitInitialAllLightningObstacle();
    return group;
}

// Finds what the crystal stands on before taking an object, so a crystal without a carrier costs
// nothing from the pool. The carrier becomes its parent: the row's container for either border,
// the indexed asteroid, or the host planet.
Entity* BuildCrystal(CreateGameField& field, const Json& row, const Json& item, Entity& container, Entity* host,
                     const std::string& indexText) {
    // An item that names no parent stands on the left border.
    const std::string stand = LevelFileReader::Text(item, "parent", FieldTags::kLeftBorder);
    Entity* carrier = nullptr;
    if (stand == FieldTags::kLeftBorder || stand == FieldTags::kRightBorder) {
        carrier = &container;
    } else if (stand == FieldTags::kAsteroid) {
        // Null for an index outside the row's asteroids, or for a container that is no asteroid
        // field; the warning below then reports it.
        carrier = CreateGameField::AsteroidOfField(container, LevelFileReader::Int(item, "asteroid_index"));
    } else if (Utils::IsPlanetTag(stand)) {
        carrier = host;
    }
    if (!carrier) {
        engine::Log::Warning("field: a crystal on \"" + stand + "\" of row " + indexText + " has nothing to stand on");
        return nullptr;
    }
    Entity* crystal = field.TakeObject(FieldTags::kObstacleCrystal, field.CrystalObsPref, *carrier);
    if (!crystal) return nullptr;
    if (auto* logic = crystal->GetComponent<ObstacleCrystalLogic>())
        logic->InitCrystalObsObj(row, item, container, *carrier, indexText);
    // Border crystals are not linked. Those on an asteroid are, and those on a planet only if its
    // kind carries obstacles: a crystal on a bomb planet is linked, one on a geyser planet is not.
    if (stand == FieldTags::kAsteroid || (Utils::IsPlanetTag(stand) && LinksObstacles(carrier->tag())))
        Link(carrier, *crystal);
    return crystal;
}

Entity* BuildMrGreen(CreateGameField& field, const Json& row, const Json& item, Entity& container, Entity* /*host*/,
                     const std::string& indexText, bool& isPaused) {
    Entity* o = field.TakeObject(FieldTags::kObstacleMrGreen, field.MrGreenObstPref, container);
    if (auto* logic = o ? o->GetComponent<ObstacleMrGreenLogic>() : nullptr)
        logic->InitMrGreenObsObj(row, item, container, indexText);
    if (o) SlowMobiusSkillLogic::ReInitRewindingObj(o);
    // Tells the caller that an object was made, whether or not it carries the logic component.
    isPaused = o != nullptr;
    return o;
}

Entity* BuildTulip(CreateGameField& field, const Json& row, const Json& item, Entity& container, Entity* host,
                   const std::string& indexText, bool& isPaused) {
    // A tulip needs its planet, which its init takes by reference. This early return leaves
    // isPaused as the caller set it.
    if (!host) return nullptr;
    Entity* o = field.TakeObject(FieldTags::kObstacleTulip, field.TulipObsPref, container);
    if (auto* logic = o ? o->GetComponent<ObstacleTulipLogic>() : nullptr)
        logic->InitTulipObsObj(row, item, container, *host, indexText);
    // Decided by the row's tag, where BuildCrystal asks the carrier's own tag.
    if (o && LinksObstacles(FieldBuild::Txt(row, "tag"))) Link(host, *o);
    if (o) SlowMobiusSkillLogic::ReInitRewindingObj(o);
    isPaused = o != nullptr;
    return o;
}

Entity* BuildNet(CreateGameField& field, const Json& row, const Json& item, Entity& container, Entity* /*host*/,
                 const std::string& indexText, bool& /*isPaused*/) {
    Entity* o = field.TakeObject(FieldTags::kObstacleNet, field.NetObstPref, container);
    if (auto* logic = o ? o->GetComponent<ObstacleNetLogic>() : nullptr)
        logic->InitNetObsObj(row, item, container, indexText, field.CurrentPosY);
    return o;
}

// Drops the pause flag so that BuildCrystal fits the table's signature; isPaused keeps the
// caller's value.
Entity* BuildCrystalEntry(CreateGameField& field, const Json& row, const Json& item, Entity& container, Entity* host,
                          const std::string& indexText, bool& /*isPaused*/) {
    return BuildCrystal(field, row, item, container, host, indexText);
}

Entity* BuildLightningEntry(CreateGameField& field, const Json& row, const Json& item, Entity& container,
                            Entity* /*host*/, const std::string& indexText, bool& /*isPaused*/) {
    return BuildLightning(field, row, item, container, indexText);
}

using ObstacleBuilder = Entity* (*)(CreateGameField&, const Json& row, const Json& item, Entity& container,
                                    Entity* host, const std::string& indexText, bool& isPaused);

// The one place an obstacle's tag in the level file meets its kind.
const std::map<std::string, ObstacleBuilder>& ObstacleBuilders() {
    // Built on the first call and shared afterwards. A new kind also needs an entry in PoolTable
    // and a branch in TemplateForPoolTag, or filling the pool in advance would ask for an empty
    // template name.
    static const std::map<std::string, ObstacleBuilder> table = {
        {FieldTags::kObstacleMrGreen, BuildMrGreen},
        {FieldTags::kObstacleTulip, BuildTulip},
        {FieldTags::kObstacleNet, BuildNet},
        {FieldTags::kObstacleCrystal, BuildCrystalEntry},
        {FieldTags::kObstacleLightning, BuildLightningEntry},
    };
    return table;
}

} // namespace

Entity* CreateGameField::CreateObstacle(const Json& row, const Json& item, Entity& container, Entity* host,
                                        const std::string& indexText, bool& isPaused) {
    const auto& table = ObstacleBuilders();
    auto it = table.find(FieldBuild::Txt(item, "tag"));
    // An unknown tag gives null without a log entry. Only the Mr Green and tulip builders write
    // isPaused, so the caller must set it beforehand.
    return it == table.end() ? nullptr : it->second(*this, row, item, container, host, indexText, isPaused);
}

void CreateGameField::ReleaseObstacle(Entity& obstacle) {
    // The object's tag doubles as its pool key, so it must still be the one it was taken under. It
    // is copied because returning the object sets its tag again.
    const std::string tag = obstacle.tag();
    if (auto* kind = obstacle.GetComponent<Obstacle>()) kind->ReleaseParts(*this);
    GiveBackObject(tag, &obstacle);
}
