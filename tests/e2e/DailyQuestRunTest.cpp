/*
 * Follows the daily challenge and the daily reward through scripted runs: finishing the last task,
 * collecting gifts, watching an ad for the roulette, and passing midnight. The tests share one
 * seeded save, in which a challenge is nearly done. Scripts dump the save at the points of
 * interest, and the tests compare the states before and after collecting. The waits in the scripts
 * matter, since popups, ads and flying coins have to finish before the next click can land.
 */
#include "tests/e2e/HeadlessRun.hpp"

#include "engine/Json.hpp"

#include <gtest/gtest.h>

using e2e::HeadlessRun;

namespace {

/// A returning player before level 9 whose challenge of the day lacks only its level task:
/// the aliens are spent and the stars counted, their two gifts wait uncollected.
void DailyQuestRunSave(engine::Json& s) {
    // The general save comes first and the daily section is then set on top of it, so the exact
    // challenge below is what the game loads.
    e2e::MakeReturningPlayerBeforeTheFirstChest(s);
    // Two gifts already wait as NeedView and the third is still Available, matching the one
    // unfinished task. The activityCount of 1 is the baseline that later checks compare with:
    // still 1 on the same day, 2 after midnight.
    s["dailyQuestSystem"] = {{"activityCount", 1},
                             {"activeChalenge",
                              {{"rewardLevel", "LowReward"},
                               {"gifts", {"NeedView", "NeedView", "Available"}},
                               {"task",
                                {{{"type", "CompleteLevel"}, {"state", "Available"}, {"value", 0}, {"goal", 1}},
                                 {{"type", "SpentAlien"}, {"state", "NeedView"}, {"value", 3}, {"goal", 3}},
                                 {{"type", "CollectStar"}, {"state", "NeedView"}, {"value", 10}, {"goal", 10}}}}}}};
}

} // namespace

TEST(DailyQuestRun, ALevelWinCompletesTheLastTaskAndAllThreeGiftsAreCollected) {
    bool ok = false;
    auto dir = HeadlessRun::SeededSave("DailyQuestRun", DailyQuestRunSave, &ok);
    ASSERT_TRUE(ok);
    // Replaces level 9 before the run with a simple two-planet one, so that the single tap in the
    // script is enough to win it.
    e2e::WriteTwoPlanetLevel(dir, 9, 0.f);
    const std::string script = "wait 1\nclick PlayBtn\nwait 4\n" // title to the map
                               "click SelBtnObj_009\nwait 1\nclick PlayLevelBtn\nwait 4\n"
                               "tap 540 500\nwait 6\n"         // level 9 won for the first time
                               "click SelectorBtn\nwait 6\n"   // back on the map
                               "click CloseOfferBtn\nwait 1\n" // the starter offer that comes up there
                               "dump " +
                               (dir / "won.json").string() +
                               "\nclick DailyQuestBtn\nwait 1\n"
                               // each gift's popup takes the taps until its coins have reached the HUD
                               "click CollectBtn\nwait 6\nclick CollectBtn\nwait 6\nclick CollectBtn\nwait 6\n"
                               "text CoinsCounter\n"
                               "dump " +
                               (dir / "after.json").string() + "\nquit\n";
    auto run = HeadlessRun::Run(dir, script);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto won = *engine::ParseJson(run.ReadFile("won.json"));
    // The dump may be an array around the save, so it is unwrapped before any section is read. The
    // other dumps in these tests get the same treatment.
    if (won.is_array()) won = won[0];
    const auto& wonChallenge = won["dailyQuestSystem"]["activeChalenge"];
    // The win raises the CompleteLevel task from 0 to its goal of 1. The task and the third gift
    // then become NeedView, which means earned but not yet collected.
    EXPECT_EQ(wonChallenge["task"][0]["state"], "NeedView") << wonChallenge.dump();
    EXPECT_EQ(wonChallenge["gifts"][2], "NeedView");

    auto after = *engine::ParseJson(run.ReadFile("after.json"));
    if (after.is_array()) after = after[0];
    const auto& challenge = after["dailyQuestSystem"]["activeChalenge"];
    // Collecting turns all three tasks and all three gifts to Done, including the two tasks that
    // were finished in the seeded save.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(challenge["task"][i]["state"], "Done") << i;
        EXPECT_EQ(challenge["gifts"][i], "Done") << i;
    }
    // The low tier's gifts: 20, 30 and 40 coins.
    EXPECT_EQ(after["score"]["coinsCount"].get<double>(), 190.0);
    // Checks the number on screen as well as the saved one, since the coins fly to the counter and
    // could be saved without being shown.
    EXPECT_TRUE(run.Printed("text CoinsCounter: 190")) << "the coins reached the HUD\n" << run.output;
    EXPECT_EQ(after["dailyQuestSystem"]["activityCount"], 1) << "no second challenge on the way";
}

