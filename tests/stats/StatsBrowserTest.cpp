// The written site opened in a real browser (headless Chromium): the charts render and no
// script reports an error.
#include "tests/stats/StatsFixture.hpp"

#include "engine/Files.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace {

using A = AnalyticsSystem;
namespace fs = std::filesystem;
using statstest::kBase119;
using statstest::kDay;
using statstest::Player;

// Builds a small dashboard site in a temporary folder and loads its pages in headless Chromium,
// then checks the DOM, the console output or a screenshot. Every test calls WriteSite first: it
// writes month exports in this process and runs the orbitrun-stats program on them. Tests that
// look at markup get it through Dom, which returns a page as it stands after its scripts ran. The
// browser is taken from ORBITRUN_CHROMIUM or, if that is unset, from the PATH folders; when none
// is found the tests are skipped, not failed.
std::string StatsBrowserFind() {
    if (const char* env = std::getenv("ORBITRUN_CHROMIUM")) return env;
    const char* pathEnv = std::getenv("PATH");
    // getenv gives null for an unset PATH, and a string must not be built from null; an empty list
    // simply finds nothing.
    std::istringstream dirs(pathEnv ? pathEnv : "");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        for (const char* name : {"chromium", "chromium-browser"})
            if (fs::exists(fs::path(dir) / name)) return (fs::path(dir) / name).string();
    return "";
}

// The search resumes one character after each hit, so overlapping matches count too.
int StatsBrowserCount(const std::string& s, const std::string& what) {
    int n = 0;
    for (auto p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
    return n;
}

class StatsBrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        browser_ = StatsBrowserFind();
        // GTEST_SKIP returns from SetUp, so root_ stays empty and the test body does not run.
        if (browser_.empty())
            GTEST_SKIP() << "chromium is not installed here (scripts/deps.sh installs it for CI); the browser "
                            "check of the dashboard pages is skipped";
        // Each test and each checkout gets its own folder: ctest runs them side by side.
        root_ = fs::temp_directory_path() / ("orbitrun-stats-browser-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override {
        // TearDown runs after a skip as well; root_ is then still empty and there is no folder to
        // remove.
        if (!root_.empty()) fs::remove_all(root_);
    }

    /// Month exports of players of two builds, made into the site by the program itself.
    void WriteSite() {
        A::rootFolder = root_.string();
        std::vector<engine::Json> lines;
        for (int u = 0; u < 6; ++u) {
            const Player p{"p" + std::to_string(u), u < 4 ? "1.1.9" : "1.1.8",
                           (u < 4 ? kBase119 : 1612656000) + u * 20 * 3600};
            // Player u plays u + 1 sessions a day apart, the last on lvl_00(u+1): p0 has one
            // session, p5 has six. That makes 10 sessions for the four players of 1.1.9 and 11 for
            // the two of 1.1.8. The level name has room for one digit, so u must stay below 9.
            for (int s = 0; s <= u; ++s) {
                const char level[] = {'l', 'v', 'l', '_', '0', '0', static_cast<char>('1' + s), 0};
                statstest::Append(lines, statstest::PlainSession(p, p.installTs + s * kDay + 600, 200 + 40 * s, 9,
                                                                 "s" + std::to_string(s), level));
            }
        }
        // Two lines of build 1.1.9 whose device time is no time: refused, and counted on the pages.
        for (const engine::Json& ts : {engine::Json("x"), engine::Json(1e300)}) {
            // An otherwise ordinary progression line, so that client_ts is the one reason to
            // refuse it. One value is a string, the other a number far outside the range of any
            // time.
            engine::Json bad = statstest::Line(Player{"p0", "1.1.9", kBase119}, "progression", "Start:lvl_001", 0);
            bad["data"]["client_ts"] = ts;
            lines.push_back(bad);
        }
        // Re-export fails when a month's file is missing, so the months without players get an
        // empty one.
        for (auto m : A::AllDates()) {
            const std::string file = A::MonthExportFile(m);
            fs::create_directories(fs::path(file).parent_path());
            ASSERT_TRUE(engine::Files::WriteAtomic(file, m == A::date::_02_21 ? statstest::Text(lines) : ""));
        }
        A::rootFolder.clear();
        // The child process shares no statics with this one, so the root goes in as an argument.
        // The trailing space lets the command name be appended directly.
        const std::string program = std::string(ORBITRUN_BIN_DIR) + "/stats/orbitrun-stats --root '" + root_.string() +
                                    "' --site-template '" + ORBITRUN_DATA_DIR + "/../stats/data/site' ";
        const std::string log = " >>'" + (root_ / "stats.log").string() + "' 2>&1";
        // The order matters: reexport splits the months into the build event files that
        // collect-all then reads. Both append to one log, which is printed if the second command
        // fails.
        ASSERT_EQ(std::system((program + "reexport" + log).c_str()), 0);
        ASSERT_EQ(std::system((program + "collect-all" + log).c_str()), 0)
            << engine::Files::ReadText((root_ / "stats.log").string()).value_or("");
        site_ = root_ / "_www" / "orbitrun.analytics";
    }

    /// The page's DOM after its scripts ran; `console` gets what the page logged.
    std::string Dom(const std::string& page, std::string& console) {
        // The output files are named after the page, so loading several pages in one test keeps
        // each page's DOM and log apart.
        const fs::path out = root_ / (page + ".dom"), err = root_ / (page + ".err");
        const std::string cmd = "'" + browser_ + "' --headless --no-sandbox --disable-gpu --no-first-run " +
                                "--user-data-dir='" + (root_ / "profile").string() +
                                "' --enable-logging=stderr --v=0 --dump-dom 'file://" + (site_ / page).string() +
                                "' >'" + out.string() + "' 2>'" + err.string() + "'";
        // EXPECT, not ASSERT: a fatal assertion returns without a value, which a function
        // returning a string cannot do.
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        console.clear();
        std::istringstream lines(engine::Files::ReadText(err.string()).value_or(""));
        std::string line;
        // Chromium writes console messages to stderr among its own log lines; the ":CONSOLE" mark
        // picks them out. Messages of every level are kept, so a test that wants an empty console
        // also rejects warnings and plain logs.
        while (std::getline(lines, line))
            if (line.find(":CONSOLE") != std::string::npos) console += line + "\n";
        return engine::Files::ReadText(out.string()).value_or("");
    }

    std::string browser_;
    // root_ is set by SetUp once a browser is found, site_ at the end of WriteSite after both
    // commands succeeded.
    fs::path root_, site_;
};

