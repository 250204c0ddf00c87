/*
 * Starts the save manager on damaged, unusual, oversized and valid saves and checks what the
 * player is left with: the values in use, the log lines that report a repair, and the original
 * text kept aside. Most tests take a good document from GoodSave, damage one place and pass it to
 * StartWith, which stores it in the prefs and starts the manager; the repair runs inside that
 * load. The manager's state is static, so a test that starts it several times has to clear the
 * world and reset isLoaded before each further start.
 */
#include "core/data/RealTimeTimer.hpp"
#include "core/data/Utils.hpp"
#include "core/save/UserDataManager.hpp"
#include "engine/Files.hpp"
#include "tests/core/save/SaveTestSupport.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

using savetest::SaveFixture;

namespace {

// One damaged value and its repair. Both are JSON texts rather than C++ values, so the same row
// type can hold a number, a text, a null or a whole object.
struct DamageCase {
    const char* name;
    // A JSON Pointer, in which a number picks a list entry: "/alienShop/1/state" is the state of
    // the entry at index 1.
    const char* pointer;
    const char* damaged;   // JSON text stored at the pointer
    const char* repaired;  // JSON text read back after the load
    const char* line = ""; // part of the one line that says so, beside the key
    friend void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }
};

// Serves the parameterized test and the plain ones alike. Only the parameterized one may call
// GetParam, since the plain ones have no parameter.
class DamagedSaveTest : public SaveFixture, public ::testing::WithParamInterface<DamageCase> {
protected:
    // A good save of a returning player, as the game writes it.
    engine::Json GoodSave() {
        // The first start fills UserData with the default document; the copy taken here is what
        // gets changed, not the manager's own state.
        StartManager();
        engine::Json doc = UserDataManager::UserData;
        // The default document holds true here, so later tests can read this flag to tell whether
        // the stored save or the default is in use.
        doc["tutorialData"]["isFirstStart"] = false;
        doc["realTimer"] =
            engine::Json::array({{{"name", "energyRealTimer"}, {"checkRealTimerTicks", kNow}, {"timeToFinish", 60.0}}});
        // Takes back what this helper start left behind. Otherwise the second start would meet an
        // existing manager and a set loaded flag, and the log counts of the test would include
        // lines from here.
        engine::World::Get().Clear();
        UserDataManager::UserData = engine::Json::object();
        UserDataManager::isLoaded = false;
        logLines.clear();
        return doc;
    }
};

TEST_P(DamagedSaveTest, IsRepairedWithOneLineAndTheOriginalKeptAside) {
    const DamageCase& c = GetParam();
    engine::Json doc = GoodSave();
    const engine::Json::json_pointer ptr(c.pointer);
    doc[ptr] = *engine::ParseJson(c.damaged);
    // Built by the same calls StartWith uses, so it equals the stored text byte for byte and can
    // be compared with the copy kept aside.
    const std::string stored = engine::PrettyJson(engine::Json::array({doc}));
    StartWith(doc);

    EXPECT_EQ(UserDataManager::UserData[ptr], *engine::ParseJson(c.repaired));
    // Only the last part of the pointer is looked for, with a slash before it: "/coinsCount" for a
    // count, or "/6" for the level entry at index 6.
    const std::string key = ptr.back();
    int lines = 0;
    for (const auto& l : logLines)
        if (l.level == engine::Log::Level::Error && l.text.find("/" + key) != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1) << "one line names the key";
    if (*c.line) {
        EXPECT_EQ(LogCount(c.line), 1) << "the line says what was wrong and what is used";
    }
    EXPECT_EQ(engine::Prefs::GetString(UserDataManager::kBrokenSaveKey), stored);

    // The player can go on: a level can start, and every accessor answers.
    EXPECT_TRUE(UserDataManager::CheckAvailableNeedEnergyAmount(1) || UserDataManager::GetNeedEnergyCount() > 0)
        << "energy is there, or refills";
    EXPECT_GE(UserDataManager::GetActiveLifeCount(), 0);
    EXPECT_NO_THROW(Utils::CheckNeedOpenRateUsDialog(false));
    EXPECT_NO_THROW(UserDataManager::RealTimerGetUserData("energyRealTimer"));
    // The repaired value must also reach the written save, or the next start would find the same
    // damage again.
    UserDataManager::SaveUserData();
    auto written = UserDataManager::ParseSaveText(engine::Prefs::GetString("Save"));
    ASSERT_TRUE(written);
    EXPECT_EQ((*written)[ptr], *engine::ParseJson(c.repaired));
}

