/*
 * Plays small generated levels and some shipped ones to test how obstacles stand, move, catch a
 * player, get destroyed and come back. The entry builders make the JSON for single obstacles,
 * LevelWith puts them into the row above the start planet, and Play writes the result over level 1
 * and starts it. FlyUntilEnd then steps the scene and taps whenever the player faces the next
 * planet, and the tests read the screen, the field and the obstacle components that Built finds.
 * Table tests call TearDown and SetUp themselves between cases, so that no scene or log line
 * carries over. The tests on the smaller fixture spawn obstacle templates without a level and
 * check their placement on asteroid rows.
 */
#include "level/field/CreateGameField.hpp"
#include "level/play/GameLogic.hpp"
#include "level/format/LevelFileValidator.hpp"
#include "level/screen/LevelHooks.hpp"
#include "level/planets/ObjectGameLogic.hpp"
#include "level/obstacles/ObstacleCrystalLogic.hpp"
#include "level/obstacles/Obstacle.hpp"
#include "level/obstacles/ObstacleKillerSkillLogic.hpp"
#include "level/obstacles/ObstacleLightningCntLogic.hpp"
#include "level/obstacles/ObstacleLightningObjLogic.hpp"
#include "level/obstacles/ObstacleMrGreenLogic.hpp"
#include "level/obstacles/ObstacleNetLogic.hpp"
#include "level/obstacles/ObstacleTemplates.hpp"
#include "level/obstacles/ObstacleTulipLogic.hpp"
#include "level/field/PlanetCntLogic.hpp"
#include "level/player/PlayerGameLogic.hpp"

#include "core/audio/AudioManager.hpp"
#include "core/data/BalanceManager.hpp"
#include "core/data/ResourceManager.hpp"
#include "core/save/WorldTables.hpp"
#include "core/save/SaveJson.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/ui/EnableObject.hpp"
#include "core/ui/FieldTags.hpp"
#include "core/hud/UserSkinManager.hpp"

#include "engine/Files.hpp"
#include "engine/Math.hpp"
#include "engine/Templates.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/physics/BoxShape.hpp"
#include "engine/physics/PolygonShape.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/ParticleBurst.hpp"
#include "tests/level/support/LevelSceneFixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using engine::Entity;
using engine::Json;

constexpr int kFixtureLevel = 1;

// Rows get both borders because a crystal entry may name either side as its parent, and the kill
// effect test takes a tile from the left border.
Json Borders() {
    return Json::array({Json{{"tag", "LeftBorder"}, {"pattern", "######"}, {"sprite", "border_stone"}},
                        Json{{"tag", "RightBorder"}, {"pattern", "######"}, {"sprite", "border_stone"}}});
}

// Rows stand 576 apart, so row 0 is at y 286, row 1 at 862 and row 2 at 1438. With x at 0 they
// form one straight column, and a jump from the start planet passes whatever hangs below row 1. An
// empty `additional` leaves the key out of the row altogether.
Json Row(const std::string& tag, int i, float x, float rotate, Json additional = Json::array()) {
    Json row{{"tag", tag},
             {"position", {{"x", x}, {"y", 286 + 576 * i}}},
             {"sprite", tag == "StartPlanet"  ? "start_planet"
                        : tag == "HomePlanet" ? "home_planet"
                                              : "planet_02"},
             {"scale_index", 1},
             {"rotate_speed", rotate},
             {"start_rotate", 0},
             {"borders", Borders()}};
    if (!additional.empty()) row["additional"] = std::move(additional);
    return row;
}

/// Start, one planet straight above it carrying `items` (in its row), a second planet, home.
Json LevelWith(Json items, float planetSpin = 60.f) {
    // Only row 1 takes `planetSpin`. A spin of 0 holds a player who landed from below facing away
    // from row 2, so FlyUntilEnd finds no moment to tap and the player stays there.
    Json objects = Json::array({Row("StartPlanet", 0, 0, 40), Row("Planet", 1, 0, planetSpin, std::move(items)),
                                Row("Planet", 2, 0, 60), Row("HomePlanet", 3, 0, 25)});
    // A level file is an array holding one level object, which is why tests that edit a level
    // reach its rows through level[0]["objects"].
    return Json::array({Json{{"level_type", "Level"},
                             {"coins_in_level", 10},
                             {"tasks", {{"task_1", 3}, {"task_2", 6}, {"task_3", 9}}},
                             {"objects", objects}}});
}

// Entries of each obstacle standing on the flight from the start planet to the planet above.
Json MrGreenEntry(float y1 = -300, float y2 = -200, float speed = 40) {
    // Heights count from the row, 576 above the start planet, so -300 to -200 lies in the gap the
    // player crosses. With x at 10 the obstacle stays close to the flight line through its whole
    // run, so the player meets it whatever the moment of the jump.
    return {{"tag", "ObstacleMrGreen"},
            {"offset_dot_1", {{"x", 10}, {"y", y1}}},
            {"offset_dot_2", {{"x", 0}, {"y", y2}}},
            {"speed", speed}};
}
Json NetEntry(float scale = 1.f) {
    // The net hangs at y -260 below row 1, at about 602 in the field, between the start planet at
    // 286 and the planet at 862.
    return {{"tag", "ObstacleNet"}, {"offset_pos", {{"x", 0}, {"y", -260}}}, {"scale", scale}, {"angle", 0}};
}
Json CrystalEntry(const std::string& type = "purple", const std::string& parent = "LeftBorder", float angle = 0) {
    // `parent` chooses what the crystal hangs on, a border, the planet or an asteroid, and with
    // that how its height and angle are worked out. The offset lies on the flight line by default.
    return {{"tag", "ObstacleCrystal"}, {"type", type},    {"offset_pos", {{"x", 0}, {"y", -260}}}, {"scale", 1},
            {"angle", angle},           {"parent", parent}};
}
Json LightningEntry(float lightTime = 100, float delay = 1, bool looped = false,
                    Json points = Json::array({Json{{"x", -250}, {"y", -260}}, Json{{"x", 250}, {"y", -260}}})) {
    // The default points run from x -250 to 250 at one height, so the beam crosses the flight
    // line. A light time of 100 s outlasts the 12 s flights, so the chain is still burning when
    // the player arrives.
    return {{"tag", "ObstacleLightning"},
            {"light_time", lightTime},
            {"delay_cycle", delay},
            {"looped", looped},
            {"points", points}};
}
Json TulipEntry(float offsetSpeed = 0, float scale = 1) {
    // A tulip has no position of its own in the entry, since it circles the planet of its row.
    // `offset_speed` is added to the spin of that planet.
    return {{"tag", "ObstacleTulip"}, {"offset_speed", offsetSpeed}, {"scale", scale}};
}

