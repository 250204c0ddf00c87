/*
 * Checks how stored data survives between runs: an old save is migrated, a broken level file is
 * passed over, timers catch up on closed time, and remote values take effect on the next start.
 * Each test prepares files in a fresh run folder, plays a short script, and reads the dumped save
 * or the printed output. The timer and remote tests need two runs in the same folder, because the
 * second one acts on what the first one stored.
 */
#include "tests/e2e/HeadlessRun.hpp"

#include "engine/Json.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using e2e::HeadlessRun;

namespace {

// The path is built from the source directory macro, so it doesn't depend on the working
// directory. A missing fixture gives empty text and no error here.
std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(ORBITRUN_SOURCE_DIR) + "/tests/e2e/fixtures/" + name);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void SeedSave(const std::filesystem::path& dir, const std::string& saveText) {
    // The save goes in as a string, not as nested JSON, which is the form the game keeps it in
    // within its prefs.
    engine::Json prefs = {{"Save", saveText}};
    std::ofstream(dir / "prefs.json") << prefs.dump(2);
}

TEST(SaveData, AnOldSaveIsMigratedAndPlaysOn) {
    auto dir = HeadlessRun::FreshDir("oldsave");
    SeedSave(dir, Fixture("save_1_0_0.json"));
    auto run = HeadlessRun::Run(dir, "wait 1\nclick PlayBtn\nwait 3\ndump save.json\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.Printed("scene selector")) << run.output;
    auto save = *engine::ParseJson(run.ReadFile("save.json"));
    EXPECT_EQ(save["gameVersion"]["curVersion"], "1.2.0");
    EXPECT_EQ(save["user"]["currentSkinIndex"], 0);
    EXPECT_EQ(save["score"]["coinsCount"].get<double>(), 2500.0);
    // Fatal, because the checks after it index into this list and would mean nothing with the
    // wrong size.
    ASSERT_EQ(save["levelData"]["levels"].size(), 99u);
    EXPECT_EQ(save["levelData"]["levels"][1]["state"], "Complete");
    EXPECT_EQ(save["levelData"]["levels"][10]["state"], "Open");
    EXPECT_EQ(save["life"]["lifeMaxCount"], 3);
    EXPECT_EQ(save["alienShop"].size(), 6u);
    EXPECT_TRUE(save["chestReward"].is_array());
}

TEST(SaveData, ABrokenLevelOverrideFallsBackToTheShippedLevel) {
    auto dir = HeadlessRun::FreshDir("badlevel");
    std::ofstream(dir / "lvl_001.json") << "[{\"objects\": [ oops";
    // A new player goes straight into level 1, which loads through the override first.
    auto run = HeadlessRun::Run(dir, "wait 1\nclick AlertButton0\nclick PlayBtn\nwait 4\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.Printed("scene game")) << run.output;
    // The fallback must not be silent: the output has to name the file that couldn't be used.
    EXPECT_NE(run.output.find("lvl_001.json"), std::string::npos) << run.output;
}

TEST(SaveData, ATimerCatchesUpThePeriodsThatRanOutWhileClosed) {
    auto dir = HeadlessRun::FreshDir("timer");
    // First run: level 1 spends an energy; back on the map its recovery timer starts.
    auto first = HeadlessRun::Run(dir, "wait 1\nskiptutorial\nclick AlertButton0\nclick PlayBtn\nwait 5\nback\nwait 1\n"
                                       "click ExitBtn\nwait 5\nquit\n");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    ASSERT_TRUE(first.Printed("scene selector")) << first.output;
    auto prefs = *engine::ParseJson(first.ReadFile("prefs.json"));
    auto doc = *engine::ParseJson(prefs["Save"].get<std::string>());
    bool running = false;
    // The energy timer must already be in the save, otherwise the second run would have nothing to
    // catch up on.
    for (auto& t : doc[0]["realTimer"]) running = running || t["name"] == "energyRealTimer";
    ASSERT_TRUE(running) << doc[0]["realTimer"].dump();
    // Lowers the energy in the stored save while leaving the timer as it is. The start value of 1
    // makes the result clear: 2000 seconds hold two full periods of 900 with 200 left over, so 1 +
    // 2 = 3.
    doc[0]["energy"]["energyCount"] = 1;
    prefs["Save"] = doc.dump(2);
    std::ofstream(dir / "prefs.json") << prefs.dump(2);

    // Second run, a little over two recovery periods (900 s each) later.
    auto second = HeadlessRun::Run(dir, "wait 1\nclick PlayBtn\nwait 5\ndump save.json\nquit\n", "--clock-offset 2000");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    auto save = *engine::ParseJson(second.ReadFile("save.json"));
    EXPECT_EQ(save["energy"]["energyCount"], 3) << save["energy"].dump() << save["realTimer"].dump();
}

} // namespace

namespace {

// Run 1 fetches and activates "remote-config.json"; run 2's title check sees the kept values.
HeadlessRun TitleAfterARemoteFetch(const std::string& dirName, const std::string& remoteConfig) {
    auto dir = HeadlessRun::FreshDir(dirName);
    std::ofstream(dir / "remote-config.json") << remoteConfig;
    auto first = HeadlessRun::Run(dir, "wait 1\nclick AlertButton0\nwait 3\nquit\n");
    EXPECT_EQ(first.exitCode, 0) << first.output;
    EXPECT_TRUE(first.Printed("Fetch completed successfully!")) << first.output;
    // Only the optional update question has a close button.
    return HeadlessRun::Run(dir, "wait 1\nclick CloseBtn\nquit\n");
}

TEST(RemoteValues, AnUpdateShownOnTheNextRunFromTheKeptValues) {
    // 9.1.0 is higher than the game's 1.2.0, so the question appears and the click on its close
    // button succeeds.
    auto shown = TitleAfterARemoteFetch("remote-update", R"({"need_update": "9.1.0"})");
    EXPECT_EQ(shown.exitCode, 0) << shown.output;
    EXPECT_NE(shown.ReadFile("remote-config-active.json").find("9.1.0"), std::string::npos);

    // Here the expected outcome is a failed script: with no dialog there is no CloseBtn to click,
    // and the run ends with a nonzero code.
    auto garbled = TitleAfterARemoteFetch("remote-garbled", R"({"need_update": "9.1"})");
    EXPECT_NE(garbled.exitCode, 0) << "a version of two parts opens no dialog\n" << garbled.output;
}

} // namespace
