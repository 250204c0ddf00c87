#include "tests/e2e/HeadlessRun.hpp"

#include "engine/Json.hpp"

#include <gtest/gtest.h>

#include <functional>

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

// A returning player on the map with levels 1 and 2 won and level 3 open; `edit` adds more.
std::filesystem::path TutorialRunOnTheMap(const std::string& name, const std::function<void(engine::Json&)>& edit) {
    bool ok = false;
    auto dir = HeadlessRun::SeededSave(
        name,
        [&](engine::Json& save) {
            save["user"]["privacyPolicyAccept"] = true;
            save["tutorialData"]["isFirstStart"] = false;
            save["tutorialData"]["initResource"] = true;
            save["tutorialData"]["completeStages"] = engine::Json::array({10, 30, 50});
            for (int i : {1, 2}) save["levelData"]["levels"][i]["state"] = "Complete";
            save["levelData"]["levels"][3]["state"] = "Open";
            if (edit) edit(save);
        },
        &ok);
    EXPECT_TRUE(ok) << "the first run made no save";
    return dir;
}

TEST(TutorialRun, TheRedAlienIsIntroducedAtItsUnlockAndTheChainPressesPlay) {
    auto dir = TutorialRunOnTheMap("tutorial-red-alien", nullptr);
    // Taps during the build-up are ignored; the speech is typed, then the tile, then Play.
    auto run = HeadlessRun::Run(dir, "wait 1\nclick PlayBtn\nwait 3\nclick SelBtnObj_003\nwait 0.5\n"
                                     "tap 540 960\nwait 2.5\ndump added.json\n"
                                     "tap 540 960\nwait 0.3\ntap 540 960\nwait 1\ndump typed.json\n"
                                     "click CustomClickHandlerObj\nwait 1.5\ndump checked.json\n"
                                     "click CustomClickHandlerObj\nwait 5\ndump level.json\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* stage : {"StageId:120", "StageId:130", "StageId:140"})
        EXPECT_TRUE(run.output.find(stage) != std::string::npos) << stage << run.output;
    auto added = *engine::ParseJson(run.ReadFile("added.json"));
    EXPECT_TRUE(TutorialRunRecorded(added) == (std::vector<int>{10, 30, 50})) << "nothing is recorded mid-chain";
    auto level = *engine::ParseJson(run.ReadFile("level.json"));
    EXPECT_EQ(TutorialRunRecorded(level), (std::vector<int>{10, 30, 50, 120, 130, 140}));
    EXPECT_FALSE(level["tutorialData"]["isTutorialActive"].get<bool>());
    // The chain chose the red alien and pressed Play: level 3 runs with it.
    EXPECT_TRUE(run.Printed("scene game")) << run.output;
    EXPECT_EQ(level["user"]["currentSkinIndex"], 1);
}

TEST(TutorialRun, TheDiaryIsIntroducedOnTheFirstArrivalWithANewPage) {
    auto dir = TutorialRunOnTheMap("tutorial-diary", [](engine::Json& save) {
        save["diaryData"]["openPages"] = engine::Json::array({"StoryPage01", "StoryPage02"});
        save["diaryData"]["checkNewPages"] = engine::Json::array({"StoryPage02"});
    });
    // Taps while the character comes in and while the icon flies are ignored; the speech is
    // typed and tapped away; then only the diary button itself goes on.
    auto run =
        HeadlessRun::Run(dir, "wait 1\nclick PlayBtn\nwait 2\ntap 540 960\nwait 2\n"
                              "tap 540 960\nwait 0.2\ntap 540 960\nwait 0.2\ntap 540 960\nwait 1\n"
                              "tap 540 960\nwait 6\ntap 540 960\nwait 1\ndump flown.json\n"
                              "click CustomClickHandlerObj\nwait 1.5\ndump read.json\nclick DiaryCloseBtn\nquit\n");
    // The chain ends by opening the diary: its close button takes the last click.
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* stage : {"tutorial stage 90 starts", "tutorial stage 100 starts", "tutorial stage 110 starts"})
        EXPECT_TRUE(run.Printed(stage)) << stage << run.output;
    auto flown = *engine::ParseJson(run.ReadFile("flown.json"));
    EXPECT_EQ(TutorialRunRecorded(flown), (std::vector<int>{10, 30, 50})) << "recorded only at the end";
    auto read = *engine::ParseJson(run.ReadFile("read.json"));
    EXPECT_EQ(TutorialRunRecorded(read), (std::vector<int>{10, 30, 50, 90, 100, 110}));
}

TEST(TutorialRun, NoDiaryChainWithoutANewPage) {
    auto dir = TutorialRunOnTheMap("tutorial-no-diary", nullptr);
    auto run = HeadlessRun::Run(dir, "wait 1\nclick PlayBtn\nwait 4\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(run.Printed("tutorial stage 90 starts")) << run.output;
}

} // namespace