/// The level scene with obstacles, on a fixture level written over level 1.
class ObstacleScene : public leveltest::LevelSceneFixture {
protected:
    // Step in seconds for nearly all runs here. At 60 degrees a second it turns a planet by 1.2
    // degrees, well inside the 6 degree window that Faces accepts.
    static constexpr float kStep = 0.02f;

    void SetUp() override {
        // The base fixture comes first. The validator has to be in place before Play or LoadLevel
        // reads a level, otherwise a broken file would not be refused.
        LevelSceneFixture::SetUp();
        log.clear(); // a case of a table starts afresh
        LevelFileValidator::Install();
    }
    void TearDown() override {
        // The file has to go after each test or table case, since a later start of level 1 would
        // play it instead of the shipped level.
        std::filesystem::remove(OverrideFile());
        // Taking the validator out again keeps it from judging levels loaded by tests of other
        // fixtures.
        ResourceManager::SetLevelValidator({});
        LevelSceneFixture::TearDown();
    }
    // A file of this name in the app data folder takes precedence over the shipped level 1, as
    // long as the validator accepts it.
    static std::string OverrideFile() { return engine::Paths::AppDataFile("lvl_001.json"); }
    void Play(const Json& level, int skin = 0) {
        // The file and the skin index must both be set before Start, because the scene is built
        // from them. The function returns void because the ASSERT macros need that.
        ASSERT_TRUE(engine::Files::WriteAtomic(OverrideFile(), level.dump()));
        UserDataManager::SetNewSkinIndex(skin);
        Start(kFixtureLevel);
        // A refused level would quietly be replaced by the shipped one, and the test would then
        // run without its obstacle. The log line is how that shows.
        ASSERT_EQ(Count("using the shipped level"), 0) << "the fixture level is valid";
        ASSERT_NE(field, nullptr);
        ASSERT_NE(Player(), nullptr);
    }
    /// Runs until the try ends or the player stands on the planet of `row`; taps whenever
    /// the standing player faces the next planet.
    void FlyUntilEnd(float seconds, int row = -1) {
        // The time limit becomes a number of steps, for example 12 s / 0.02 = 600. Reaching the
        // limit is no failure here, so callers check for themselves how the flight ended.
        const int steps = static_cast<int>(seconds / kStep);
        for (int i = 0; i < steps && screen && !screen->isGameCompleteActivate; ++i) {
            // The player is looked up again on each step because an obstacle can remove it during
            // the flight. While there is none, the frames go on without taps.
            Entity* player = Player();
            auto* pgl = player ? player->GetComponent<PlayerGameLogic>() : nullptr;
            // This stands before the tap, otherwise a player who lands facing the next planet
            // would be sent off again before the caller could look at it.
            if (row >= 0 && pgl && pgl->isPlayerOnObject && field->activeObjectIndex == row) return;
            // A tap needs an unlocked field and a player who stands still on an object. Near the
            // end of a level there may be no next planet, and then nothing is tapped.
            if (pgl && screen->GameFieldUnlock && !pgl->isPlayerMove && pgl->isPlayerOnObject) {
                Entity* next = field->GetPlanetObjByTemplateIndex(field->activeObjectIndex + 1);
                if (next && Faces(*player, *next))
                    if (auto* logic = screen->GameField ? screen->GameField->GetComponent<GameLogic>() : nullptr)
                        logic->ClickOnField();
            }
            Frames(1, kStep);
        }
    }
    static bool Faces(Entity& player, Entity& target) {
        using engine::MathUtil::Atan2Deg;
        // At rotation 0 the player faces up, while Atan2Deg counts from the x axis, hence the 90.
        // A planet straight above gives 90 and matches rotation 0. A rotation of 359 gives 449,
        // which DeltaAngle still sees as 1 degree away.
        const float a = engine::MathUtil::Repeat360(player.transform().rotationZ()) + 90.f;
        const engine::Vec2 to = (target.transform().position() - player.transform().position()).xy();
        return std::fabs(engine::MathUtil::DeltaAngle(a, Atan2Deg(to.y, to.x))) < 3.f;
    }
    /// The first built object with this tag in the window (active or not).
    Entity* Built(const std::string& tag) const {
        // The search goes through the built rows in the order of the map and skips empty
        // references. With two obstacles of one tag it returns the first, so the crystal test
        // collects its pair by itself.
        for (auto& [index, ref] : field->activeGoTemplate)
            if (Entity* c = ref.get())
                if (auto* cnt = c->GetComponent<PlanetCntLogic>())
                    for (auto& o : cnt->additionalObjList)
                        if (o && o->CompareTag(tag)) return o.get();
        // Null means that no built row holds the tag, which the window test uses to show that row
        // 1 has been taken down.
        return nullptr;
    }
};

// ---- every obstacle ends a try with its own name, and falls to the red alien ----------------

struct ObstacleCase {
    // Names the case in failure messages through SCOPED_TRACE.
    const char* name;
    // The entry goes alone into row 1, and its "tag" is also what the tests pass to Built.
    Json entry;
    // A reference, so the string it is bound to must outlive the table. A temporary string here
    // would be gone before the test reads it.
    const std::string& result;
    const char* failAnim; ///< the object showing the caught player
};

// The tulip is missing from the table because it reaches a player who has already landed, not one
// in flight, and so needs tests with a planet that stands still. The 2 in the names is the number
// of row 1, counted from one.
std::vector<ObstacleCase> Cases() {
    return {
        {"MrGreen", MrGreenEntry(), ResultNames::kObstacleMrGreen, "Planet2CntObstacleMrGreenAnim"},
        {"Net", NetEntry(), ResultNames::kObstacleNet, "PlayerCnt"},
        {"Crystal", CrystalEntry(), ResultNames::kObstacleCrystal, "Planet2CntObstacleCrystalAnim"},
        {"Lightning", LightningEntry(), ResultNames::kObstacleLightning, "ObstacleLightning2ObstacleLightningAnim"}};
}

