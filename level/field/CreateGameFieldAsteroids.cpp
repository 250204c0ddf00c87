/*
 * Builds an asteroid row as a container with its asteroids beneath it, and hands those asteroids
 * back to the pool when they are no longer needed. The container's AsteroidCntLogic owns the list
 * that creation fills, release empties and the index lookup reads, so an index holds only between
 * those two steps.
 */
#include "level/field/CreateGameField.hpp"

#include "core/ui/FieldTags.hpp"
#include "engine/Log.hpp"
#include "engine/Templates.hpp"
#include "level/field/AsteroidCntLogic.hpp"
#include "level/field/FieldBuildShared.hpp"
#include "level/aliens/SlowMobiusSkillLogic.hpp"

using engine::Entity;
using engine::Json;
using namespace FieldBuild;

// ---- asteroid fields ---------------------------------------------------------------------------

std::pair<Entity*, std::vector<Entity*>>
CreateGameField::CreateAsteroidCnt(const Json& row, float y, const std::string& indexText, const std::string& tag) {
    Entity* container = TakeObject(kAsteroidCnt, AsteroidFieldCntPref, entity());
    if (!container) return {nullptr, {}};
    auto* cnt = container->GetComponent<AsteroidCntLogic>();
    if (!cnt) {
        engine::Log::Error("game: the asteroid field template carries no field logic");
        return {container, {}};
    }
    cnt->InitCntParam(tag, indexText, {0, y, 0});
    const Json& asteroids = Arr(row, "asteroids");
    // Only the missing asteroids are taken, as the list may already hold some. A failed take ends
    // the loop, leaving fewer asteroids than the row lists.
    while (cnt->asteroidObjList.size() < asteroids.size()) {
        Entity* a = TakeObject(kAsteroidObj, AsteroidObjPref, *container);
        if (!a) break;
        cnt->asteroidObjList.emplace_back(a);
    }
    cnt->InitAllAsteroidsObject(row, asteroids, *this, indexText);
    std::vector<Entity*> list = cnt->GetAsteroidList();
    // The field states act on every asteroid of the field.
    for (Entity* a : list) cnt->pausedObjList.emplace_back(a);
    return {container, list};
}

void CreateGameField::ReleaseAsteroidObjs(Entity& asteroidCnt) {
    auto* cnt = asteroidCnt.GetComponent<AsteroidCntLogic>();
    if (!cnt) return;
    for (auto& ref : cnt->asteroidObjList) {
        Entity* a = ref.get();
        if (!a) continue;
        SlowMobiusSkillLogic::RemoveRewindingObject(a);
        CheckCachedObjAsUnusedByTag(kAsteroidObj, a);
    }
    // Forget the returned asteroids, since another row may take them from the pool.
    cnt->asteroidObjList.clear();
}

Entity* CreateGameField::AsteroidOfField(Entity& asteroidCnt, int index) {
    auto* cnt = asteroidCnt.GetComponent<AsteroidCntLogic>();
    // Indexes start at 0: with 3 asteroids, 2 is the last valid one and 3 gives null.
    if (!cnt || index < 0 || index >= static_cast<int>(cnt->asteroidObjList.size())) return nullptr;
    return cnt->asteroidObjList[static_cast<std::size_t>(index)].get();
}
