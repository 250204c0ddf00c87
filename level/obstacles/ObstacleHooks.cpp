/*
 * Connects the obstacles to the level by filling the shared hook tables with functions that build,
 * pause, kill and release them. Building takes an object from the pool or a template, lets its own
 * component read the level entry, and links it to the planet or asteroid that must take it along.
 * Releasing undoes this in reverse: parts and links go first, then the object itself. Pool use
 * depends on one switch of the field, which taking and giving back both read. Installation has to
 * come before the level calls these hooks.
 */
#include "level/obstacles/ObstacleHooks.hpp"

#include "core/audio/AudioManager.hpp"
#include "core/data/Utils.hpp"
#include "core/startup/CoreHooks.hpp"
#include "core/ui/FieldTags.hpp"
#include "engine/Entity.hpp"
#include "engine/Log.hpp"
#include "engine/Templates.hpp"
#include "level/field/CreateGameField.hpp"
#include "level/field/FieldBuildShared.hpp"
#include "level/format/LevelFileReader.hpp"
#include "level/screen/LevelHooks.hpp"
#include "level/format/LevelTags.hpp"
#include "level/planets/ObjectGameLogic.hpp"
#include "level/obstacles/ObstacleEffects.hpp"
#include "level/obstacles/ObstacleCrystalLogic.hpp"
#include "level/obstacles/ObstacleKillerSkillLogic.hpp"
#include "level/obstacles/ObstacleLightningCntLogic.hpp"
#include "level/obstacles/ObstacleLightningObjLogic.hpp"
#include "level/obstacles/ObstacleMrGreenLogic.hpp"
#include "level/obstacles/ObstacleNetLogic.hpp"
#include "level/obstacles/ObstacleTulipLogic.hpp"
#include "level/aliens/SlowMobiusSkillLogic.hpp"

#include <algorithm>

using engine::Entity;
using engine::Json;