TEST_F(ObstacleScene, FlyingIntoEachObstacleEndsTheTryWithItsName) {
    // Four obstacles, each with and without a rewind, make eight levels. The framework has already
    // called SetUp once, so each round first tears down what is standing, and the last round is
    // left to the framework's own TearDown.
    for (const auto& c : Cases())
        for (bool rewind : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (rewind ? " with a rewind armed" : ""));
            TearDown();
            SetUp();
            Play(LevelWith(Json::array({c.entry})));
            // Set after the level is built and before the first step of the flight, so that it
            // holds at the moment of the catch.
            SlowMobiusSkillLogic::isRewindSystemActive = rewind;
            FlyUntilEnd(12.f);
            ASSERT_TRUE(screen->isGameCompleteActivate);
            EXPECT_EQ(screen->CompleteType, c.result);
            // A count of exactly 1 also rules out that the end of the try is handled twice. It
            // works because SetUp clears the log before each round.
            EXPECT_EQ(Count("result " + c.result), 1) << "the end of the try is logged under the obstacle's name";
            Frames(2, kStep);
            Entity* anim = Entity::Find(c.failAnim);
            ASSERT_NE(anim, nullptr);
            EXPECT_TRUE(anim->isActiveInTree());
            // The rewind brings the caught player back, so it is only hidden.
            Entity* player = Player();
            // Without a rewind the caught player is gone from the scene, and only the animation
            // object shows it. With one it must still exist, but disabled.
            EXPECT_EQ(player != nullptr, rewind);
            if (player) {
                EXPECT_FALSE(EnableObject::Of(*player).isEnabled);
            }
        }
}

TEST_F(ObstacleScene, ATulipCirclingItsPlanetKnocksOffThePlayerStandingThere) {
    // The planet stands still; the tulip goes round it and reaches the player who landed below.
    Play(LevelWith(Json::array({TulipEntry(120)}), 0));
    // The tulip turns at 0 + 120 degrees a second, a full round in 3 s, so 15 s leave ample time
    // for the flight and the meeting. No row is given, because the run must go on after the
    // landing.
    FlyUntilEnd(15.f);
    ASSERT_TRUE(screen->isGameCompleteActivate);
    EXPECT_EQ(screen->CompleteType, ResultNames::kObstacleTulip);
    Entity* tulip = Built(FieldTags::kObstacleTulip);
    ASSERT_NE(tulip, nullptr);
    auto* logic = tulip->GetComponent<ObstacleTulipLogic>();
    EXPECT_FALSE(logic->isObstacleTulipMove) << "after the catch it circles with the planet only";
    // The animation is looked for 2.5 s after the catch, so it must last at least that long.
    RunFor(2.5f, kStep);
    EXPECT_NE(Entity::Find("Planet2ObjObstacleTulipAnim"), nullptr) << "the knocked-off player";
}

TEST_F(ObstacleScene, TheRedAlienDestroysEachObstacleAndFliesOn) {
    const int red = static_cast<int>(Utils::AlienType::redAlien);
    for (const auto& c : Cases()) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Play(LevelWith(Json::array({c.entry})), red);
        // The pointer is taken before the flight and used to the end, since a destroyed obstacle
        // is hidden but its entity stays.
        Entity* obstacle = Built(c.entry["tag"].get<std::string>());
        ASSERT_NE(obstacle, nullptr);
        // The run stops as soon as the player stands on row 1. Without the row it would tap on
        // towards the next planets, and the index checked below would no longer be 1.
        FlyUntilEnd(12.f, 1);
        EXPECT_FALSE(screen->isGameCompleteActivate) << screen->CompleteType;
        auto* pgl = Player() ? Player()->GetComponent<PlayerGameLogic>() : nullptr;
        ASSERT_NE(pgl, nullptr);
        EXPECT_EQ(field->activeObjectIndex, 1) << "it reached the planet beyond the obstacle";
        ASSERT_NE(pgl->obstacleKillerOtcObj.get(), nullptr);
        EXPECT_TRUE(pgl->obstacleKillerOtcObj->isActive()) << "its killer particles show";
        // 0.6 s is just past the 0.5 s after which a killed lightning chain hides, so one wait
        // serves all the cases.
        RunFor(0.6f, kStep);
        // The net hides its catch object; the others hide themselves (the chain 0.5 s late).
        auto* net = obstacle->GetComponent<ObstacleNetLogic>();
        Entity* gone = net ? net->obstacleAnimCntObj.get() : obstacle;
        EXPECT_FALSE(gone->isActive());
        RunFor(4.f, kStep);
        EXPECT_EQ(Entity::Find(obstacle->name() + "CntAnim"), nullptr) << "kill animations are gone after 4 s";
    }
}

TEST_F(ObstacleScene, TheRedAlienDestroysTheTulipThatReachesIt) {
    Play(LevelWith(Json::array({TulipEntry(120)}), 0), static_cast<int>(Utils::AlienType::redAlien));
    Entity* tulip = Built(FieldTags::kObstacleTulip);
    ASSERT_NE(tulip, nullptr);
    // The planet does not turn, so the player stays on row 1 until the tulip comes round. Both the
    // index of 1 and the running try depend on that.
    FlyUntilEnd(8.f);
    EXPECT_FALSE(screen->isGameCompleteActivate) << screen->CompleteType;
    EXPECT_EQ(field->activeObjectIndex, 1);
    EXPECT_FALSE(tulip->isActive());
    EXPECT_TRUE(Player()->GetComponent<PlayerGameLogic>()->obstacleKillerOtcObj->isActive());
}

// Play resuming after a respawn or a rewind destroys the obstacle that ended the try.
TEST_F(ObstacleScene, TheObstacleThatEndedTheTryIsDestroyedWhenPlayResumes) {
    for (const auto& c : Cases()) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Play(LevelWith(Json::array({c.entry})));
        Entity* obstacle = Built(c.entry["tag"].get<std::string>());
        ASSERT_NE(obstacle, nullptr);
        // The net's result object is its catch object.
        auto* net = obstacle->GetComponent<ObstacleNetLogic>();
        Entity* ended = net ? net->obstacleAnimCntObj.get() : obstacle;
        // The call is made directly, without a flight into the obstacle first, so this covers just
        // the kill on resuming. It gets the object that would be reported as the end of the try,
        // which for the net is not its root.
        UserSkinManager::ActivateKillObstacleOnRespawn(ended);
        RunFor(0.6f, kStep);
        EXPECT_FALSE(ended->isActive());
        // The log would hold this line if no effect had been found for the object, which matters
        // most for the net, where the object passed is a part of the obstacle.
        EXPECT_EQ(Count("no obstacle kill effect"), 0);
        EXPECT_FALSE(Player()->GetComponent<PlayerGameLogic>()->obstacleKillerOtcObj->isActive())
            << "no player, no killer particles";
    }
}