TEST_F(StatsBrowserTest, EveryPageDrawsItsChartsWithoutAScriptError) {
    WriteSite();
    // minBars is a lower bound. Build 1.1.2 gets no player from WriteSite, yet its progression
    // page must still draw its bars.
    const struct {
        const char* page;
        int minBars;
    } pages[] = {{"Build.Dashboard_ALL.html", 10},
                 {"Build.Engagement_119.html", 40},
                 {"Build.Progression_119.html", 60},
                 {"Build.Engagement_118.html", 20},
                 {"Build.Progression_112.html", 57}};
    for (const auto& p : pages) {
        SCOPED_TRACE(p.page);
        std::string console;
        const std::string dom = Dom(p.page, console);
        EXPECT_EQ(console, "");
        EXPECT_GT(StatsBrowserCount(dom, "<svg class=\"chart\""), 0);
        // The pattern leaves the class attribute open, so a bar with further class names after
        // "bar" counts too.
        EXPECT_GE(StatsBrowserCount(dom, "<rect class=\"bar"), p.minBars);
        EXPECT_EQ(dom.find("class=\"missing\""), std::string::npos);
    }
}

TEST_F(StatsBrowserTest, TheOverviewAndTheBuildPageShowTheRefusedLines) {
    WriteSite();
    for (const char* page : {"Build.Dashboard_ALL.html", "Build.Engagement_119.html"}) {
        SCOPED_TRACE(page);
        std::string console;
        const std::string dom = Dom(page, console);
        EXPECT_EQ(console, "");
        const auto at = dom.find("<p class=\"refused\">");
        ASSERT_NE(at, std::string::npos);
        // Only the paragraph itself is searched, so the same words elsewhere on the page cannot
        // satisfy the checks below.
        const std::string note = dom.substr(at, dom.find("</p>", at) - at);
        EXPECT_NE(note.find("2 of "), std::string::npos) << note;
        // Both refused lines are the ones WriteSite gave a bad client_ts; each is a proper JSON
        // object, hence the 0.
        EXPECT_NE(note.find("(2 with a client time that is no time, 0 that are no event object)"), std::string::npos)
            << note;
    }
    std::string console;
    // All refused lines belong to 1.1.9, so _118 shows that a build with none is still listed,
    // with a zero.
    EXPECT_NE(Dom("Build.Dashboard_ALL.html", console).find("Build _118: 0 of "), std::string::npos)
        << "every build with chart data has its line";
}

TEST_F(StatsBrowserTest, SessionsAndPlayTimeEachHaveTheirOwnAxis) {
    WriteSite();
    std::string console;
    const std::string dom = Dom("Build.Engagement_119.html", console);
    EXPECT_EQ(console, "");
    const auto at = dom.find("data-block=\"Sessions and play time per player day\"");
    ASSERT_NE(at, std::string::npos);
    // Cut at the end of the section, so axes of the charts after it are not counted.
    const std::string block = dom.substr(at, dom.find("</section>", at) - at);
    EXPECT_EQ(StatsBrowserCount(block, "axis axis-right"), 1) << "the time has an axis of its own";
    EXPECT_EQ(StatsBrowserCount(block, "tick tick-right"), 5);
    EXPECT_NE(block.find(">sessions<"), std::string::npos);
    EXPECT_NE(block.find(">minutes<"), std::string::npos);
    // A chart of one kind of figure keeps one axis.
    const auto other = dom.find("data-block=\"Users per session count\"");
    ASSERT_NE(other, std::string::npos);
    // The shorter pattern "axis-right" is used here because nothing at all may refer to a right
    // axis.
    EXPECT_EQ(StatsBrowserCount(dom.substr(other, dom.find("</section>", other) - other), "axis-right"), 0);
}

TEST_F(StatsBrowserTest, TheOverviewScreenshotIsTaken) {
    WriteSite();
    const fs::path shot = root_ / "overview.png";
    const std::string cmd = "'" + browser_ +
                            "' --headless --no-sandbox --disable-gpu --no-first-run --user-data-dir='" +
                            (root_ / "profile").string() + "' --window-size=1280,1600 --screenshot='" + shot.string() +
                            "' 'file://" + (site_ / "Build.Dashboard_ALL.html").string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    // Fatal on purpose: file_size throws when the file does not exist.
    ASSERT_TRUE(fs::exists(shot));
    EXPECT_GT(fs::file_size(shot), 20000u); // a blank page is a few kilobytes
}

} // namespace
