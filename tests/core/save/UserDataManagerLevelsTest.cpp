/*
 * Calls the static accessors for levels, stars, keys, coins, the map position and the running try,
 * and compares their answers with the JSON in UserDataManager::UserData. Each test starts on a
 * freshly loaded default document, and the recorded events are emptied after that load, so event
 * counts cover the test's own calls. Where a test needs a missing, unknown or older value, it
 * writes it straight into the JSON after the load, so the repair done while loading does not touch
 * it and the accessor alone has to cope.
 */
#include "core/save/UserDataManager.hpp"
#include "tests/core/save/SaveTestSupport.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include <ostream>

#include <cmath>

using savetest::SaveFixture;

class UserDataManagerLevelsTest : public SaveFixture {
protected:
    // The order matters: the gateway must exist before the manager, because the manager loads as
    // soon as it is created. The record is cleared last, so that whatever the load reported does
    // not spoil tests that expect exactly one event.
    void SetUp() override {
        SaveFixture::SetUp();
        stats = &AddStatistics();
        StartManager();
        StatisticsManager::recorded.clear();
    }
    // Read as a double because coins can hold fractions: the AdsReward case ends at 175.5.
    double Coins() { return UserDataManager::UserData["score"]["coinsCount"].get<double>(); }
    double Total(const char* key) { return UserDataManager::UserData["userStatistics"][key].get<double>(); }
    StatisticsManager* stats = nullptr;
};

// An index past the end is ignored, which keeps an entry's position equal to its level number.
// With entries 0 to 2 present, 5 would leave a hole and adds nothing; after 3 and 4 it is the next
// free index and is accepted.
TEST_F(UserDataManagerLevelsTest, InitLevelAppendsOnlyAtTheEnd) {
    auto& levels = UserDataManager::GetLevelsUserDataArr();
    levels = engine::Json::array();
    for (int i = 0; i < 3; ++i) UserDataManager::InitLevelUserData(i);
    UserDataManager::InitLevelUserData(5);
    EXPECT_EQ(levels.size(), 3u);
    UserDataManager::InitLevelUserData(3);
    UserDataManager::InitLevelUserData(4);
    UserDataManager::InitLevelUserData(5);
    ASSERT_EQ(levels.size(), 6u);
    EXPECT_EQ(levels[5]["state"], "Lock");
    // Tops the list up instead of adding a full set: six entries become 99, with indexes 0 to 98.
    UserDataManager::InitializeUserDataForLevel();
    EXPECT_EQ(levels.size(), 99u);
}

TEST_F(UserDataManagerLevelsTest, LevelStatesAndStars) {
    UserDataManager::SetLevelState(3, Utils::LevelState::Open);
    EXPECT_EQ(UserDataManager::GetLevelState(3), Utils::LevelState::Open);
    EXPECT_EQ(UserDataManager::UserData["levelData"]["levels"][3]["state"], "Open");

    UserDataManager::SetLevelStarState(3, 0, Utils::StarState::CollectInLevel);
    UserDataManager::SetLevelStarState(3, 2, Utils::StarState::CollectOnComplete);
    EXPECT_EQ(UserDataManager::GetLevelStarState(3, 2), Utils::StarState::CollectOnComplete);
    // Both collected states count, CollectInLevel for star 0 and CollectOnComplete for star 2.
    // Star 1 was not touched, so two of three are collected.
    EXPECT_EQ(UserDataManager::GetLevelCollectStarCount(3), 2);

    UserDataManager::SetLevelState(1, Utils::LevelState::Complete);
    UserDataManager::SetLevelState(2, Utils::LevelState::Complete);
    EXPECT_EQ(UserDataManager::GetCompleteLevelCount(), 2);
    // Entry 0 belongs to no level and is not counted.
    UserDataManager::SetLevelState(0, Utils::LevelState::Complete);
    EXPECT_EQ(UserDataManager::GetCompleteLevelCount(), 2);
}

