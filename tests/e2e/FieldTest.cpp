#include "tests/e2e/HeadlessRun.hpp"

#include "engine/Json.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using e2e::HeadlessRun;

namespace {

// A step equal to the physics step: one fixed step per frame, so tap timings repeat exactly.
constexpr const char* kStep = "0.02";

// A new player accepts the privacy alert and goes straight into level 1; the player has
// appeared on the start planet and the tap is unlocked well within the 6 s.
constexpr const char* kIntoLevelOne = "wait 1\nclick AlertButton0\nclick PlayBtn\nwait 6\n";

HeadlessRun RunStepped(const std::filesystem::path& dir, const std::string& script) {
    return HeadlessRun::Run(dir, script, std::string("--step ") + kStep);
}

std::vector<std::string> ResultLines(const HeadlessRun& run) { return run.ResultLines(); }

engine::Json ReadJson(const HeadlessRun& run, const std::string& name) {
    auto j = engine::ParseJson(run.ReadFile(name));
    return j ? *j : engine::Json();
}

// The try's counts are kept as numbers, but a fresh record may hold them as numeric text.
int Count(const engine::Json& v) {
    if (v.is_number()) return v.get<int>();
    if (v.is_string()) return std::stoi(v.get<std::string>());
    return -1;
}

// ---- small fixture levels ------------------------------------------------------------------

engine::Json Borders(const std::string& left, const std::string& right) {
    return engine::Json::array({{{"tag", "LeftBorder"}, {"pattern", left}, {"sprite", "border_grass"}},
                                {{"tag", "RightBorder"}, {"pattern", right}, {"sprite", "border_grass"}}});
}

engine::Json Row(const std::string& tag, const std::string& sprite, float y, float startRotate, engine::Json borders) {
    return {{"tag", tag},        {"position", {{"x", 0}, {"y", y}}}, {"sprite", sprite},  {"scale_index", 1.0},
            {"rotate_speed", 0}, {"start_rotate", startRotate},      {"borders", borders}};
}

struct FixtureLevelShape {
    float startRotate = 0;                 ///< the start planet's angle; 0 aims straight up
    std::string startRight = "##########"; ///< right border of the start row
    bool secondIsHome = false;             ///< the planet above is the goal itself
};

// A start planet at the bottom, a planet above it (with two coins on the way up) and the
// home planet on top; nothing spins, so where the player flies depends only on the start angle.
engine::Json FixtureLevel(const FixtureLevelShape& fixture) {
    engine::Json objects = engine::Json::array();
    objects.push_back(
        Row("StartPlanet", "start_planet", 286, fixture.startRotate, Borders("##########", fixture.startRight)));
    if (fixture.secondIsHome) {
        objects.push_back(Row("HomePlanet", "home_planet", 862, 0, Borders("######", "######")));
    } else {
        auto planet = Row("Planet", "planet_04", 862, 0, Borders("######", "######"));
        planet["additional"] = engine::Json::array({{{"tag", "CoinsLine"},
                                                     {"type", "Coin"},
                                                     {"anchor_pos", {{"x", 0}, {"y", -380}}},
                                                     {"finish_offset", {{"x", 0}, {"y", -260}}},
                                                     {"pattern", "##"}}});
        objects.push_back(planet);
        objects.push_back(Row("HomePlanet", "home_planet", 1438, 0, Borders("######", "######")));
    }
    return engine::Json::array({{{"level_type", "Level"},
                                 {"coins_in_level", 2},
                                 {"tasks", {{"task_1", 1}, {"task_2", 2}, {"task_3", 2}}},
                                 {"objects", objects}}});
}

/// Plays the fixture as level 1: `afterStart` runs once the player stands on the start
/// planet; the save is dumped to save.json at the end.
HeadlessRun PlayFixture(const std::string& name, const FixtureLevelShape& fixture, const std::string& afterStart) {
    auto dir = HeadlessRun::FreshDir("field-" + name);
    std::ofstream(dir / "lvl_001.json") << FixtureLevel(fixture).dump(1);
    return RunStepped(dir, std::string(kIntoLevelOne) + afterStart + "dump save.json\nquit\n");
}

// Tilted this far (clockwise), the start planet launches the player into the right border.
constexpr float kIntoRightBorder = -35;

TEST(Field, ATapWhenTheAimIsRightLandsOnTheNextPlanetWithTheCoinsOnTheWay) {
    auto run = PlayFixture("aim", {}, "tap 540 500\nwait 3\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(ResultLines(run).empty()) << run.output;
    auto game = ReadJson(run, "save.json")["game"];
    ASSERT_TRUE(game.is_object()) << run.output;
    EXPECT_EQ(game["currentObjectName"], "Planet2Obj");
    EXPECT_EQ(game["lastObject"]["tag"], "Planet");
    EXPECT_EQ(Count(game["collectCoinsInLevel"]), 2);
}

TEST(Field, ATapIntoTheBorderPutsThePlayerOnItFirst) {
    auto run = PlayFixture("onborder", {kIntoRightBorder}, "tap 540 500\nwait 0.8\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(ResultLines(run).empty()) << "the try must not end at the contact itself\n" << run.output;
    auto game = ReadJson(run, "save.json")["game"];
    ASSERT_TRUE(game.is_object()) << run.output;
    EXPECT_EQ(game["currentObjectName"].get<std::string>().rfind("RightBorder", 0), 0u) << game.dump(1);
}

struct FailCase {
    const char* name;
    FixtureLevelShape fixture;
    const char* result;
};
// Test names and failure messages show the case by its name.
void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }

class FieldFail : public ::testing::TestWithParam<FailCase> {};

TEST_P(FieldFail, EndsTheTryWithOneResultLine) {
    const auto& c = GetParam();
    auto run = PlayFixture(c.name, c.fixture, "tap 540 500\nwait 6\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(ResultLines(run), std::vector<std::string>{std::string("result ") + c.result}) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Field, FieldFail,
                         ::testing::Values(
                             // Solid tiles: the player slides down the border and out of the field.
                             FailCase{"LooseTrigger", {kIntoRightBorder}, "LooseTrigger"},
                             // Open tiles drag the player out where it touches them.
                             FailCase{"DragOut", {kIntoRightBorder, "----------"}, "DragOut"}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(Field, ReachingTheHomePlanetWinsAndCompletesTheLevel) {
    FixtureLevelShape fixture;
    fixture.secondIsHome = true;
    auto run = PlayFixture("home", fixture, "tap 540 500\nwait 5\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(ResultLines(run), std::vector<std::string>{"result HomePlanet"}) << run.output;
    auto save = ReadJson(run, "save.json");
    EXPECT_EQ(save["levelData"]["levels"][1]["state"], "Complete");
}

// ---- the shipped level 1 -------------------------------------------------------------------

// Its planets spin (45 degrees a second), so the taps must come when the player points at the
// next planet. The start planet stands still on a first start; each wait sits in the middle of
// the window that lands (about 0.4 s wide at a 0.02 s step).
constexpr const char* kLevelOneTaps = "tap 540 500\nwait 4.4\ntap 540 500\nwait 4.35\ntap 540 500\nwait 6\n";

TEST(ShippedLevelOne, TapsAtTheRightMomentsReachHome) {
    auto dir = HeadlessRun::FreshDir("level1-home");
    auto run = RunStepped(dir, std::string(kIntoLevelOne) + kLevelOneTaps + "dump save.json\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(ResultLines(run), std::vector<std::string>{"result HomePlanet"}) << run.output;
    auto game = ReadJson(run, "save.json")["game"];
    if (game.is_object()) {
        EXPECT_GT(Count(game["collectCoinsInLevel"]), 0);
    }
}

TEST(ShippedLevelOne, ATapTooEarlyFails) {
    auto dir = HeadlessRun::FreshDir("level1-early");
    // The second tap comes a second after the landing, while the player still points sideways.
    auto run = RunStepped(dir, std::string(kIntoLevelOne) + "tap 540 500\nwait 1\ntap 540 500\nwait 6\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto lines = ResultLines(run);
    ASSERT_EQ(lines.size(), 1u) << run.output;
    EXPECT_NE(lines[0], "result HomePlanet");
}

// ---- obstacles -------------------------------------------------------------------------------

struct ObstacleRun {
    const char* fixture; ///< tests/e2e/fixtures/level_obstacle_<fixture>.json
    const char* result;
};
void PrintTo(const ObstacleRun& c, std::ostream* os) { *os << c.fixture; }

class ObstacleLevel : public ::testing::TestWithParam<ObstacleRun> {};

// The start planet aims straight up at the obstacle standing between it and the next planet
// (the tulip circles that planet and reaches the player who landed on it).
TEST_P(ObstacleLevel, CatchingThePlayerPrintsTheObstaclesResultName) {
    const auto& c = GetParam();
    const std::string name = c.fixture;
    auto dir = HeadlessRun::FreshDir("obstacle-" + name);
    const std::filesystem::path fixtures = std::filesystem::path(ORBITRUN_SOURCE_DIR) / "tests" / "e2e" / "fixtures";
    std::filesystem::copy_file(fixtures / ("level_obstacle_" + name + ".json"), dir / "lvl_001.json",
                               std::filesystem::copy_options::overwrite_existing);
    std::string script = kIntoLevelOne;
    script += "tap 540 500\nwait 8\nquit\n";
    auto run = RunStepped(dir, script);
    std::string expected = "result ";
    expected += c.result;
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("using the shipped level"), std::string::npos) << run.output;
    EXPECT_EQ(ResultLines(run), std::vector<std::string>{expected}) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Obstacles, ObstacleLevel,
                         ::testing::Values(ObstacleRun{"mrgreen", "ObstacleMrGreen"},
                                           ObstacleRun{"tulip", "ObstacleTulip"}, ObstacleRun{"net", "ObstacleNet"},
                                           ObstacleRun{"crystal", "ObstacleCrystal"},
                                           ObstacleRun{"lightning", "ObstacleLightning"}),
                         [](const auto& p) { return std::string(p.param.fixture); });

} // namespace
