#include "tests/e2e/HeadlessRun.hpp"

#include "engine/Json.hpp"

#include <gtest/gtest.h>

#include <fstream>

using e2e::HeadlessRun;

namespace {

/// A returning player standing before the first chest: levels 1 to 8 won with all stars and
/// the open-space key, level 9 open, and a two-planet level 9 that one tap wins.
std::filesystem::path BeforeTheFirstChest(const std::string& name, engine::Json& save) {
    auto dir = HeadlessRun::FreshDir(name);
    auto first = HeadlessRun::Run(dir, "wait 1\nquit\n");
    EXPECT_EQ(first.exitCode, 0) << first.output;
    auto prefs = *engine::ParseJson(first.ReadFile("prefs.json"));
    auto doc = *engine::ParseJson(prefs["Save"].get<std::string>());
    auto& s = doc[0];
    e2e::MakeReturningPlayerBeforeTheFirstChest(s);
    save = s;
    prefs["Save"] = doc.dump(2);
    std::ofstream(dir / "prefs.json") << prefs.dump(2);

    e2e::WriteTwoPlanetLevel(dir, 9, 0.f);
    return dir;
}

} // namespace

TEST(ChestRun, WinningTheLevelBeforeTheFirstChestLetsItOpenWithItsRewards) {
    engine::Json before;
    auto dir = BeforeTheFirstChest("ChestRun", before);
    const std::string script = "wait 1\nclick PlayBtn\nwait 4\n" // title to the map
                               "click SelBtnObj_009\nwait 1\nclick PlayLevelBtn\nwait 4\n"
                               "tap 540 500\nwait 6\n"         // level 9 won
                               "click SelectorBtn\nwait 6\n"   // back on the map: the chest is reached
                               "click CloseOfferBtn\nwait 1\n" // the starter offer that comes up there
                               "text CoinsCounter\n"
                               "click SelBtnObj_010\nwait 12\n" // stars fly, the chest opens, drops fly in
                               "text CoinsCounter\n"
                               "dump " +
                               (dir / "after.json").string() + "\nquit\n";
    auto run = HeadlessRun::Run(dir, script);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto after = *engine::ParseJson(run.ReadFile("after.json"));
    if (after.is_array()) after = after[0];
    EXPECT_EQ(after["chestReward"][0]["state"], "Open");
    // Chest 1 holds 50 coins and 2 energy; it cost 6 stars and the one key.
    EXPECT_EQ(after["score"]["coinsCount"].get<double>(), 150.0);
    EXPECT_EQ(after["score"]["starsCount"], 18);
    EXPECT_EQ(after["score"]["keysCount"], 0);
    EXPECT_EQ(after["energy"]["energyCount"], 7);
    // The road goes on behind the chest.
    EXPECT_EQ(after["selectorsData"]["activeSelBtnObj"], 11);
    EXPECT_EQ(after["levelData"]["levels"][10]["state"], "Open");
    EXPECT_TRUE(run.Printed("text CoinsCounter: 100")) << run.output;
    EXPECT_TRUE(run.Printed("text CoinsCounter: 150")) << "the coins reached the HUD\n" << run.output;
}

TEST(CharacterRun, TheCharactersGiftsRunOutAndADayLaterItGivesACoinAgain) {
    engine::Json before;
    auto dir = BeforeTheFirstChest("CharacterRun", before);
    std::string script = "wait 1\nclick PlayBtn\nwait 4\n";
    // The first tap is the daily coin of a new save; then five coins, two lives, and nothing.
    for (int i = 0; i < 9; ++i) script += "click CharacterOnSelector\nwait 0.5\n";
    script += "dump " + (dir / "today.json").string() + "\n";
    script += "clock 86400\nclick CharacterOnSelector\nwait 0.5\nclick CharacterOnSelector\nwait 3\n";
    script += "dump " + (dir / "tomorrow.json").string() + "\nquit\n";
    auto run = HeadlessRun::Run(dir, script);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto read = [&](const char* name) {
        auto doc = *engine::ParseJson(run.ReadFile(name));
        return doc.is_array() ? doc[0] : doc;
    };
    const auto today = read("today.json");
    EXPECT_EQ(today["score"]["coinsCount"].get<double>(), 106.0);
    EXPECT_EQ(today["life"]["lifeCount"].get<int>(), before["life"]["lifeCount"].get<int>() + 2);
    EXPECT_EQ(today["characterDailyGift"]["cointGiftCollect"], 5);
    EXPECT_EQ(today["characterDailyGift"]["lifeGiftCollect"], 2);
    const auto tomorrow = read("tomorrow.json");
    EXPECT_EQ(tomorrow["score"]["coinsCount"].get<double>(), 107.0) << "one daily coin, then come tomorrow";
    EXPECT_EQ(tomorrow["characterDailyGift"]["cointGiftCollect"], 5);
}
