/*
 * Builds a small level with one asteroid field among planets and checks how the field is made,
 * updated, taken down and brought back. The free functions write the level document; the fixture
 * builds it through CreateGameField::BuildLevel, and UpdateObjectFieldState then moves the window
 * of live rows to a chosen index. FieldCnt looks up the container made for row 6, and the tests
 * follow its asteroids from there. The reuse flag on the field decides whether rows leaving the
 * window are destroyed or kept in pools, and both ways are covered.
 */
#include "level/field/AsteroidCntLogic.hpp"
#include "tests/level/support/LevelSceneFixture.hpp"
#include "level/field/AsteroidObjectLogic.hpp"
#include "level/field/CreateGameField.hpp"
#include "level/field/FieldTemplates.hpp"
#include "level/screen/GameScreen.hpp"
#include "level/screen/LevelHooks.hpp"
#include "level/format/LevelTags.hpp"
#include "level/play/MoveGameField.hpp"
#include "level/planets/ObjectGameLogic.hpp"
#include "level/obstacles/ObstacleTemplates.hpp"
#include "level/player/PlayerTemplate.hpp"

#include "core/data/TutorialFlags.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/startup/ScreenNames.hpp"
#include "engine/anim/AnimationSystem.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/PolygonShape.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "tests/support/EngineFixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Entity;
using engine::Json;

// The frame time for the tests that run frames: half a second of spinning is 25 steps of this
// size.
constexpr float kAsteroidStep = 0.02f;

// Both sides get the same picture and a pattern of as many '#' characters as asked for, so
// AsteroidBorders(6) gives "######" on the left and on the right.
Json AsteroidBorders(int tiles) {
    const std::string p(static_cast<std::size_t>(tiles), '#');
    return Json::array({Json{{"tag", "LeftBorder"}, {"pattern", p}, {"sprite", "border_stone"}},
                        Json{{"tag", "RightBorder"}, {"pattern", p}, {"sprite", "border_stone"}}});
}

// Start, plain and home planets share this row and differ by tag and height alone, which leaves
// the asteroid field as the one row of another shape.
Json AsteroidPlanetRow(const std::string& tag, float y) {
    return Json{{"tag", tag},         {"position", {{"x", 0}, {"y", y}}}, {"sprite", "planet_02"}, {"scale_index", 1},
                {"rotate_speed", 30}, {"borders", AsteroidBorders(6)}};
}

// The offset is relative to the field row's own position, and the sign of direction decides which
// way the asteroid spins.
Json AsteroidEntry(float x, float y, const std::string& type, int direction) {
    return Json{{"offset", {{"x", x}, {"y", y}}},
                {"scale_index", 0.8},
                {"angle", 15},
                {"direction", direction},
                {"type", type}};
}

// The speed range is one unit wide with its upper end left out, so the random draw can give
// nothing but 20 and the tests can compare exact speeds.
Json AsteroidFieldRow(float y, Json asteroids) {
    return Json{{"tag", "Asteroid"},
                {"position", {{"x", 0}, {"y", y}}},
                {"height_field", 384},
                {"start_rotate_speed", 40},
                {"rotate_speed_range", {{"min", 20}, {"max", 21}}},
                {"borders", AsteroidBorders(10)},
                {"asteroids", asteroids}};
}

/// Start, five plain planets, an asteroid field at row index 6, two planets, home.
Json AsteroidLevel() {
    Json objects = Json::array();
    float y = 286;
    objects.push_back(AsteroidPlanetRow("StartPlanet", y));
    // The sum is both stored and passed on, so y always holds the height of the row just added:
    // 862 for the first planet and 3166 for the fifth.
    for (int i = 1; i <= 5; ++i) objects.push_back(AsteroidPlanetRow("Planet", y += 576));
    objects.push_back(
        AsteroidFieldRow(y += 576, Json::array({AsteroidEntry(-150, 0, "stone", 1), AsteroidEntry(150, 100, "ice", -1),
                                                AsteroidEntry(0, 250, "rock", 1)})));
    // The field takes up 384 units on top of the usual step. It stands at 3742, so the planet
    // after it goes to 3742 + 384 + 576 = 4702.
    y += 384;
    objects.push_back(AsteroidPlanetRow("Planet", y += 576));
    objects.push_back(AsteroidPlanetRow("Planet", y += 576));
    objects.push_back(AsteroidPlanetRow("HomePlanet", y += 576));
    return Json{{"level_type", "Level"}, {"coins_in_level", 10}, {"objects", objects}};
}

