/*
 * Plays levels 33 to 36 on a running level scene and reads the outcome from the screen, the field
 * and the save. The fixture tests start a level, advance it in steps of kStep and tap the field or
 * call the landing handler themselves. A second start inside one test needs the world cleared and
 * the saved game reset first, because both outlive the level. The last test builds no scene and
 * reads the level documents as plain data.
 */
#include "level/planets/ObjectGameLogic.hpp"
#include "tests/level/support/AimPlayFixture.hpp"

#include "core/data/ResourceManager.hpp"
#include "core/save/SaveJson.hpp"
#include "level/format/LevelFileValidator.hpp"
#include "core/ui/FieldTags.hpp"
#include "engine/physics/CircleShape.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using engine::Entity;
using engine::Json;
using engine::Vec3;

using BeltsPlayFixture = leveltest::AimPlayFixture;

TEST_F(BeltsPlayFixture, ShippedBeltAndCheckpointLevelsAreWonByTappingOnTheAim) {
    for (int level : {33, 34, 35, 36}) {
        SCOPED_TRACE("level " + std::to_string(level));
        // One fixture instance serves the whole loop, so the entities and the saved game of the
        // previous level are dropped before the next one starts.
        engine::World::Get().Clear();
        UserDataManager::UserData["game"] = nullptr;
        Start(level);
        ASSERT_NE(field, nullptr);
        ASSERT_NE(Player(), nullptr);
        PlayToTheEnd(90.f);
        ASSERT_TRUE(screen->isGameCompleteActivate);
        EXPECT_EQ(screen->CompleteType, FieldTags::kHomePlanet);
        EXPECT_EQ(UserDataManager::GetLevelState(level), Utils::LevelState::Complete);
    }
}

TEST_F(BeltsPlayFixture, PlayerLandsOnAnAsteroidAndItTakesItsArrivalSpeed) {
    Start(33);
    ASSERT_NE(field, nullptr);
    PlayToTheEnd(0.f);
    // Row 2 of level 33 is its asteroid belt.
    for (float t = 0; t < 30.f; t += kStep) {
        // Null covers both a player that does not exist and one with nothing under it; in either
        // case the loop goes on stepping. After 30 s it gives up, and the asserts below report it.
        Entity* stand = Player() ? Player()->GetComponent<PlayerGameLogic>()->currentGameObj.get() : nullptr;
        if (stand && stand->CompareTag(FieldTags::kAsteroid)) break;
        // The aim is read again after each single step, so a tap falls in the same step in which
        // the aim fits.
        if (AimsAtNext()) Tapper()->ClickOnField();
        Frames(1, kStep);
    }
    auto* pgl = Player()->GetComponent<PlayerGameLogic>();
    Entity* stand = pgl->currentGameObj.get();
    ASSERT_NE(stand, nullptr);
    ASSERT_EQ(stand->tag(), FieldTags::kAsteroid);
    EXPECT_EQ(Player()->parent(), stand);
    auto* logic = stand->GetComponent<ObjectGameLogic>();
    // Landing has to move the field's active row to the row of this very asteroid, and the save
    // has to name the same object.
    EXPECT_EQ(field->activeObjectIndex, logic->objectIndex);
    EXPECT_EQ(SaveJson::Str(UserDataManager::GetGameUserData()["currentObjectName"]), stand->name());
    EXPECT_EQ(stand->name().rfind("asteroid_", 0), 0u);
    // From now on it spins at the speed drawn from its field's range (70 … 99 in level 33).
    EXPECT_FLOAT_EQ(logic->rotateSpeed, logic->arrivedRotateSpeed);
    // The sign of the speed is its turning direction, so the range is tested on the absolute
    // value.
    EXPECT_GE(std::fabs(logic->arrivedRotateSpeed), 70.f);
    EXPECT_LT(std::fabs(logic->arrivedRotateSpeed), 100.f);
}

