// The build pages and the chart-data script.
#include "tests/stats/StatsFixture.hpp"

#include "stats/SampleExport.hpp"

#include "engine/Files.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace {

using A = AnalyticsSystem;
namespace fs = std::filesystem;

// The build must define ORBITRUN_DATA_DIR as a string literal. Its parent folder is taken as the
// source root, and both the page templates and the golden files are found from there.
const std::string kStatsSource = std::string(ORBITRUN_DATA_DIR) + "/..";

class StatsPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep the folders apart when tests run in parallel, so
        // one test's SetUp or TearDown can't delete files another is using.
        root_ =
            fs::temp_directory_path() / ("orbitrun-stats-pages-" + std::to_string(::getpid()) + "-" +
                                         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root_);
        A::rootFolder = root_.string();
        A::siteTemplateFolder = kStatsSource + "/stats/data/site";
        A::needBuild = A::build::_118;
        // InitPath works out A::path from the static settings, so it has to come after them. A
        // test that changes needBuild and then uses A::path must call it again.
        A::InitPath();
    }
    void TearDown() override {
        fs::remove_all(root_);
        // The statics outlive the fixture, so the root is cleared to keep later code from writing
        // into the deleted folder.
        A::rootFolder.clear();
    }
    static int Count(const std::string& s, const std::string& what) {
        int n = 0;
        // The search goes on one character after each hit, so overlapping matches count too.
        for (auto p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
        return n;
    }
    std::string Fill(const std::string& base, const std::string& basePath) { return a_.FillPage(base, basePath); }

    fs::path root_;
    A a_;
};

TEST_F(StatsPagesTest, TheThreePagesMatchTheirGoldenFiles) {
    const fs::path events = A::BuildEventFile(A::build::_118);
    fs::create_directories(events.parent_path());
    // The run needs an event file to read. An empty one gives pages that depend on the templates
    // and the build list, with no player data in them.
    ASSERT_TRUE(engine::Files::WriteAtomic(events.string(), ""));
    ASSERT_TRUE(a_.AnalyticsSystemCollectUserEventData());
    const std::string golden = kStatsSource + "/tests/stats/golden/";
    const std::pair<std::string, std::string> pages[] = {
        {A::path.progressionBuildHtmlFile, "Build.Progression_118.html"},
        {A::path.engagementBuildHtmlFile, "Build.Engagement_118.html"},
        {A::path.dashboardBuildHtmlFile, "Build.Dashboard_ALL.html"}};
    for (const auto& [written, name] : pages) {
        SCOPED_TRACE(name);
        const auto text = engine::Files::ReadText(written);
        ASSERT_TRUE(text);
        // With this variable set the golden file is rewritten first and then compared with itself,
        // so the test passes whatever the page holds. Look through the changed files by hand after
        // such a run.
        if (std::getenv("ORBITRUN_UPDATE_GOLDEN")) {
            ASSERT_TRUE(engine::Files::WriteAtomic(golden + name, *text));
        }
        const auto expected = engine::Files::ReadText(golden + name);
        ASSERT_TRUE(expected);
        EXPECT_EQ(*text, *expected);
    }
}

// The lines a run refused reach the pages through the build's chart data, not only its log.
TEST_F(StatsPagesTest, TheChartDataOfARunCountsTheLinesItRefused) {
    // SetUp chose _118, but these players belong to _119, so both the build and the paths have to
    // be switched before the run.
    A::needBuild = A::build::_119;
    A::InitPath();
    const statstest::Player p{"u"};
    std::vector<engine::Json> lines = statstest::PlainSession(p, statstest::kBase119 + 7200, 300, 4, "s1", "lvl_001");
    for (const engine::Json& ts : {engine::Json(1e300), engine::Json("nan"), engine::Json("x")}) {
        engine::Json bad = statstest::Line(p, "progression", "Start:lvl_001", 0);
        bad["data"]["client_ts"] = ts;
        lines.push_back(bad);
    }
    const std::string events = A::BuildEventFile(A::build::_119);
    fs::create_directories(fs::path(events).parent_path());
    // The last line is valid JSON whose "data" is no object, so it counts as malformed. Four good
    // lines, three with a bad time and this one make 8 lines, and refused is 3 + 1 = 4.
    ASSERT_TRUE(engine::Files::WriteAtomic(events, statstest::Text(lines) + "{\"data\": 3}\n"));
    ASSERT_TRUE(a_.AnalyticsSystemCollectUserEventData());
    const auto script = engine::Files::ReadText(A::path.jsDataFile);
    ASSERT_TRUE(script);
    // The first line is the assignment to the variable, and the JSON begins after its line break.
    const auto data = engine::ParseJson(script->substr(script->find('\n') + 1));
    ASSERT_TRUE(data);
    EXPECT_EQ((*data)["readCounts"],
              (engine::Json{{"lines", 8}, {"refusedClientTime", 3}, {"skippedMalformed", 1}, {"refused", 4}}));
}

