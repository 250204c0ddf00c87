/*
 * Damages one value in an otherwise healthy save and checks that the game still reaches the map
 * and starts a level. Each case takes the prefs of a real first run, replaces the value at one
 * JSON pointer, and writes the result into a fresh folder for a second run. The game must repair
 * the save and also keep the damaged text unchanged under its own key. A new kind of damage needs
 * only another entry in the case list.
 */
#include "tests/e2e/HeadlessRun.hpp"

#include "engine/Json.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>

using e2e::HeadlessRun;

namespace {

// The name becomes part of the test name and of two folder names, so it must be unique and made of
// letters, digits or underscores. The pointer is relative to the save object, not to the array
// around it.
struct Damage {
    const char* name;
    const char* pointer;
    const char* value; // JSON text
    // Makes the test framework print the case name instead of the raw bytes of the struct.
    friend void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }
};

// The prefs text of a returning player (privacy accepted, first levels behind them).
// Each case runs in its own process, so each seeds its own folder.
engine::Json ReturningPlayerPrefs(const std::string& name) {
    auto dir = HeadlessRun::FreshDir("damaged-seed-" + name);
    auto first = HeadlessRun::Run(dir, "wait 1\nquit\n");
    EXPECT_EQ(first.exitCode, 0) << first.output;
    // The fallbacks here and below keep a failed first run from crashing the helper; the failure
    // itself is reported by the exit code check above.
    auto p = engine::ParseJson(first.ReadFile("prefs.json")).value_or(engine::Json::object());
    // The save is JSON text inside a JSON string, so it is parsed a second time and is an array
    // with the save as its first element.
    auto doc = engine::ParseJson(p.value("Save", std::string("[{}]"))).value_or(engine::Json::array({{}}));
    auto& save = doc[0];
    e2e::MarkPastTheFirstStart(save);
    // The diary's introduction seen: its overlay would meet the first map arrival.
    save["tutorialData"]["completeStages"] = engine::Json::array({10, 90, 100, 110});
    p["Save"] = doc.dump(2);
    return p;
}

class DamagedSaveRun : public ::testing::TestWithParam<Damage> {};

// Through the real loader, onto the map and into a level.
TEST_P(DamagedSaveRun, TheGamePlaysOnToTheMapAndIntoALevel) {
    const Damage& d = GetParam();
    auto dir = HeadlessRun::FreshDir(std::string("damaged-") + d.name);
    engine::Json prefs = ReturningPlayerPrefs(d.name);
    auto doc = *engine::ParseJson(prefs["Save"].get<std::string>());
    // Writing through the pointer also creates what isn't there, so "/realTimer/0" works even when
    // the timer list is empty.
    doc[0][engine::Json::json_pointer(d.pointer)] = *engine::ParseJson(d.value);
    // The exact text is kept, because the copy under "Save.broken" is compared with it character
    // by character.
    const std::string stored = doc.dump(2);
    prefs["Save"] = stored;
    std::ofstream(dir / "prefs.json") << prefs.dump(2);

    auto run = HeadlessRun::Run(dir, "wait 1\nclick PlayBtn\nwait 3\nclick SelBtnObj_001\nwait 1\n"
                                     "click PlayLevelBtn\nwait 4\ndump level.json\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.Printed("scene selector")) << run.output;
    EXPECT_TRUE(run.Printed("scene game")) << run.output;
    auto after = engine::ParseJson(run.ReadFile("prefs.json"));
    ASSERT_TRUE(after && after->is_object());
    EXPECT_EQ((*after)["Save.broken"], stored) << "the damaged text is kept beside the repaired save";
    auto level = engine::ParseJson(run.ReadFile("level.json"));
    ASSERT_TRUE(level);
    EXPECT_TRUE((*level)["game"].is_object()) << "a try is running";
}

// Values are JSON text, so a string needs its own inner quotes. 1e20 is valid JSON but too large
// for any 64-bit integer, so it tests the range and not just the type.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedSaveRun,
                         ::testing::Values(Damage{"EnergyAsText", "/energy/energyCount", "\"five\""},
                                           Damage{"EnergyHuge", "/energy/energyCount", "1e20"},
                                           Damage{"EnergyMaxNull", "/energy/energyMaxCount", "null"},
                                           Damage{"CoinsHuge", "/score/coinsCount", "1e300"},
                                           Damage{"RateUsAsText", "/rateUsData/rateUsComplete", "\"yes\""},
                                           Damage{"TimerNamedByNumber", "/realTimer/0",
                                                  "{\"name\": 5, \"checkRealTimerTicks\": 0, \"timeToFinish\": 1}"},
                                           Damage{"StarsAsText", "/score/starsCount", "\"many\""}),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