TEST(DailyRewardRun, TheMapStartsTheRewardDayAndAWatchedAdPaysTheFirstCoinStepAndItsItem) {
    bool ok = false;
    auto dir = HeadlessRun::SeededSave(
        "DailyRewardRun",
        [](engine::Json& s) {
            // Reuses the challenge save and adds a reward section whose activeReward is null, so
            // arriving on the map has to create the day.
            DailyQuestRunSave(s);
            s["dailyRewardSystem"] = {{"activityCount", 3}, {"activeReward", nullptr}};
        },
        &ok);
    ASSERT_TRUE(ok);
    const std::string script = "wait 1\nclick PlayBtn\nwait 4\n"
                               "click DailyRewardBtn\nwait 1\n"
                               "click AdsBtn\nwait 4\nclick AdCloseBtn\nwait 5\n" // the ad, then the roulette
                               "dump " +
                               (dir / "spun.json").string() + "\nclick CollectBtn\nwait 3\ndump " +
                               (dir / "after.json").string() + "\nquit\n";
    auto run = HeadlessRun::Run(dir, script);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto spun = *engine::ParseJson(run.ReadFile("spun.json"));
    if (spun.is_array()) spun = spun[0];
    const auto& day = spun["dailyRewardSystem"]["activeReward"];
    ASSERT_TRUE(day.is_object()) << spun["dailyRewardSystem"].dump();
    // Starting the reward day raises the count from the seeded 3 to 4.
    EXPECT_EQ(spun["dailyRewardSystem"]["activityCount"], 4);
    // The roulette's choice is read from the dump rather than assumed. The same index is then used
    // to follow that item from NeedCollect to Collect.
    const int chosen = day["activeRandomRewardIndex"].get<int>();
    EXPECT_EQ(day["randomRewardArray"][chosen]["state"], "NeedCollect");

    auto after = *engine::ParseJson(run.ReadFile("after.json"));
    if (after.is_array()) after = after[0];
    const auto& collected = after["dailyRewardSystem"]["activeReward"];
    // One watched ad moves the guaranteed track on by one step, to index 1.
    EXPECT_EQ(collected["activeGuaranteedRewardIndex"], 1);
    EXPECT_EQ(collected["randomRewardArray"][chosen]["state"], "Collect");
    EXPECT_EQ(after["score"]["coinsCount"].get<double>(), 200.0);
}

TEST(DailyQuestRun, AClockMovedPastMidnightEndsTheDayAndTheNextMapStartBeginsANewOne) {
    bool ok = false;
    auto dir = HeadlessRun::SeededSave("DailyMidnightRun", DailyQuestRunSave, &ok);
    ASSERT_TRUE(ok);
    // The game goes to the background on the map and comes back a day and a bit later.
    auto first = HeadlessRun::Run(dir, "wait 1\nclick PlayBtn\nwait 4\npause\nclock 90000\nresume\nwait 2\ndump " +
                                           (dir / "midnight.json").string() + "\nquit\n");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    auto midnight = *engine::ParseJson(first.ReadFile("midnight.json"));
    if (midnight.is_array()) midnight = midnight[0];
    // The old challenge is dropped at once on resume, but no new one starts until the map is
    // entered again.
    EXPECT_TRUE(midnight["dailyQuestSystem"]["activeChalenge"].is_null()) << midnight["dailyQuestSystem"].dump() << "\n"
                                                                          << first.output;

    // Uses the same folder with no clock change of its own, so the ended day is known only from
    // the save.
    auto second =
        HeadlessRun::Run(dir, "wait 1\nclick PlayBtn\nwait 4\ndump " + (dir / "next.json").string() + "\nquit\n");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    auto next = *engine::ParseJson(second.ReadFile("next.json"));
    if (next.is_array()) next = next[0];
    const auto& challenge = next["dailyQuestSystem"]["activeChalenge"];
    ASSERT_TRUE(challenge.is_object()) << next["dailyQuestSystem"].dump();
    EXPECT_EQ(next["dailyQuestSystem"]["activityCount"], 2);
    // The seeded save had two gifts at NeedView, so three Available gifts can only belong to a new
    // challenge.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(challenge["gifts"][i], "Available") << "yesterday's gifts are gone";
}