TEST_F(StatsPagesTest, OnlyTheRunsEntryAndTabAreActive) {
    const std::string base = "<ul><!--AUTOSET.MENU--></ul>\n<div><!--AUTOSET.SUBMENU--></div>\n";
    const std::string overview = Fill(base, A::path.dashboardBaseHtmlFile);
    // The overview belongs to no single build, so only its own menu entry is active. The
    // progression page has two active items, the entry of build _118 and its tab.
    EXPECT_EQ(Count(overview, "class='active'"), 1);
    // The match includes the line break and the indentation, which ties the active class to this
    // very link and not to another entry.
    EXPECT_NE(overview.find("<li class='active'>\r\n                    <a href='Build.Dashboard_ALL.html'>"),
              std::string::npos);
    const std::string progression = Fill(base, A::path.progressionBaseHtmlFile);
    EXPECT_EQ(Count(progression, "class='active'"), 2);
    EXPECT_NE(progression.find("<li class='active'>\r\n                    <a href='#build_118'>"), std::string::npos);
    EXPECT_NE(
        progression.find("<li class='active'>\r\n                        <a href = 'Build.Progression_118.html'>"),
        std::string::npos);
    const std::string engagement = Fill(base, A::path.engagementBaseHtmlFile);
    EXPECT_NE(engagement.find("<li class='active'>\r\n                        <a href = 'Build.Engagement_118.html'>"),
              std::string::npos);
    // Every build has its menu entry and submenu, each named after itself.
    for (const char* b : {"_119", "_118", "_117", "_116", "_112"}) {
        EXPECT_NE(overview.find(std::string("<span>Update") + b + "</span>"), std::string::npos) << b;
        EXPECT_NE(overview.find(std::string("data-link='build") + b + "'"), std::string::npos) << b;
    }
}

TEST_F(StatsPagesTest, MarkersAreFilledInStepOrder) {
    const struct {
        const char* base;
        const char* page;
    } cases[] = {
        {"<!--AUTOSET.VERSION--> and <!--AUTOSET.LAST.VERSION--> <!--AUTOSET.VERSION-->", "_118 and _119 _118"},
        {"<!--AUTOSET.ACTIVE.TAB1--> stays", "<!--AUTOSET.ACTIVE.TAB1--> stays"},
        {"no markers", "no markers"},
        {"x<!--AUTOSET.DATALINK-->", "x\n    <script src='js/exportData/chart.data_119.js'></script>\n    <script "
                                     "src='js/exportData/chart.data_118.js'></script>\n    <script "
                                     "src='js/exportData/chart.data_117.js'></script>\n    <script "
                                     "src='js/exportData/chart.data_116.js'></script>\n    <script "
                                     "src='js/exportData/chart.data_112.js'></script>"},
    };
    for (const auto& c : cases) EXPECT_EQ(Fill(std::string(c.base) + "\n", "other.html"), std::string(c.page) + "\n");
    // The menu marker stands before the version marker on the same line, so this shows that
    // inserting a long text doesn't stop the next marker from being filled. The last six
    // characters are the menu's closing line break, _118 and the line's own break.
    const std::string menuThenVersion = Fill("<!--AUTOSET.MENU--><!--AUTOSET.VERSION-->\n", "other.html");
    EXPECT_NE(menuThenVersion.find("#build_112"), std::string::npos);
    EXPECT_EQ(menuThenVersion.substr(menuThenVersion.size() - 6), "\n_118\n");
}

TEST_F(StatsPagesTest, TheChartDataIsAScriptOfPrettyPrintedJson) {
    A::needBuild = A::build::_119;
    // The titles contain brackets and braces on purpose: a printer that reshaped the finished text
    // by searching for them would damage these strings.
    const engine::Json data = {{"dailyNewUser", {{"dataName", {"a],b{c", "[[x]]"}}, {"values", {{1, 2}, {3}}}}}};
    const std::string script = A::ChartDataScript(data);
    const auto firstBreak = script.find('\n');
    EXPECT_EQ(script.substr(0, firstBreak), "var chartData_119 =");
    EXPECT_NE(script.back(), '\n');
    const auto back = engine::ParseJson(script.substr(firstBreak + 1));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, data); // titles keep their brackets: nothing is substituted inside strings
    EXPECT_NE(script.find("\n  \"dailyNewUser\": {"), std::string::npos);
}

// Every figure of every chart, to the last digit, on a month of made-up players: the builder's
// passes over users, sessions and events may change shape, never their results.
TEST_F(StatsPagesTest, TheChartDataOfASampleMonthMatchesItsGoldenFile) {
    // The golden files hold only if Make returns the same text for the same arguments. Changing
    // either argument means writing both files anew.
    const std::string text = SampleExport::Make(8000, 7);
    const struct {
        bool clearFraud;
        const char* golden;
    } cases[] = {{true, "chart.data_119.js"}, {false, "chart.data_119_all-sessions.js"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        A::needBuild = A::build::_119;
        A::clearFraud = c.clearFraud;
        A a;
        a.InitAnalyticsSystems();
        a.ReadEventLines(text);
        a.FormationSessionStruct();
        // Unlike Feed(), this calls ClearEmptyUser in both cases, so the second golden file shows
        // what that step does with clearFraud off.
        a.ClearEmptyUser();
        const std::string script = A::ChartDataScript(a.CollectJsonData());
        // The flag is static and a failing ASSERT leaves the test at once, so it is put back
        // before the first check. It must not move above CollectJsonData, which would then run
        // with the wrong setting for the second case.
        A::clearFraud = true;
        const std::string golden = kStatsSource + "/tests/stats/golden/" + c.golden;
        if (std::getenv("ORBITRUN_UPDATE_GOLDEN")) {
            ASSERT_TRUE(engine::Files::WriteAtomic(golden, script));
        }
        const auto expected = engine::Files::ReadText(golden);
        ASSERT_TRUE(expected);
        EXPECT_EQ(script, *expected);
    }
}

} // namespace
