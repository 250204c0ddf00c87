/*
 * Checks how UserDataManager brings a saved document up to the running version. A test builds a
 * document, often from the default one, sets its recorded version and patch list, starts the
 * manager on it through the fixture, and then reads the static UserData or the captured log lines.
 * Some rules, such as the version compare and the install time step, are called directly without a
 * start. The manager, its document and the world are shared static state, so a test that starts
 * twice must clear the world and the instance pointer between the starts.
 */
#include "core/save/TutorialStageTable.hpp"
#include "core/save/UserDataManager.hpp"
#include "tests/core/save/SaveTestSupport.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include <functional>

using savetest::SaveFixture;

namespace {

// Pushes the strings one by one, so the result is an array for any number of them, an empty list
// included.
engine::Json Versions(std::initializer_list<const char*> list) {
    engine::Json a = engine::Json::array();
    for (const char* v : list) a.push_back(v);
    return a;
}

// The patch versions in ascending order, eleven of them, with no 1.1.3. The order matters:
// PatchStepTest walks the list and stops at the first version above the one under test, and
// SecondStartRunsNoPatch compares the recorded list with it entry by entry. A new patch needs its
// entry here and in the expected lists below.
const engine::Json kAllVersions =
    Versions({"1.0.0", "1.1.0", "1.1.1", "1.1.2", "1.1.4", "1.1.5", "1.1.6", "1.1.7", "1.1.8", "1.1.9", "1.2.0"});

// A document of the old per-world layout with `unlocked` unlocked levels spread over worlds
// of ten records; the first `completed` of them are won with their first star.
engine::Json OldLayout(int unlocked, int completed) {
    engine::Json doc = UserDataManager::BuiltInDefaultDocument();
    engine::Json worlds = engine::Json::object();
    for (int w = 0; w < 7; ++w) {
        engine::Json records = engine::Json::array();
        for (int i = 0; i < 10; ++i) {
            // Numbers the records through the worlds from 1 to 70: world index 1 with record index
            // 6 gives 17. With OldLayout(10, 9), record 9 is unlocked and completed, record 10 is
            // unlocked but not completed, and record 11 is locked.
            const int n = w * 10 + i + 1;
            // Record 2 has its third star set whatever `completed` is, so a conversion that mixed
            // up the star positions would be noticed.
            records.push_back({{"levelIsUnlocked", n <= unlocked},
                               {"levelIsCompleted", n <= completed},
                               {"tasksState", {n <= completed, false, n == 2}}});
        }
        worlds["sel_0" + std::to_string(w + 1)] = records;
    }
    doc["selectorsData"]["selectors"] = worlds;
    // Gives the conversion an old node to remove; OldLayoutWithTenUnlockedLevels expects it to be
    // gone after the start.
    doc["selectorsData"]["currentLevel"] = {
        {"lvlTag", "Level"}, {"isRestart", false}, {"passthroughIndex", 3}, {"selBtnIndex", 3}};
    // The version and the list both end at 1.1.9, which leaves 1.2.0 as the one patch still due.
    // What a test then sees in the level data is the work of that patch and not of an earlier one.
    doc["gameVersion"] = {{"curVersion", "1.1.9"},
                          {"usedDataPath", Versions({"1.0.0", "1.1.0", "1.1.1", "1.1.2", "1.1.4", "1.1.5", "1.1.6",
                                                     "1.1.7", "1.1.8", "1.1.9"})}};
    // Two chests, while a converted save holds ten, so a conversion that left the old array in
    // place would fail the size check.
    doc["chestReward"] = {{{"state", "Close"}}, {{"state", "Lock"}}};
    return doc;
}

} // namespace

// Gives the plain tests a suite of their own, since gtest does not allow TEST_F and TEST_P tests
// to share one suite. The parameterized suites below derive from SaveFixture separately for the
// same reason.
class UserDataMigrationTest : public SaveFixture {};

// ---- version order ---------------------------------------------------------------------------