// The rows show three kinds of repair. A number out of range moves to the nearest bound: 1e300
// coins become 1000000000, -3 energy becomes 0, a maximum of 0 becomes 1. A value of the wrong
// kind, or an unknown name, gets a default, and so does a map button off the map: 99999 becomes 1,
// not 108. In lists, a place with a meaning is refilled, so one star state grows to three, while a
// loose entry is dropped: [3, "x", 5] becomes [3, 5].
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedSaveTest,
    ::testing::Values(
        DamageCase{"RateUsAsText", "/rateUsData/rateUsComplete", "\"yes\"", "false"},
        DamageCase{"CoinsHuge", "/score/coinsCount", "1e300", "1000000000.0"},
        DamageCase{"CoinsNegative", "/score/coinsCount", "-1e300", "0.0"},
        DamageCase{"StarsAsObject", "/score/starsCount", "{\"a\": 1}", "0"},
        DamageCase{"EnergyHuge", "/energy/energyCount", "1e20", "1000000000"},
        DamageCase{"EnergyNegative", "/energy/energyCount", "-3", "0"},
        DamageCase{"EnergyAsText", "/energy/energyCount", "\"five\"", "5"},
        DamageCase{"EnergyMaxNull", "/energy/energyMaxCount", "null", "5"},
        DamageCase{"EnergyMaxZero", "/energy/energyMaxCount", "0", "1"},
        DamageCase{"LifeMaxAsText", "/life/lifeMaxCount", "\"3\"", "3"},
        DamageCase{"LifeAsArray", "/life/lifeCount", "[3]", "3"},
        DamageCase{"GravityAsNumber", "/user/isGravetyActivate", "1", "false"},
        DamageCase{"SelectorAsNumber", "/selectorsData/activeSelector", "7", "\"\""},
        DamageCase{"ShopStateAsText", "/alienShop/1/state", "\"x\"", "0"},
        DamageCase{"TimerLeftHuge", "/realTimer/0/timeToFinish", "1e300", "31622400.0"},
        DamageCase{"GiftTicksNegative", "/characterDailyGift/lastGiftTiks", "-5", "0"},
        DamageCase{"LevelStateNumber", "/levelData/levels/4/state", "7", "\"Lock\"",
                   "/levelData/levels/4/state: 7 is not a level state; using \"Lock\""},
        DamageCase{"LevelStateUnknown", "/levelData/levels/4/state", "\"Wat\"", "\"Lock\"",
                   "\"Wat\" is not a level state"},
        DamageCase{"LevelEntryNull", "/levelData/levels/6", "null",
                   R"({"state": "Lock", "starState": ["NotCollect", "NotCollect", "NotCollect"],)"
                   R"( "keyState": {}})",
                   "/levelData/levels/6: null is not a level entry"},
        DamageCase{"StarStateNumber", "/levelData/levels/3/starState/1", "5", "\"NotCollect\"",
                   "5 is not a star state; using \"NotCollect\""},
        DamageCase{"StarStatesTooFew", "/levelData/levels/3/starState", "[\"CollectInLevel\"]",
                   "[\"CollectInLevel\", \"NotCollect\", \"NotCollect\"]", "is not a list of three star states"},
        DamageCase{"KeyStateText", "/levelData/levels/7/keyState", "\"x\"", "{}",
                   "\"x\" is not an object of keys; emptied"},
        DamageCase{"KeyStateUnknown", "/levelData/levels/7/keyState", "{\"key1\": true}", "{\"key1\": \"NotCollect\"}",
                   "/keyState/key1: true is not a star state"},
        DamageCase{"ChestStateNull", "/chestReward/2/state", "null", "\"Lock\"",
                   "/chestReward/2/state: null is not a chest state; using \"Lock\""},
        DamageCase{"ChestEntryText", "/chestReward/2", "\"Open\"", "{\"state\": \"Lock\"}", "is not a chest entry"},
        DamageCase{"CompleteStagesText", "/tutorialData/completeStages", "[3, \"x\", 5]", "[3, 5]",
                   "/tutorialData/completeStages/1: \"x\" is not a stage number; dropped"},
        DamageCase{"EnergyNull", "/energy/energyCount", "null", "5",
                   "/energy/energyCount is null, not a whole number; set to the maximum 5"},
        DamageCase{"SoundNull", "/options/soundOn", "null", "false", "holds null, not true or false"},
        DamageCase{"MapButtonPastTheMap", "/selectorsData/activeSelBtnObj", "99999", "1",
                   "99999 is outside the map's 0 .. 108 buttons; set to 1"},
        DamageCase{"WorldUnknown", "/selectorsData/activeSelector", "\"sel_99\"", "\"sel_01\"",
                   "\"sel_99\" is not a world; using \"sel_01\""},
        DamageCase{"CurrentLevelPastTheMap", "/selectorsData/currentLevel",
                   R"({"lvlTag": "Level", "isRestart": false, "passthroughIndex": 500, "selBtnIndex": 3})", "null",
                   "\"passthroughIndex\" 500 names no level; cleared"},
        DamageCase{"OfferUnknown", "/offers/lastActivate/lastOfferId", "\"Wat\"", "\"None\"",
                   "/offers/lastActivate/lastOfferId: \"Wat\" is not an offer; using \"None\""},
        DamageCase{"QuestGiftNumber", "/dailyQuestSystem/activeChalenge",
                   R"({"rewardLevel": "LowReward", "gifts": ["Done", 7, "Available"], "task": []})",
                   R"({"rewardLevel": "LowReward", "gifts": ["Done", "Available", "Available"], "task": []})",
                   "/activeChalenge/gifts/1: 7 is not a quest state; using \"Available\""},
        DamageCase{"DiaryPageNumber", "/diaryData/openPages", "[\"StoryPage01\", 3]", "[\"StoryPage01\"]",
                   "/diaryData/openPages/1: 3 is not a page id; dropped"},
        DamageCase{"DiaryTabPageNumber", "/diaryData/lastActivePageOnTabs", "{\"Story\": 5, \"Planet\": \"Page01\"}",
                   "{\"Planet\": \"Page01\"}", "/lastActivePageOnTabs/Story: 5 is not a page id"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(DamagedSaveTest, ATimerNamedByANumberIsDroppedAndTheRealOneStillRuns) {
    engine::Json doc = GoodSave();
    // Inserted before the good timer, so dropping it moves the energy timer from index 1 to index
    // 0, and the log line has to name the index it had in the stored save.
    doc["realTimer"].insert(doc["realTimer"].begin(), {{"name", 5}, {"checkRealTimerTicks", 0}, {"timeToFinish", 1}});
    StartWith(doc);
    ASSERT_EQ(UserDataManager::UserData["realTimer"].size(), 1u);
    EXPECT_EQ(UserDataManager::UserData["realTimer"][0]["name"], "energyRealTimer");
    EXPECT_EQ(LogCount("/realTimer/0 has no text \"name\""), 1);
    // Stopping a timer walks every entry by name; a number among them must not throw.
    UserDataManager::UserData["realTimer"].push_back({{"name", 7}});
    auto& timer = engine::Entity::Create("Timer").AddComponent<RealTimeTimer>();
    timer.timerName = "energyRealTimer";
    EXPECT_NO_THROW(timer.StopTimer());
    // Stopping removes the entry that bears the timer's name, so the lookup finds nothing any
    // more.
    EXPECT_EQ(UserDataManager::RealTimerGetUserData("energyRealTimer"), nullptr);
}

// The counterpart to the damage rows: GoodSave by itself causes no repair, so whatever is repaired
// there comes from the one value the row changed.
TEST_F(DamagedSaveTest, AGoodSaveLoadsWithoutRepairsAndKeepsNothingAside) {
    StartWith(GoodSave());
    EXPECT_FALSE(engine::Prefs::HasKey(UserDataManager::kBrokenSaveKey));
    EXPECT_FALSE(LogContains("repaired"));
}

// Texts a hand or another tool may leave that are still good saves: nothing is said, nothing
// is kept aside, and the values read as stored.
TEST_F(DamagedSaveTest, ValidTextsOfAGoodSaveSayNothing) {
    engine::Json doc = GoodSave();
    doc["score"]["coinsCount"] = 321;
    const std::string text = engine::PrettyJson(engine::Json::array({doc}));
    // One hundred lists inside each other. Under "notes" they sit in an object, a list, the
    // document and the outer array, which makes 104 levels in the stored text.
    std::string nested = "[{\"deep\": " + std::string(100, '[') + std::string(100, ']') + "}]";
    engine::Json deepDoc = doc;
    deepDoc["levelData"]["levels"][2]["keyState"] = engine::Json::object();
    deepDoc["notes"] = *engine::ParseJson(nested);
    // The comments hold a lone quote and open brackets, so code that counts brackets or tracks
    // strings without skipping comments first would lose its place.
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"byte-order mark", "\xEF\xBB\xBF" + text},
        {"comments", "// kept by hand {\"\n/* [ \" */" + text + "\n// end ]"},
        {"nesting within the limit", engine::PrettyJson(engine::Json::array({deepDoc}))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each text gets a start of its own. The prefs are emptied too, because an original kept
        // aside for one text would otherwise be found in the check of the next.
        engine::World::Get().Clear();
        UserDataManager::isLoaded = false;
        engine::Prefs::DeleteAll();
        logLines.clear();
        engine::Prefs::SetString("Save", c.text);
        StartManager();
        // Lines below Warning are allowed; a warning or an error about a valid text fails and
        // prints itself.
        for (const auto& l : logLines) EXPECT_LT(l.level, engine::Log::Level::Warning) << l.text;
        EXPECT_FALSE(engine::Prefs::HasKey(UserDataManager::kBrokenSaveKey));
        EXPECT_EQ(UserDataManager::UserData["score"]["coinsCount"], 321);
    }
}

TEST_F(DamagedSaveTest, ANodeOfTheWrongShapeKeepsTheOriginalTextBesideIt) {
    engine::Json doc = GoodSave();
    // A list where an object belongs cannot be repaired value by value, so the whole node is
    // replaced by an object and its old content survives only in the kept text.
    doc["score"] = engine::Json::array({1, 2, 3});
    const std::string stored = engine::PrettyJson(engine::Json::array({doc}));
    StartWith(doc);
    EXPECT_TRUE(UserDataManager::UserData["score"].is_object());
    EXPECT_EQ(engine::Prefs::GetString(UserDataManager::kBrokenSaveKey), stored);
    // Reload reads the file again, so the check after it shows that the copy was written during
    // the load and did not wait in memory for a later save.
    engine::Prefs::Reload();
    EXPECT_EQ(engine::Prefs::GetString(UserDataManager::kBrokenSaveKey), stored) << "on disk at once";
}

// With 5000 lists inside each other, against the 104 levels accepted above, the text is refused as
// a whole. The default document takes its place, which is why "user" is an object again.
TEST_F(DamagedSaveTest, ATooDeepSaveIsRefusedWithOneLineAndKept) {
    std::string text = "[{\"user\": " + std::string(5000, '[') + std::string(5000, ']') + "}]";
    engine::Prefs::SetString("Save", text);
    StartManager();
    EXPECT_EQ(LogCount("nested deeper than"), 1);
    EXPECT_EQ(engine::Prefs::GetString(UserDataManager::kBrokenSaveKey), text);
    EXPECT_TRUE(UserDataManager::UserData["user"].is_object());
}

// The prefs file exists but cannot be read: nothing is written over it, the game plays on.
TEST_F(DamagedSaveTest, AnUnreadablePrefsFileIsNotAFirstStartAndIsNeverOverwritten) {
    namespace fs = std::filesystem;
    // The link leads to a file that exists, but reading it from its start fails on Linux, for root
    // as well, which taking away read permission would not achieve. create_symlink throws if the
    // path is taken, so no prefs file may have been written before this line.
    fs::create_symlink("/proc/self/mem", engine::Prefs::FilePath());
    engine::Prefs::Reload();
    StartManager();
    EXPECT_TRUE(UserDataManager::UserData["energy"].is_object()) << "plays on the default document";
    // Tries both ways of writing, an explicit save and the one at quit. If either had put a new
    // file in place, the link would be gone, and an abandoned write would leave the .tmp file.
    UserDataManager::SaveUserData();
    engine::World::Get().BroadcastQuit();
    EXPECT_TRUE(fs::is_symlink(engine::Prefs::FilePath()));
    EXPECT_FALSE(fs::exists(engine::Prefs::FilePath() + ".tmp"));
    EXPECT_TRUE(LogContains("cannot be read"));
}

} // namespace

