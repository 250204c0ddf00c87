#include "tests/e2e/HeadlessRun.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using e2e::HeadlessRun;

namespace {

// A new player accepts the privacy alert and goes straight into level 1, where the fixture
// level stands; one physics step a frame.
constexpr const char* kIntoLevelOne = "wait 1\nclick AlertButton0\nclick PlayBtn\nwait 6\n";

std::vector<std::string> ResultLines(const HeadlessRun& run) {
    std::vector<std::string> lines;
    std::istringstream in(run.output);
    for (std::string l; std::getline(in, l);)
        if (l.rfind("result ", 0) == 0) lines.push_back(l);
    return lines;
}

struct ObstacleRun {
    const char* fixture; ///< tests/e2e/fixtures/level_obstacle_<fixture>.json
    const char* result;
};
void PrintTo(const ObstacleRun& c, std::ostream* os) { *os << c.fixture; }

class ObstacleLevel : public ::testing::TestWithParam<ObstacleRun> {};

// The start planet aims straight up at the obstacle standing between it and the next planet
// (the tulip circles that planet and reaches the player who landed on it).
TEST_P(ObstacleLevel, CatchingThePlayerPrintsTheObstaclesResultName) {
    const auto& c = GetParam();
    const std::string name = c.fixture;
    auto dir = HeadlessRun::FreshDir("obstacle-" + name);
    const std::filesystem::path fixtures = std::filesystem::path(ORBITRUN_SOURCE_DIR) / "tests" / "e2e" / "fixtures";
    std::filesystem::copy_file(fixtures / ("level_obstacle_" + name + ".json"), dir / "lvl_001.json",
                               std::filesystem::copy_options::overwrite_existing);
    std::string script = kIntoLevelOne;
    script += "tap 540 500\nwait 8\nquit\n";
    auto run = HeadlessRun::Run(dir, script, "--step 0.02");
    std::string expected = "result ";
    expected += c.result;
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("using the shipped level"), std::string::npos) << run.output;
    EXPECT_EQ(ResultLines(run), std::vector<std::string>{expected}) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Obstacles, ObstacleLevel,
                         ::testing::Values(ObstacleRun{"mrgreen", "ObstacleMrGreen"},
                                           ObstacleRun{"tulip", "ObstacleTulip"}, ObstacleRun{"net", "ObstacleNet"},
                                           ObstacleRun{"crystal", "ObstacleCrystal"},
                                           ObstacleRun{"lightning", "ObstacleLightning"}),
                         [](const auto& p) { return std::string(p.param.fixture); });

} // namespace
