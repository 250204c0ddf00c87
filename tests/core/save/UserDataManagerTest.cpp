/*
 * Checks how the save document is created, stored, repaired and reset. At start the manager takes
 * the text under the Save key or, if that is missing or unusable, the shipped default, and failing
 * that the copy built into the code; the result lives in the static UserData. SaveUserData, a
 * pause and a quit write it back as text with a salted checksum beside it. Tests seed the stored
 * text or the data folder first and start the manager afterwards, since loading happens at start.
 */
#include "core/save/SafePrefs.hpp"
#include "core/save/UserDataManager.hpp"
#include "engine/Files.hpp"
#include "engine/Resources.hpp"
#include "engine/World.hpp"
#include "tests/core/save/SaveTestSupport.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include <filesystem>

using savetest::SaveFixture;

namespace {

std::string ChecksumKey() { return SafePrefs::kChecksumPrefix + UserDataManager::gameData.saveChecksumSalt; }

// Rebuilds the digest the store should hold: MD5 over the key name, a colon, the stored text and
// the salt. It reads the text as it is now, so call it after the write being checked.
std::string ExpectedChecksum() {
    return SafePrefs::Md5Sum("Save:" + engine::Prefs::GetString("Save") + UserDataManager::gameData.saveChecksumSalt);
}

} // namespace

class UserDataManagerTest : public SaveFixture {};

TEST_F(UserDataManagerTest, FirstStartBuildsTheDefaultDocumentAfterPatches) {
    StartManager();
    const auto& d = UserDataManager::UserData;
    EXPECT_EQ(d["user"]["currentSkinIndex"], 0);
    // Asserted first, since converting a null to double would throw instead of giving a readable
    // failure.
    ASSERT_TRUE(d["userStatistics"]["installTs"].is_number());
    EXPECT_DOUBLE_EQ(d["userStatistics"]["installTs"].get<double>(), Utils::TicksToSeconds(kNow));
    ASSERT_EQ(d["alienShop"].size(), 6u);
    EXPECT_EQ(d["alienShop"][0]["name"], "yellowAlien");
    EXPECT_EQ(d["alienShop"][0]["state"], 1);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(d["alienShop"][i]["state"], 2) << i;
    EXPECT_EQ(d["alienShop"][5]["name"], "pinkAlien");
    EXPECT_EQ(d["alienShop"][5]["state"], 3);
    for (const auto& e : d["alienShop"]) {
        EXPECT_EQ(e["upgrade"], 1);
        EXPECT_EQ(e["amount"], 0);
        EXPECT_EQ(e["needOpened"], false);
    }
    EXPECT_EQ(d["userStatistics"]["statistics"]["completeUniqueLvl"], 0);
    EXPECT_EQ(d["gameVersion"]["curVersion"], "1.2.0");
    EXPECT_EQ(d["gameVersion"]["usedDataPath"].size(), 11u);
    // A new player: nothing unlocked, ten closed chests, full energy.
    EXPECT_EQ(d["levelData"]["levels"].size(), 99u);
    ASSERT_EQ(d["chestReward"].size(), 10u);
    for (const auto& c : d["chestReward"]) EXPECT_EQ(c["state"], "Lock");
    EXPECT_EQ(d["selectorsData"]["activeSelBtnObj"], 0);
    EXPECT_EQ(d["selectorsData"]["activeSelector"], "sel_01");
    EXPECT_EQ(d["energy"]["energyCount"], 5);
    EXPECT_EQ(d["life"]["lifeCount"], 3);
    EXPECT_EQ(d["ads"]["isInitInterstitial"], true);
    EXPECT_TRUE(d["tutorialData"]["isFirstStart"].get<bool>());
    // Nothing is written until a save point.
    EXPECT_FALSE(engine::Prefs::HasKey("Save"));
}

// The default exists twice, as a shipped resource and in code, and the two must be equal. A change
// to one has to be made in the other.
TEST_F(UserDataManagerTest, ShippedDefaultEqualsTheBuiltInCopy) {
    auto text = engine::Resources::LoadText(UserDataManager::kDefaultResource);
    ASSERT_TRUE(text.has_value());
    auto parsed = engine::ParseJson(*text);
    ASSERT_TRUE(parsed && parsed->is_array() && parsed->size() == 1);
    EXPECT_EQ((*parsed)[0], UserDataManager::BuiltInDefaultDocument());
}