// A text that names no enum value reads as the value zero instead of throwing, and for a star
// state so do a number and a null.
TEST_F(UserDataManagerLevelsTest, UnknownEnumNamesReadAsValueZero) {
    auto& levels = UserDataManager::UserData["levelData"]["levels"];
    levels[4]["state"] = "Finished";
    levels[4]["starState"] = {"Gold", 7, nullptr};
    UserDataManager::UserData["selectorsData"]["activeSelector"] = "sel_99";
    UserDataManager::UserData["chestReward"][2]["state"] = "Ajar";
    EXPECT_EQ(UserDataManager::GetLevelState(4), Utils::LevelState::Lock);
    for (int s = 0; s < 3; ++s) EXPECT_EQ(UserDataManager::GetLevelStarState(4, s), Utils::StarState::NotCollect);
    EXPECT_EQ(UserDataManager::GetActiveSelector(), WorldTables::Selectors::sel_01);
    EXPECT_EQ(UserDataManager::GetChestRewardState(2), ChestRewardLogicEnums::ChestState::Lock);
}

// Indexing a JSON object by a missing key can create that key, so a read has to check before it
// goes down a level. The test takes a copy of a document with only two levels and an empty
// selectorsData, asks for many things that are not there, and then compares the whole document
// with the copy.
TEST_F(UserDataManagerLevelsTest, ReadsNeverChangeTheSave) {
    auto& doc = UserDataManager::UserData;
    doc["levelData"]["levels"] = engine::Json::array({{{"state", "Open"}}, {{"state", "Complete"}}});
    doc["selectorsData"] = engine::Json::object();
    const engine::Json before = doc;
    EXPECT_EQ(UserDataManager::GetLevelState(40), Utils::LevelState::Lock);
    // A negative level does not get the Lock that level 40 gets past the end: it reads Open, which
    // is what entry 0 holds here.
    EXPECT_EQ(UserDataManager::GetLevelState(-3), Utils::LevelState::Open);
    EXPECT_EQ(UserDataManager::GetLevelStarState(1, 2), Utils::StarState::NotCollect);
    EXPECT_EQ(UserDataManager::GetLevelStarState(40, 0), Utils::StarState::NotCollect);
    EXPECT_EQ(UserDataManager::GetLevelStarState(1, -1), Utils::StarState::NotCollect);
    EXPECT_EQ(UserDataManager::GetLevelCollectStarCount(55), 0);
    EXPECT_FALSE(UserDataManager::IsKeyFound(60, "key1"));
    EXPECT_FALSE(UserDataManager::IsKeyFound(1, "key1"));
    EXPECT_EQ(UserDataManager::FindLevelKeysData(70), engine::Json::object());
    EXPECT_EQ(UserDataManager::GetCompleteLevelCount(), 1);
    EXPECT_EQ(UserDataManager::GetActiveSelBtnObjIndex(), 0);
    EXPECT_EQ(UserDataManager::GetActiveSelector(), WorldTables::Selectors::sel_01);
    EXPECT_EQ(UserDataManager::GetLastActiveLevelIndex(), -1);
    EXPECT_EQ(UserDataManager::GetLastActiveBtnIndex(), -1);
    EXPECT_EQ(doc, before) << "a read must not add to the save";
    // Second round with the parent nodes gone as well: a read that indexes its way down would put
    // them back, even if it returned the right default.
    doc.erase("selectorsData");
    doc.erase("levelData");
    EXPECT_EQ(UserDataManager::GetActiveSelBtnObjIndex(), 0);
    EXPECT_EQ(UserDataManager::GetLevelState(3), Utils::LevelState::Lock);
    EXPECT_FALSE(doc.contains("selectorsData"));
    EXPECT_FALSE(doc.contains("levelData"));
}

// Neither query takes a level. Both look at the one InitializeGameUserData put into the running
// try, here 6, so that call has to come first. A completion counts as the first one as long as the
// level's stored state is not yet Complete.
TEST_F(UserDataManagerLevelsTest, CurrentTryLevelState) {
    UserDataManager::InitializeGameUserData(6);
    UserDataManager::SetLevelState(6, Utils::LevelState::Open);
    EXPECT_TRUE(UserDataManager::IsFirstCompleteCurrentLevel());
    EXPECT_FALSE(UserDataManager::IsCurrentLevelComplete());
    UserDataManager::SetLevelState(6, Utils::LevelState::Complete);
    EXPECT_FALSE(UserDataManager::IsFirstCompleteCurrentLevel());
    EXPECT_TRUE(UserDataManager::IsCurrentLevelComplete());
}