TEST_F(ObstacleScene, AfterTheWhiteAliensRewindTheObstacleThatEndedTheTryIsGone) {
    Play(LevelWith(Json::array({MrGreenEntry()})), static_cast<int>(Utils::AlienType::whiteAlien));
    Entity* obstacle = Built(FieldTags::kObstacleMrGreen);
    ASSERT_NE(obstacle, nullptr);
    FlyUntilEnd(15.f);
    ASSERT_TRUE(screen->isGameCompleteActivate);
    EXPECT_EQ(screen->CompleteType, ResultNames::kObstacleMrGreen);
    // Nobody taps during these 12 s, so the player does not fly off again. They have to cover the
    // whole rewind and the return to play.
    RunFor(12.f, kStep);
    EXPECT_GE(Count("rewind: finished"), 1);
    EXPECT_FALSE(obstacle->isActive());
    ASSERT_NE(Player(), nullptr) << "the rewind brings the player back";
    EXPECT_FALSE(screen->isGameCompleteActivate) << "play goes on";
}

TEST_F(ObstacleScene, KillEffectLeavesPlanetsAndBordersAlone) {
    Play(LevelWith(Json::array({NetEntry()})));
    Entity* planet = field->GetPlanetObjByTemplateIndex(1);
    ASSERT_NE(planet, nullptr);
    EXPECT_FALSE(Obstacle::IsKillable(*planet));
    Entity* tile = nullptr;
    // Empty slots are skipped and the last tile found is kept. Which tile it is makes no
    // difference, it just has to exist.
    for (auto& t : field->leftBorderGameObjList)
        if (t) tile = t.get();
    ASSERT_NE(tile, nullptr);
    EXPECT_FALSE(Obstacle::IsKillable(*tile));
    // Called on them anyway, the kill component's effect does nothing of its own.
    Entity* net = Built(FieldTags::kObstacleNet);
    auto* killer = net->GetComponentBelow<ObstacleKillerSkillLogic>();
    ASSERT_NE(killer, nullptr);
    // The component comes from the net but is handed a planet and then a tile, with a real player.
    // So the player's particles staying off below shows that the effect did nothing, not that a
    // player was lacking.
    killer->StartKillObstacleEffect(*planet, Player(), planet);
    killer->StartKillObstacleEffect(*tile, Player(), tile);
    Frames(2, kStep);
    EXPECT_TRUE(planet->isActive());
    EXPECT_TRUE(tile->isActive());
    EXPECT_FALSE(Player()->GetComponent<PlayerGameLogic>()->obstacleKillerOtcObj->isActive());
}

TEST_F(ObstacleScene, AKillWithoutAPlayerShowsNoKillerParticles) {
    Play(LevelWith(Json::array({MrGreenEntry()})));
    Entity* mr = Built(FieldTags::kObstacleMrGreen);
    // A player does stand in the scene, but none is passed. The obstacle must vanish with its kill
    // animation all the same, while the particles on that player stay off.
    Obstacle::KillObstacle(*mr, nullptr, mr);
    Frames(1, kStep);
    EXPECT_FALSE(mr->isActive());
    EXPECT_NE(Entity::Find(mr->name() + "KillAnim"), nullptr);
    EXPECT_FALSE(Player()->GetComponent<PlayerGameLogic>()->obstacleKillerOtcObj->isActive());
}

// ---- the up-and-down obstacle -------------------------------------------------------------

