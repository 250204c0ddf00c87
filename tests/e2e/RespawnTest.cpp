#include "tests/e2e/HeadlessRun.hpp"

#include "engine/Json.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using e2e::HeadlessRun;
using engine::Json;

namespace {

// Level 3 (no in-level hints there) from the map, stepped like the physics so taps repeat.
// Its override: the start planet, a planet a little to the right above it and the home planet
// straight above that, none spinning and no border tiles. The first tap lands the player on
// the planet's lower left side; the second sends it off the field down to the left (a fall);
// after a respawn it stands on top of the planet, and a tap reaches home.
constexpr const char* kStep = "--step 0.02";
const std::string kIntoLevelThree = "wait 1\nclick PlayBtn\nwait 3\nclick SelBtnObj_003\nwait 1\n"
                                    "click PlayLevelBtn\nwait 5\n";
const std::string kLandThenFall = "click GameFieldCkickBtn\nwait 3\nclick GameFieldCkickBtn\nwait 3\n";

std::filesystem::path SeededDir(const std::string& name, int lives = 3) {
    bool ok = false;
    auto dir = HeadlessRun::SeededSave(
        name,
        [lives](Json& save) {
            e2e::MarkPastTheFirstStart(save);
            // Past the diary's and the red alien's lessons, whose overlays would otherwise cover
            // the map's buttons and level 3's Play.
            save["tutorialData"]["completeStages"] = Json::array({10, 90, 100, 110, 120, 130, 140});
            for (int i : {1, 2}) save["levelData"]["levels"][i]["state"] = "Complete";
            save["levelData"]["levels"][3]["state"] = "Open";
            save["life"]["lifeCount"] = lives;
        },
        &ok);
    EXPECT_TRUE(ok) << "the first run made no save";

    auto row = [](const char* tag, const char* sprite, float x, float y) {
        const Json borders = Json::array({{{"tag", "LeftBorder"}, {"pattern", "      "}, {"sprite", "border_grass"}},
                                          {{"tag", "RightBorder"}, {"pattern", "      "}, {"sprite", "border_grass"}}});
        return Json{{"tag", tag},        {"position", {{"x", x}, {"y", y}}},
                    {"sprite", sprite},  {"scale_index", 1.0},
                    {"rotate_speed", 0}, {"start_rotate", 0},
                    {"borders", borders}};
    };
    const Json level = {
        {"level_type", "Level"},
        {"coins_in_level", 3},
        {"tasks", {{"task_1", 1}, {"task_2", 2}, {"task_3", 3}}},
        {"player", {{"start_rotate", 0}}},
        {"objects", Json::array({row("StartPlanet", "start_planet", 0, 286), row("Planet", "planet_01", 100, 862),
                                 row("HomePlanet", "home_planet", 100, 1438)})}};
    std::ofstream(dir / "lvl_003.json") << Json::array({level}).dump(1);
    return dir;
}

std::vector<std::string> Lines(const HeadlessRun& run, const std::string& prefix) {
    std::vector<std::string> out;
    std::istringstream in(run.output);
    for (std::string l; std::getline(in, l);)
        if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
}

/// The parameters of the reported events of a name; with `currency`, only those of that resource.
std::vector<Json> RespawnRunParams(const HeadlessRun& run, const std::string& name, const std::string& currency = {}) {
    std::vector<Json> out;
    for (auto& e : run.EventLines("events-statistics.jsonl", name))
        if (currency.empty() || e["params"]["resourceCurrency"] == currency) out.push_back(e["params"]);
    return out;
}

Json Dumped(const HeadlessRun& run, const std::string& name) {
    auto j = engine::ParseJson(run.ReadFile(name));
    return j ? *j : Json();
}

TEST(Respawn, ALifeBringsThePlayerBackOnTheLastPlanetAndTheTryIsWon) {
    auto dir = SeededDir("respawn-life");
    auto run = HeadlessRun::Run(dir,
                                kIntoLevelThree + kLandThenFall +
                                    "dump dialog.json\nclick RespawnLifeBtn\nwait 6\ndump back.json\n"
                                    "click GameFieldCkickBtn\nwait 5\nclick SelectorBtn\nwait 5\nquit\n",
                                kStep);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Lines(run, "result "), (std::vector<std::string>{"result LooseTrigger", "result HomePlanet"}))
        << run.output;
    EXPECT_TRUE(run.Printed("end of try: respawn dialog after 0.40 s")) << run.output;
    EXPECT_TRUE(run.Printed("scene selector"));