struct VersionCase {
    const char* oldVersion;
    const char* newVersion;
    // True when oldVersion is lower than or equal to newVersion. A text that is not a valid
    // version on either side makes it false.
    bool low;
    // gtest finds PrintTo through the argument type and uses it to describe the parameter. The
    // text states the question asked, so it reads "<=" for cases that expect false as well.
    friend void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.oldVersion << " <= " << c.newVersion; }
};

class IsVersionLowTest : public SaveFixture, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(IsVersionLowTest, ComparesPartByPart) {
    const auto& c = GetParam();
    EXPECT_EQ(UserDataManager::IsVersionLow(c.oldVersion, c.newVersion), c.low)
        << c.oldVersion << " vs " << c.newVersion;
}

// The parts compare as numbers, not as text: 1.10.0 is above 1.9.0 because 10 > 9, though "1.10.0"
// sorts first as a string. Equal versions count as low, which lets a patch run on a save that
// already carries its version. "1.2" against "1.2.0" is false in both directions, because a
// two-part text is refused before any compare. No name generator is given, so the cases are
// numbered; version texts contain dots, which gtest names cannot hold.
INSTANTIATE_TEST_SUITE_P(Table, IsVersionLowTest,
                         ::testing::Values(VersionCase{"1.0.0", "1.2.0", true}, VersionCase{"1.2.0", "1.2.0", true},
                                           VersionCase{"1.2.1", "1.2.0", false}, VersionCase{"1.1.9", "1.2.0", true},
                                           VersionCase{"1.2.0", "1.1.9", false}, VersionCase{"1.10.0", "1.9.0", false},
                                           VersionCase{"1.9.0", "1.10.0", true}, VersionCase{"0.9.9", "1.0.0", true},
                                           VersionCase{"2.0.0", "1.9.9", false}, VersionCase{"1.2", "1.2.0", false},
                                           VersionCase{"1.2.0", "1.2", false}, VersionCase{"x.y.z", "0.0.0", false},
                                           VersionCase{"garbled", "1.2.0", false}, VersionCase{"1.2.0", "1.2.x", false},
                                           VersionCase{"1.0.10", "1.0.9", false}));

// The reader is lenient and fills gaps with zero, so "1.2" and "1.2.0" give the same parts. It
// cannot tell a bad text from a real 0.0.0, which is why the compare needs IsValidVersion as well.
TEST_F(UserDataMigrationTest, VersionPartsReadMissingOrNonNumericAsZero) {
    EXPECT_EQ(UserDataManager::GetVersionParts("1.2.3"), (std::array<int, 3>{1, 2, 3}));
    EXPECT_EQ(UserDataManager::GetVersionParts("1.2"), (std::array<int, 3>{1, 2, 0}));
    EXPECT_EQ(UserDataManager::GetVersionParts("1.b.3"), (std::array<int, 3>{1, 0, 3}));
    EXPECT_EQ(UserDataManager::GetVersionParts(""), (std::array<int, 3>{0, 0, 0}));
}

TEST_F(UserDataMigrationTest, OnlyThreeNumericPartsMakeAVersion) {
    for (const char* v : {"1.2.0", "0.0.0", "10.20.30", "1.2.3.4"})
        EXPECT_TRUE(UserDataManager::IsValidVersion(v)) << v;
    // Covers empty and missing parts, letters, a sign, and a number too large for a 32-bit int
    // (99999999999 > 2147483647). The list above accepts a fourth part, so the rule is at least
    // three numeric parts.
    for (const char* v : {"", "1.2", "garbled", "1..2", "1.2.", "1.2.x", "1.2.-3", "a.b.c", "1.2.99999999999"})
        EXPECT_FALSE(UserDataManager::IsValidVersion(v)) << v;
}