namespace ObstacleHooks {

namespace {

// "Pause" eases the up-and-down obstacle out at this rate.
constexpr float kPauseEaseRate = 3.f;

// The pool tag used here must be the one later passed to GiveBack, or the object would be filed
// under another kind.
Entity* Take(CreateGameField& field, const std::string& poolTag, const std::string& templateName, Entity& parent) {
    if (field.isGOReuseActivate) return field.GetCachedObjByTag(poolTag, templateName, &parent);
    return engine::Templates::Spawn(templateName, &parent);
}

// Null is accepted, so a chain whose points have already gone can still be released. Without reuse
// the object is destroyed instead of being kept.
void GiveBack(CreateGameField& field, const std::string& poolTag, Entity* obj) {
    if (!obj) return;
    if (field.isGOReuseActivate) field.CheckCachedObjAsUnusedByTag(poolTag, obj);
    else Entity::Destroy(obj);
}

// Planets whose obstacles go with them when they are reset.
bool LinksObstacles(const std::string& tag) {
    return tag == FieldTags::kBombPlanet || tag == FieldTags::kTrexPlanet || tag == FieldTags::kIcePlanet ||
           tag == FieldTags::kPlanet;
}

// Does nothing for a null host or one without ObjectGameLogic. It does not look for duplicates, so
// an obstacle has to be unlinked before it is linked again.
void Link(Entity* host, Entity& obstacle) {
    if (auto* logic = host ? host->GetComponent<ObjectGameLogic>() : nullptr)
        logic->linkedAdditionalObj.emplace_back(&obstacle);
}

// A reused obstacle must not stay linked to the planet of the row it stood on before.
void Unlink(Entity* host, Entity& obstacle) {
    // Also drops references whose object has gone, so the list does not gather dead entries.
    if (auto* logic = host ? host->GetComponent<ObjectGameLogic>() : nullptr)
        std::erase_if(logic->linkedAdditionalObj,
                      [&](const engine::Ref<Entity>& r) { return !r || r.get() == &obstacle; });
}

Entity* BuildLightning(CreateGameField& field, const Json& row, const Json& item, Entity& container,
                       const std::string& indexText) {
    Entity* group = Take(field, FieldTags::kObstacleLightning, field.LightObstCntPref, container);
    auto* logic = group ? group->GetComponent<ObstacleLightningCntLogic>() : nullptr;
    // A group without its component is returned with no points; null comes back just when nothing
    // could be taken.
    if (!logic) return group;
    logic->InitLightningObsCnt(row, item, container, indexText);
    int k = 0;
    for (const auto& p : FieldBuild::Arr(item, "points")) {
        // Counts the file's entries from 1, including those that yield no point: if the second of
        // three fails, the others still get 1 and 3.
        ++k;
        Entity* point = Take(field, FieldBuild::kLightningObj, field.LightObstObjPref, *group);
        auto* pl = point ? point->GetComponent<ObstacleLightningObjLogic>() : nullptr;
        if (!pl) continue;
        pl->InitLightningObsObj(*group, k);
        // These three lists run in parallel, so index i means the same point in each. A point
        // without its component is skipped before any of them grows.
        logic->LightDotObj.emplace_back(point);
        logic->offsetDot.push_back({FieldBuild::Num(p, "x"), FieldBuild::Num(p, "y")});
        logic->PointLightObj.push_back(pl->LightObj);
    }
    // Runs after the loop, when the lists hold all the points of the chain.
    logic->ReinitInitialAllLightningObstacle();
    return group;
}

// Finds what the crystal stands on before taking one: the row's container for a border, an
// asteroid by its index, or the row's host planet.
Entity* BuildCrystal(CreateGameField& field, const Json& row, const Json& item, Entity& container, Entity* host,
                     const std::string& indexText) {
    const std::string stand = LevelFileReader::Text(item, "parent", FieldTags::kLeftBorder);
    Entity* carrier = nullptr;
    if (stand == FieldTags::kLeftBorder || stand == FieldTags::kRightBorder) {
        carrier = &container;
    } else if (stand == FieldTags::kAsteroid) {
        // The hook may be unset; the carrier then stays null and ends in the warning below.
        if (LevelHooks::Get().asteroidOfField)
            carrier = LevelHooks::Get().asteroidOfField(container, LevelFileReader::Int(item, "asteroid_index"));
    } else if (Utils::IsPlanetTag(stand)) {
        carrier = host;
    }
    // Tested before anything is taken from the pool, so there is nothing to give back on this
    // path.
    if (!carrier) {
        engine::Log::Warning("field: a crystal on \"" + stand + "\" of row " + indexText + " has nothing to stand on");
        return nullptr;
    }
    Entity* crystal = Take(field, FieldTags::kObstacleCrystal, field.CrystalObsPref, *carrier);
    if (!crystal) return nullptr;
    if (auto* logic = crystal->GetComponent<ObstacleCrystalLogic>())
        logic->InitCrystalObsObj(row, item, container, *carrier, indexText);
    // On an asteroid the crystal is linked whatever the asteroid's tag, on a planet just for the
    // kinds LinksObstacles names. A border crystal gets no link, as its carrier is the row's
    // container.
    if (stand == FieldTags::kAsteroid || (Utils::IsPlanetTag(stand) && LinksObstacles(carrier->tag())))
        Link(carrier, *crystal);
    return crystal;
}

// Picks the builder by the entry's tag and returns null for an unknown one. isPaused is written
// just for the Mr Green and tulip kinds, true when an object was obtained; for the rest the
// caller's value stays.
Entity* Build(CreateGameField& field, const Json& row, const Json& item, Entity& container, Entity* host,
              const std::string& indexText, bool& isPaused) {
    const std::string tag = FieldBuild::Txt(item, "tag");
    if (tag == FieldTags::kObstacleMrGreen) {
        Entity* o = Take(field, tag, field.MrGreenObstPref, container);
        if (auto* logic = o ? o->GetComponent<ObstacleMrGreenLogic>() : nullptr)
            logic->InitMrGreenObsObj(row, item, container, indexText);
        // Follows the initialisation, so the rewind sees the obstacle with this row's setup and
        // not that of its previous use.
        if (o) SlowMobiusSkillLogic::ReInitRewindingObj(o);
        isPaused = o != nullptr;
        return o;
    }
    if (tag == FieldTags::kObstacleTulip) {
        // The tulip's setup takes the planet by reference, so without a host it stops before an
        // object is taken.
        if (!host) return nullptr;
        Entity* o = Take(field, tag, field.TulipObsPref, container);
        if (auto* logic = o ? o->GetComponent<ObstacleTulipLogic>() : nullptr)
            logic->InitTulipObsObj(row, item, container, *host, indexText);
        // The row's tag decides here, whereas a crystal goes by the tag of its carrier.
        if (o && LinksObstacles(FieldBuild::Txt(row, "tag"))) Link(host, *o);
        if (o) SlowMobiusSkillLogic::ReInitRewindingObj(o);
        isPaused = o != nullptr;
        return o;
    }
    if (tag == FieldTags::kObstacleNet) {
        Entity* o = Take(field, tag, field.NetObstPref, container);
        if (auto* logic = o ? o->GetComponent<ObstacleNetLogic>() : nullptr)
            logic->InitNetObsObj(row, item, container, indexText, field.CurrentPosY);
        return o;
    }
    if (tag == FieldTags::kObstacleCrystal) return BuildCrystal(field, row, item, container, host, indexText);
    if (tag == FieldTags::kObstacleLightning) return BuildLightning(field, row, item, container, indexText);
    return nullptr;
}

// Takes an obstacle apart in a fixed order: chain points, then links to planets, then the object.
// The links are found through the tulip's planetObj and the crystal's parent, so they must be cut
// before the object is pooled or destroyed.
void Release(CreateGameField& field, Entity& obstacle) {
    const std::string tag = obstacle.tag();
    if (auto* chain = obstacle.GetComponent<ObstacleLightningCntLogic>()) {
        // The points have a pool of their own and go back one by one. The lists are then emptied
        // because BuildLightning appends: a chain of five reused for three points would otherwise
        // hold eight.
        for (auto& p : chain->LightDotObj) GiveBack(field, FieldBuild::kLightningObj, p.get());
        chain->LightDotObj.clear();
        chain->PointLightObj.clear();
        chain->offsetDot.clear();
    }
    if (auto* tulip = obstacle.GetComponent<ObstacleTulipLogic>()) Unlink(tulip->planetObj.get(), obstacle);
    if (obstacle.GetComponent<ObstacleCrystalLogic>()) Unlink(obstacle.parent(), obstacle);
    GiveBack(field, tag, &obstacle);
}

// Mr Green eases out on a pause and has a separate stop, while a tulip treats both alike. Other
// states, and obstacles with neither component, are left unchanged.
void SetState(Entity& obstacle, const std::string& state) {
    if (auto* mr = obstacle.GetComponent<ObstacleMrGreenLogic>()) {
        if (state == FieldStates::kStop) mr->StopMoveObject();
        else if (state == FieldStates::kPause) mr->PausedMoveObject(kPauseEaseRate);
        else if (state == FieldStates::kStart) mr->StartedMoveObject();
    }
    if (auto* tulip = obstacle.GetComponent<ObstacleTulipLogic>()) {
        if (state == FieldStates::kStop || state == FieldStates::kPause) tulip->StoppedRotateObject();
        else if (state == FieldStates::kStart) tulip->StartedRotateObject();
    }
}

// Looks upward from the obstacle first, because a contact can be a collider inside the object that
// carries the kill component. The container's side comes next, and the obstacle's own children
// last.
ObstacleKillerSkillLogic* KillerOf(Entity& obstacle, Entity* cnt) {
    if (auto* k = obstacle.GetComponentAbove<ObstacleKillerSkillLogic>()) return k;
    if (cnt)
        if (auto* k = cnt->GetComponentAbove<ObstacleKillerSkillLogic>()) return k;
    return obstacle.GetComponentBelow<ObstacleKillerSkillLogic>(true);
}

// With a kill component the effect takes over and the obstacle is not destroyed here; without one
// it goes at once. The player may be null, as the hooks for linked obstacles and respawns pass
// none.
void Kill(Entity& obstacle, Entity* player, Entity* cnt) {
    if (auto* killer = KillerOf(obstacle, cnt)) killer->StartKillObstacleEffect(obstacle, player, cnt);
    else Entity::Destroy(&obstacle);
}

// The fail effect of the obstacle that ended the try, built by its own component.
template <class Logic, Entity* (Logic::*Effect)(Entity*, Entity*)>
Entity* FailEffect(Entity* cur, Entity* player) {
    // The effect method is a template argument, so each logic type gets a plain function that fits
    // the failEffects table. A null object or one without that component gives null, meaning no
    // effect.
    auto* logic = cur ? cur->GetComponent<Logic>() : nullptr;
    return logic ? (logic->*Effect)(cur, player) : nullptr;
}

} // namespace

void StartLevel() { AudioManager::lightningObssoundCount = 0; }

// Overwrites the entries in the shared tables, so a second call just sets the same functions
// again. The lambdas capture nothing and work on their arguments alone.
void Install() {
    auto& h = LevelHooks::Get();
    h.resolveObstacle = [](const std::string& tag, Entity& contact) -> Entity* {
        // The net's collider sits inside its scaled part; the catch object above it is what
        // the result names.
        if (tag != FieldTags::kObstacleNet) return nullptr;
        auto* killer = contact.GetComponentAbove<ObstacleKillerSkillLogic>();
        return killer ? &killer->entity() : nullptr;
    };
    // Asks the object itself, without the wider search Kill makes: a kill component on a parent or
    // child does not count here.
    h.isKillable = [](Entity& obstacle) { return obstacle.GetComponent<ObstacleKillerSkillLogic>() != nullptr; };
    h.killObstacle = [](Entity& obstacle, Entity* player, Entity* cnt) { Kill(obstacle, player, cnt); };
    // A linked obstacle has no separate container at hand, so it stands in as its own.
    h.killLinkedObstacleHook = [](Entity& obstacle) { Kill(obstacle, nullptr, &obstacle); };
    // The obstacle that ended the try, when a respawn is granted or a rewind finishes.
    CoreHooks::Get().killObstacleHook = [](Entity& obstacle, Entity& container) {
        Kill(obstacle, nullptr, &container);
    };
    h.stopTulip = [](Entity& tulipCnt) {
        if (auto* logic = tulipCnt.GetComponent<ObstacleTulipLogic>()) logic->isObstacleTulipMove = false;
    };
    h.buildObstacle = [](CreateGameField& field, const Json& row, const Json& item, Entity& container, Entity* host,
                         const std::string& indexText, float /*y*/,
                         bool& isPaused) { return Build(field, row, item, container, host, indexText, isPaused); };
    h.releaseObstacle = [](CreateGameField& field, Entity& obstacle) { Release(field, obstacle); };
    h.setObstacleState = [](Entity& obstacle, const std::string& state, bool /*isRespawn*/) {
        SetState(obstacle, state);
    };
    // Keyed by the result name a try ends with, so each name must go with the component that its
    // obstacle carries.
    h.failEffects[ResultNames::kObstacleMrGreen] =
        FailEffect<ObstacleMrGreenLogic, &ObstacleMrGreenLogic::CreateObstMrGreenCompleteAnimation>;
    h.failEffects[ResultNames::kObstacleTulip] =
        FailEffect<ObstacleTulipLogic, &ObstacleTulipLogic::CreateObstTulipCompleteAnimation>;
    h.failEffects[ResultNames::kObstacleCrystal] =
        FailEffect<ObstacleCrystalLogic, &ObstacleCrystalLogic::CreateObstCrystalCompleteAnimation>;
    h.failEffects[ResultNames::kObstacleLightning] =
        FailEffect<ObstacleLightningCntLogic, &ObstacleLightningCntLogic::ObstacleLengthStartCompleteEffect>;
    h.netPlayerHolder = [](Entity& net) -> Entity* {
        auto* logic = net.GetComponent<ObstacleNetLogic>();
        Entity* holder = logic ? logic->playerCnt.get() : nullptr;
        if (holder)
            if (Entity* player = Entity::Find(LevelTags::kPlayerName))
                ObstacleEffects::WearPlayerPicture(*holder, *player);
        return holder;
    };
}

} // namespace ObstacleHooks
