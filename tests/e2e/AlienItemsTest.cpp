/*
 * Plays the real game headless to check how a white alien item is used up, recovers, rewinds a
 * fall, and how a locked item behaves. The tests seed a save with one item, then pass a script of
 * waits and clicks to HeadlessRun::Run. They judge the result by the exit code, the printed lines
 * and the JSON dumps left in the run folder. That folder is the state shared between runs of one
 * test, so a later run continues from the save of the run before. Seeding and any level override
 * must therefore come before the first run.
 */
#include "tests/e2e/HeadlessRun.hpp"

#include "engine/Json.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using e2e::HeadlessRun;

// Serves both as the index into the save's alienShop array and as the expected currentSkinIndex,
// so the two numberings must stay equal.
constexpr int kWhite = 4;

/// A returning player on the map with one white alien ready to use, its lesson and the diary's
/// seen (else their overlays come up over the map and the level-start dialog).
std::filesystem::path WithOneWhiteAlien(const std::string& name) {
    bool ok = false;
    auto dir = HeadlessRun::SeededSave(
        name,
        [](engine::Json& save) {
            e2e::MarkPastTheFirstStart(save);
            save["tutorialData"]["completeStages"] = engine::Json::array({10, 90, 100, 110, 210, 220, 230, 240});
            // State 4 with an amount of 1 means ready to use. The stock test sees the same pair
            // return after recovery, with state 5 and amount 0 in between.
            save["alienShop"][kWhite]["state"] = 4;
            save["alienShop"][kWhite]["amount"] = 1;
        },
        &ok);
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value. A failed seed is reported here and the test still goes on with the folder.
    EXPECT_TRUE(ok) << "the first run made no save";
    return dir;
}

/// Level 1 with its home planet out of reach, so the first launch falls off the field.
void WriteFallingLevelOne(const std::filesystem::path& dir) {
    auto borders =
        engine::Json::array({{{"tag", "LeftBorder"}, {"pattern", "##########"}, {"sprite", "border_grass"}},
                             {{"tag", "RightBorder"}, {"pattern", "##########"}, {"sprite", "border_grass"}}});
    // Both planets get a rotate speed and a start angle of 0, so the launch direction doesn't
    // depend on the moment of the tap.
    auto planet = [&](const char* tag, const char* sprite, float x, float y) {
        return engine::Json{{"tag", tag},        {"position", {{"x", x}, {"y", y}}},
                            {"sprite", sprite},  {"scale_index", 1.0},
                            {"rotate_speed", 0}, {"start_rotate", 0},
                            {"borders", borders}};
    };
    // The home planet stands 380 to the side of the start planet as well as higher up, at x 380
    // against x 0, which is what makes the first launch miss.
    engine::Json level = {{"level_type", "Level"},
                          {"coins_in_level", 3},
                          {"tasks", {{"task_1", 1}, {"task_2", 2}, {"task_3", 3}}},
                          {"player", {{"start_rotate", 0}}},
                          {"objects", engine::Json::array({planet("StartPlanet", "start_planet", 0, 286),
                                                           planet("HomePlanet", "home_planet", 380, 862)})}};
    // The file holds an array with the level as its one element. The unnamed stream closes at the
    // end of this statement, so the file is complete before a run reads it.
    std::ofstream(dir / "lvl_001.json") << engine::Json::array({level}).dump(1);
}

// Returns a reference into the given save, so the parsed document must outlive it.
const engine::Json& WhiteEntry(const engine::Json& save) { return save["alienShop"][kWhite]; }

bool HasTimer(const engine::Json& save, const std::string& name) {
    // Entries that aren't objects are skipped, since value() throws on them. An entry without a
    // name compares as empty text and doesn't match.
    for (const auto& t : save["realTimer"])
        if (t.is_object() && t.value("name", std::string()) == name) return true;
    return false;
}

const std::string kToLevelOneDialog = "wait 1\nclick PlayBtn\nwait 3\nclick SelBtnObj_001\nwait 1\n";