// A text that is no version names where it came from; the good one beside it says nothing.
TEST_F(UserDataMigrationTest, AVersionThatIsNoneNamesWhereItCameFrom) {
    // The last two arguments label the two versions in the log. Only the second version is bad
    // here, so only its label may appear.
    EXPECT_FALSE(
        UserDataManager::IsVersionLow("1.2.0", "9.x.0", "the program version", "remote config \"need_update\""));
    EXPECT_EQ(LogCount("remote config \"need_update\": \"9.x.0\" is not a version"), 1);
    EXPECT_EQ(LogCount("the program version"), 0);
    // Drops the lines of the direct call, so the counts below belong to the start alone.
    logLines.clear();
    engine::Json doc = DefaultDoc();
    doc["gameVersion"]["curVersion"] = "1.2";
    StartWith(doc);
    EXPECT_EQ(LogCount("\"gameVersion\".\"curVersion\" is not a version: \"1.2\""), 1);
    EXPECT_EQ(LogCount("version compare skipped"), 0) << "said once, where the save is read";
}

// Both calls return false, but the line is written for major 2 over 1 and not for 1.3.0 over
// 1.2.0, where the majors are equal.
TEST_F(UserDataMigrationTest, DowngradeLineOnlyForAHigherMajor) {
    EXPECT_FALSE(UserDataManager::IsVersionLow("2.0.0", "1.2.0"));
    EXPECT_TRUE(LogContains("Atention! Downgrade save. curVer:2.0.0, to newVer:1.2.0"));
    logLines.clear();
    EXPECT_FALSE(UserDataManager::IsVersionLow("1.3.0", "1.2.0"));
    EXPECT_FALSE(LogContains("Downgrade"));
}

// ---- which patches run -----------------------------------------------------------------------

struct PatchRunCase {
    const char* name;
    const char* curVersion;
    std::vector<const char*> used;
    std::vector<const char*> expectedAfter;
    friend void PrintTo(const PatchRunCase& c, std::ostream* os) { *os << c.name; }
};

class PatchRunTest : public SaveFixture, public ::testing::WithParamInterface<PatchRunCase> {};

TEST_P(PatchRunTest, RunsExactlyTheDuePatchesInOrder) {
    const auto& c = GetParam();
    auto doc = DefaultDoc();
    doc["gameVersion"]["curVersion"] = c.curVersion;
    // Starts from an empty list, so what the default document may have recorded does not mix with
    // the entries of the case.
    doc["gameVersion"]["usedDataPath"] = engine::Json::array();
    for (const char* v : c.used) doc["gameVersion"]["usedDataPath"].push_back(v);
    StartWith(doc);

    engine::Json expected = engine::Json::array();
    for (const char* v : c.expectedAfter) expected.push_back(v);
    EXPECT_EQ(UserDataManager::UserData["gameVersion"]["usedDataPath"], expected);
}