TEST_F(UserDataManagerLevelsTest, KeysFoundByState) {
    EXPECT_FALSE(UserDataManager::IsKeyFound(7, "key1"));
    UserDataManager::SetFoundKey(7, "key1", Utils::StarState::NotCollect);
    // Having an entry is not enough: a key stored as NotCollect is as little found as one that is
    // absent.
    EXPECT_FALSE(UserDataManager::IsKeyFound(7, "key1"));
    UserDataManager::SetFoundKey(7, "key1", Utils::StarState::CollectInLevel);
    EXPECT_TRUE(UserDataManager::IsKeyFound(7, "key1"));
    // The second SetFoundKey replaced the state under the same key, so one entry is left, stored
    // by the name of its enum value.
    EXPECT_EQ(UserDataManager::GetLevelKeysData(7), (engine::Json{{"key1", "CollectInLevel"}}));
}

// The count and the event differ on purpose of the rule: 2 held less 3 spent stops at 0, while the
// event carries the 3 that were asked for, not the 2 that were there.
TEST_F(UserDataManagerLevelsTest, SpendingMoreKeysThanHeldStopsAtZeroAndReportsAll) {
    UserDataManager::UserData["score"]["keysCount"] = 2;
    UserDataManager::SpentKeyItem(3, 4);
    EXPECT_EQ(UserDataManager::UserData["score"]["keysCount"], 0);
    auto spent = EventsNamed("ItemSpentEvent");
    ASSERT_EQ(spent.size(), 1u);
    EXPECT_EQ(spent[0].params["resourceCurrency"], "Key");
    EXPECT_EQ(spent[0].params["amount"], 3);
    EXPECT_EQ(spent[0].params["itemType"], "Selector");
}

TEST_F(UserDataManagerLevelsTest, AddKeyCountsAndReports) {
    UserDataManager::AddKeyItemCount();
    EXPECT_EQ(UserDataManager::UserData["score"]["keysCount"], 1);
    auto got = EventsNamed("ItemAcquiredEvent");
    ASSERT_EQ(got.size(), 1u);
    // Comparing the whole parameter object makes an extra field fail just like a missing or
    // changed one.
    EXPECT_EQ(
        got[0].params,
        (engine::Json{
            {"resourceCurrency", "Key"}, {"amount", 1}, {"itemType", "Collect"}, {"itemId", "Level"}, {"cost", 0}}));
}

// A count never goes below what the load accepts, so the next start has nothing to repair.
TEST_F(UserDataManagerLevelsTest, StarsAddToTotalAndSpendDownToZero) {
    UserDataManager::AddCollectStar(4);
    UserDataManager::SpentStars(6);
    EXPECT_EQ(UserDataManager::UserData["score"]["starsCount"], 0);
    // Spending leaves the running total alone: 4 collected and 6 spent give 0 in hand and still 4
    // in total.
    EXPECT_EQ(UserDataManager::UserData["userStatistics"]["totalStarsCount"], 4);
}

// One coin change and what must follow from it: the event it sends, if it sends one, and the one
// statistics total it moves, if it moves one.
struct CoinCase {
    const char* name;
    double count;
    const char* type;
    const char* itemId;
    const char* event; // "" for the character counter
    const char* total; // "" for none
    // GoogleTest finds this overload by the argument type and prints the case name; without it a
    // failure would show the bytes of the struct.
    friend void PrintTo(const CoinCase& c, std::ostream* os) { *os << c.name; }
};

class CoinChangeTest : public UserDataManagerLevelsTest, public ::testing::WithParamInterface<CoinCase> {};

// Coins start at 100 in each case, so BuySpends ends at 50 and SpendMoreThanHeld, at 100 - 250,
// ends at 0 and not at -150.
TEST_P(CoinChangeTest, ChangesCoinsReportsAndTotals) {
    const auto& c = GetParam();
    UserDataManager::UserData["score"]["coinsCount"] = 100;
    UserDataManager::ChangeCoinsCountInUserData(c.count, c.type, c.itemId);
    EXPECT_DOUBLE_EQ(Coins(), std::max(100 + c.count, 0.0)) << "never below zero";

    // The total takes the count with its sign and without the stop at zero: SpendMoreThanHeld
    // leaves -250 in totalSpentCoinsCount, and InAppBuy puts +500 into that same total. The other
    // totals must stay at 0. Wrapping the key in std::string makes the comparison one of text, not
    // of pointers.
    for (const char* key : {"totalFreeCoinsCount", "totalAdsCoinsCount", "totalSpentCoinsCount"})
        EXPECT_DOUBLE_EQ(Total(key), std::string(key) == c.total ? c.count : 0.0) << key;

    if (std::string(c.event).empty()) {
        EXPECT_TRUE(StatisticsManager::recorded.empty());
        // The character gift still adds its coin to the balance, but instead of sending an event
        // it is counted on the gateway object.
        EXPECT_EQ(stats->freeCharacterCoins, 1);
    } else {
        ASSERT_EQ(StatisticsManager::recorded.size(), 1u);
        const auto& e = StatisticsManager::recorded[0];
        EXPECT_EQ(e.name, c.event);
        EXPECT_EQ(e.params["resourceCurrency"], "Coins");
        // The event gives the amount without a sign; whether coins came or went is told by the
        // event name.
        EXPECT_DOUBLE_EQ(e.params["amount"].get<double>(), std::abs(c.count));
        EXPECT_EQ(e.params["itemType"], c.type);
        EXPECT_EQ(e.params["itemId"], c.itemId);
    }
}