// A hand-made game screen with just the objects the field builder works with. The container stays
// inactive after SetUp, so a test that needs its objects to move has to switch it on itself.
class AsteroidFieldFixture : public leveltest::LevelStateFixture {
protected:
    void SetUp() override {
        LevelStateFixture::SetUp();
        // The templates are registered before a test builds its level, since the field makes its
        // objects from them. Obstacle templates are left out here; the crystal test registers
        // those itself.
        FieldTemplates::Register();
        PlayerTemplate::Register();
        UserDataManager::InitializeGameUserData(1);
        cam = &Entity::Create(ScreenNames::kScreenRootName);
        cam->SetTag(ScreenNames::kGameScreenTag);
        cam->AddComponent<engine::Canvas>().referenceResolution = {1080, 1920};
        screen = &cam->AddComponent<GameScreen>();
        fieldObj = &Entity::Create(LevelTags::kGameFieldName, cam);
        move = &Entity::Create(LevelTags::kMoveContainerName, fieldObj);
        move->SetActive(false); // no file start-up: the tests build through BuildLevel
        field = &move->AddComponent<CreateGameField>();
        move->AddComponent<MoveGameField>();
        // These holders and the screen's links below are set by hand, because the inactive
        // container does not go through its start-up.
        field->bordersCntObj = &Entity::Create("BordersCnt", move);
        field->CachedObjectCnt = &Entity::Create("CachedObjectCnt", move);
        screen->GameField = fieldObj;
        screen->MoveFieldCntObj = move;
    }
    // Builds the level and then opens the window around one row. The reuse flag is set first so
    // that it holds for the build as well as for later window moves. A failed build ends this
    // helper but not the calling test, which is why callers check FieldCnt for null next.
    void BuildAround(int rowIndex, bool reuse) {
        field->isGOReuseActivate = reuse;
        ASSERT_TRUE(field->BuildLevel(AsteroidLevel()));
        field->UpdateObjectFieldState(rowIndex);
    }
    // Looks up row 6, where AsteroidLevel puts its field. The result is null both when the row has
    // left the window and when its entry no longer refers to a living object.
    AsteroidCntLogic* FieldCnt() {
        auto it = field->activeGoTemplate.find(6);
        return it == field->activeGoTemplate.end() || !it->second ? nullptr
                                                                  : it->second->GetComponent<AsteroidCntLogic>();
    }

    Entity* cam = nullptr;
    GameScreen* screen = nullptr;
    Entity* fieldObj = nullptr;
    Entity* move = nullptr;
    CreateGameField* field = nullptr;
};

TEST_F(AsteroidFieldFixture, FieldRowBuildsOneContainerWithItsAsteroidsSetUpFromTheRow) {
    BuildAround(6, false);
    AsteroidCntLogic* cnt = FieldCnt();
    ASSERT_NE(cnt, nullptr);
    // Names count rows from 1 while indices count from 0, so row index 6 gives "Asteroid7Cnt". The
    // asteroids below combine both: "asteroid_7_0" is the first one of that same row.
    EXPECT_EQ(cnt->entity().name(), "Asteroid7Cnt");
    EXPECT_EQ(cnt->entity().tag(), "AsteroidCnt");
    EXPECT_FLOAT_EQ(cnt->transform().localPosition.y, 286.f + 6 * 576.f);
    const auto asteroids = cnt->GetAsteroidList();
    ASSERT_EQ(asteroids.size(), 3u);
    EXPECT_EQ(cnt->GetPausedObjList(), asteroids) << "the field states act on every asteroid";
    ASSERT_EQ(cnt->GetBorderCntList().size(), 2u);
    EXPECT_NE(cnt->GetBorderCntList()[0], nullptr);

    struct Expect {
        const char* name;
        const char* sprite;
        std::size_t outline;
        float x, y, spin;
    };
    // Any type but "stone" is ice; every asteroid spins at the row's base speed in its own
    // direction and, after a landing, at the one speed its range {20, 21} allows.
    const std::vector<Expect> table = {{"asteroid_7_0", "asteroid_stone", 9, -150, 0, 40},
                                       {"asteroid_7_1", "asteroid_ice", 11, 150, 100, -40},
                                       {"asteroid_7_2", "asteroid_ice", 11, 0, 250, 40}};
    // The list is compared position by position, so the asteroids must keep the order in which the
    // row lists them.
    for (std::size_t k = 0; k < table.size(); ++k) {
        const Expect& e = table[k];
        Entity* a = asteroids[k];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(a->name(), e.name);
        EXPECT_EQ(a->tag(), "Asteroid");
        EXPECT_EQ(a->parent(), &cnt->entity());
        EXPECT_EQ(a->GetComponent<engine::Image>()->sprite, e.sprite);
        EXPECT_EQ(a->GetComponent<engine::PolygonShape>()->points.size(), e.outline);
        EXPECT_FLOAT_EQ(a->transform().localPosition.x, e.x);
        EXPECT_FLOAT_EQ(a->transform().localPosition.y, e.y);
        EXPECT_FLOAT_EQ(a->transform().scale.x, 0.8f);
        EXPECT_FLOAT_EQ(a->transform().localRotationZ, 15.f);
        auto* logic = a->GetComponent<ObjectGameLogic>();
        EXPECT_EQ(logic->objectIndex, 6);
        EXPECT_FLOAT_EQ(logic->rotateSpeed, e.spin);
        EXPECT_FLOAT_EQ(logic->startRotateSpeed, e.spin);
        // The drawn speed takes the sign of the direction: the middle asteroid, with direction -1,
        // gets -40 as its start speed and -20 after a landing.
        EXPECT_FLOAT_EQ(logic->arrivedRotateSpeed, e.spin > 0 ? 20.f : -20.f);
        EXPECT_FLOAT_EQ(logic->defaultRotateSpeed, logic->arrivedRotateSpeed);
        EXPECT_FLOAT_EQ(logic->globalPosition.x, e.x);
        // The global position adds the asteroid's offset to the row's place. For the second
        // asteroid that is 3742 + 100 = 3842, while its local position stays at 100.
        EXPECT_FLOAT_EQ(logic->globalPosition.y, 286.f + 6 * 576.f + e.y);
    }
    // They spin on their own.
    const float before = asteroids[1]->transform().localRotationZ;
    // Nothing under the container has been updated so far. The second asteroid's speed is
    // negative, so once time runs its angle must fall below the starting one.
    move->SetActive(true);
    RunFor(0.5f, kAsteroidStep);
    EXPECT_LT(asteroids[1]->transform().localRotationZ, before);
}