namespace {

// The map at button 19 (level 18; button 10 holds the first chest) with that chest open, but
// the won levels unreadable: what the save still knows says which levels were won.
TEST_F(DamagedSaveTest, LevelsOfTheWrongKindComeBackToAgreeWithTheMapAndTheChests) {
    engine::Json doc = GoodSave();
    // Chests take map buttons too, so button and level numbers drift apart: with the one chest on
    // button 10 behind it, button 19 is level 19 - 1 = 18.
    doc["selectorsData"]["activeSelBtnObj"] = 19;
    doc["selectorsData"]["activeSelector"] = "sel_03";
    doc["chestReward"][0]["state"] = "Open";
    doc["score"]["starsCount"] = 40;
    doc["score"]["coinsCount"] = 1234;
    const engine::Json won = {{"state", "Complete"},
                              {"starState", {"CollectOnSellector", "CollectOnSellector", "NotCollect"}},
                              {"keyState", {{"key1", "CollectOnSellector"}}}};
    // One entry still readable by its index; the rest is noise.
    doc["levelData"]["levels"] = {{"5", won}, {"x", 3}, {"99999", won}, {"7", "Complete"}};
    // Of the four entries only "5" can be used: "x" is no index, 99999 is past the last level, and
    // "7" holds a text where an entry belongs. Level 7 still ends up Complete, but from the map
    // position and not from that text.
    StartWith(doc);

    for (int level = 1; level <= 17; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(UserDataManager::GetLevelState(level), Utils::LevelState::Complete);
    }
    EXPECT_EQ(UserDataManager::UserData["levelData"]["levels"][5], won) << "the readable entry is kept whole";
    // Level 6 is known to be won only from the map, which says nothing about stars, so it gets
    // none.
    EXPECT_EQ(UserDataManager::GetLevelStarState(6, 0), Utils::StarState::NotCollect);
    EXPECT_EQ(UserDataManager::GetLevelState(18), Utils::LevelState::Open) << "the level on the map position";
    EXPECT_EQ(UserDataManager::GetLevelState(19), Utils::LevelState::Lock);
    EXPECT_EQ(UserDataManager::UserData["levelData"]["levels"].size(), 99u);
    EXPECT_EQ(UserDataManager::UserData["selectorsData"]["activeSelBtnObj"], 19);
    // The totals are not recounted from the levels: 40 stars stay although the only ones left in
    // the list are the two of level 5.
    EXPECT_EQ(UserDataManager::UserData["score"]["starsCount"], 40) << "totals stay as stored";
    EXPECT_EQ(UserDataManager::UserData["score"]["coinsCount"], 1234);
    EXPECT_EQ(LogCount("/levelData/levels is object, not a list"), 1);
    EXPECT_EQ(LogCount("set to agree with map button 19 and 1 open chest"), 1);
}

// An open chest further on than the map position: the levels before it were won too, and the
// map moves on to the first level left to play; it never passes it.
TEST_F(DamagedSaveTest, AnOpenChestBeyondTheMapPositionCountsItsLevelsAsWon) {
    engine::Json doc = GoodSave();
    // The two hints disagree here: the position stands at button 5, while the open chest further
    // on shows that the levels up to 21 were won. The further one counts.
    doc["selectorsData"]["activeSelBtnObj"] = 5;
    doc["chestReward"][1]["state"] = "Open"; // button 23, after level 21
    doc["levelData"]["levels"] = "lost";
    StartWith(doc);
    EXPECT_EQ(UserDataManager::GetLevelState(21), Utils::LevelState::Complete);
    EXPECT_EQ(UserDataManager::GetLevelState(22), Utils::LevelState::Open);
    // Level 22 has two chests before it, on buttons 10 and 23, so its button is 22 + 2 = 24.
    EXPECT_EQ(UserDataManager::UserData["selectorsData"]["activeSelBtnObj"], 24) << "button of level 22";
}

// Every damaged original is kept with its time, the newest under "Save.broken"; the same text
// found again is not kept twice, so it cannot push an older original out.
TEST_F(DamagedSaveTest, EachDamagedOriginalIsKeptBesideTheOthersWithItsTime) {
    // The two texts fail in different ways: this one breaks off and cannot be parsed, the next one
    // parses but has a list as its score. Both have to be kept.
    const std::string first = "[{\"score\": ";
    const std::string second = "[{\"score\": [1]}]";
    for (const std::string& text : {first, second, second}) {
        engine::World::Get().Clear();
        UserDataManager::isLoaded = false;
        engine::Prefs::SetString("Save", text);
        StartManager();
    }
    EXPECT_EQ(engine::Prefs::GetString(UserDataManager::kBrokenSaveKey), second);
    // The newest text has the plain key and the older one moved to slot 1. The third start brought
    // the text that was already the newest, so nothing moved again and slot 2 stayed free.
    EXPECT_EQ(engine::Prefs::GetString(UserDataManager::BrokenSaveSlot(1)), first);
    EXPECT_FALSE(engine::Prefs::HasKey(UserDataManager::BrokenSaveSlot(2)));
    EXPECT_FALSE(engine::Prefs::GetString(UserDataManager::BrokenSaveSlot(1) + ".time").empty());
    EXPECT_FALSE(engine::Prefs::GetString(UserDataManager::kBrokenSaveKey + ".time").empty());

    // Only the few newest stay.
    for (int i = 0; i < UserDataManager::kKeptBrokenSaves + 2; ++i) {
        engine::World::Get().Clear();
        UserDataManager::isLoaded = false;
        // The number makes each text differ from the one before, so none is passed over as a
        // repeat, and the missing end makes each of them unreadable.
        engine::Prefs::SetString("Save", "[{\"n\": " + std::to_string(i));
        StartManager();
    }
    // The plain key holds the first kept text and the slots count on from 1, so the last one in
    // use is kKeptBrokenSaves - 1.
    EXPECT_TRUE(engine::Prefs::HasKey(UserDataManager::BrokenSaveSlot(UserDataManager::kKeptBrokenSaves - 1)));
    EXPECT_FALSE(engine::Prefs::HasKey(UserDataManager::BrokenSaveSlot(UserDataManager::kKeptBrokenSaves)));
}

// A save past its size is refused unread and kept in a file of its own: prefs.json, written at
// every scene switch, stays small.
TEST_F(DamagedSaveTest, ASavePastItsSizeIsRefusedAndKeptInAFileOfItsOwn) {
    // The spaces alone make up the full limit, so the brackets around them push the text past it.
    // It is valid JSON with an empty list, which leaves its size as the only reason to refuse it.
    const std::string text = "[{\"junk\": [" + std::string(UserDataManager::kMaxSaveBytes, ' ') + "]}]";
    engine::Prefs::SetString("Save", text);
    StartManager();
    EXPECT_EQ(LogCount("bytes, more than the"), 1);
    EXPECT_TRUE(UserDataManager::UserData["tutorialData"]["isFirstStart"].get<bool>()) << "the default document";
    EXPECT_FALSE(engine::Prefs::HasKey(UserDataManager::kBrokenSaveKey));
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(engine::Paths::AppDataDir()))
        if (e.path().filename().string().rfind("Save.broken-", 0) == 0) {
            ++files;
            // An equal size shows that the text was kept whole and not cut at the limit.
            EXPECT_EQ(std::filesystem::file_size(e.path()), text.size());
        }
    EXPECT_EQ(files, 1);
    // The next save writes the default document over the huge text, so the prefs entry shrinks
    // again.
    UserDataManager::SaveUserData();
    EXPECT_LT(engine::Prefs::GetString("Save").size(), 100000u);
}