// The type decides where a change is booked: Buy and InAppBuy go to the spent total, Collect to
// the free one, Ads to the ads one, and Init to none of them. The lambda makes each name part of
// the test's name, so names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, CoinChangeTest,
    ::testing::Values(CoinCase{"BuySpends", -50, "Buy", "EnergyFullTank", "ItemSpentEvent", "totalSpentCoinsCount"},
                      CoinCase{"CharacterGift", 1, "Free", "character", "", ""},
                      CoinCase{"CollectInLevel", 30, "Collect", "Level", "ItemAcquiredEvent", "totalFreeCoinsCount"},
                      CoinCase{"AdsReward", 75.5, "Ads", "bankFreePack", "ItemAcquiredEvent", "totalAdsCoinsCount"},
                      CoinCase{"InAppBuy", 500, "InAppBuy", "coinsPack1", "ItemAcquiredEvent", "totalSpentCoinsCount"},
                      CoinCase{"InitNoTotal", 1000, "Init", "initCoinPack", "ItemAcquiredEvent", ""},
                      CoinCase{"SpendMoreThanHeld", -250, "Buy", "RespawnPack", "ItemSpentEvent",
                               "totalSpentCoinsCount"}),
    [](const auto& p) { return std::string(p.param.name); });

// The map button and the level are separate numbers: the stored level below has index 12 and sits
// on button 13, and each has its own query.
TEST_F(UserDataManagerLevelsTest, MapPositionAndCurrentLevel) {
    UserDataManager::UpdateActiveSelBtnObjIndex(23);
    EXPECT_EQ(UserDataManager::GetActiveSelBtnObjIndex(), 23);
    UserDataManager::SetActiveSelector(WorldTables::Selectors::sel_03);
    EXPECT_EQ(UserDataManager::UserData["selectorsData"]["activeSelector"], "sel_03");
    EXPECT_EQ(UserDataManager::GetActiveSelector(), WorldTables::Selectors::sel_03);

    EXPECT_EQ(UserDataManager::GetLastActiveLevelIndex(), -1);
    EXPECT_EQ(UserDataManager::GetLastActiveBtnIndex(), -1);
    UserDataManager::UserData["selectorsData"]["currentLevel"] = {
        {"lvlTag", "Level"}, {"isRestart", false}, {"passthroughIndex", 12}, {"selBtnIndex", 13}};
    EXPECT_EQ(UserDataManager::GetLastActiveLevelIndex(), 12);
    EXPECT_EQ(UserDataManager::GetLastActiveBtnIndex(), 13);
    // After clearing, the query is back at -1, the same answer as before a level was ever stored.
    UserDataManager::ClearLastActiveLevelData();
    EXPECT_TRUE(UserDataManager::UserData["selectorsData"]["currentLevel"].is_null());
    EXPECT_EQ(UserDataManager::GetLastActiveLevelIndex(), -1);
}