// A patch is due when its version is not below the save's version and is not recorded yet. From115
// therefore begins at 1.1.6, because 1.1.5 is recorded, while From100 runs 1.0.0 itself.
// Current120Unrecorded runs 1.2.0 alone: the older patches are missing from its list, but lie
// below its version. A save above the last patch, or one whose version is not valid, keeps its
// list unchanged.
INSTANTIATE_TEST_SUITE_P(Cases, PatchRunTest,
                         ::testing::Values(PatchRunCase{"From115",
                                                        "1.1.5",
                                                        {"1.0.0", "1.1.0", "1.1.1", "1.1.2", "1.1.4", "1.1.5"},
                                                        {"1.0.0", "1.1.0", "1.1.1", "1.1.2", "1.1.4", "1.1.5", "1.1.6",
                                                         "1.1.7", "1.1.8", "1.1.9", "1.2.0"}},
                                           PatchRunCase{"Current120Unrecorded", "1.2.0", {}, {"1.2.0"}},
                                           PatchRunCase{"From100",
                                                        "1.0.0",
                                                        {},
                                                        {"1.0.0", "1.1.0", "1.1.1", "1.1.2", "1.1.4", "1.1.5", "1.1.6",
                                                         "1.1.7", "1.1.8", "1.1.9", "1.2.0"}},
                                           PatchRunCase{"NewerSave", "1.3.0", {}, {}},
                                           PatchRunCase{"ShortVersion", "1.2", {}, {}},
                                           PatchRunCase{"GarbledVersion", "garbled", {}, {}},
                                           PatchRunCase{"HigherMajor", "2.0.0", {"2.0.0"}, {"2.0.0"}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(UserDataMigrationTest, CurVersionFollowsTheLastPatchAndEachIsLogged) {
    StartManager();
    EXPECT_EQ(UserDataManager::UserData["gameVersion"]["curVersion"], "1.2.0");
    // One line for each entry of kAllVersions. The last one goes from 1.1.9 to 1.2.0, which shows
    // that curVersion moves on patch by patch instead of jumping at the end.
    EXPECT_EQ(LogCount("Applay user data path!"), 11);
    EXPECT_TRUE(LogContains("Applay user data path! oldVer:1.1.9, to newVer:1.2.0"));
    EXPECT_FALSE(LogContains("1.1.3"));
}

TEST_F(UserDataMigrationTest, SecondStartRunsNoPatch) {
    StartManager();
    UserDataManager::SaveUserData();
    // Together with the reset of the instance pointer this stands in for a program restart, so the
    // next start has to read what SaveUserData wrote. The log is emptied too, or the eleven patch
    // lines of the first start would be counted again.
    engine::World::Get().Clear();
    UserDataManager::instance = nullptr;
    logLines.clear();
    StartManager();
    EXPECT_EQ(LogCount("Applay user data path!"), 0);
    EXPECT_EQ(UserDataManager::UserData["gameVersion"]["usedDataPath"], kAllVersions);
}

TEST_F(UserDataMigrationTest, TheVersionHistoryBeginsWithTheVersionFirstInstalled) {
    // A new save begins with the running version and keeps it on later starts.
    StartManager();
    EXPECT_EQ(UserDataManager::GetFirstInstalledVersion(), UserDataManager::gameData.gameVersion);
    UserDataManager::SaveUserData();
    engine::World::Get().Clear();
    UserDataManager::instance = nullptr;
    StartManager();
    EXPECT_EQ(UserDataManager::GetFirstInstalledVersion(), UserDataManager::gameData.gameVersion);
    engine::World::Get().Clear();
    UserDataManager::instance = nullptr;
    // A save written by 1.1.9 before the history had its first entry was installed then or
    // earlier: 1.1.9 is the earliest version it knows, though its patch list begins at 1.0.0.
    auto doc = DefaultDoc();
    // Replaces the whole node instead of single keys, so nothing else that the default document
    // keeps under gameVersion survives into this older save.
    doc["gameVersion"] = {{"curVersion", "1.1.9"}, {"usedDataPath", {"1.0.0", "1.1.0", "1.1.9"}}};
    StartWith(doc);
    // By now the patches have moved curVersion to 1.2.0, as the next line checks, so the answer
    // must come from the state before they ran.
    EXPECT_EQ(UserDataManager::GetFirstInstalledVersion(), "1.1.9");
    EXPECT_EQ(UserDataManager::UserData["gameVersion"]["curVersion"], "1.2.0");
}

// ---- each patch on a document of the version before it -----------------------------------------

struct PatchCase {
    const char* name;
    const char* curVersion;
    std::function<void(engine::Json&)> prepare;
    std::function<void(const engine::Json&)> check;
    friend void PrintTo(const PatchCase& c, std::ostream* os) { *os << c.name; }
};

class PatchStepTest : public SaveFixture, public ::testing::WithParamInterface<PatchCase> {};

TEST_P(PatchStepTest, MakesItsNodes) {
    const auto& c = GetParam();
    auto doc = DefaultDoc();
    doc["gameVersion"]["curVersion"] = c.curVersion;
    // Everything up to the version before is recorded.
    doc["gameVersion"]["usedDataPath"] = engine::Json::array();
    // Records the versions up to and including curVersion. For "1.1.4" it adds 1.0.0, 1.1.0,
    // 1.1.1, 1.1.2 and 1.1.4 and stops at 1.1.5, which is then the first patch to run.
    for (const auto& v : kAllVersions) {
        if (!UserDataManager::IsVersionLow(v.get<std::string>(), c.curVersion)) break;
        doc["gameVersion"]["usedDataPath"].push_back(v);
    }
    // Nodes of the later patches, so only the patch under test has work to do.
    doc["crashlog"] = engine::Json::object();
    // The values differ from those patch 1.1.0 writes: 5 lives against 3, "StarterPack" against
    // "NoAds", 2 gifts against 0, one chest against five. Patch110KeepsExistingNodes relies on
    // this to see that existing nodes are not overwritten.
    doc["life"] = {{"lifeCount", 5}, {"lifeMaxCount", 5}};
    doc["offers"] = {{"lastActivate", {{"lastOfferId", "StarterPack"}, {"lastOfferStartTime", 77}}}};
    doc["characterDailyGift"] = {{"lastGiftTiks", 99}, {"cointGiftCollect", 2}, {"lifeGiftCollect", 1}};
    doc["chestReward"] = {{{"state", "Open"}}};
    // Must come after the nodes above are set, because several cases erase some of them again.
    c.prepare(doc);
    StartWith(doc);
    // The later patches have run as well by this point, so a check sees the final document and not
    // the state right after its own patch.
    c.check(UserDataManager::UserData);
    EXPECT_EQ(UserDataManager::UserData["gameVersion"]["curVersion"], "1.2.0");
}

INSTANTIATE_TEST_SUITE_P(
    Patches, PatchStepTest,
    ::testing::Values(
        PatchCase{"Patch110", "1.0.0",
                  [](engine::Json& d) {
                      for (const char* k : {"ads", "offers", "life", "characterDailyGift", "chestReward"}) d.erase(k);
                      // With no "selectors" node, patch 1.2.0 converts no levels and leaves the
                      // chests alone. The check can then still find the five chests of 1.1.0
                      // instead of the ten of a converted save.
                      d["selectorsData"].erase("selectors");
                      // The chest states come from these entries: sel_01 is unlocked without
                      // needKeysFound and gives "Close", sel_02 has it and gives "NeedOpen", and
                      // the three worlds without an entry give "Lock".
                      d["selectorsData"]["selectorsState"] = {
                          {"sel_01", {{"isUnlock", true}, {"needKeysFound", false}}},
                          {"sel_02", {{"isUnlock", true}, {"needKeysFound", true}}}};
                  },
                  [](const engine::Json& d) {
                      EXPECT_EQ(d["ads"]["gameSceneInterstitial"], 0);
                      EXPECT_EQ(d["ads"]["noAds"], false);
                      EXPECT_EQ(d["ads"]["isInitInterstitial"], false);
                      EXPECT_EQ(d["offers"]["lastActivate"]["lastOfferId"], "NoAds");
                      EXPECT_EQ(d["offers"]["lastActivate"]["lastOfferStartTime"], UserDataManager::kFixedPastTime);
                      EXPECT_EQ(d["life"], (engine::Json{{"lifeCount", 3}, {"lifeMaxCount", 3}}));
                      EXPECT_EQ(d["characterDailyGift"]["lastGiftTiks"], UserDataManager::kFixedPastTime);
                      EXPECT_EQ(d["characterDailyGift"]["cointGiftCollect"], 0);
                      // ASSERT leaves this lambda when the size is wrong, so the indexing below
                      // cannot run past the array. The test body itself goes on after the check.
                      ASSERT_EQ(d["chestReward"].size(), 5u);
                      EXPECT_EQ(d["chestReward"][0]["state"], "Close");
                      EXPECT_EQ(d["chestReward"][1]["state"], "NeedOpen");
                      for (int i = 2; i < 5; ++i) EXPECT_EQ(d["chestReward"][i]["state"], "Lock");
                  }},
        PatchCase{"Patch110KeepsExistingNodes", "1.0.0", [](engine::Json& d) { d["selectorsData"].erase("selectors"); },
                  [](const engine::Json& d) {
                      EXPECT_EQ(d["life"]["lifeCount"], 5);
                      EXPECT_EQ(d["offers"]["lastActivate"]["lastOfferId"], "StarterPack");
                      EXPECT_EQ(d["characterDailyGift"]["cointGiftCollect"], 2);
                      EXPECT_EQ(d["chestReward"].size(), 1u);
                  }},
        PatchCase{"Patch111", "1.1.0", [](engine::Json& d) { d.erase("crashlog"); },
                  [](const engine::Json& d) { EXPECT_EQ(d["crashlog"], engine::Json::object()); }},
        PatchCase{"Patch114Adds", "1.1.2", [](engine::Json& d) { d["ads"].erase("isInitInterstitial"); },
                  [](const engine::Json& d) { EXPECT_EQ(d["ads"]["isInitInterstitial"], false); }},
        PatchCase{"Patch114Keeps", "1.1.2", [](engine::Json&) {},
                  [](const engine::Json& d) { EXPECT_EQ(d["ads"]["isInitInterstitial"], true); }},
        PatchCase{"Patch115ConvertsOldKeys", "1.1.4",
                  [](engine::Json& d) {
                      d["offers"]["lastActivate"] = {{"lastActionId", "StarterPack"}, {"lastActionStartTime", 5}};
                  },
                  [](const engine::Json& d) {
                      // The old values are not carried over; the node is reset to the defaults.
                      // Comparing the whole object also shows that lastActionId and
                      // lastActionStartTime are gone.
                      EXPECT_EQ(d["offers"]["lastActivate"],
                                (engine::Json{{"lastOfferId", "NoAds"},
                                              {"lastOfferStartTime", UserDataManager::kFixedPastTime}}));
                  }},
        PatchCase{"Patch115MakesMissing", "1.1.4", [](engine::Json& d) { d.erase("offers"); },
                  [](const engine::Json& d) { EXPECT_EQ(d["offers"]["lastActivate"]["lastOfferId"], "NoAds"); }},
        PatchCase{
            "Patch118KeepsInstallTime", "1.1.7", [](engine::Json& d) { d["userStatistics"]["installTs"] = 123.5; },
            [](const engine::Json& d) { EXPECT_DOUBLE_EQ(d["userStatistics"]["installTs"].get<double>(), 123.5); }},
        PatchCase{
            "Patch120", "1.1.9",
            [](engine::Json& d) {
                d["selectorsData"].erase("selectors");
                // A save from before the daily systems has neither node.
                d.erase("dailyQuestSystem");
                d.erase("dailyRewardSystem");
                d["tutorialData"]["completeStages"] = {10, 146};
            },
            [](const engine::Json& d) {
                EXPECT_EQ(d["dailyQuestSystem"], (engine::Json{{"activityCount", 0}, {"activeChalenge", nullptr}}));
                EXPECT_EQ(d["dailyRewardSystem"], (engine::Json{{"activityCount", 0}, {"activeReward", nullptr}}));
                // The stages already completed stay in front, and 147, 176 and 177 are appended
                // after them.
                EXPECT_EQ(d["tutorialData"]["completeStages"], (engine::Json{10, 146, 147, 176, 177}));
                ASSERT_EQ(d["levelData"]["levels"].size(), 99u);
                // Index 98 is the last of the 99 levels, so the whole range was filled.
                EXPECT_EQ(d["levelData"]["levels"][98]["state"], "Lock");
                EXPECT_EQ(d["levelData"]["levels"][98]["starState"],
                          (engine::Json{"NotCollect", "NotCollect", "NotCollect"}));
                EXPECT_EQ(d["levelData"]["levels"][98]["keyState"], engine::Json::object());
                // Without the older layout the chests stay as they were.
                EXPECT_EQ(d["chestReward"].size(), 1u);
            }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(UserDataMigrationTest, InstallTimeStepAddsOnlyWhenMissing) {
    UserDataManager::UserData = {{"userStatistics", engine::Json::object()}};
    UserDataManager::InitInstallTime();
    EXPECT_DOUBLE_EQ(UserDataManager::UserData["userStatistics"]["installTs"].get<double>(),
                     Utils::TicksToSeconds(kNow));
    // Moves the clock before the second call. If the step wrote again, the stored time would
    // become that of kNow * 2; it must stay at the first value.
    SetNow(kNow * 2);
    UserDataManager::InitInstallTime();
    EXPECT_DOUBLE_EQ(UserDataManager::UserData["userStatistics"]["installTs"].get<double>(),
                     Utils::TicksToSeconds(kNow));
}

TEST_F(UserDataMigrationTest, CheckpointNodeIsMadeWhenMissing) {
    // Works on an empty document without starting the manager, so the step has to make both the
    // outer node and the empty "levels" object in it.
    UserDataManager::UserData = engine::Json::object();
    UserDataManager::InitCheckpointLevel();
    EXPECT_EQ(UserDataManager::UserData["checpointLevels"], (engine::Json{{"levels", engine::Json::object()}}));
}

// ---- the older level layout ---------------------------------------------------------------------

TEST_F(UserDataMigrationTest, OldLayoutWithTenUnlockedLevels) {
    StartWith(OldLayout(10, 9));
    const auto& d = UserDataManager::UserData;
    EXPECT_EQ(UserDataManager::GetLevelState(1), Utils::LevelState::Complete);
    EXPECT_EQ(UserDataManager::GetLevelState(10), Utils::LevelState::Open);
    EXPECT_EQ(UserDataManager::GetLevelState(11), Utils::LevelState::Lock);
    // A won star arrives as CollectOnSelector. Level 1 has its first star, level 2 its third, and
    // level 10 has none because it was unlocked but not completed.
    EXPECT_EQ(UserDataManager::GetLevelStarState(1, 0), Utils::StarState::CollectOnSelector);
    EXPECT_EQ(UserDataManager::GetLevelStarState(1, 1), Utils::StarState::NotCollect);
    EXPECT_EQ(UserDataManager::GetLevelStarState(2, 2), Utils::StarState::CollectOnSelector);
    EXPECT_EQ(UserDataManager::GetLevelStarState(10, 0), Utils::StarState::NotCollect);
    EXPECT_TRUE(UserDataManager::IsKeyFound(7, "key1"));
    EXPECT_FALSE(UserDataManager::IsKeyFound(17, "key1"));
    ASSERT_EQ(d["chestReward"].size(), 10u);
    EXPECT_EQ(d["chestReward"][0]["state"], "Open");
    for (int i = 1; i < 10; ++i) EXPECT_EQ(d["chestReward"][i]["state"], "Lock") << i;
    // Ten unlocked levels plus one open chest give 11. The other conversions agree: 60 levels and
    // five chests give 65, two levels and no chest give 2, and an empty save gives 0.
    EXPECT_EQ(d["selectorsData"]["activeSelBtnObj"], 11);
    EXPECT_EQ(d["selectorsData"]["activeSelector"], "sel_02");
    EXPECT_FALSE(d["selectorsData"].contains("currentLevel"));
    // The older nodes stay.
    EXPECT_TRUE(d["selectorsData"].contains("selectors"));
}

// The third star set on record 2 must have no effect here, because the record is locked. The ten
// chests are still made, and the position falls back to 0 in the first world.
TEST_F(UserDataMigrationTest, OldLayoutWithNothingUnlocked) {
    StartWith(OldLayout(0, 0));
    const auto& d = UserDataManager::UserData;
    for (int i = 0; i < 10; ++i) EXPECT_EQ(d["chestReward"][i]["state"], "Lock");
    EXPECT_EQ(d["selectorsData"]["activeSelBtnObj"], 0);
    EXPECT_EQ(d["selectorsData"]["activeSelector"], "sel_01");
    EXPECT_FALSE(UserDataManager::IsKeyFound(7, "key1"));
    EXPECT_EQ(UserDataManager::GetLevelState(1), Utils::LevelState::Lock);
}

TEST_F(UserDataMigrationTest, OldLayoutPastEveryThreshold) {
    StartWith(OldLayout(60, 60));
    const auto& d = UserDataManager::UserData;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(d["chestReward"][i]["state"], "Open") << i;
    for (int i = 5; i < 10; ++i) EXPECT_EQ(d["chestReward"][i]["state"], "Lock") << i;
    // Five keys go with the five open chests. The spacing is not even (17 to 28 is 11, the others
    // are 10), so the levels cannot be worked out from the first one.
    for (int level : {7, 17, 28, 38, 48}) EXPECT_TRUE(UserDataManager::IsKeyFound(level, "key1")) << level;
    EXPECT_EQ(d["selectorsData"]["activeSelBtnObj"], 65);
    EXPECT_EQ(d["selectorsData"]["activeSelector"], "sel_07");
    EXPECT_EQ(d["levelData"]["levels"].size(), 99u);
}

TEST_F(UserDataMigrationTest, OldLayoutSkipsLockedRecordsWithoutCountingThem) {
    auto doc = OldLayout(0, 0);
    // Unlocked records in two worlds with a locked one between them.
    doc["selectorsData"]["selectors"] = {
        {"sel_01",
         {{{"levelIsUnlocked", true}, {"levelIsCompleted", true}, {"tasksState", {true, true, true}}},
          {{"levelIsUnlocked", false}, {"levelIsCompleted", false}, {"tasksState", {false, false, false}}}}},
        {"sel_02", {{{"levelIsUnlocked", true}, {"levelIsCompleted", false}, {"tasksState", {false, true, false}}}}}};
    StartWith(doc);
    EXPECT_EQ(UserDataManager::GetLevelState(1), Utils::LevelState::Complete);
    EXPECT_EQ(UserDataManager::GetLevelCollectStarCount(1), 3);
    EXPECT_EQ(UserDataManager::GetLevelState(2), Utils::LevelState::Open);
    EXPECT_EQ(UserDataManager::GetLevelStarState(2, 1), Utils::StarState::CollectOnSelector);
    EXPECT_EQ(UserDataManager::UserData["selectorsData"]["activeSelBtnObj"], 2);
}

// Older nodes in a default document would make patch 1.2.0 treat a new save as one to convert.
// Both sources are checked, the loaded document and the built-in one.
TEST_F(UserDataMigrationTest, DefaultDocumentsHoldNoOlderLayout) {
    for (const auto& doc : {UserDataManager::LoadDefaultDocument(), UserDataManager::BuiltInDefaultDocument()}) {
        const auto& sel = doc["selectorsData"];
        EXPECT_FALSE(sel.contains("selectors"));
        EXPECT_FALSE(sel.contains("selectorsState"));
    }
}

TEST_F(UserDataMigrationTest, CurrentSaveWithAnEmptyHistoryKeepsChestsAndPosition) {
    // With no older nodes, and with the empty ones that earlier default documents carried.
    for (const bool emptyOldNodes : {false, true}) {
        auto doc = DefaultDoc();
        // Version 1.2.0 with an empty list makes patch 1.2.0 due again, so it does run on a save
        // that is already in the current layout.
        doc["gameVersion"] = {{"curVersion", "1.2.0"}, {"usedDataPath", engine::Json::array()}};
        if (emptyOldNodes) {
            doc["selectorsData"]["selectors"] = engine::Json::object();
            doc["selectorsData"]["selectorsState"] = engine::Json::object();
        }
        doc["selectorsData"]["activeSelBtnObj"] = 14;
        doc["selectorsData"]["activeSelector"] = "sel_02";
        doc["chestReward"] = engine::Json::array();
        // "NeedOpen" and "Close" are states the conversion does not produce in the tests above,
        // where it writes "Open" and "Lock". A rebuilt array would therefore differ from this one.
        for (const char* state : {"Open", "NeedOpen", "Close", "Lock", "Lock", "Lock", "Lock", "Lock", "Lock", "Lock"})
            doc["chestReward"].push_back({{"state", state}});
        // A copy taken before the start, to compare the chests as a whole afterwards.
        const engine::Json chests = doc["chestReward"];
        StartWith(doc);
        const auto& d = UserDataManager::UserData;
        EXPECT_EQ(d["gameVersion"]["usedDataPath"], (engine::Json{"1.2.0"})) << emptyOldNodes;
        EXPECT_EQ(d["chestReward"], chests) << emptyOldNodes;
        EXPECT_EQ(d["selectorsData"]["activeSelBtnObj"], 14) << emptyOldNodes;
        EXPECT_EQ(d["selectorsData"]["activeSelector"], "sel_02") << emptyOldNodes;
        // Lets the second pass start a new manager on its own document instead of meeting the one
        // from the first pass.
        engine::World::Get().Clear();
        UserDataManager::instance = nullptr;
    }
}
