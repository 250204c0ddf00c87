#include "tests/e2e/HeadlessRun.hpp"

#include "engine/Json.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using e2e::HeadlessRun;

namespace {

// Title → level 1 → result → map → level-start dialog → level 2: the whole road of a level.
TEST(GameLoop, AWinLeadsBackToTheMapAndOnIntoTheNextLevel) {
    auto dir = HeadlessRun::FreshDir("loop");
    auto run = HeadlessRun::Run(dir, R"(wait 1
skiptutorial
click AlertButton0
click PlayBtn
wait 6
)" + e2e::kWinLevelOneTaps + R"(dump won.json
click SelectorBtn
wait 6
dump map.json
click SelBtnObj_002
wait 1
click PlayLevelBtn
wait 6
dump level2.json
quit
)");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.Printed("result HomePlanet")) << run.output;
    EXPECT_TRUE(run.Printed("scene selector")) << run.output;
    auto won = *engine::ParseJson(run.ReadFile("won.json"));
    auto map = *engine::ParseJson(run.ReadFile("map.json"));
    auto level2 = *engine::ParseJson(run.ReadFile("level2.json"));
    EXPECT_EQ(won["levelData"]["levels"][1]["state"], "Complete");
    // The win gives back the energy level 1 spent; starting level 2 spends one again.
    EXPECT_EQ(map["energy"]["energyCount"], 5);
    EXPECT_EQ(level2["energy"]["energyCount"], 4);
    EXPECT_TRUE(map["game"].is_null());
    EXPECT_EQ(level2["selectorsData"]["currentLevel"]["passthroughIndex"], 2);
    EXPECT_EQ(level2["user"]["previusScreen"], "game");
    EXPECT_GT(map["score"]["coinsCount"].get<double>(), 1000.0);
    // Level 1 played straight from the title is open, so its win is a first completion.
    bool firstComplete = false;
    const std::string events = run.ReadFile("events-statistics.jsonl");
    std::istringstream lines(events);
    for (std::string line; std::getline(lines, line);) {
        auto e = engine::ParseJson(line);
        if (e && e->value("event", "") == "LevelCompleteEvent" && (*e)["params"]["levelIndex"] == 1)
            firstComplete = (*e)["params"]["isFirstComplete"] == true;
    }
    EXPECT_TRUE(firstComplete) << events;
    EXPECT_NE(run.ReadFile("events-appanalytics.jsonl").find("Complete_lvl_001"), std::string::npos);
}

} // namespace