    const Json dialog = Dumped(run, "dialog.json");
    EXPECT_EQ(dialog["life"]["lifeCount"], 3);
    EXPECT_EQ(dialog["game"]["lastObject"]["name"], "Planet2Obj");
    const Json back = Dumped(run, "back.json");
    EXPECT_EQ(back["life"]["lifeCount"], 2) << "the life is spent";
    EXPECT_EQ(back["game"]["respawnCount"], 1);
    EXPECT_EQ(back["game"]["currentObjectName"], "Planet2Obj") << "the player stands on the last planet again";

    const auto spent = RespawnRunParams(run, "ItemSpentEvent", "Respawn");
    ASSERT_EQ(spent.size(), 1u) << run.ReadFile("events-statistics.jsonl");
    EXPECT_EQ(spent[0]["itemType"], "Life");
    const auto complete = RespawnRunParams(run, "LevelCompleteEvent");
    ASSERT_EQ(complete.size(), 1u) << run.ReadFile("events-statistics.jsonl");
    EXPECT_EQ(complete[0]["respawnCount"], 1);
    EXPECT_EQ(complete[0]["completeType"], "HomePlanet");
    const Json saved = run.SavedGame();
    EXPECT_EQ(saved["life"]["lifeCount"], 2);
    EXPECT_EQ(saved["levelData"]["levels"][3]["state"], "Complete");
}

TEST(Respawn, DecliningEndsTheTryWithTheFailResult) {
    auto dir = SeededDir("respawn-decline");
    auto run = HeadlessRun::Run(
        dir, kIntoLevelThree + kLandThenFall + "click RespawnCloseBtn\nwait 2\nclick HomeBtn\nwait 5\nquit\n", kStep);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Lines(run, "result "), std::vector<std::string>{"result LooseTrigger"}) << run.output;
    EXPECT_TRUE(run.Printed("end of try: respawn dialog after 0.40 s")) << run.output;
    EXPECT_EQ(Lines(run, "end of try: result dialog").size(), 1u) << run.output;
    EXPECT_TRUE(run.Printed("scene selector"));
    const auto complete = RespawnRunParams(run, "LevelCompleteEvent");
    ASSERT_EQ(complete.size(), 1u);
    EXPECT_EQ(complete[0]["respawnCount"], 0);
    EXPECT_EQ(complete[0]["completeType"], "LooseTrigger");
    EXPECT_TRUE(RespawnRunParams(run, "ItemSpentEvent", "Respawn").empty());
    EXPECT_EQ(run.SavedGame()["life"]["lifeCount"], 3) << "no life is spent";
}

// Without lives the stand-in ads network offers its rewarded ad; watched to its end, it brings
// the player back, counts towards the try's ad limit and spends no life.
TEST(Respawn, AWatchedAdBringsThePlayerBackWithoutALife) {
    auto dir = SeededDir("respawn-ad", 0);
    auto run = HeadlessRun::Run(dir,
                                kIntoLevelThree + kLandThenFall +
                                    "click RespawnAdsBtn\nwait 2.5\nclick AdCloseBtn\nwait 7\ndump back.json\n"
                                    "click GameFieldCkickBtn\nwait 5\nquit\n",
                                kStep);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.Printed("ads: show Respawn")) << run.output;
    EXPECT_EQ(Lines(run, "result "), (std::vector<std::string>{"result LooseTrigger", "result HomePlanet"}))
        << run.output;
    const Json back = Dumped(run, "back.json");
    EXPECT_EQ(back["life"]["lifeCount"], 0);
    EXPECT_EQ(back["game"]["respawnCountForAds"], 1);
    EXPECT_EQ(back["game"]["respawnCount"], 1);
    EXPECT_EQ(back["game"]["currentObjectName"], "Planet2Obj");
    const auto respawns = RespawnRunParams(run, "ItemAcquiredEvent", "Respawn");
    ASSERT_EQ(respawns.size(), 1u) << run.ReadFile("events-statistics.jsonl");
    EXPECT_EQ(respawns[0]["itemType"], "Ads");
}

} // namespace