// Big originals kept in files within one second: the newest few stay, in the order they came.
TEST_F(DamagedSaveTest, BigOriginalsKeptInFilesStayNewestFirstWithinOneSecond) {
    // Ten bytes over what is kept inside the prefs, so each original goes to a file. The padding
    // follows a text without an end, so it cannot be parsed either.
    const std::string padding(UserDataManager::kMaxBrokenSaveInPrefs + 10, ' ');
    const int total = UserDataManager::kKeptBrokenSaves + 2;
    for (int i = 0; i < total; ++i) {
        engine::World::Get().Clear();
        UserDataManager::isLoaded = false;
        engine::Prefs::SetString("Save", "[{\"n\": " + std::to_string(i) + padding);
        StartManager();
    }
    std::vector<std::string> kept;
    for (const auto& e : std::filesystem::directory_iterator(engine::Paths::AppDataDir()))
        if (e.path().filename().string().rfind("Save.broken-", 0) == 0) kept.push_back(e.path().string());
    // Directory iteration has no fixed order. Sorting the paths as text has to give the order of
    // arrival, so the file names must keep that order even when several are made within the same
    // second.
    std::sort(kept.begin(), kept.end());
    ASSERT_EQ(kept.size(), static_cast<std::size_t>(UserDataManager::kKeptBrokenSaves));
    // Two more originals come than are kept, so numbers 0 and 1 are gone and the file at position
    // i begins with i + 2. The eight characters compared are seven of fixed text and one digit,
    // which works as long as no more than ten originals are made.
    for (std::size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(engine::Files::ReadText(kept[i]).value_or("").substr(0, 8), "[{\"n\": " + std::to_string(i + 2))
            << kept[i];
}

// Counts at their cap are valid at every start, and play never pushes them past it.
TEST_F(DamagedSaveTest, ACountAtItsCapIsValidAndPlayStopsThere) {
    engine::Json doc = GoodSave();
    doc["score"]["coinsCount"] = UserDataManager::kMaxCount;
    doc["score"]["starsCount"] = 1000000000;
    // A negative spent total needs no repair, because spending is added to it with its minus sign.
    doc["userStatistics"]["totalSpentCoinsCount"] = -500;
    StartWith(doc);
    EXPECT_FALSE(LogContains("repaired"));
    EXPECT_FALSE(engine::Prefs::HasKey(UserDataManager::kBrokenSaveKey));

    UserDataManager::ChangeCoinsCountInUserData(50, "Collect", "Level");
    UserDataManager::AddCollectStar(3);
    // The change alone is twice the cap, and energy still ends at 1000000000 like the other
    // counts.
    UserDataManager::ChangeEnergyAmount(2000000000);
    EXPECT_EQ(UserDataManager::UserData["score"]["coinsCount"], UserDataManager::kMaxCount);
    EXPECT_EQ(UserDataManager::UserData["score"]["starsCount"], 1000000000);
    EXPECT_EQ(UserDataManager::UserData["energy"]["energyCount"], 1000000000);
    // Stops at the other end as well: 1e9 less 2e9 gives 0, not -1e9.
    UserDataManager::ChangeCoinsCountInUserData(-2e9, "Buy", "Level");
    EXPECT_EQ(UserDataManager::UserData["score"]["coinsCount"], 0.0);

    // The next start finds nothing to repair.
    UserDataManager::ChangeCoinsCountInUserData(UserDataManager::kMaxCount, "Collect", "Level");
    // The new start reads the prefs, so the capped count must be written before the manager goes.
    // The log is emptied below so that the check sees only lines of the second load.
    UserDataManager::SaveUserData();
    engine::World::Get().Clear();
    UserDataManager::isLoaded = false;
    logLines.clear();
    StartManager();
    EXPECT_FALSE(LogContains("repaired"));
    EXPECT_EQ(UserDataManager::UserData["score"]["coinsCount"], UserDataManager::kMaxCount);
}

// A node past the key limit: one that holds no progress is read as empty and the rest of the
// save stands; one that holds progress refuses the text. Either way the original is kept.
TEST_F(DamagedSaveTest, APastTheKeyLimitNodeWithoutProgressIsEmptiedAndTheSaveStands) {
    engine::Json doc = GoodSave();
    doc["score"]["coinsCount"] = 777;
    doc["levelData"]["levels"][4]["state"] = "Complete";
    engine::Json crashes = engine::Json::object();
    // One hundred keys over the limit, each with a harmless value, so the number of keys is the
    // only thing to object to.
    for (std::size_t i = 0; i < engine::kMaxJsonObjectKeys + 100; ++i) crashes["hash" + std::to_string(i)] = 1;
    doc["crashlog"] = crashes;
    const std::string stored = engine::PrettyJson(engine::Json::array({doc}));
    StartWith(doc);

    EXPECT_EQ(UserDataManager::UserData["crashlog"], engine::Json::object());
    EXPECT_EQ(UserDataManager::UserData["score"]["coinsCount"], 777) << "progress stays";
    EXPECT_EQ(UserDataManager::GetLevelState(4), Utils::LevelState::Complete);
    EXPECT_FALSE(UserDataManager::UserData["tutorialData"]["isFirstStart"].get<bool>()) << "not the default";
    // Although thousands of keys are thrown away, the log must hold one line for the node and not
    // one for each key.
    EXPECT_EQ(LogCount("/crashlog"), 1) << "one line names the node";
    EXPECT_EQ(LogCount("no progress; read as empty"), 1);
    EXPECT_FALSE(LogContains("starting from the default document"));
    EXPECT_EQ(engine::Prefs::GetString(UserDataManager::kBrokenSaveKey), stored) << "the original is kept aside";
}

TEST_F(DamagedSaveTest, APastTheKeyLimitNodeHoldingProgressRefusesTheSaveAndKeepsIt) {
    engine::Json doc = GoodSave();
    engine::Json keys = engine::Json::object();
    // The <= makes exactly one key more than the limit, the smallest number that has to be
    // refused. Each value is a valid star state, so nothing but the count can be the reason.
    for (std::size_t i = 0; i <= engine::kMaxJsonObjectKeys; ++i) keys["key" + std::to_string(i)] = "CollectInLevel";
    // These keys are part of a level's progress, so emptying the node as is done for "crashlog"
    // would lose what the player found. The whole text is refused instead, and the complete
    // original stays available in the copy kept aside.
    doc["levelData"]["levels"][4]["keyState"] = keys;
    const std::string stored = engine::PrettyJson(engine::Json::array({doc}));
    StartWith(doc);

    EXPECT_EQ(LogCount("more than 20000 keys"), 1);
    EXPECT_EQ(LogCount("starting from the default document"), 1);
    EXPECT_TRUE(UserDataManager::UserData["tutorialData"]["isFirstStart"].get<bool>());
    EXPECT_EQ(engine::Prefs::GetString(UserDataManager::kBrokenSaveKey), stored);
}

} // namespace