TEST_F(ObstacleScene, UpAndDownObstacleTravelsBetweenItsHeightsEitherWayRound) {
    // The three cases describe the same stretch between 100 and 500 at the same pace, so one set
    // of expected limits fits them all.
    struct Case {
        const char* name;
        float y1, y2, speed;
    };
    // An end point below the start point is travelled to as well.
    // A speed below 0 in a level file is taken by its size.
    for (const Case& c :
         {Case{"upwards", 100, 500, 200}, Case{"downwards", 500, 100, 200}, Case{"negative speed", 100, 500, -200}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Json entry = MrGreenEntry(c.y1, c.y2, c.speed);
        // This replaces the default x of 10. The obstacle then stands at -290, which is 10 to the
        // right of the value in the entry, and its picture is mirrored there.
        entry["offset_dot_1"]["x"] = -300;
        Play(LevelWith(Json::array({entry})));
        Entity* mr = Built(FieldTags::kObstacleMrGreen);
        auto* logic = mr->GetComponent<ObstacleMrGreenLogic>();
        // Built before the appearance ran; measured from a fresh start of its shuttle.
        logic->InitMrGreenObsObj(field->ObjectDataArray[1], entry, *mr->parent(), "2");
        EXPECT_FLOAT_EQ(mr->transform().localPosition.x, -290.f);
        EXPECT_TRUE(logic->_uiFlip->flipX);
        // The limits start far outside the stretch, so the first frame already replaces both. The
        // 400 units take about 2 s at speed 200, so 6 s reach both ends.
        float lo = 1e9f, hi = -1e9f;
        for (int i = 0; i < 300; ++i) { // 6 s: a run and a half
            Frames(1, kStep);
            lo = std::min(lo, mr->transform().localPosition.y);
            hi = std::max(hi, mr->transform().localPosition.y);
        }
        // A step at speed 200 covers 4 units, so a frame may miss the exact end point by about
        // that much, which is the tolerance.
        EXPECT_NEAR(lo, 100.f, 4.f);
        EXPECT_NEAR(hi, 500.f, 4.f);
    }
}

TEST_F(ObstacleScene, PauseGlidesTheUpAndDownObstacleToAHaltButStopsATulipAtOnce) {
    Play(LevelWith(Json::array({MrGreenEntry(-300, 300, 200), TulipEntry(30)})));
    Entity* mr = Built(FieldTags::kObstacleMrGreen);
    Entity* tulip = Built(FieldTags::kObstacleTulip);
    field->GameFieldSetActiveState(FieldStates::kPause);
    // Both positions are read after the pause has been set, so a change from here on is movement
    // during the pause.
    const float y0 = mr->transform().localPosition.y;
    const engine::Vec3 t0 = tulip->transform().position();
    Frames(3, kStep);
    EXPECT_NE(mr->transform().localPosition.y, y0) << "still gliding";
    // Compared exactly, since a stopped tulip must not move at all, not even by a rounding error.
    EXPECT_EQ(tulip->transform().position().x, t0.x);
    RunFor(3.f, kStep);
    const float y1 = mr->transform().localPosition.y;
    Frames(10, kStep);
    EXPECT_NEAR(mr->transform().localPosition.y, y1, 0.01f) << "at a halt";
    field->GameFieldSetActiveState(FieldStates::kStart);
    // With 60 from the planet and 30 of its own the tulip turns by about 90 degrees in this
    // second. A quarter round cannot bring it back to where it stood, as a full one would.
    RunFor(1.f, kStep);
    EXPECT_GT(std::fabs(mr->transform().localPosition.y - y1), 1.f) << "moving again";
    EXPECT_NE(tulip->transform().position().x, t0.x);
}

TEST_F(ObstacleScene, TulipCirclesWithThePlanetPlusItsOwnSpeedAndFacesItsWay) {
    Play(LevelWith(Json::array({TulipEntry(-30, 1.2f)}), 50));
    Entity* tulip = Built(FieldTags::kObstacleTulip);
    auto* logic = tulip->GetComponent<ObstacleTulipLogic>();
    // The planet's 50 plus the tulip's own -30 gives 20 degrees a second.
    EXPECT_FLOAT_EQ(logic->curSpeed, 20.f);
    EXPECT_TRUE(logic->TulipImgObj->GetComponent<engine::Image>()->flipX);
    EXPECT_EQ(tulip->name(), "Planet2ObjObstacleTulip");
    EXPECT_FLOAT_EQ(tulip->transform().scale.x, 1.2f);
    const float r0 = tulip->transform().rotationZ();
    // 50 steps of 0.02 s make one second, so the angle must have grown by the current speed, 20
    // degrees.
    Frames(50, kStep);
    EXPECT_NEAR(engine::MathUtil::DeltaAngle(r0, tulip->transform().rotationZ()), 20.f, 0.5f);
    // Stopping takes away only the tulip's own -30. It stays on the turning planet, so the speed
    // becomes 50 and not 0, and it is read after a further frame.
    logic->StopMoving();
    Frames(1, kStep);
    EXPECT_FLOAT_EQ(logic->curSpeed, 50.f);
}

// ---- the net ------------------------------------------------------------------------------------

TEST_F(ObstacleScene, NetScalesItsPartAndItsHolderFromTheTemplateOnEveryReuse) {
    Play(LevelWith(Json::array({NetEntry(1.5f)})));
    Entity* net = Built(FieldTags::kObstacleNet);
    auto* logic = net->GetComponent<ObstacleNetLogic>();
    // The root keeps scale 1 and the part below it takes the 1.5. The holder of the caught player
    // is moved to match, so the player still hangs in the net at other sizes.
    EXPECT_FLOAT_EQ(net->transform().scale.x, 1.f);
    EXPECT_FLOAT_EQ(logic->obstacleCntObj->transform().scale.x, 1.5f);
    EXPECT_FLOAT_EQ(logic->playerCnt->transform().localPosition.y, 1.5f * ObstacleTemplates::kNetPlayerCntY);
    // The same net set up again for rows of other scales: the holder never drifts.
    for (float s : {2.f, 1.5f, 0.5f}) {
        logic->InitNetObsObj(field->ObjectDataArray[1], NetEntry(s), *net->parent(), "2", 0.f);
        EXPECT_FLOAT_EQ(logic->playerCnt->transform().localPosition.y, s * ObstacleTemplates::kNetPlayerCntY);
    }
    auto* anim = logic->obstacleAnimCntObj->GetComponent<engine::Animator>();
    EXPECT_TRUE(anim->IsInState(ObstacleNetLogic::kOpenAnim));
}

TEST_F(ObstacleScene, NetCatchShutsTheNetOnThePlayer) {
    Play(LevelWith(Json::array({NetEntry()})));
    Entity* net = Built(FieldTags::kObstacleNet);
    auto* logic = net->GetComponent<ObstacleNetLogic>();
    FlyUntilEnd(12.f);
    ASSERT_EQ(screen->CompleteType, ResultNames::kObstacleNet);
    // The catch sets the animator's bool, and these few frames let it change from the open state
    // to the caught one before both are checked.
    Frames(5, kStep);
    auto* anim = logic->obstacleAnimCntObj->GetComponent<engine::Animator>();
    EXPECT_TRUE(anim->GetBool(ObstacleNetLogic::kCaughtBool));
    EXPECT_TRUE(anim->IsInState(ObstacleNetLogic::kCaughtAnim));
    EXPECT_TRUE(logic->playerCnt->isActive()) << "the caught player in the net";
}

// ---- the crystal --------------------------------------------------------------------------------

TEST_F(ObstacleScene, CrystalTakesItsColourAndSitsOnWhatItsParentSays) {
    Play(LevelWith(Json::array({CrystalEntry("green", "Planet"), CrystalEntry("purple", "RightBorder", -90)})));
    // Both crystals share one tag, and Built would return just the first of them.
    std::vector<ObstacleCrystalLogic*> crystals;
    for (auto& [i, ref] : field->activeGoTemplate)
        if (ref)
            for (auto& o : ref->GetComponent<PlanetCntLogic>()->additionalObjList)
                if (o && o->CompareTag(FieldTags::kObstacleCrystal))
                    crystals.push_back(o->GetComponent<ObstacleCrystalLogic>());
    // Fatal on purpose, since the next lines take both elements. The green crystal comes first
    // because the list keeps the order of the entries.
    ASSERT_EQ(crystals.size(), 2u);
    ObstacleCrystalLogic& onPlanet = *crystals[0];
    ObstacleCrystalLogic& onBorder = *crystals[1];
    EXPECT_EQ(onPlanet._image->sprite, ObstacleTemplates::kGreenCrystalSprite);
    // The hit shape has to change with the colour, otherwise a green crystal would be touched
    // along the outline of the purple one.
    EXPECT_EQ(onPlanet._polygonCollider2D->points, ObstacleCrystalLogic::greenCrystalPath());
    EXPECT_EQ(onPlanet.entity().parent(), field->GetPlanetObjByTemplateIndex(1)) << "it turns with its planet";
    EXPECT_EQ(onPlanet.GetObstacleKillAnimPref(), ObstacleTemplates::kGreenCrystalKill);
    EXPECT_EQ(onBorder._image->sprite, ObstacleTemplates::kPurpleCrystalSprite);
    EXPECT_TRUE(onBorder._image->flipX) << "a border crystal at -90 is mirrored";
    const auto* planetLogic = field->GetPlanetObjByTemplateIndex(1)->GetComponent<ObjectGameLogic>();
    // The row holds two crystals, but just the one on the planet may be linked. The border crystal
    // does not turn with the planet.
    ASSERT_EQ(planetLogic->linkedAdditionalObj.size(), 1u) << "the planet's crystal goes with its planet";
    EXPECT_EQ(planetLogic->linkedAdditionalObj[0].get(), &onPlanet.entity());

    struct Mirror {
        float angle;
        bool mirrored;
    };
    // The same crystal is set up three times, so the second round also shows that the mirroring
    // left by the first is taken back. Half a degree off -90 is already enough to leave it
    // unmirrored.
    for (const Mirror& m : {Mirror{-90.f, true}, Mirror{-90.5f, false}, Mirror{90.f, false}}) {
        onBorder.InitCrystalObsObj(field->ObjectDataArray[1], CrystalEntry("purple", "LeftBorder", m.angle),
                                   *onBorder.entity().parent(), *onBorder.entity().parent(), "2");
        EXPECT_EQ(onBorder._image->flipX, m.mirrored) << m.angle;
    }
}

// Has the engine but no level scene, so its tests register the templates, create the carriers and
// destroy them again by themselves.
class ObstacleParts : public testsupport::EngineFixture {};

TEST_F(ObstacleParts, CrystalOnAnAsteroidOrABorderFollowsTheRowShiftAndTheAsteroidsTurn) {
    ObstacleTemplates::Register();
    Entity& carrier = Entity::Create("Asteroid");
    carrier.transform().localRotationZ = 30.f;
    Entity* crystal = engine::Templates::Spawn(ObstacleTemplates::kCrystal, &carrier);
    auto* logic = crystal->GetComponent<ObstacleCrystalLogic>();
    // The height is odd on purpose: the shift expected below is 400, so the half of 801 is cut to
    // a whole number and is not 400.5.
    const Json belt{{"tag", "Asteroid"}, {"height_field", 801}};
    Json entry = CrystalEntry("purple", "Asteroid", 10);
    entry["scale"] = 2;
    logic->InitCrystalObsObj(belt, entry, carrier, carrier, "3");
    EXPECT_FLOAT_EQ(crystal->transform().localPosition.y, -280.f) << "20 lower for scale 2, no row shift";
    // The entry's 10 less the carrier's 30 gives -20, so the crystal keeps its angle of 10 in the
    // field although its parent is turned.
    EXPECT_FLOAT_EQ(crystal->transform().localRotationZ, -20.f) << "turned against the asteroid";
    logic->InitCrystalObsObj(belt, CrystalEntry("purple", "LeftBorder"), carrier, carrier, "3");
    EXPECT_FLOAT_EQ(crystal->transform().localPosition.y, -260.f + 400.f) << "a border crystal takes the shift";
    logic->InitCrystalObsObj(belt, CrystalEntry("purple", "Planet"), carrier, carrier, "3");
    // The shift from the set-up before must not remain: the crystal goes from 140 back to -260, so
    // the height is set anew and not added to.
    EXPECT_FLOAT_EQ(crystal->transform().localPosition.y, -260.f) << "a planet crystal ignores it";
    Entity::Destroy(&carrier);
}

TEST_F(ObstacleParts, OnAnAsteroidBeltRowEveryHeightIsRaisedByHalfTheField) {
    ObstacleTemplates::Register();
    Entity& row = Entity::Create("AsteroidCnt");
    const Json belt{{"tag", "Asteroid"}, {"height_field", 801}};
    auto* mr = engine::Templates::Spawn(ObstacleTemplates::kMrGreen, &row)->GetComponent<ObstacleMrGreenLogic>();
    mr->InitMrGreenObsObj(belt, MrGreenEntry(100, 500, 200), row, "4");
    // Both ends of the run are raised, 100 to 500 and 500 to 900. Raising just one of them would
    // change the length of the run.
    EXPECT_FLOAT_EQ(mr->areaStartPosY, 500.f);
    EXPECT_FLOAT_EQ(mr->areaFinishPosY, 900.f);
    EXPECT_FLOAT_EQ(mr->transform().localPosition.y, 500.f);
    auto* net = engine::Templates::Spawn(ObstacleTemplates::kNet, &row)->GetComponent<ObstacleNetLogic>();
    net->InitNetObsObj(belt, NetEntry(), row, "4", 0.f);
    EXPECT_FLOAT_EQ(net->transform().localPosition.y, -260.f + 400.f);
    auto* chain =
        engine::Templates::Spawn(ObstacleTemplates::kLightningCnt, &row)->GetComponent<ObstacleLightningCntLogic>();
    chain->InitLightningObsCnt(belt, LightningEntry(), row, "4");
    // The chain has no height of its own in its entry, so its container stands at the shift, 0 +
    // 400, and carries its points up with it.
    EXPECT_FLOAT_EQ(chain->transform().localPosition.y, 400.f);
    Entity::Destroy(&row);
}

// ---- the lightning chain ------------------------------------------------------------------------

TEST_F(ObstacleScene, LightningSwitchesByItsPhaseEvenForTimesThatAreNoWholeSeconds) {
    // The expected times are the seconds at which a change is seen. For 1.5 on and 2 off, the
    // light is found off at 2 and comes back after the delay at 4. It then burns past 5 and is
    // found off at 6, which makes a steady cycle of 4 s.
    struct Case {
        const char* name;
        float lightTime, delay;
        std::vector<int> offAt, onAt; // whole seconds of the clock
    };
    const Case cases[] = {
        {"2 on, 3 off", 2, 3, {2, 7, 12}, {5, 10}},
        {"1.5 on, 2 off", 1.5f, 2, {2, 6, 10}, {4, 8, 12}},
        // Burning for no time still lasts to the clock's next tick, within a 2 s cycle.
        {"0 on, 2 off", 0, 2, {0, 3, 5, 7, 9, 11}, {2, 4, 6, 8, 10, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Play(LevelWith(Json::array({LightningEntry(c.lightTime, c.delay)})));
        Entity* chain = Built(FieldTags::kObstacleLightning);
        auto* logic = chain->GetComponent<ObstacleLightningCntLogic>();
        // Starts the cycle again, so that second 0 of the table is this moment and frames run
        // while the level was built do not count.
        logic->ReinitInitialAllLightningObstacle();
        std::vector<int> offs, ons;
        // Beginning with true makes a chain that is dark at second 0 count as switched off at 0,
        // as the case with no light time expects.
        bool on = true;
        for (int s = 0; s <= 12; ++s) {
            // The state is read once a second, before the clock moves on, and only changes are
            // recorded. A chain that stayed lit for good would leave both lists empty and fail.
            if (logic->isLightOn != on) (logic->isLightOn ? ons : offs).push_back(s);
            on = logic->isLightOn;
            if (s == 0 && !on && offs.empty()) offs.push_back(0);
            RunFor(1.f, 0.05f);
        }
        EXPECT_EQ(offs, c.offAt);
        EXPECT_EQ(ons, c.onAt);
    }
}

TEST_F(ObstacleScene, LightningSegmentsBeamsAndHitBoxes) {
    // The first two points share a height and lie 400 apart, which gives the first beam a length
    // of 400 and an angle of 0. The third point gives the looped chain a side to close.
    const Json triangle =
        Json::array({Json{{"x", -200}, {"y", -300}}, Json{{"x", 200}, {"y", -300}}, Json{{"x", 0}, {"y", -100}}});
    for (bool looped : {true, false}) {
        SCOPED_TRACE(looped ? "looped" : "open");
        TearDown();
        SetUp();
        Play(LevelWith(Json::array({LightningEntry(100, 1, looped, triangle)})));
        auto* logic = Built(FieldTags::kObstacleLightning)->GetComponent<ObstacleLightningCntLogic>();
        EXPECT_EQ(logic->Segments().size(), looped ? 3u : 2u);
        EXPECT_EQ(logic->entity().name(), "ObstacleLightning2");
        EXPECT_EQ(logic->Points()[1]->name(), "ObstacleLightningPoint2");
        // The first index is the point and the second the direction: 1 is the beam to the next
        // point, 0 the beam back to the previous one.
        Entity* beam = logic->Beams()[0][1].get();
        ASSERT_TRUE(beam->isActive());
        auto* box = beam->GetComponent<engine::BoxShape>();
        EXPECT_FLOAT_EQ(box->size.x, 400.f) << "it spans to the next point";
        EXPECT_FLOAT_EQ(box->size.y, beam->transform().sizeOffset.y / 3.f) << "a third as thick as its picture";
        // The box is moved by half its length, since the beam starts at its point and does not
        // have its middle there.
        EXPECT_FLOAT_EQ(box->offset.x, 200.f);
        EXPECT_NEAR(beam->transform().rotationZ(), 0.f, 1e-3f);
        EXPECT_NEAR(logic->Beams()[1][0]->transform().rotationZ(), -180.f, 1e-3f)
            << "turned back to the previous point";
        // The first point has a previous one only in a looped chain, where that is the last point.
        // In an open chain this beam must be off, or the player would be hit where no segment
        // runs.
        EXPECT_EQ(logic->Beams()[0][0]->isActive(), looped) << "the closing segment's beam";
    }
}

TEST_F(ObstacleScene, OnlyOneLightningSoundRunsAndTheCounterIsClearedWithItsChain) {
    // It hangs at y 100, clear of the first chain at -260. Both burn for 100 s, so neither goes
    // dark during the test and changes the counter.
    const Json second =
        LightningEntry(100, 1, false, Json::array({Json{{"x", -250}, {"y", 100}}, Json{{"x", 250}, {"y", 100}}}));
    Play(LevelWith(Json::array({LightningEntry(), second})));
    RunFor(0.5f, kStep);
    EXPECT_EQ(AudioManager::lightningObssoundCount, 1) << "two chains on camera, one sound";
    Entity* chain = Built(FieldTags::kObstacleLightning);
    // Stopping and playing the sound again on one chain shows that the count is given back and can
    // be taken anew, before the chain is switched off for good.
    chain->GetComponent<ObstacleLightningCntLogic>()->StopObstacleCycleSound();
    EXPECT_EQ(AudioManager::lightningObssoundCount, 0);
    chain->GetComponent<ObstacleLightningCntLogic>()->PlayObstacleSound();
    EXPECT_EQ(AudioManager::lightningObssoundCount, 1);
    chain->SetActive(false);
    EXPECT_EQ(AudioManager::lightningObssoundCount, 0) << "a chain taken away gives its sound back";
    // A value no chain here would leave behind. If the start of a level did not reset it, the 3
    // would carry over and the last check would fail.
    AudioManager::lightningObssoundCount = 3;
    engine::World::Get().Clear();
    Start(kFixtureLevel, false);
    EXPECT_EQ(AudioManager::lightningObssoundCount, 0) << "a new level starts with no lightning sound";
}

TEST_F(ObstacleScene, TheRedAliensKillMakesEveryPointVanishAndTheChainGoesHalfASecondLater) {
    Play(LevelWith(Json::array({LightningEntry()})));
    Entity* chain = Built(FieldTags::kObstacleLightning);
    auto* logic = chain->GetComponent<ObstacleLightningCntLogic>();
    // The kill is called directly, so the skin in play does not matter. Looking after a single
    // frame separates what happens at once, the animations and the disabled hit box, from the
    // hiding that comes later.
    Obstacle::KillObstacle(*chain, Player(), nullptr);
    Frames(1, kStep);
    for (auto& p : logic->Points())
        EXPECT_TRUE(p->GetComponent<engine::Animator>()->IsInState(ObstacleLightningObjLogic::kKillAnim));
    EXPECT_TRUE(chain->isActive());
    EXPECT_FALSE(logic->Beams()[0][1]->GetComponent<engine::BoxShape>()->enabled()) << "touched only once";
    // Together with the frame before this makes 0.57 s, just past the half second.
    RunFor(0.55f, kStep);
    EXPECT_FALSE(chain->isActive());
}

// ---- the object window ----------------------------------------------------------------------------

TEST_F(ObstacleScene, ObstacleRowsTakenDownAndRebuiltComeBackInTheirStartState) {
    Json level = LevelWith(Json::array(
        {MrGreenEntry(-300, 300, 150), NetEntry(1.5f), TulipEntry(40), LightningEntry(1, 1), CrystalEntry()}));
    // A long level, so the window can leave row 1 behind.
    for (int i = 4; i < 9; ++i) level[0]["objects"].insert(level[0]["objects"].end() - 1, Row("Planet", i - 1, 0, 60));
    // The home row was built for row 3 and is now last, at index 8, so the heights are written
    // again from the index. Home ends up at 286 + 576 * 8 = 4894.
    for (std::size_t i = 0; i < level[0]["objects"].size(); ++i)
        level[0]["objects"][i]["position"]["y"] = 286 + 576 * static_cast<int>(i);
    Play(level);
    // Without reuse of objects the calls below would take nothing down and rebuild nothing, and
    // the checks would say nothing about it.
    ASSERT_TRUE(field->isGOReuseActivate);
    auto* mr = Built(FieldTags::kObstacleMrGreen)->GetComponent<ObstacleMrGreenLogic>();
    auto* net = Built(FieldTags::kObstacleNet)->GetComponent<ObstacleNetLogic>();
    auto* chain = Built(FieldTags::kObstacleLightning)->GetComponent<ObstacleLightningCntLogic>();
    // Spoil their states: moved, caught, killed, struck.
    RunFor(2.f, kStep);
    // These two lines leave the net without its catch object and the chain struck, with its hit
    // box off. A rebuild that set only positions would keep both faults of state.
    net->obstacleAnimCntObj->SetActive(false);
    chain->ObstacleLengthStartCompleteEffect(&chain->entity(), nullptr);
    // Moving the window to row 6 takes row 1 down, and moving it back to 1 builds it again. The
    // obstacles are then looked up anew, since the rebuilt row need not hold the same entities.
    field->UpdateObjectFieldState(6);
    EXPECT_EQ(Built(FieldTags::kObstacleMrGreen), nullptr) << "row 1 is out of the window";
    field->UpdateObjectFieldState(1);
    Entity* mrAgain = Built(FieldTags::kObstacleMrGreen);
    ASSERT_NE(mrAgain, nullptr);
    auto* mr2 = mrAgain->GetComponent<ObstacleMrGreenLogic>();
    EXPECT_FLOAT_EQ(mrAgain->transform().localPosition.y, -300.f);
    EXPECT_TRUE(mr2->isMrGreenMoveUp);
    EXPECT_EQ(mrAgain->name(), "ObstacleMrGreen2");
    auto* net2 = Built(FieldTags::kObstacleNet)->GetComponent<ObstacleNetLogic>();
    EXPECT_TRUE(net2->obstacleAnimCntObj->isActive());
    EXPECT_FLOAT_EQ(net2->playerCnt->transform().localPosition.y, 1.5f * ObstacleTemplates::kNetPlayerCntY);
    auto* chain2 = Built(FieldTags::kObstacleLightning)->GetComponent<ObstacleLightningCntLogic>();
    EXPECT_TRUE(chain2->isTimerWork);
    EXPECT_TRUE(chain2->isLightOn);
    // Points that were not given back when the row was taken down would add up here to 4.
    EXPECT_EQ(chain2->Points().size(), 2u) << "its points were given back and taken again";
    auto* hitBox = chain2->Beams()[0][1]->GetComponent<engine::BoxShape>();
    EXPECT_TRUE(hitBox->enabled()) << "a struck chain burns and hits again";
    Entity* tulip = Built(FieldTags::kObstacleTulip);
    ASSERT_NE(tulip, nullptr);
    EXPECT_TRUE(tulip->GetComponent<ObstacleTulipLogic>()->isObstacleTulipMove);
    EXPECT_NE(Built(FieldTags::kObstacleCrystal), nullptr);
    const auto* planetLogic = field->GetPlanetObjByTemplateIndex(1)->GetComponent<ObjectGameLogic>();
    // The crystal hangs on the left border by default, so of the five obstacles the tulip is the
    // one linked to the planet.
    EXPECT_EQ(planetLogic->linkedAdditionalObj.size(), 1u) << "the tulip is linked once, not once per build";
    (void)mr;
}

// ---- level files ----------------------------------------------------------------------------------

TEST_F(ObstacleScene, ALightningChainOfFewerThanTwoPointsIsRefusedAtLoad) {
    // Play cannot be used here, because it asserts that its level is accepted. The chain is
    // looped, which does not excuse it from needing two points.
    for (int n : {0, 1}) {
        SCOPED_TRACE(n);
        Json points = Json::array();
        for (int k = 0; k < n; ++k) points.push_back({{"x", 0}, {"y", 0}});
        Json level = LevelWith(Json::array({LightningEntry(1, 1, true, points)}));
        ASSERT_TRUE(engine::Files::WriteAtomic(OverrideFile(), level.dump()));
        const Json loaded = ResourceManager::LoadLevel("lvl_001");
        EXPECT_NE(loaded, level) << "the shipped level is played instead";
        EXPECT_GE(Count("at least two"), 1);
    }
}

// ---- the shipped levels that bring in the obstacles -------------------------------------------

TEST_F(ObstacleScene, ShippedObstacleLevelsAreValidAndWonWithGoodAim) {
    // These levels are started directly, without a file written over them. FlyUntilEnd aims at
    // planets and takes no notice of obstacles, so each level must be winnable by aim alone.
    for (int level = 22; level <= 32; ++level) {
        const std::string name = Utils::GetLevelNameByIndex(level);
        SCOPED_TRACE(name);
        TearDown();
        SetUp();
        const Json doc = ResourceManager::LoadLevel(name);
        ASSERT_TRUE(doc.is_array() && !doc.empty());
        // An absent problem becomes an empty string, so a failure prints the text of the problem
        // found.
        EXPECT_EQ(LevelFileValidator::FindProblem(doc).value_or(""), "");
        EXPECT_EQ(Count("level format"), 0);
        Start(level);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(Utils::GetLevelType(doc) == Utils::LevelType::OpenSpaceLevel, level == 28);
        // 240 s is an upper limit, and the run ends as soon as the level does. A player who gets
        // stuck uses it up and fails the check on the result.
        FlyUntilEnd(240.f);
        Entity* player = Player();
        // The player may be gone when the try ended on an obstacle, so the failure message below
        // has to work without one.
        auto* pgl = player ? player->GetComponent<PlayerGameLogic>() : nullptr;
        EXPECT_EQ(screen->CompleteType, ResultNames::kHomePlanet)
            << "stuck at row " << field->activeObjectIndex << (pgl && pgl->isPlayerOnObject ? " standing" : "")
            << (pgl && pgl->isPlayerMove ? " flying" : "") << (screen->GameFieldUnlock ? " unlocked" : " locked");
        EXPECT_EQ(UserDataManager::GetLevelState(level), Utils::LevelState::Complete);
        EXPECT_GT(SaveJson::Int32(UserDataManager::GetGameUserData()["collectCoinsInLevel"]), 0);
    }
}

} // namespace
