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
    // A new player's save has the daily systems' nodes, so their introductions are still to come.
    EXPECT_EQ(TutorialRunRecorded(partway), (std::vector<int>{})) << early.output;

    auto dir2 = HeadlessRun::FreshDir("tutorial-first-play-whole");
    auto run = HeadlessRun::Run(dir2, TutorialFirstPlayScript(9));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto save = *engine::ParseJson(run.ReadFile("save.json"));
    // 20 and 40 are never recorded; 10, 30 and 50 together at the end of the second jump.
    EXPECT_EQ(TutorialRunRecorded(save), (std::vector<int>{10, 30, 50})) << run.output;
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
    EXPECT_EQ(TutorialRunRecorded(save), (std::vector<int>{10, 30, 50}));
    EXPECT_FALSE(save["tutorialData"]["isTutorialActive"].get<bool>());
}

// A returning player on the map with levels 1 and 2 won and level 3 open; `edit` adds more.
std::filesystem::path TutorialRunOnTheMap(const std::string& name, const std::function<void(engine::Json&)>& edit) {
    bool ok = false;
    auto dir = HeadlessRun::SeededSave(
        name,
        [&](engine::Json& save) {
            e2e::MarkPastTheFirstStart(save);
            save["tutorialData"]["completeStages"] = engine::Json::array({10, 30, 50});
            for (int i : {1, 2}) save["levelData"]["levels"][i]["state"] = "Complete";
            save["levelData"]["levels"][3]["state"] = "Open";
            if (edit) edit(save);
        },
        &ok);
    EXPECT_TRUE(ok) << "the first run made no save";
    return dir;
}

