#pragma once

#include "level/field/PlanetCntLogic.hpp"
#include "level/screen/RespawnGameLogic.hpp"
#include "tests/level/support/LevelSceneFixture.hpp"
#include "tests/level/support/RecordingHazardPlanet.hpp"
#include "level/planets/ObjectGameLogic.hpp"

#include "core/data/Utils.hpp"
#include "core/ui/FieldTags.hpp"

#include "engine/Files.hpp"
#include "engine/Json.hpp"

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

namespace leveltest {

using engine::Entity;
using engine::Json;

inline constexpr int kRespawnLevel = 61;

inline Json Row(const std::string& tag, float x, float y) {
    const Json borders = Json::array({{{"tag", "LeftBorder"}, {"pattern", "######"}, {"sprite", "border_grass"}},
                                      {{"tag", "RightBorder"}, {"pattern", "######"}, {"sprite", "border_grass"}}});
    return {{"tag", tag},
            {"position", {{"x", x}, {"y", y}}},
            {"sprite", "planet_01"},
            {"scale_index", 1.0},
            {"rotate_speed", 0},
            {"start_rotate", 0},
            {"borders", borders}};
}

/// A level whose window holds a start planet, then the planet the player comes back on, then
/// other special planets; the field was paused for a respawn and the failed player is gone.
class RespawnField : public leveltest::LevelSceneFixture {
protected:
    void Play(const std::vector<std::string>& tags, const std::string& levelType = "Level") {
        Json objects = Json::array({Row("StartPlanet", 0, 286)});
        float x = 150, y = 286;
        for (const auto& t : tags) {
            objects.push_back(Row(t, x, y += 576));
            x = -x;
        }
        objects.push_back(Row("HomePlanet", 0, y + 576));
        PlayObjects(objects, levelType);
    }
    /// The level of these rows (the start planet first, the home planet last).
    void PlayObjects(const Json& objects, const std::string& levelType = "Level") {
        const Json level = {{"level_type", levelType},
                            {"coins_in_level", 0},
                            {"tasks", {{"task_1", 1}, {"task_2", 2}, {"task_3", 3}}},
                            {"player", {{"start_rotate", 0}}},
                            {"objects", objects}};
        ASSERT_TRUE(engine::Files::WriteAtomic(OverrideFile(), Json::array({level}).dump()));
        Start(kRespawnLevel);
        ASSERT_NE(field, nullptr);
        respawn = field->entity().GetComponent<RespawnGameLogic>();
        ASSERT_NE(respawn, nullptr) << "the field container carries the respawn";
    }
    void TearDown() override {
        std::filesystem::remove(OverrideFile());
        LevelSceneFixture::TearDown();
    }
    static std::string OverrideFile() {
        return engine::Paths::AppDataFile(Utils::GetLevelNameByIndex(kRespawnLevel) + ".json");
    }

    Entity* Cnt(int row) const {
        auto it = field->activeGoTemplate.find(row);
        return it == field->activeGoTemplate.end() ? nullptr : it->second.get();
    }
    Entity* PlanetOf(int row) const {
        Entity* cnt = Cnt(row);
        auto* logic = cnt ? cnt->GetComponent<PlanetCntLogic>() : nullptr;
        return logic ? logic->GetPlanetObj() : nullptr;
    }
    /// The try as after a landing on `row` and a fail there: the player gone, the field paused.
    void FailAfterLandingOn(int row) {
        Entity* planet = PlanetOf(row);
        ASSERT_NE(planet, nullptr);
        UserDataManager::UserData["game"]["lastObject"] = {
            {"name", planet->name()}, {"cntName", Cnt(row)->name()}, {"tag", planet->tag()}};
        UserDataManager::UserData["game"]["currentObjectName"] = planet->name();
        if (Entity* p = Player()) Entity::Destroy(p);
        field->GameFieldSetActiveState(FieldStates::kPause, true);
        Frames(1, kStep);
    }
    /// The player, standing on row 1's planet, falls off the field; the respawn dialog opens
    /// 0.4 s later.
    void FallFromRowOne() {
        Entity* planet = PlanetOf(1);
        ASSERT_NE(planet, nullptr);
        UserDataManager::UserData["game"]["lastObject"] = {
            {"name", planet->name()}, {"cntName", Cnt(1)->name()}, {"tag", planet->tag()}};
        screen->StartGameCompleteEffectOnField(ResultNames::kLoseTrigger, nullptr, Player(), false);
    }
    /// An obstacle of the window's additional objects, `dy` above the given planet.
    Entity* ObstacleNear(int row, const std::string& tag, float dy) {
        Entity* planet = PlanetOf(row);
        auto& o = Entity::Create(tag + "Probe", Cnt(row));
        o.SetTag(tag);
        o.transform().SetPosition(planet->transform().position() + engine::Vec3{0, dy, 0});
        Cnt(row)->GetComponent<PlanetCntLogic>()->additionalObjList.emplace_back(&o);
        return &o;
    }
    /// Each special planet of the window tells its respawn resets, then does them.
    void RecordResets() {
        for (auto& [row, ref] : field->activeGoTemplate) {
            Entity* planet = PlanetOf(row);
            auto* logic = planet ? planet->GetComponent<ObjectGameLogic>() : nullptr;
            HazardPlanet* own = logic ? logic->hazardPlanet.get() : nullptr;
            if (!own) continue;
            engine::Ref<HazardPlanet> wrapped = own;
            auto& recorder = RecordingHazardPlanet::On(*planet);
            recorder.resultName = own->ResultName();
            recorder.onRespawn = [this, wrapped](ObjectGameLogic& p, bool isLast) {
                resets.emplace_back(p.entity().parent()->name(), p.entity().name(), p.entity().tag(), isLast);
                if (HazardPlanet* kind = wrapped.get()) kind->ResetAtRespawn(p, isLast);
            };
        }
    }

    RespawnGameLogic* respawn = nullptr;
    std::vector<std::tuple<std::string, std::string, std::string, bool>> resets;
};

} // namespace leveltest
