#include "core/data/RealTimeTimer.hpp"
#include "core/data/Utils.hpp"
#include "core/save/UserDataManager.hpp"
#include "tests/core/save/SaveTestSupport.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using savetest::SaveFixture;

namespace {

struct DamageCase {
    const char* name;
    const char* pointer;
    const char* damaged;  // JSON text stored at the pointer
    const char* repaired; // JSON text read back after the load
    friend void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }
};

class DamagedSaveTest : public SaveFixture, public ::testing::WithParamInterface<DamageCase> {
protected:
    // A good save of a returning player, as the game writes it.
    engine::Json GoodSave() {
        StartManager();
        engine::Json doc = UserDataManager::UserData;
        doc["tutorialData"]["isFirstStart"] = false;
        doc["realTimer"] =
            engine::Json::array({{{"name", "energyRealTimer"}, {"checkRealTimerTicks", kNow}, {"timeToFinish", 60.0}}});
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
    const std::string stored = engine::PrettyJson(engine::Json::array({doc}));
    StartWith(doc);

    EXPECT_EQ(UserDataManager::UserData[ptr], *engine::ParseJson(c.repaired));
    const std::string key = ptr.back();
    int lines = 0;
    for (const auto& l : logLines)
        if (l.level == engine::Log::Level::Error && l.text.find("/" + key) != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1) << "one line names the key";
    EXPECT_EQ(engine::Prefs::GetString(UserDataManager::kBrokenSaveKey), stored);

    // The player can go on: a level can start, and every accessor answers.
    EXPECT_TRUE(UserDataManager::CheckAvailableNeedEnergyAmount(1) || UserDataManager::GetNeedEnergyCount() > 0)
        << "energy is there, or refills";
    EXPECT_GE(UserDataManager::GetActiveLifeCount(), 0);
    EXPECT_NO_THROW(Utils::CheckNeedOpenRateUsDialog(false));
    EXPECT_NO_THROW(UserDataManager::RealTimerGetUserData("energyRealTimer"));
    UserDataManager::SaveUserData();
    auto written = UserDataManager::ParseSaveText(engine::Prefs::GetString("Save"));
    ASSERT_TRUE(written);
    EXPECT_EQ((*written)[ptr], *engine::ParseJson(c.repaired));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedSaveTest,
    ::testing::Values(DamageCase{"RateUsAsText", "/rateUsData/rateUsComplete", "\"yes\"", "false"},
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
                      DamageCase{"GiftTicksNegative", "/characterDailyGift/lastGiftTiks", "-5", "0"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(DamagedSaveTest, ATimerNamedByANumberIsDroppedAndTheRealOneStillRuns) {
    engine::Json doc = GoodSave();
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
    EXPECT_EQ(UserDataManager::RealTimerGetUserData("energyRealTimer"), nullptr);
}

TEST_F(DamagedSaveTest, AGoodSaveLoadsWithoutRepairsAndKeepsNothingAside) {
    StartWith(GoodSave());
    EXPECT_FALSE(engine::Prefs::HasKey(UserDataManager::kBrokenSaveKey));
    EXPECT_FALSE(LogContains("repaired"));
}

TEST_F(DamagedSaveTest, ANodeOfTheWrongShapeKeepsTheOriginalTextBesideIt) {
    engine::Json doc = GoodSave();
    doc["score"] = engine::Json::array({1, 2, 3});
    const std::string stored = engine::PrettyJson(engine::Json::array({doc}));
    StartWith(doc);
    EXPECT_TRUE(UserDataManager::UserData["score"].is_object());
    EXPECT_EQ(engine::Prefs::GetString(UserDataManager::kBrokenSaveKey), stored);
    engine::Prefs::Reload();
    EXPECT_EQ(engine::Prefs::GetString(UserDataManager::kBrokenSaveKey), stored) << "on disk at once";
}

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
    fs::create_symlink("/proc/self/mem", engine::Prefs::FilePath());
    engine::Prefs::Reload();
    StartManager();
    EXPECT_TRUE(UserDataManager::UserData["energy"].is_object()) << "plays on the default document";
    UserDataManager::SaveUserData();
    engine::World::Get().BroadcastQuit();
    EXPECT_TRUE(fs::is_symlink(engine::Prefs::FilePath()));
    EXPECT_FALSE(fs::exists(engine::Prefs::FilePath() + ".tmp"));
    EXPECT_TRUE(LogContains("cannot be read"));
}

} // namespace
