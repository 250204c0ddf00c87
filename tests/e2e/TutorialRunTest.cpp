#include "tests/e2e/HeadlessRun.hpp"

#include "engine/Json.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using e2e::HeadlessRun;

namespace {

// A new player from the title into level 1, then taps wherever the tutorial asks for them:
// a tap while the speech types completes it, a tap while a stage sets itself up is ignored.
std::string TutorialFirstPlayScript(int taps) {
    std::string s = "wait 1\nclick AlertButton0\nclick PlayBtn\nwait 6\n";
    for (int i = 0; i < taps; ++i) s += "tap 540 500\nwait 1.5\n";
    return s + "dump save.json\nquit\n";
}

std::vector<int> TutorialRunRecorded(const engine::Json& save) {
    std::vector<int> out;
    for (const auto& v : save["tutorialData"]["completeStages"]) out.push_back(v.get<int>());
    return out;
}

TEST(TutorialRun, LevelOneTeachesTheFirstTwoJumpsAndGivesTheFieldBack) {
    auto dir = HeadlessRun::FreshDir("tutorial-first-play");
    // Before the second jump is taught the first-level chain is still under way.
    auto early = HeadlessRun::Run(dir, TutorialFirstPlayScript(6));
    ASSERT_EQ(early.exitCode, 0) << early.output;
    auto partway = *engine::ParseJson(early.ReadFile("save.json"));
    EXPECT_EQ(TutorialRunRecorded(partway), (std::vector<int>{146, 147, 176, 177})) << early.output;

    auto dir2 = HeadlessRun::FreshDir("tutorial-first-play-whole");
    auto run = HeadlessRun::Run(dir2, TutorialFirstPlayScript(9));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto save = *engine::ParseJson(run.ReadFile("save.json"));
    // 20 and 40 are never recorded; 10, 30 and 50 together at the end of the second jump.
    EXPECT_EQ(TutorialRunRecorded(save), (std::vector<int>{146, 147, 176, 177, 10, 30, 50})) << run.output;
    for (const char* stage : {"StageId:10", "StageId:20", "StageId:30", "StageId:50"})
        EXPECT_TRUE(run.output.find(stage) != std::string::npos) << stage;
    // The four coins of the first jump started the second stage; the jump it taught left planet 2.
    EXPECT_GE(save["game"]["collectCoinsInLevel"].get<int>(), 4);
    EXPECT_NE(save["game"]["currentObjectName"], "Planet2Obj");
    EXPECT_FALSE(save["tutorialData"]["isTutorialActive"].get<bool>());
}

TEST(TutorialRun, FirstPlayByTheTaughtTapsReachesTheHomePlanet) {
    // The taught second jump must leave planet 1 pointing at planet 2: a stop off the top
    // sends the player past it and the try ends in a fall instead.
    auto dir = HeadlessRun::FreshDir("tutorial-first-play-home");
    auto run = HeadlessRun::Run(dir, TutorialFirstPlayScript(12));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.ResultLines(), (std::vector<std::string>{"result HomePlanet"})) << run.output;
    auto save = *engine::ParseJson(run.ReadFile("save.json"));
    EXPECT_EQ(TutorialRunRecorded(save), (std::vector<int>{146, 147, 176, 177, 10, 30, 50}));
    EXPECT_FALSE(save["tutorialData"]["isTutorialActive"].get<bool>());
}

} // namespace