TEST(TutorialRun, EachAlienChainRunsAtItsUnlockAndPressesPlayWithTheAlien) {
    struct Case {
        const char* name;
        const char* button; // the unlock level's map button
        const char* scroll; // the swipe that brings its world page on screen, as a player makes it
        std::function<void(engine::Json&)> edit;
        int speeches; // Add, and Cool in the white chain
        std::vector<int> stages;
        int skin;
    };
    const std::vector<Case> cases = {
        {"red at level 3", "SelBtnObj_003", "", nullptr, 1, {120, 130, 140}, 1},
        {"white at level 15 with its second speech",
         "SelBtnObj_016",
         "drag 900 960 180 960 0.3\nwait 1.5\n",
         [](engine::Json& save) {
             save["tutorialData"]["completeStages"] =
                 engine::Json::array({10, 30, 50, 60, 70, 80, 120, 130, 140, 150, 160, 170, 180, 190, 200});
             for (int i = 1; i <= 14; ++i) save["levelData"]["levels"][i]["state"] = "Complete";
             save["levelData"]["levels"][15]["state"] = "Open";
             for (int a : {1, 2, 3}) {
                 save["alienShop"][a]["state"] = 4;
                 save["alienShop"][a]["amount"] = 2;
             }
         },
         2,
         {210, 220, 230, 240},
         4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto dir = TutorialRunOnTheMap(std::string("tutorial-alien-") + c.button, c.edit);
        // A tap during the build-up is ignored; each speech takes a tap (a first one may only
        // finish the typing); then only the tile's click-through button, then Play's.
        std::string script = std::string("wait 1\nclick PlayBtn\nwait 3\n") + c.scroll + "click " + c.button +
                             "\nwait 0.5\ntap 540 960\nwait 2.5\ndump added.json\n";
        for (int k = 0; k < c.speeches; ++k) script += "tap 540 960\nwait 0.3\ntap 540 960\nwait 1.5\n";
        script += "click CustomClickHandlerObj\nwait 1.5\nclick CustomClickHandlerObj\nwait 5\ndump level.json\nquit\n";
        auto run = HeadlessRun::Run(dir, script);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        for (int stage : c.stages)
            EXPECT_TRUE(run.Printed("tutorial stage " + std::to_string(stage) + " starts")) << stage << run.output;
        auto added = *engine::ParseJson(run.ReadFile("added.json"));
        auto level = *engine::ParseJson(run.ReadFile("level.json"));
        std::vector<int> expected = TutorialRunRecorded(added);
        expected.insert(expected.end(), c.stages.begin(), c.stages.end());
        // Nothing is recorded mid-chain; the whole chain at its end, in its order.
        EXPECT_EQ(TutorialRunRecorded(level), expected);
        // The chain chose the alien and pressed Play: the level runs with it.
        EXPECT_TRUE(run.Printed("scene game")) << run.output;
        EXPECT_EQ(level["user"]["currentSkinIndex"], c.skin);
    }
}

// The driver presses only what a tap reaches: not a map button under the level-start dialog,
// not the dialog's Play under the red alien's lesson, but the lesson's own click-through button
// where its hand points.
TEST(TutorialRun, TheDriverPressesNoButtonUnderADialogOrTheLessonButFollowsTheHand) {
    struct Case {
        const char* what;
        std::string script;
        const char* reason; // null: the run goes on into the level
    };
    const std::string toMap = "wait 1\nclick PlayBtn\nwait 3\n";
    const std::string toLessonSpeech = toMap + "click SelBtnObj_003\nwait 3\n";
    const std::vector<Case> cases = {
        {"a map button under the level-start dialog", toMap + "click SelBtnObj_002\nwait 1\nclick SelBtnObj_001\n",
         "line 6: button SelBtnObj_001 is covered by LevelStartDialog/"},
        {"Play under the lesson", toLessonSpeech + "click PlayLevelBtn\n",
         "line 6: button PlayLevelBtn is covered by TutorialDialog/"},
        {"the tile under the hand's click-through button",
         toLessonSpeech + "tap 540 960\nwait 0.3\ntap 540 960\nwait 1.5\nclick redAlienItemReady\n",
         "line 10: button redAlienItemReady is covered by TutorialDialog/CustomClickHandlerObj"},
        {"the hand's targets",
         toLessonSpeech + "tap 540 960\nwait 0.3\ntap 540 960\nwait 1.5\n"
                          "click CustomClickHandlerObj\nwait 1.5\nclick CustomClickHandlerObj\n"
                          "wait 5\nquit\n",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto run = HeadlessRun::Run(TutorialRunOnTheMap("tutorial-reach", nullptr), c.script);
        if (!c.reason) {
            EXPECT_EQ(run.exitCode, 0) << run.output;
            EXPECT_TRUE(run.Printed("scene game")) << run.output;
            continue;
        }
        EXPECT_NE(run.exitCode, 0);
        EXPECT_NE(run.output.find(std::string("script error: ") + c.reason), std::string::npos) << run.output;
        EXPECT_FALSE(run.Printed("scene game")) << run.output;
    }
}

// The red alien's chain has run: no alien's chain waits at level 3's start.
void TutorialRunRedAlienIntroduced(engine::Json& save) {
    save["tutorialData"]["completeStages"] = engine::Json::array({10, 30, 50, 120, 130, 140});
    save["alienShop"][1]["state"] = 4;
    save["alienShop"][1]["amount"] = 2;
}

TEST(TutorialRun, TheDiaryIsIntroducedBeforeItIsFirstOpened) {
    // The save's diary has never been opened: only its first page is open and none is new.
    auto dir = TutorialRunOnTheMap("tutorial-diary", TutorialRunRedAlienIntroduced);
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
    EXPECT_EQ(TutorialRunRecorded(flown), (std::vector<int>{10, 30, 50, 120, 130, 140})) << "recorded only at the end";
    // The arrival made the earned pages new before the diary was ever opened.
    EXPECT_EQ(flown["diaryData"]["checkNewPages"], engine::Json::array({"StoryPage02", "StoryPage03"}));
    auto read = *engine::ParseJson(run.ReadFile("read.json"));
    EXPECT_EQ(TutorialRunRecorded(read), (std::vector<int>{10, 30, 50, 120, 130, 140, 90, 100, 110}));
    EXPECT_EQ(read["diaryData"]["activePage"], "Page01") << "the chain opened the diary on its first page";
}

TEST(TutorialRun, NoDiaryChainWithoutANewPage) {
    auto dir = TutorialRunOnTheMap("tutorial-no-diary", [](engine::Json& save) {
        TutorialRunRedAlienIntroduced(save);
        save["diaryData"]["openPages"] = engine::Json::array({"StoryPage01", "StoryPage02", "StoryPage03"});
        save["diaryData"]["checkNewPages"] = engine::Json::array();
    });
    auto run = HeadlessRun::Run(dir, "wait 1\nclick PlayBtn\nwait 4\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(run.Printed("tutorial stage 90 starts")) << run.output;
}

TEST(TutorialRun, LevelFiveTeachesTheBorderAndGivesTheFieldBack) {
    auto dir = TutorialRunOnTheMap("tutorial-border", [](engine::Json& save) {
        // The diary's introduction seen too: its overlay would meet this map arrival.
        save["tutorialData"]["completeStages"] = engine::Json::array({10, 30, 50, 120, 130, 140, 90, 100, 110});
        for (int i : {3, 4}) save["levelData"]["levels"][i]["state"] = "Complete";
        save["levelData"]["levels"][5]["state"] = "Open";
    });
    // Stage 60 takes no tap for its first 2 s; its tap is the first jump, onto planet 1, where
    // the coins round the planet start 70; 70's tap sends the player at the left border, whose
    // coin starts 80 while it glides; 80's tap jumps off the border onto planet 2.
    const std::string script = "wait 1\nclick PlayBtn\nwait 3\nclick SelBtnObj_005\nwait 1\nclick PlayLevelBtn\n"
                               "wait 3.6\ntap 540 500\nwait 0.2\ndump early.json\nwait 1.2\n"
                               "tap 540 500\nwait 9\ndump aiming.json\ntap 540 500\nwait 3\ndump glide.json\n"
                               "tap 540 500\nwait 3\ndump taught.json\ntap 540 500\nwait 3\ndump own.json\nquit\n";
    auto run = HeadlessRun::Run(dir, script, "--step 0.02");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* stage : {"tutorial stage 60 starts", "tutorial stage 70 starts", "tutorial stage 80 starts"})
        EXPECT_TRUE(run.Printed(stage)) << stage << run.output;
    auto early = *engine::ParseJson(run.ReadFile("early.json"));
    EXPECT_EQ(early["game"]["currentObjectName"], "StartPlanet1Obj") << "a tap in stage 60's first 2 s jumps";
    auto aiming = *engine::ParseJson(run.ReadFile("aiming.json"));
    EXPECT_EQ(aiming["game"]["currentObjectName"], "Planet2Obj");
    EXPECT_EQ(aiming["game"]["collectCoinsInLevel"], 6);
    auto glide = *engine::ParseJson(run.ReadFile("glide.json"));
    EXPECT_EQ(glide["game"]["collectCoinsInLevel"], 10);
    EXPECT_EQ(TutorialRunRecorded(glide), (std::vector<int>{10, 30, 50, 120, 130, 140, 90, 100, 110}))
        << "recorded at 80's end";
    auto taught = *engine::ParseJson(run.ReadFile("taught.json"));
    EXPECT_EQ(taught["game"]["currentObjectName"], "Planet3Obj");
    EXPECT_EQ(TutorialRunRecorded(taught), (std::vector<int>{10, 30, 50, 120, 130, 140, 90, 100, 110, 60, 70, 80}));
    // The field is the player's again: its own tap leaves planet 2.
    auto own = *engine::ParseJson(run.ReadFile("own.json"));
    EXPECT_NE(own["game"]["currentObjectName"], "Planet3Obj") << run.output;
}

} // namespace