TEST_F(BeltsPlayFixture, CheckpointLevelIsStoredOnItsFirstStartAndEveryLaterTryUsesIt) {
    // The seed differs from the one before the second start. Equal layouts after 17 and 99
    // therefore come from the save and not from drawing the same numbers twice.
    UserDataManager::random.seed(17);
    Start(36);
    ASSERT_NE(field, nullptr);
    Json stored;
    ASSERT_TRUE(UserDataManager::TryGetCheckpointLevelUserData(36, stored));
    EXPECT_EQ(stored, field->LevelData);
    EXPECT_EQ(stored["objects"], field->ObjectDataArray);
    // The save keeps the layout as a string under the level number, not as nested JSON, and dump()
    // without an indent gives the form without line breaks.
    const Json& text = UserDataManager::UserData["checpointLevels"]["levels"]["36"];
    ASSERT_TRUE(text.is_string());
    EXPECT_EQ(text.get<std::string>(), stored.dump()) << "kept as compact text";
    // Start, two grass rows, a checkpoint, two ice rows, a checkpoint, two stone rows, home.
    EXPECT_EQ(field->RowCount(), 10);
    for (const auto& row : stored["objects"])
        EXPECT_EQ(row["tag"].get<std::string>().rfind("Sector", 0), std::string::npos);

    // Another try, with the generator moved on: the same layout.
    UserDataManager::random.seed(99);
    engine::World::Get().Clear();
    // Only the "game" entry is reset; the stored checkpoint layout stays in UserData for the
    // second start to find.
    UserDataManager::UserData["game"] = nullptr;
    Start(36);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->LevelData, stored);
}

TEST_F(BeltsPlayFixture, ACheckpointPlanetTurnsBackToItsStartAngleWhenThePlayerLandsOnIt) {
    Start(36);
    ASSERT_NE(field, nullptr);
    int cp = -1;
    for (int i = 0; i < field->RowCount(); ++i)
        if (field->ObjectDataArray[static_cast<std::size_t>(i)]["tag"] == FieldTags::kCheckPointPlanet) {
            cp = i;
            break;
        }
    // Rejects -1, meaning no checkpoint row, and also row 0, which is the start.
    ASSERT_GT(cp, 0);
    field->UpdateObjectFieldState(cp);
    Entity* planet = field->GetPlanetObjByTemplateIndex(cp);
    ASSERT_NE(planet, nullptr);
    auto* logic = planet->GetComponent<ObjectGameLogic>();
    const float start = logic->startRotate;
    EXPECT_FLOAT_EQ(start, field->ObjectDataArray[static_cast<std::size_t>(cp)]["start_rotate"].get<float>());
    // Turned 120 degrees away, so that a planet that merely stayed put would fail the angle
    // comparison at the end.
    planet->transform().localRotationZ = start + 120.f;
    auto* pgl = Player()->GetComponent<PlayerGameLogic>();
    Player()->transform().SetPosition(planet->transform().position());
    // The landing is made without a flight: the player is put on the planet's centre and the
    // overlap handler is called directly.
    pgl->OnOverlapBegin(*planet->GetComponent<engine::CircleShape>());
    EXPECT_EQ(Player()->parent(), planet);
    EXPECT_FALSE(logic->isObjectFixedStop);
    RunFor(6.f, kStep);
    // DeltaAngle compares around the full circle, so 359 and 1 differ by 2 degrees and not by 358.
    EXPECT_NEAR(engine::MathUtil::DeltaAngle(planet->transform().rotationZ(), start), 0.f, 2.5f);
}

TEST(BeltsShippedLevels, AreSoundHoldTheirBeltsAndCountTheirCoins) {
    for (int level : {33, 34, 35}) {
        SCOPED_TRACE("level " + std::to_string(level));
        const Json doc = ResourceManager::LoadLevel(Utils::GetLevelNameByIndex(level), "");
        ASSERT_TRUE(doc.is_array() && !doc.empty());
        // The streamed message is evaluated only when the assertion fails, which is when the
        // optional holds a text to dereference.
        ASSERT_FALSE(LevelFileValidator::FindProblem(doc).has_value()) << *LevelFileValidator::FindProblem(doc);
        int coins = 0, belts = 0, crystals = 0;
        for (const auto& row : doc[0]["objects"]) {
            belts += row["tag"] == FieldTags::kAsteroid;
            for (const auto& item : row.value("additional", Json::array())) {
                const std::string pattern = item.value("pattern", "");
                // A '#' in a pattern is one coin, so "#.#" adds 2. An item without a pattern
                // yields an empty string and adds nothing.
                coins += static_cast<int>(std::count(pattern.begin(), pattern.end(), '#'));
                crystals += item["tag"] == FieldTags::kObstacleCrystal && item.value("parent", "") == "Asteroid";
            }
        }
        EXPECT_GE(belts, 1);
        EXPECT_EQ(coins, doc[0]["coins_in_level"].get<int>());
        // The target may equal the number of coins but not exceed it: with 40 coins, 40 passes and
        // 41 fails.
        EXPECT_LT(doc[0]["tasks"]["task_3"].get<int>(), coins + 1);
        if (level == 35) {
            EXPECT_EQ(crystals, 1) << "a crystal stands on one asteroid";
        }
    }
}

} // namespace
