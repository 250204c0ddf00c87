// Sessions played through the driver, written by the analytics stand-in as the service's export
// lines, re-exported and collected by the dashboard builder.
#include "tests/e2e/HeadlessRun.hpp"

#include "engine/Files.hpp"
#include "engine/Json.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using e2e::HeadlessRun;
namespace fs = std::filesystem;

constexpr std::int64_t kStatsRunBuildStart = 1613347200; // the first day of 1.1.9
constexpr std::int64_t kStatsRunInstall = kStatsRunBuildStart + 3600;
constexpr std::int64_t kStatsRunTimeBase = 529323010; // the save's time base, 1986-10-10 10:10:10, in Unix seconds

/// One session: level 1 from the title, won, back to the map; the clock jump keeps it longer
/// than a minimal session.
const std::string kStatsRunSession = "wait 1\nclock 40\nskiptutorial\nclick AlertButton0\nclick PlayBtn\nwait 6\n" +
                                     e2e::kWinLevelOneTaps + "click CompleteCloseBtn\nwait 3\nquit\n";

std::string StatsRunRead(const fs::path& p) { return engine::Files::ReadText(p.string()).value_or(""); }

int StatsRunLines(const std::string& text, const std::string& needle = "") {
    std::istringstream in(text);
    int n = 0;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line.find(needle) != std::string::npos) ++n;
    return n;
}

TEST(StatsExportRun, SessionsOfAPlayerWhoInstalled119ReachTheDashboard) {
    bool seeded = false;
    // A save that 1.1.9 wrote: this build migrates it, and its history begins at 1.1.9.
    const fs::path player = HeadlessRun::SeededSave(
        "stats-export-119",
        [](engine::Json& save) {
            save["gameVersion"] = {
                {"curVersion", "1.1.9"},
                {"usedDataPath",
                 {"1.0.0", "1.1.0", "1.1.1", "1.1.2", "1.1.4", "1.1.5", "1.1.6", "1.1.7", "1.1.8", "1.1.9"}}};
            save["userStatistics"]["installTs"] = kStatsRunInstall - kStatsRunTimeBase;
        },
        &seeded);
    ASSERT_TRUE(seeded);
    fs::remove(player / "progressanalytics.export"); // the seeding run's own start
    const std::string migratedSave = StatsRunRead(player / "prefs.json");
    const int days[] = {0, 1, 3};
    for (int day : days) {
        SCOPED_TRACE(day);
        std::ofstream(player / "prefs.json") << migratedSave;
        const std::int64_t target = kStatsRunInstall + 1800 + day * 86400;
        const std::int64_t offset = target - static_cast<std::int64_t>(std::time(nullptr));
        const auto run = HeadlessRun::Run(player, kStatsRunSession, "--clock-offset " + std::to_string(offset));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        ASSERT_TRUE(run.Printed("result HomePlanet")) << run.output;
    }
    const std::string playerLines = StatsRunRead(player / "progressanalytics.export");
    ASSERT_EQ(StatsRunLines(playerLines, "\"first_build\":\"1.1.9\""), StatsRunLines(playerLines)) << playerLines;
    ASSERT_EQ(StatsRunLines(playerLines, "\"category\":\"user\""), 3);

    // A player who installed this build: "1.2.0" names no dashboard build.
    const fs::path newer = HeadlessRun::FreshDir("stats-export-120");
    ASSERT_EQ(HeadlessRun::Run(newer, kStatsRunSession).exitCode, 0);
    const std::string newerLines = StatsRunRead(newer / "progressanalytics.export");
    ASSERT_GT(StatsRunLines(newerLines, "\"first_build\":\"1.2.0\""), 0);

    const fs::path root = HeadlessRun::FreshDir("stats-export-site");
    const fs::path exports = root / "game" / "app" / "_AnalyticsExport" / "source" / "export";
    fs::create_directories(exports);
    for (const char* month : {"_12_20", "_01_21", "_03_21"}) std::ofstream(exports / (std::string(month) + ".export"));
    std::ofstream(exports / "_02_21.export") << playerLines << newerLines;
    const std::string program = std::string(ORBITRUN_BIN_DIR) + "/stats/orbitrun-stats --root '" + root.string() +
                                "' --site-template '" + ORBITRUN_SOURCE_DIR + "/stats/data/site' ";
    ASSERT_EQ(std::system((program + "reexport >/dev/null").c_str()), 0);
    ASSERT_EQ(std::system((program + "collect _119 >/dev/null").c_str()), 0);

    const fs::path builds = root / "game" / "app" / "_AnalyticsExport" / "source" / "build";
    EXPECT_EQ(StatsRunRead(builds / "_119.event"), playerLines);
    for (const char* b : {"_118", "_117", "_116", "_112"})
        EXPECT_EQ(StatsRunRead(builds / (std::string(b) + ".event")), "") << b;

    const std::string script =
        StatsRunRead(root / "_www" / "orbitrun.analytics" / "js" / "exportData" / "chart.data_119.js");
    const auto json = engine::ParseJson(script.substr(script.find('\n') + 1));
    ASSERT_TRUE(json) << script.substr(0, 200);
    const engine::Json& d = *json;
    // One player with three sessions, on player days 0, 1 and 3.
    EXPECT_EQ(d["engagementDashboard"]["values"][5][0], "1");
    EXPECT_EQ(d["engagementDashboard"]["values"][5][1], "3");
    EXPECT_EQ(d["userPerSessionsGroup"]["values"][0][5], engine::Json::array({0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(d["userPerSessionsGroup"]["values"][0][0], engine::Json::array({0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(d["dailyNewUser"]["values"][0][5][0], 1);
    EXPECT_EQ(d["dailyRetention"]["values"][0][0], engine::Json::array({0, 100, 0, 100}));
    EXPECT_EQ(d["userProgress"]["values"][0][0][0], 1); // level 1 completed by day 3
}

} // namespace
