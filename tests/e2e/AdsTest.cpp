#include "tests/e2e/HeadlessRun.hpp"

#include "engine/Json.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using e2e::HeadlessRun;

namespace {

/// A first-time player from the title into level 1, won; the result dialog is up.
const std::string kWinLevelOne =
    "wait 1\nskiptutorial\nclick AlertButton0\nclick PlayBtn\nwait 6\n" + e2e::kWinLevelOneTaps;

double Coins(const engine::Json& save) { return save["score"]["coinsCount"].get<double>(); }

/// A returning player who accepted the privacy prompt, still in the interstitials' start phase
/// with its counter at `counter`.
std::filesystem::path StartPhaseDir(const std::string& name, int counter) {
    bool ok = false;
    auto dir = HeadlessRun::SeededSave(
        name,
        [counter](engine::Json& save) {
            e2e::MarkPastTheFirstStart(save);
            // The diary's introduction seen: its overlay would meet the first map arrival.
            save["tutorialData"]["completeStages"] = engine::Json::array({10, 90, 100, 110});
            save["ads"]["isInitInterstitial"] = true;
            save["ads"]["gameSceneInterstitial"] = counter;
        },
        &ok);
    EXPECT_TRUE(ok);
    return dir;
}

TEST(Ads, TheCoinsX2AdShowsItsOverlayAndTheCloseButtonDoublesTheCoins) {
    struct Case {
        const char* name;
        const char* adsFile; // null: none
        const char* logged;  // a line the run must print; empty: none
    };
    for (const auto& c :
         std::vector<Case>{{"by default", nullptr, ""},
                           {"with a broken ads.json", "{\"placements\": [1, 2", "ads.json is not a JSON object"}}) {
        SCOPED_TRACE(c.name);
        auto dir = HeadlessRun::FreshDir(std::string("ads-coins-x2-") + (c.adsFile ? "broken" : "default"));
        if (c.adsFile) std::ofstream(dir / "ads.json") << c.adsFile;
        auto run = HeadlessRun::Run(dir, kWinLevelOne + R"(dump won.json
click AddsBtn
wait 1
dump during.json
wait 1.5
click AdCloseBtn
wait 1
dump doubled.json
quit
)");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        ASSERT_TRUE(run.Printed("result HomePlanet")) << run.output;
        EXPECT_NE(run.output.find(c.logged), std::string::npos) << run.output;
        auto won = *engine::ParseJson(run.ReadFile("won.json"));
        auto during = *engine::ParseJson(run.ReadFile("during.json"));
        auto doubled = *engine::ParseJson(run.ReadFile("doubled.json"));
        const double tryCoins = won["game"]["collectCoinsInLevel"].get<double>();
        ASSERT_GT(tryCoins, 0);
        // Nothing is granted while the ad is on screen; the close after its end grants the coins again.
        EXPECT_EQ(Coins(during), Coins(won));
        EXPECT_EQ(Coins(doubled), Coins(won) + tryCoins);

        const auto rewards = run.EventLines("events-statistics.jsonl", "AdRewardReceivedEvent");
        ASSERT_EQ(rewards.size(), 1u) << run.ReadFile("events-statistics.jsonl");
        EXPECT_EQ(rewards[0]["params"]["placementType"], "coinsX2");
        EXPECT_EQ(run.EventLines("events-statistics.jsonl", "AdShowEvent").size(), 1u);
        bool credited = false;
        for (const auto& e : run.EventLines("events-statistics.jsonl", "ItemAcquiredEvent"))
            credited = credited || (e["params"]["itemType"] == "Ads" && e["params"]["amount"] == tryCoins);
        EXPECT_TRUE(credited) << run.ReadFile("events-statistics.jsonl");
    }
}

TEST(Ads, TheCloseButtonWaitsForTheCountdownUnlessThePlayerSkipsTheAd) {
    // An ad watched to the end offers its close button only after the countdown.
    auto dir = HeadlessRun::FreshDir("ads-close-waits");
    auto early = HeadlessRun::Run(dir, kWinLevelOne + "click AddsBtn\nwait 0.5\nclick AdCloseBtn\n");
    EXPECT_NE(early.exitCode, 0);
    EXPECT_NE(early.output.find("no active button named AdCloseBtn"), std::string::npos) << early.output;

    // A player scripted to skip has it at once, and closing early grants nothing.
    dir = HeadlessRun::FreshDir("ads-closed-early");
    std::ofstream(dir / "ads.json") << R"({"placements": {"AddItem": {"outcome": "closedEarly"}}})";
    auto run = HeadlessRun::Run(dir, kWinLevelOne + R"(dump won.json
click AddsBtn
wait 0.5
click AdCloseBtn
wait 1
dump after.json
quit
)");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto won = *engine::ParseJson(run.ReadFile("won.json"));
    auto after = *engine::ParseJson(run.ReadFile("after.json"));
    EXPECT_EQ(Coins(after), Coins(won));
    EXPECT_TRUE(run.EventLines("events-statistics.jsonl", "AdRewardReceivedEvent").empty());
    EXPECT_TRUE(run.Printed("toast: No reward")) << run.output;
}

TEST(Ads, ANewPlayerLeavingTheMapSeesTheDueInterstitialAndGoesOnAfterClosingIt) {
    const std::string intoLevelOne = "wait 1\nclick PlayBtn\nwait 5\nclick SelBtnObj_001\nwait 1\nclick PlayLevelBtn\n";
    // One exit short of the start phase's threshold: counted, no ad.
    auto before =
        HeadlessRun::Run(StartPhaseDir("ads-interstitial-short", 6), intoLevelOne + "wait 4\ndump after.json\nquit\n");
    ASSERT_EQ(before.exitCode, 0) << before.output;
    EXPECT_FALSE(before.Printed("ads: show LevelComplete")) << before.output;
    auto counted = *engine::ParseJson(before.ReadFile("after.json"));
    EXPECT_EQ(counted["ads"]["gameSceneInterstitial"], 7);
    EXPECT_EQ(counted["ads"]["isInitInterstitial"], true);

    auto run = HeadlessRun::Run(StartPhaseDir("ads-interstitial-due", 7),
                                intoLevelOne + "wait 4\nclick AdCloseBtn\nwait 4\ndump after.json\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.Printed("ads: show LevelComplete")) << run.output;
    EXPECT_TRUE(run.Printed("scene game")) << run.output;
    auto after = *engine::ParseJson(run.ReadFile("after.json"));
    EXPECT_EQ(after["ads"]["gameSceneInterstitial"], 1);
    EXPECT_EQ(after["ads"]["isInitInterstitial"], false);
    const auto shows = run.EventLines("events-statistics.jsonl", "AdShowEvent");
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_EQ(shows[0]["params"]["placementId"], "LevelComplete");
}

} // namespace
