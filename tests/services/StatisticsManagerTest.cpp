/*
 * Checks the gateway's own record of events, apart from the channels: the static recorded list in
 * memory and the events file with one JSON object per line. Each test calls the gateway that SetUp
 * created and then compares the list, the file and the counter. The list is shared by all gateways
 * and limited in size, while the file goes on growing, and a failed write must not disturb the
 * list.
 */
#include "engine/Files.hpp"
#include "engine/Entity.hpp"
#include "services/StatisticsManager.hpp"
#include "tests/engine/platform/LogCapture.hpp"
#include "tests/support/EngineFixture.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

class StatisticsManagerTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Static, so events of an earlier test would otherwise still be in it.
        StatisticsManager::recorded.clear();
        stats = &engine::Entity::Create("StatisticsManager").AddComponent<StatisticsManager>();
    }
    // Reads the events file back in order. A missing file gives an empty list, and lines that do
    // not parse are skipped, so the size counts well-formed events.
    std::vector<engine::Json> FileLines() {
        std::vector<engine::Json> out;
        auto text = engine::Files::ReadText(StatisticsManager::EventsFilePath());
        if (!text) return out;
        std::istringstream in(*text);
        for (std::string line; std::getline(in, line);)
            if (auto j = engine::ParseJson(line)) out.push_back(*j);
        return out;
    }
    StatisticsManager* stats = nullptr;
};

TEST_F(StatisticsManagerTest, RegistersOnceAndSurvivesScenes) {
    EXPECT_EQ(StatisticsManager::instance, stats);
    EXPECT_TRUE(stats->entity().persistent());
    // The duplicate is destroyed during its own start, but its entity can still be asked about
    // that here.
    auto& second = engine::Entity::Create("StatisticsManager").AddComponent<StatisticsManager>();
    EXPECT_EQ(StatisticsManager::instance, stats);
    EXPECT_TRUE(second.entity().isDestroyed());
}

TEST_F(StatisticsManagerTest, EventsAreRecordedAndAppendedAsJsonLines) {
    stats->FirstPlayBtnClickEvent();
    stats->ItemAcquiredEvent("Energy", 5, "Init", "EnergyFullTank", 0);
    stats->LevelStartEvent("sel_01", "lvl_001", 1, "yellowAlien");
    ASSERT_EQ(StatisticsManager::recorded.size(), 3u);
    EXPECT_EQ(stats->eventCount, 3);
    auto lines = FileLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "FirstPlayBtnClickEvent");
    EXPECT_EQ(lines[1]["params"]["itemId"], "EnergyFullTank");
    EXPECT_EQ(lines[2]["params"],
              (engine::Json{
                  {"selName", "sel_01"}, {"levelName", "lvl_001"}, {"levelIndex", 1}, {"alianSpent", "yellowAlien"}}));
}

// A zero amount passes the switch and counts, then stops before anything is recorded.
TEST_F(StatisticsManagerTest, ZeroAmountIsCountedButNotSent) {
    stats->ItemAcquiredEvent("Energy", 0, "Ads", "EnergyItem", 0);
    stats->ItemSpentEvent("Coins", 0, "Buy", "x");
    EXPECT_EQ(stats->eventCount, 2);
    EXPECT_TRUE(StatisticsManager::recorded.empty());
}

TEST_F(StatisticsManagerTest, MasterSwitchStopsGatedEventsOnly) {
    stats->enableEventTracker = false;
    stats->ItemAcquiredEvent("Coins", 5, "Collect", "Level", 0);
    stats->FirstPlayBtnClickEvent();
    EXPECT_EQ(stats->eventCount, 0);
    EXPECT_TRUE(StatisticsManager::recorded.empty());
    stats->AppAnalytics_SetCurrentScreen("MainScreen", "MainScreenClass");
    stats->ChestOpenEvent("Chest_01");
    ASSERT_EQ(StatisticsManager::recorded.size(), 2u);
    // The record keeps the gateway's own parameter name, screenClass, while channel B is sent
    // screen_class.
    EXPECT_EQ(StatisticsManager::recorded[0].params["screenClass"], "MainScreenClass");
}

TEST_F(StatisticsManagerTest, CharacterCoinsFlushAsOneEvent) {
    // A flush without coins must stay silent.
    stats->LogCharacterFreeCoins();
    EXPECT_TRUE(StatisticsManager::recorded.empty());
    for (int i = 0; i < 3; ++i) stats->AddCharacterFreeCoins();
    stats->LogCharacterFreeCoins();
    ASSERT_EQ(StatisticsManager::recorded.size(), 1u);
    EXPECT_EQ(StatisticsManager::recorded[0].params["amount"], 3);
    EXPECT_EQ(StatisticsManager::recorded[0].params["itemId"], "character");
    EXPECT_EQ(stats->freeCharacterCoins, 0);
}

TEST_F(StatisticsManagerTest, KeepsOnlyTheNewestEventsInMemory) {
    // Events are numbered from 0, so ten too many push out 0 to 9 and leave number 10 in front.
    const int total = static_cast<int>(StatisticsManager::kMaxRecorded) + 10;
    for (int i = 0; i < total; ++i) stats->StoreOpenedEvent(std::to_string(i));
    ASSERT_EQ(StatisticsManager::recorded.size(), StatisticsManager::kMaxRecorded);
    EXPECT_EQ(StatisticsManager::recorded.front().params["levelIndex"], "10");
    EXPECT_EQ(StatisticsManager::recorded.back().params["levelIndex"], std::to_string(total - 1));
    EXPECT_EQ(FileLines().size(), static_cast<std::size_t>(total)); // the file keeps every one
}

TEST_F(StatisticsManagerTest, EventLinesLostOnAFullDiskAreSaidOnce) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    // Each write to this device fails as if the disk were full. The link can be created only while
    // no events file exists.
    std::filesystem::create_symlink("/dev/full", StatisticsManager::EventsFilePath());
    testsupport::LogCapture log;
    for (int i = 0; i < 3; ++i) stats->StoreOpenedEvent("1");
    // Three failed writes give one log line, yet the list in memory still holds all three events.
    EXPECT_EQ(log.Count("statistics: cannot write " + StatisticsManager::EventsFilePath()), 1);
    EXPECT_EQ(StatisticsManager::recorded.size(), 3u);
}