TEST(AlienItems, ATileChosenInTheDialogIsSpentAndItsStockRecoversAcrossARestart) {
    auto dir = WithOneWhiteAlien("aliens-white-stock");
    // The tile has to be clicked before PlayLevelBtn, while the dialog is still up. The dump is
    // taken four seconds into the try, so it shows the item spent at the start of the level and
    // not at its end.
    auto run = HeadlessRun::Run(dir, kToLevelOneDialog + "click whiteAlienItemReady\nwait 0.2\nclick PlayLevelBtn\n"
                                                         "wait 4\ndump spent.json\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.Printed("scene game")) << run.output;
    auto spent = *engine::ParseJson(run.ReadFile("spent.json"));
    EXPECT_EQ(WhiteEntry(spent)["amount"], 0);
    EXPECT_EQ(WhiteEntry(spent)["state"], 5) << "the last one spent: charging";
    EXPECT_TRUE(HasTimer(spent, "whiteAlienRealTimer"));
    EXPECT_EQ(spent["user"]["currentSkinIndex"], kWhite) << "the try is played with the white alien";

    // Not long enough away: still charging.
    auto early = HeadlessRun::Run(dir, kToLevelOneDialog + "dump early.json\nquit\n", "--clock-offset 600");
    ASSERT_EQ(early.exitCode, 0) << early.output;
    auto e = *engine::ParseJson(early.ReadFile("early.json"));
    EXPECT_EQ(WhiteEntry(e)["amount"], 0);
    EXPECT_EQ(WhiteEntry(e)["state"], 5);

    // Past its recovery time (the wall clock moved on while the game was closed): one is back.
    auto later = HeadlessRun::Run(dir, kToLevelOneDialog + "dump later.json\nquit\n", "--clock-offset 4000");
    ASSERT_EQ(later.exitCode, 0) << later.output;
    auto l = *engine::ParseJson(later.ReadFile("later.json"));
    EXPECT_EQ(WhiteEntry(l)["amount"], 1);
    EXPECT_EQ(WhiteEntry(l)["state"], 4);
    EXPECT_FALSE(HasTimer(l, "whiteAlienRealTimer"));
}

TEST(AlienItems, AFallWithTheWhiteAlienIsRewoundAndTheNextOneEndsTheTry) {
    auto dir = WithOneWhiteAlien("aliens-white-rewind");
    WriteFallingLevelOne(dir);
    // The first field tap launches into the fall, and the eight seconds cover the fall and the
    // whole rewind. The second tap needs the field to accept input again, otherwise the script
    // stops with an error and a nonzero exit code.
    auto run = HeadlessRun::Run(dir, kToLevelOneDialog + "click whiteAlienItemReady\nclick PlayLevelBtn\nwait 4\n"
                                                         "click GameFieldCkickBtn\nwait 8\n"
                                                         "click GameFieldCkickBtn\nwait 6\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << "the field takes the second tap after the rewind\n" << run.output;
    EXPECT_TRUE(run.Printed("end of try: rewind after 0.00 s")) << run.output;
    EXPECT_TRUE(run.Printed("rewind: finished")) << run.output;
    // The rewind is spent: the second fall goes on as any fail does, to the respawn dialog.
    EXPECT_NE(run.output.find("end of try: respawn dialog"), std::string::npos) << run.output;
    // Searches only from the end of the first rewind onwards, so the first "end of try: rewind"
    // isn't counted. It depends on the expectation above that the rewind finished, because without
    // that text there is nothing to search from.
    EXPECT_EQ(run.output.find("end of try: rewind", run.output.find("rewind: finished")), std::string::npos)
        << run.output;
}

TEST(AlienItems, ALockedTileIsNotPicked) {
    auto dir = WithOneWhiteAlien("aliens-locked");
    auto run = HeadlessRun::Run(dir, kToLevelOneDialog + "click redAlienItemReady\n");
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.Printed("script error: line 6: no active button named redAlienItemReady")) << run.output;
    // Its locked face tells from which level it comes.
    auto notice = HeadlessRun::Run(dir, kToLevelOneDialog + "click redAlienItemLock\nwait 0.5\nclick OkBtn\n");
    EXPECT_EQ(notice.exitCode, 0) << notice.output;
}

} // namespace