// The stored form is an array holding the one document object, in PrettyJson layout. The checksum
// covers the exact text, so even a change of layout alone would no longer match it.
TEST_F(UserDataManagerTest, WriteStoresOneElementArrayAndItsChecksum) {
    StartManager();
    UserDataManager::UserData["score"]["coinsCount"] = 42;
    UserDataManager::SaveUserData();

    const std::string stored = engine::Prefs::GetString("Save");
    auto parsed = engine::ParseJson(stored);
    ASSERT_TRUE(parsed && parsed->is_array());
    ASSERT_EQ(parsed->size(), 1u);
    EXPECT_TRUE((*parsed)[0].is_object());
    EXPECT_EQ((*parsed)[0]["score"]["coinsCount"], 42);
    EXPECT_EQ(stored, engine::PrettyJson(*parsed));

    const std::string checksum = engine::Prefs::GetString(ChecksumKey());
    EXPECT_EQ(checksum, ExpectedChecksum());
    EXPECT_EQ(checksum.size(), 32u);
    EXPECT_EQ(checksum.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_FALSE(UserDataManager::_safePrefs->HasBeenEdited());

    // Flushed to disk: a reload of the store sees the same text.
    engine::Prefs::Reload();
    EXPECT_EQ(engine::Prefs::GetString("Save"), stored);
}

// Both digests are widely published MD5 values, so they show that Md5Sum gives the standard result
// in lower-case hex.
TEST_F(UserDataManagerTest, SaltIsElevenCharactersAndMd5MatchesKnownDigest) {
    EXPECT_EQ(UserDataManager::gameData.saveChecksumSalt.size(), 11u);
    EXPECT_EQ(SafePrefs::Md5Sum(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(SafePrefs::Md5Sum("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
}

// Constructing the store stamps a checksum for text that has none, so it starts as unedited. A
// later direct write no longer matches, and a deleted checksum also counts as edited: the check
// itself does not stamp.
TEST_F(UserDataManagerTest, ChecksumStoreReportsEditsAndStampsAtLoad) {
    engine::Prefs::SetString("Save", "[{}]");
    SafePrefs prefs(UserDataManager::gameData.saveChecksumSalt, {"Save"});
    EXPECT_FALSE(prefs.HasBeenEdited());
    engine::Prefs::SetString("Save", "[{\"x\":1}]");
    EXPECT_TRUE(prefs.HasBeenEdited());
    engine::Prefs::DeleteKey(prefs.ChecksumKey());
    EXPECT_TRUE(prefs.HasBeenEdited());
}

// The skin choice is not carried over: a saved 3 becomes 0 when the manager starts.
TEST_F(UserDataManagerTest, StoredSkinReturnsToZeroAtStart) {
    auto doc = DefaultDoc();
    doc["user"]["currentSkinIndex"] = 3;
    StartWith(doc);
    EXPECT_EQ(UserDataManager::GetCurrentSkinIndex(), 0);
}

TEST_F(UserDataManagerTest, StoredProgressSurvivesARestart) {
    StartManager();
    UserDataManager::ChangeCoinsCountInUserData(250, "Collect", "Level");
    UserDataManager::SetLevelState(4, Utils::LevelState::Complete);
    UserDataManager::SaveUserData();
    const std::string installTs = UserDataManager::UserData["userStatistics"]["installTs"].dump();

    // Imitates a new process while the stored prefs stay. With instance still set, the next
    // manager would remove itself as a duplicate. The log is emptied so that the last check sees
    // the second start alone.
    engine::World::Get().Clear();
    UserDataManager::instance = nullptr;
    SetNow(kNow + 1000 * Utils::TicksPerSecond);
    logLines.clear();
    StartManager();
    EXPECT_DOUBLE_EQ(UserDataManager::UserData["score"]["coinsCount"].get<double>(), 250.0);
    EXPECT_EQ(UserDataManager::GetLevelState(4), Utils::LevelState::Complete);
    // The clock has moved by 1000 seconds, so an equal value shows that the install time was not
    // stamped again.
    EXPECT_EQ(UserDataManager::UserData["userStatistics"]["installTs"].dump(), installTs);
    // Must match the logged text letter for letter, or this check would pass whatever happens.
    EXPECT_FALSE(LogContains("Applay user data path"));
}

TEST_F(UserDataManagerTest, PauseWritesAndResumeDoesNot) {
    StartManager();
    engine::World::Get().BroadcastPause(false);
    EXPECT_FALSE(engine::Prefs::HasKey("Save"));

    engine::World::Get().BroadcastPause(true);
    ASSERT_TRUE(engine::Prefs::HasKey("Save"));
    const std::string afterPause = engine::Prefs::GetString("Save");

    // Memory now differs from the store, so a write on resume would show up as a changed text.
    UserDataManager::UserData["score"]["keysCount"] = 9;
    engine::World::Get().BroadcastPause(false);
    EXPECT_EQ(engine::Prefs::GetString("Save"), afterPause);
}

TEST_F(UserDataManagerTest, QuitWrites) {
    StartManager();
    engine::World::Get().BroadcastQuit();
    EXPECT_TRUE(engine::Prefs::HasKey("Save"));
    EXPECT_EQ(engine::Prefs::GetString(ChecksumKey()), ExpectedChecksum());
}

TEST_F(UserDataManagerTest, SecondManagerRemovesItself) {
    auto& first = StartManager();
    // Serves as a marker: UserData is shared by both managers, so a second load would replace it
    // and drop unsaved progress.
    UserDataManager::UserData["score"]["keysCount"] = 7;
    auto& second = StartManager();
    EXPECT_EQ(UserDataManager::instance, &first);
    EXPECT_TRUE(second.entity().isDestroyed());
    // The second one did not load again.
    EXPECT_EQ(UserDataManager::UserData["score"]["keysCount"], 7);
    EXPECT_TRUE(first.entity().persistent());
}

// No manager has been started, so no document is loaded, and a write would put an empty one over
// the player's save.
TEST_F(UserDataManagerTest, WriteBeforeAnyLoadIsRefused) {
    engine::Prefs::SetString("Save", "[{\"keep\": true}]");
    UserDataManager::SaveUserData();
    EXPECT_EQ(engine::Prefs::GetString("Save"), "[{\"keep\": true}]");
    EXPECT_TRUE(LogContains("write skipped"));
}

struct BrokenSaveCase {
    const char* name;
    const char* text;
    friend void PrintTo(const BrokenSaveCase& c, std::ostream* os) { *os << c.name; }
};

class BrokenSaveTest : public SaveFixture, public ::testing::WithParamInterface<BrokenSaveCase> {};

// The unusable text is copied to kBrokenSaveKey and flushed, the default is taken into memory, and
// the complaint is logged once. The player's text is therefore still there after the next write
// replaces Save.
TEST_P(BrokenSaveTest, StartsFromDefaultAndKeepsTheText) {
    const std::string text = GetParam().text;
    engine::Prefs::SetString("Save", text);
    StartManager();

    EXPECT_EQ(LogCount("cannot be used"), 1);
    EXPECT_EQ(engine::Prefs::GetString(UserDataManager::kBrokenSaveKey), text);
    // The broken text stays in "Save" until the next save point.
    EXPECT_EQ(engine::Prefs::GetString("Save"), text);
    // And the kept copy is on disk already.
    engine::Prefs::Reload();
    EXPECT_EQ(engine::Prefs::GetString(UserDataManager::kBrokenSaveKey), text);

    EXPECT_TRUE(UserDataManager::UserData["tutorialData"]["isFirstStart"].get<bool>());
    EXPECT_EQ(UserDataManager::UserData["alienShop"].size(), 6u);
    EXPECT_EQ(UserDataManager::UserData["gameVersion"]["curVersion"], "1.2.0");

    UserDataManager::SaveUserData();
    auto reparsed = engine::ParseJson(engine::Prefs::GetString("Save"));
    ASSERT_TRUE(reparsed);
    EXPECT_EQ((*reparsed)[0], UserDataManager::UserData);
}

// Valid JSON is not enough: Object lacks the outer array, TwoElements has one entry too many, and
// NumberInside holds 5 where an object belongs. The last argument names the tests, and GoogleTest
// allows just letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenSaveTest,
                         ::testing::Values(BrokenSaveCase{"NotJson", "[{\"user\": {"}, BrokenSaveCase{"Empty", ""},
                                           BrokenSaveCase{"Object", "{\"user\": {}}"},
                                           BrokenSaveCase{"EmptyArray", "[]"},
                                           BrokenSaveCase{"TwoElements", "[{}, {}]"},
                                           BrokenSaveCase{"NumberInside", "[5]"}),
                         [](const auto& p) { return std::string(p.param.name); });

// The document as a whole is usable, so it is kept and single nodes are replaced: the number in
// energy by an object, the text in realTimer and the number in levels by arrays. The log gives the
// path of the node.
TEST_F(UserDataManagerTest, NodesOfTheWrongKindAreRebuilt) {
    auto doc = DefaultDoc();
    doc["energy"] = 12;
    doc["realTimer"] = "none";
    doc["levelData"] = {{"levels", 3}};
    doc["gameVersion"]["curVersion"] = "1.2.0";
    doc["gameVersion"]["usedDataPath"] = {"1.2.0"};
    StartWith(doc);

    EXPECT_TRUE(UserDataManager::UserData["energy"].is_object());
    EXPECT_TRUE(UserDataManager::UserData["realTimer"].is_array());
    EXPECT_TRUE(UserDataManager::UserData["levelData"]["levels"].is_array());
    EXPECT_TRUE(LogContains("/energy"));
    // Accessors keep working on the rebuilt nodes.
    UserDataManager::ChangeEnergyAmount(2);
    // The rebuilt energy node counts from 0 and not from the default 5, so adding 2 gives 2. A
    // level with no entry reads as Lock.
    EXPECT_EQ(UserDataManager::GetEnergyCount(), 2);
    EXPECT_EQ(UserDataManager::GetLevelState(5), Utils::LevelState::Lock);
}

TEST_F(UserDataManagerTest, MissingDefaultResourceFallsBackToBuiltIn) {
    const auto empty = appData / "no-data";
    std::filesystem::create_directories(empty);
    // The folder exists but holds no resource, so the lookup fails. The built-in document then
    // goes through the same start, and version, shop and chests match a normal first start.
    engine::Paths::SetDataDir(empty.string());
    StartManager();
    EXPECT_TRUE(LogContains("is missing; using the built-in one"));
    const auto& d = UserDataManager::UserData;
    EXPECT_EQ(d["gameVersion"]["curVersion"], "1.2.0");
    EXPECT_EQ(d["alienShop"].size(), 6u);
    EXPECT_EQ(d["energy"]["energyCount"], 5);
    EXPECT_EQ(d["chestReward"].size(), 10u);
}

TEST_F(UserDataManagerTest, BrokenDefaultResourceFallsBackToBuiltIn) {
    const auto dir = appData / "bad-data";
    std::filesystem::create_directories(dir / "UserData");
    // The file is present but cut off inside an object, so it is parsing that fails here and not
    // the lookup.
    engine::Files::WriteAtomic((dir / "UserData" / "UserData.json").string(), "[{\"gameVersion\": ");
    engine::Paths::SetDataDir(dir.string());
    StartManager();
    EXPECT_TRUE(LogContains("is unreadable"));
    EXPECT_EQ(UserDataManager::UserData["alienShop"].size(), 6u);
}

// The parsed default is kept between asks: a caller's change to its copy, or a new shipped
// text, must never show through a stale one.
TEST_F(UserDataManagerTest, DefaultDocumentFollowsItsTextAndHandsOutCopies) {
    const auto dir = appData / "changing-data";
    std::filesystem::create_directories(dir / "UserData");
    const std::string file = (dir / "UserData" / "UserData.json").string();
    engine::Paths::SetDataDir(dir.string());
    // Ships a default that differs from the usual one in coinsCount, so the number read back tells
    // which text was used.
    auto shipWithCoins = [&](int coins) {
        engine::Json doc = DefaultDoc();
        doc["score"]["coinsCount"] = coins;
        engine::Files::WriteAtomic(file, engine::PrettyJson(engine::Json::array({doc})));
    };

    shipWithCoins(7);
    engine::Json first = UserDataManager::LoadDefaultDocument();
    EXPECT_EQ(first["score"]["coinsCount"], 7);
    first["score"]["coinsCount"] = 1000;
    EXPECT_EQ(UserDataManager::LoadDefaultDocument()["score"]["coinsCount"], 7) << "a caller's change stays its own";

    shipWithCoins(9);
    EXPECT_EQ(UserDataManager::LoadDefaultDocument()["score"]["coinsCount"], 9) << "a new text is read";
    // UserDataString holds the text last read; the search relies on PrettyJson putting a space
    // after the colon.
    EXPECT_NE(UserDataManager::UserDataString.find("\"coinsCount\": 9"), std::string::npos);

    engine::Files::WriteAtomic(file, "[{\"score\": ");
    EXPECT_EQ(UserDataManager::LoadDefaultDocument(), DefaultDoc())
        << "a broken text falls back, not to the last good one";
    EXPECT_TRUE(LogContains("is unreadable"));

    // The built-in document is handed out as a copy too, so the 55 written here is not seen by the
    // next call.
    engine::Json builtIn = UserDataManager::BuiltInDefaultDocument();
    builtIn["score"]["coinsCount"] = 55;
    EXPECT_EQ(UserDataManager::BuiltInDefaultDocument()["score"]["coinsCount"], 0);
}

// Unlike a first start, the reset leaves the plain default in memory, without patches. It also
// saves by itself with a matching checksum, so the 500 coins are gone at once.
TEST_F(UserDataManagerTest, ResetWritesTheDefaultAtOnceWithoutPatches) {
    StartManager();
    UserDataManager::ChangeCoinsCountInUserData(500, "Collect", "Level");
    UserDataManager::ReloadUserDataToDefault();

    EXPECT_EQ(UserDataManager::UserData, DefaultDoc());
    auto stored = engine::ParseJson(engine::Prefs::GetString("Save"));
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)[0], DefaultDoc());
    EXPECT_EQ(engine::Prefs::GetString(ChecksumKey()), ExpectedChecksum());
}

TEST_F(UserDataManagerTest, FileVariantRoundTrips) {
    StartManager();
    UserDataManager::UserData["score"]["starsCount"] = 11;
    UserDataManager::SaveFileJSON(UserDataManager::SerializeUserData());
    EXPECT_TRUE(engine::Files::Exists(engine::Paths::AppDataFile("Save.json")));

    // Zeroed in memory so that the 11 has to come from the file. This pair of calls uses Save.json
    // in the app data folder instead of the Save key.
    UserDataManager::UserData["score"]["starsCount"] = 0;
    UserDataManager::LoadUserDataInFile();
    EXPECT_EQ(UserDataManager::UserData["score"]["starsCount"], 11);
    EXPECT_EQ(UserDataManager::path, engine::Paths::AppDataFile("Save.json"));
}

TEST_F(UserDataManagerTest, SaveReportHandsCaptionAndFileToTheHook) {
    StartManager();
    std::string caption, fileName, bytes;
    UserDataManager::SetSaveReportHook([&](const std::string& c, const std::string& f, const std::string& b) {
        caption = c;
        fileName = f;
        bytes = b;
    });
    UserDataManager::SendSaveToTelegram("ContactUs");
    EXPECT_EQ(fileName, "Save.json");
    EXPECT_EQ(bytes, UserDataManager::SerializeUserData());
    // Calling rfind with position 0 tests for a prefix. The date and device model vary, so the
    // remaining checks search for the fixed parts around them.
    EXPECT_EQ(caption.rfind("\xF0\x9F\x97\x82\nDate: ", 0), 0u);
    EXPECT_NE(caption.find("\nProject: Orbitrun v.1.2.0\n"), std::string::npos);
    EXPECT_NE(caption.find(" model:"), std::string::npos);
    EXPECT_NE(caption.find("\n\nPlacement: ContactUs"), std::string::npos);
    // No secret in the caption.
    EXPECT_EQ(caption.find(UserDataManager::gameData.progressAnalyticsSecretKey), std::string::npos);
}

// With no hook installed the call must not fail; the placement is still logged.
TEST_F(UserDataManagerTest, SaveReportWithoutHookOnlyLogs) {
    StartManager();
    UserDataManager::SendSaveToTelegram("version");
    EXPECT_TRUE(LogContains("save report: version"));
}
