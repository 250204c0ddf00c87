/*
 * Resets an asteroid field's container and then fits its asteroids to the entries of a level row.
 * InitCntParam empties asteroidObjList and InitAllAsteroidsObject creates no asteroids, so the
 * list has to be filled between the two calls. The second call sets up what it finds there, gives
 * up the surplus and leaves the survivors in entry order.
 */
#include "level/field/AsteroidCntLogic.hpp"

#include "level/field/AsteroidObjectLogic.hpp"
#include "level/field/CreateGameField.hpp"
#include "level/field/FieldBuildShared.hpp"
#include "level/format/LevelFileReader.hpp"
#include "level/aliens/SlowMobiusSkillLogic.hpp"

using engine::Entity;
using engine::Json;

void AsteroidCntLogic::OnCreate() {
    PlanetCntLogic::OnCreate();
    _transform = &transform();
}

void AsteroidCntLogic::InitCntParam(const std::string& tag, const std::string& strInd, engine::Vec3 position) {
    // Covers a call that arrives before OnCreate has set the pointer.
    if (!_transform) _transform = &transform();
    borderCntList.clear();
    additionalObjList.clear();
    pausedObjList.clear();
    asteroidObjList.clear();
    _transform->scale = {1, 1, 1};
    _transform->localPosition = position;
    entity().SetName(tag + strInd + "Cnt");
}

void AsteroidCntLogic::InitAllAsteroidsObject(const Json& row, const Json& asteroids, CreateGameField& builder,
                                              const std::string& strInd) {
    const std::size_t count = asteroids.is_array() ? asteroids.size() : 0;
    const Json range = row.is_object() && row.contains("rotate_speed_range") ? row["rotate_speed_range"] : Json();
    const float speed = LevelFileReader::Number(row, "start_rotate_speed");
    std::vector<engine::Ref<Entity>> kept;
    // Survivors go to a second list, so k keeps matching its entry during the walk. A ref that
    // yields null still uses up its index: if the second of three is gone, the third still gets
    // entry 2.
    for (std::size_t k = 0; k < asteroidObjList.size(); ++k) {
        Entity* a = asteroidObjList[k].get();
        if (!a) continue;
        if (k < count) {
            if (auto* logic = a->GetComponent<AsteroidObjectLogic>())
                logic->InitAsteroidObjParam(row, asteroids[k], range, speed, static_cast<int>(k), strInd);
            if (!a->isActive()) a->SetActive(true);
            SlowMobiusSkillLogic::ReInitRewindingObj(a);
            kept.emplace_back(a);
        } else if (builder.isGOReuseActivate) {
            // The rewind lets go of the asteroid before the pool takes it, so an unused object
            // does not stay registered there.
            SlowMobiusSkillLogic::RemoveRewindingObject(a);
            builder.CheckCachedObjAsUnusedByTag(FieldBuild::kAsteroidObj, a);
        } else {
            Entity::Destroy(a);
        }
    }
    asteroidObjList = std::move(kept);
}

std::vector<Entity*> AsteroidCntLogic::GetAsteroidList() const {
    std::vector<Entity*> out;
    out.reserve(asteroidObjList.size());
    // An asteroid that is gone comes out as null, which keeps the indices in line with
    // asteroidObjList; callers have to test the entries.
    for (auto& r : asteroidObjList) out.push_back(r.get());
    return out;
}
