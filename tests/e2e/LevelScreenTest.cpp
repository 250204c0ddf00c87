#include "tests/e2e/HeadlessRun.hpp"

#include "engine/Json.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

using e2e::HeadlessRun;

namespace {

enum class Player { Returning, InLevelOne };

/// A first run makes the save; then the player is marked as having accepted the privacy
/// policy, and either returning (Play goes to the map) or still in the first levels with the
/// first tutorial stage done (Play goes straight into level 1).
std::filesystem::path SeededDir(const std::string& name, Player kind) {
    bool ok = false;
    auto dir = HeadlessRun::SeededSave(
        name,
        [kind](engine::Json& save) {
            save["user"]["privacyPolicyAccept"] = true;
            save["tutorialData"]["isFirstStart"] = kind == Player::InLevelOne;
            save["tutorialData"]["initResource"] = true;
            // The diary's introduction has run: its overlay would take the map's first taps.
            save["tutorialData"]["completeStages"] = engine::Json::array({10, 90, 100, 110});
        },
        &ok);
    EXPECT_TRUE(ok) << "the first run made no save";
    return dir;
}

/// Seconds the run printed for "end of try: FOLLOWER after S s"; -1 when it did not.
double HandOverDelay(const HeadlessRun& run, const std::string& follower) {
    const std::string head = "end of try: " + follower + " after ";
    std::istringstream in(run.output);
    std::string l;
    while (std::getline(in, l))
        if (l.rfind(head, 0) == 0) return std::stod(l.substr(head.size()));
    return -1;
}

int Lines(const HeadlessRun& run, const std::string& prefix) {
    std::istringstream in(run.output);
    std::string l;
    int n = 0;
    while (std::getline(in, l)) n += l.rfind(prefix, 0) == 0;
    return n;
}

const std::string kIntoLevel = "wait 1\nclick PlayBtn\nwait 4\n";

TEST(LevelScreen, BackKeyOnTheTitleAsksToLeaveTheGame) {
    auto dir = SeededDir("ls-back-title", Player::Returning);
    auto run = HeadlessRun::Run(dir, "wait 1\nback\nwait 0.5\nclick ExitBtn\nwait 1\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.Printed("InfoDialog: exit game")) << run.output;
    EXPECT_FALSE(run.Printed("scene selector"));
}

TEST(LevelScreen, BackKeyOnTheMapAsksToLeaveTheGame) {
    auto dir = SeededDir("ls-back-map", Player::Returning);
    auto run = HeadlessRun::Run(dir, "wait 1\nclick PlayBtn\nwait 3\nback\nwait 0.5\nclick ExitBtn\nwait 1\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.Printed("scene selector")) << run.output;
    EXPECT_TRUE(run.Printed("InfoDialog: exit game")) << run.output;
}

TEST(LevelScreen, BackKeyInALevelAsksToLeaveTheLevel) {
    auto dir = SeededDir("ls-back-level", Player::InLevelOne);
    auto run = HeadlessRun::Run(dir, kIntoLevel + "back\nwait 0.5\nclick ExitBtn\nwait 3\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.Printed("scene game")) << run.output;
    EXPECT_TRUE(run.Printed("scene selector")) << "the level's exit leads to the map\n" << run.output;
    EXPECT_FALSE(run.Printed("InfoDialog: exit game"));
}

TEST(LevelScreen, NoOnTheLevelsExitQuestionLetsPlayGoOn) {
    auto dir = SeededDir("ls-back-level-no", Player::InLevelOne);
    auto run =
        HeadlessRun::Run(dir, kIntoLevel + "back\nwait 0.5\nclick NoBtn\nwait 0.5\nclick GameFieldCkickBtn\nwait 1\n");
    EXPECT_EQ(run.exitCode, 0) << "the field takes taps again\n" << run.output;
}

TEST(LevelScreen, PauseLocksTheFieldAndResumeUnlocksIt) {
    auto dir = SeededDir("ls-pause", Player::InLevelOne);
    auto paused = HeadlessRun::Run(dir, kIntoLevel + "click PauseBtn\nwait 0.5\nclick GameFieldCkickBtn\n");
    EXPECT_NE(paused.exitCode, 0);
    EXPECT_NE(paused.output.find("no active button named GameFieldCkickBtn"), std::string::npos) << paused.output;

    auto resumed = HeadlessRun::Run(
        dir,
        kIntoLevel +
            "click PauseBtn\nwait 0.5\nclick SoundBtn\nclick ResumeBtn\nwait 0.5\nclick GameFieldCkickBtn\nwait 1\n");
    EXPECT_EQ(resumed.exitCode, 0) << resumed.output;
}

// The level screen's diary sits behind the pause panel's diary button: it opens over the paused
// level, its tabs work there, and once it is closed the level resumes as before.
TEST(LevelScreen, ThePausePanelOpensTheLevelsOwnDiary) {
    auto dir = SeededDir("ls-diary", Player::InLevelOne);
    auto run =
        HeadlessRun::Run(dir, kIntoLevel + "click PauseBtn\nwait 0.5\nclick DiaryBtn\nwait 0.5\nclick ObstacleTabBtn\n"
                                           "wait 1\nclick DiaryCloseBtn\nwait 0.5\nclick ResumeBtn\nwait 0.5\n"
                                           "click GameFieldCkickBtn\nwait 1\n");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(run.Printed("no diary in this build")) << run.output;
    EXPECT_FALSE(run.Printed("scene selector")) << "the level was not left";
}

struct TryCase {
    const char* label;
    float homeX;
    const char* result;
    const char* follower;
    double delay;
};
// Test names and failure messages show the case by its name.
void PrintTo(const TryCase& c, std::ostream* os) { *os << c.label; }
class LevelTry : public ::testing::TestWithParam<TryCase> {};

TEST_P(LevelTry, ReachesItsHandOverAfterTheResultsDelay) {
    const TryCase c = GetParam();
    auto dir = SeededDir(std::string("ls-try-") + c.label, Player::InLevelOne);
    e2e::WriteTwoPlanetLevel(dir, 1, c.homeX);
    auto run = HeadlessRun::Run(dir, kIntoLevel + "click GameFieldCkickBtn\nwait 6\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Lines(run, "result "), 1) << run.output;
    EXPECT_TRUE(run.Printed(std::string("result ") + c.result)) << run.output;
    const double delay = HandOverDelay(run, c.follower);
    EXPECT_NEAR(delay, c.delay, 0.05) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Level, LevelTry,
                         ::testing::Values(TryCase{"win", 0.f, "HomePlanet", "result dialog", 3.3},
                                           TryCase{"fall", 380.f, "LooseTrigger", "respawn dialog", 0.4}),
                         [](const auto& param) { return std::string(param.param.label); });

} // namespace