TEST_F(AsteroidFieldFixture, TheFieldRaisesTheNextRowsTemplateHeight) {
    field->isGOReuseActivate = false;
    ASSERT_TRUE(field->BuildLevel(AsteroidLevel()));
    const Json& h = field->goTemplateData;
    ASSERT_EQ(h.size(), 10u);
    // Row 5 gives 3166, its plain position. The field's own entry already includes its height,
    // 3742 + 384 = 4126, and row 7 gives 4702, the height the level wrote for it.
    EXPECT_FLOAT_EQ(h[5]["y"].get<float>(), 286.f + 5 * 576.f);
    EXPECT_FLOAT_EQ(h[6]["y"].get<float>(), 286.f + 6 * 576.f + 384.f);
    EXPECT_FLOAT_EQ(h[7]["y"].get<float>(), 286.f + 7 * 576.f + 384.f);
}

TEST_F(AsteroidFieldFixture, TheWindowTakesTheFieldDownAsOneContainer) {
    for (bool reuse : {false, true}) {
        SCOPED_TRACE(reuse ? "reuse" : "no reuse");
        // A fresh fixture each round; its log listener goes with the old one.
        TearDown();
        // The test framework has already run SetUp once and will run TearDown at the end, so
        // tearing down first and setting up again keeps the calls paired in both rounds.
        SetUp();
        BuildAround(6, reuse);
        AsteroidCntLogic* cnt = FieldCnt();
        ASSERT_NE(cnt, nullptr);
        // References are kept instead of plain pointers because they turn empty when their object
        // is destroyed, which lets the checks below ask about objects that may be gone.
        engine::Ref<Entity> container(&cnt->entity());
        std::vector<engine::Ref<Entity>> asteroids;
        for (Entity* a : cnt->GetAsteroidList()) asteroids.emplace_back(a);
        // A window around the last row no longer reaches row 6, so the field has to leave it. The
        // frame that follows gives the destruction time to take effect.
        field->UpdateObjectFieldState(9);
        Frames(1, kAsteroidStep);
        EXPECT_EQ(field->activeGoTemplate.count(6), 0u);
        if (!reuse) {
            EXPECT_FALSE(container) << "destroyed with its asteroids";
            for (auto& a : asteroids) EXPECT_FALSE(a);
            continue;
        }
        ASSERT_TRUE(container);
        EXPECT_FALSE(container->isActive());
        // With reuse the asteroids do not stay attached to the stored container. They go one by
        // one into a pool of their own, from which the next field can draw whatever number it
        // needs.
        EXPECT_TRUE(cnt->GetAsteroidList().empty());
        auto& freeAsteroids = field->gamePlayFreeObjCache["AsteroidObj"];
        for (auto& a : asteroids) {
            ASSERT_TRUE(a);
            EXPECT_FALSE(a->isActive());
            EXPECT_TRUE(std::any_of(freeAsteroids.begin(), freeAsteroids.end(),
                                    [&](const engine::Ref<Entity>& r) { return r.get() == a.get(); }));
        }
        // Coming back, the field takes its container and asteroids from the pools again.
        field->UpdateObjectFieldState(6);
        AsteroidCntLogic* again = FieldCnt();
        ASSERT_NE(again, nullptr);
        // Getting the very same container back proves that it came from the pool and was not made
        // anew. The name checked at the end shows that the asteroids were also set up again in row
        // order.
        EXPECT_EQ(&again->entity(), container.get());
        ASSERT_EQ(again->GetAsteroidList().size(), 3u);
        for (Entity* a : again->GetAsteroidList()) {
            EXPECT_TRUE(a->isActive());
            EXPECT_EQ(a->parent(), container.get());
        }
        EXPECT_EQ(again->GetAsteroidList()[2]->name(), "asteroid_7_2");
    }
}

