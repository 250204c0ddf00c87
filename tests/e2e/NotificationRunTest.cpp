/*
 * Plays scripted sessions and checks which reminder records come out when the game loses and
 * regains focus. The main test lets one run create a save, rewrites it with two running timers,
 * clears the records and runs again in the same directory; RecordLines then gives the records in
 * file order. The other test feeds the script driver a bad focus argument.
 */
#include "tests/e2e/HeadlessRun.hpp"

#include "engine/Json.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using e2e::HeadlessRun;

namespace {

// Lines that don't parse as JSON are dropped, so a broken record shows up only as a missing event.
std::vector<engine::Json> RecordLines(const HeadlessRun& run) {
    std::vector<engine::Json> out;
    std::istringstream in(run.ReadFile("notifications.jsonl"));
    std::string line;
    while (std::getline(in, line))
        if (auto j = engine::ParseJson(line)) out.push_back(*j);
    return out;
}

TEST(Reminders, FocusLossWithRunningTimersRecordsThemAndRegainCancelsThem) {
    auto dir = HeadlessRun::FreshDir("reminders-focus");
    auto first = HeadlessRun::Run(dir, "wait 1\nquit\n");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    // A returning player with 2 of 5 energy and a charging red alien, both checked at install.
    auto prefs = *engine::ParseJson(first.ReadFile("prefs.json"));
    auto doc = *engine::ParseJson(prefs["Save"].get<std::string>());
    auto& save = doc[0];
    // Seconds times 1e7 gives ticks of 100 ns: 2 s becomes 20000000.
    const auto checked = static_cast<std::int64_t>(save["userStatistics"]["installTs"].get<double>() * 1e7);
    e2e::MarkPastTheFirstStart(save);
    save["energy"]["energyCount"] = 2;
    save["realTimer"] = engine::Json::array(
        {{{"name", "energyRealTimer"}, {"checkRealTimerTicks", checked}, {"timeToFinish", 500}},
         {{"name", "redAlienRealTimer"}, {"checkRealTimerTicks", checked}, {"timeToFinish", 3000}}});
    // The save is a JSON string inside the prefs, so the edits made through the reference count
    // only once doc is dumped back.
    prefs["Save"] = doc.dump(2);
    std::ofstream(dir / "prefs.json") << prefs.dump(2);
    // Any records of the first run would otherwise precede those compared below.
    std::filesystem::remove(dir / "notifications.jsonl");

    auto run = HeadlessRun::Run(dir, "wait 2\nfocus out\nwait 1\nfocus in\nwait 1\nfocus out\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::string> events;
    std::vector<engine::Json> scheduled;
    for (const auto& l : RecordLines(run)) {
        events.push_back(l.value("event", ""));
        if (events.back() == "scheduled") scheduled.push_back(l);
    }
    EXPECT_EQ(events, (std::vector<std::string>{"channel", "scheduled", "scheduled", "cancelled", "cancelled",
                                                "scheduled", "scheduled"}));
    ASSERT_EQ(scheduled.size(), 4u);
    // Red alien first (the aliens' rows come before the energy's); the energy is full after
    // the current unit and two more of the balance's 900 s.
    const auto at = [](const engine::Json& l) { return l["fireTimeUnix"].get<std::int64_t>(); };
    // 500 + 1800 - 3000 = -700: the energy reminder fires 700 s before the red alien's, though
    // recorded after it.
    EXPECT_NEAR(static_cast<double>(at(scheduled[1]) - at(scheduled[0])), 500 + 900 * 2 - 3000, 2);
    EXPECT_EQ(scheduled[0]["smallIcon"], "icon_0");
    EXPECT_EQ(scheduled[0]["channel"], "OrbitrunChanel");
}

TEST(Reminders, DriverRefusesAFocusWithoutADirection) {
    auto dir = HeadlessRun::FreshDir("reminders-focus-bad");
    auto run = HeadlessRun::Run(dir, "focus sideways\n");
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.Printed("script error: line 1: focus needs out or in")) << run.output;
}

} // namespace