// The pair tells whether something is still missing and how many levels are done, and it looks
// only at unlocked levels of the world that is passed in. At first one of the two unlocked levels
// is done, giving (true, 1). Once the second is done too the answer is (false, 2), although the
// third, still locked, has no task finished.
TEST_F(UserDataManagerLevelsTest, OlderLayoutQueries) {
    auto& sel = UserDataManager::UserData["selectorsData"];
    sel["selectorsState"] = {{"sel_02", {{"isUnlock", true}}}};
    sel["selectors"] = {
        {"sel_02",
         {{{"levelIsUnlocked", true}, {"tasksState", {true, true, true}}, {"isNeedAddKeysEffect", true}},
          {{"levelIsUnlocked", true}, {"tasksState", {true, false, true}}, {"isNeedAddKeysEffect", false}},
          {{"levelIsUnlocked", false}, {"tasksState", {false, false, false}}}}}};
    EXPECT_TRUE(UserDataManager::IsSelectorUnlocked("sel_02"));
    // A world with no entry under selectorsState counts as locked.
    EXPECT_FALSE(UserDataManager::IsSelectorUnlocked("sel_03"));
    EXPECT_EQ(UserDataManager::IsPrevSelectorNeedStarComplete("sel_02"), std::make_pair(true, 1));
    EXPECT_EQ(UserDataManager::IsPrevSelectorNeedKeyComplete("sel_02"), std::make_pair(true, 1));
    sel["selectors"]["sel_02"][1]["tasksState"] = {true, true, true};
    sel["selectors"]["sel_02"][1]["isNeedAddKeysEffect"] = true;
    EXPECT_EQ(UserDataManager::IsPrevSelectorNeedStarComplete("sel_02"), std::make_pair(false, 2));
    EXPECT_EQ(UserDataManager::IsPrevSelectorNeedKeyComplete("sel_02"), std::make_pair(false, 2));
}

// Follows a try from nothing to start to cleared; outside a try the level index is -1.
TEST_F(UserDataManagerLevelsTest, CurrentTryLifecycle) {
    EXPECT_TRUE(UserDataManager::GetGameUserData().is_null());
    EXPECT_EQ(UserDataManager::GetCurrentLevelIndex(), -1);

    UserDataManager::InitializeGameUserData(8);
    const auto& g = UserDataManager::GetGameUserData();
    // Position, field position, angle and scale are kept as text, so comparing them with numbers
    // would fail.
    EXPECT_EQ(g["currentPlayerPosition"], (engine::Json{{"x", "0"}, {"y", "150"}}));
    EXPECT_EQ(g["currentFieldPositionY"], "576");
    EXPECT_EQ(g["currentPlayerAngle"], "0");
    EXPECT_EQ(g["currentPlayerScale"], "1");
    EXPECT_EQ(g["currentObjectName"], "StartPlanet1Obj");
    EXPECT_EQ(g["collectKeysInLevel"], engine::Json::array());
    EXPECT_EQ(g["alianSpent"], "");
    EXPECT_EQ(g["isInitLoad"], true);
    EXPECT_EQ(UserDataManager::GetCurrentLevelIndex(), 8);
    EXPECT_EQ(UserDataManager::GetRespawnCount(), 0);

    // This counter may be held as text too, and the accessor has to turn "2" into the number 2.
    UserDataManager::UserData["game"]["respawnCountForAds"] = "2";
    EXPECT_EQ(UserDataManager::GetRespawnCountForAds(), 2);

    UserDataManager::ClearGameUserData();
    EXPECT_EQ(UserDataManager::GetCurrentLevelIndex(), -1);
}

// A checkpoint level is kept as JSON text inside a string, under its number written as a key, so
// reading it back means parsing it. Adding the same number again replaces the earlier text.
TEST_F(UserDataManagerLevelsTest, CheckpointLevelRoundTrip) {
    engine::Json level = engine::Json::array({{{"level_type", "CheckPointLevel"}, {"objects", {1, 2, 3}}}});
    engine::Json out;
    EXPECT_FALSE(UserDataManager::TryGetCheckpointLevelUserData(40, out));
    EXPECT_TRUE(out.is_null());

    UserDataManager::AddCheckpointLevelInUserData(40, level);
    EXPECT_TRUE(UserDataManager::UserData["checpointLevels"]["levels"]["40"].is_string());
    ASSERT_TRUE(UserDataManager::TryGetCheckpointLevelUserData(40, out));
    EXPECT_EQ(out, level);

    level[0]["objects"] = {4};
    UserDataManager::AddCheckpointLevelInUserData(40, level);
    ASSERT_TRUE(UserDataManager::TryGetCheckpointLevelUserData(40, out));
    EXPECT_EQ(out, level);

    UserDataManager::UserData["checpointLevels"]["levels"]["41"] = "{broken";
    EXPECT_FALSE(UserDataManager::TryGetCheckpointLevelUserData(41, out));
    // At this point out still holds level 40 from the read before, so the check shows that a
    // failed parse clears the result instead of leaving an old level in it.
    EXPECT_TRUE(out.is_null());
}