TEST_F(AsteroidFieldFixture, AZeroDirectionSpinsForwardsRatherThanWithoutASign) {
    BuildAround(6, false);
    Entity& a = *FieldCnt()->GetAsteroidList()[0];
    auto& logic = *a.GetComponent<AsteroidObjectLogic>();
    Json entry = AsteroidEntry(0, 0, "stone", 0);
    // The asteroid is set up a second time with odd values. Multiplying the base speed by a
    // direction of 0 would give 0, so 0 counts as forwards and the speed stays 40. The range from
    // 30 down to 10 leaves nothing to draw, so its min is used.
    logic.InitAsteroidObjParam(AsteroidFieldRow(100, Json::array()), entry, Json{{"min", 30}, {"max", 10}}, 40, 0, "7");
    auto& ogl = *a.GetComponent<ObjectGameLogic>();
    EXPECT_FLOAT_EQ(ogl.rotateSpeed, 40.f);
    EXPECT_FLOAT_EQ(ogl.arrivedRotateSpeed, 30.f) << "a range whose max is not above min gives min";
}

TEST_F(AsteroidFieldFixture, ACrystalStandsOnTheAsteroidItNamesAndJoinsItsLinkedObjects) {
    ObstacleTemplates::Register();
    Json level = AsteroidLevel();
    auto crystal = [](int index) {
        return Json{{"tag", "ObstacleCrystal"},
                    {"type", "purple"},
                    {"offset_pos", {{"x", 0}, {"y", 60}}},
                    {"scale", 1},
                    {"angle", 0},
                    {"parent", "Asteroid"},
                    {"asteroid_index", index}};
    };
    // Row 6 is the asteroid field. Its asteroids have the indices 0 to 2, so the first crystal
    // names an existing one and the second names one the field does not have.
    level["objects"][6]["additional"] = Json::array({crystal(1), crystal(7)});
    field->isGOReuseActivate = false;
    // The steps of BuildAround are repeated here because that helper builds the unchanged level,
    // without the crystals.
    ASSERT_TRUE(field->BuildLevel(level));
    field->UpdateObjectFieldState(6);
    AsteroidCntLogic* cnt = FieldCnt();
    ASSERT_NE(cnt, nullptr);
    const auto asteroids = cnt->GetAsteroidList();
    // The crystal on asteroid 7, which the field lacks, is not made.
    ASSERT_EQ(cnt->GetAdditionalObjList().size(), 1u);
    Entity* made = cnt->GetAdditionalObjList()[0];
    EXPECT_EQ(made->tag(), "ObstacleCrystal");
    // The crystal becomes a child of its asteroid, so it moves and turns with it. It is also
    // listed twice, in the container's additional objects and among the asteroid's linked ones,
    // and the two lists have to agree.
    EXPECT_EQ(made->parent(), asteroids[1]);
    const auto& linked = asteroids[1]->GetComponent<ObjectGameLogic>()->linkedAdditionalObj;
    ASSERT_EQ(linked.size(), 1u);
    EXPECT_EQ(linked[0].get(), made);
    EXPECT_TRUE(asteroids[0]->GetComponent<ObjectGameLogic>()->linkedAdditionalObj.empty());
    // Index 3 is the first one past the three asteroids and -1 lies before the first; both must
    // give null instead of reading outside the list.
    EXPECT_EQ(CreateGameField::AsteroidOfField(cnt->entity(), 3), nullptr);
    EXPECT_EQ(CreateGameField::AsteroidOfField(cnt->entity(), -1), nullptr);
}

} // namespace
