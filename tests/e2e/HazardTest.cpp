#include "tests/e2e/HeadlessRun.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using e2e::HeadlessRun;

namespace {

// A new player accepts the privacy alert and goes straight into level 1, here the fixture.
constexpr const char* kIntoLevelOne = "wait 1\nclick AlertButton0\nclick PlayBtn\nwait 6\n";

struct HazardCase {
    const char* name; ///< fixture tests/e2e/fixtures/level_NAME.json
    const char* play; ///< the script once the player stands on the start planet
    const char* result;
};
void PrintTo(const HazardCase& c, std::ostream* os) { *os << c.name; }

class Hazard : public ::testing::TestWithParam<HazardCase> {};

// Each fixture has a start planet, the hazard straight above it and the home planet, nothing
// spinning: one tap lands the player on the hazard (or in its jaws), and staying there fails.
TEST_P(Hazard, CatchesThePlayerAndPrintsItsResult) {
    const auto& c = GetParam();
    auto dir = HeadlessRun::FreshDir(std::string("hazard-") + c.name);
    std::filesystem::copy_file(std::filesystem::path(ORBITRUN_SOURCE_DIR) / "tests/e2e/fixtures" /
                                   (std::string("level_") + c.name + ".json"),
                               dir / "lvl_001.json");
    auto run = HeadlessRun::Run(dir, std::string(kIntoLevelOne) + c.play + "quit\n", "--step 0.02");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.ResultLines(), std::vector<std::string>{std::string("result ") + c.result}) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Hazards, Hazard,
                         ::testing::Values(
                             // Countdowns of 2: the bomb goes off, the ice closes.
                             HazardCase{"bomb", "tap 540 500\nwait 5\n", "BombPlanet"},
                             HazardCase{"ice", "tap 540 500\nwait 5\n", "IcePlanet"},
                             // Bubbles that pop over 2 s.
                             HazardCase{"bubble", "tap 540 500\nwait 5\n", "BubblePlanet"},
                             // The player lands on the first geyser; it erupts within a cycle.
                             HazardCase{"geyser", "tap 540 500\nwait 12\n", "Geyser"},
                             // The head hangs under the planet: the flight goes into its jaws.
                             HazardCase{"trex", "tap 540 500\nwait 5\n", "TrexPlanetCaught"}),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
