#include "app/ScriptedPlayer.hpp"

#include "core/data/ResourceManager.hpp"
#include "core/save/SaveJson.hpp"
#include "core/ui/FieldTags.hpp"
#include "level/dialogs/StarPanelLogic.hpp"
#include "tests/level/support/LevelSceneFixture.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The shipped levels: every "lvl_NNN.json" of the data folder.
std::vector<int> ScriptedPlayerShippedLevels() {
    std::vector<int> out;
    for (int level = 1; level <= 98; ++level)
        if (std::filesystem::exists(std::filesystem::path(ORBITRUN_DATA_DIR) / "Levels" /
                                    (Utils::GetLevelNameByIndex(level) + ".json")))
            out.push_back(level);
    return out;
}

class ScriptedPlayerLevelTest : public leveltest::LevelSceneFixture, public ::testing::WithParamInterface<int> {
protected:
    /// Plays the level built until its try ends (or `seconds` of game time run out).
    void PlayOut(float seconds) {
        ScriptedPlayer player;
        for (float t = 0; t < seconds && !screen->isGameCompleteActivate; t += kStep) {
            if (player.WantsTap(kStep)) ScriptedPlayer::TapField();
            Frames(1, kStep);
            ++frames;
        }
    }
    int frames = 0;
};

TEST_P(ScriptedPlayerLevelTest, WinsTheShippedLevelWithItsCoins) {
    const int level = GetParam();
    Start(level);
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(field, nullptr);
    PlayOut(240.f);
    ASSERT_TRUE(screen->isGameCompleteActivate) << "no end of the try in 240 s";
    EXPECT_EQ(screen->CompleteType, ResultNames::kHomePlanet);
    RunFor(3.f, kStep);
    EXPECT_EQ(UserDataManager::GetLevelState(level), Utils::LevelState::Complete);
    // A careful climb passes through the coin lines: enough of them for the first star.
    const int coins = SaveJson::Int32(UserDataManager::GetGameUserData()["collectCoinsInLevel"]);
    const engine::Json doc = ResourceManager::LoadLevel(Utils::GetLevelNameByIndex(level), "");
    ASSERT_TRUE(doc.is_array() && !doc.empty());
    const engine::Json& tasks = doc[0]["tasks"];
    const int firstStar = tasks.is_object() && tasks["task_1"].is_number() ? tasks["task_1"].get<int>() : 0;
    EXPECT_GE(coins, firstStar) << "coins " << coins;
    // The star panel counts the tasks done; the result dialog stores them from it.
    const StarPanelLogic* panel = StarPanelLogic::Find();
    ASSERT_NE(panel, nullptr);
    int stars = 0;
    for (bool done : panel->taskComplete) stars += done;
    EXPECT_GE(stars, 1);
    // Every key of the level is picked up on the way: the chests need them.
    const engine::Json& keyState =
        UserDataManager::UserData["levelData"]["levels"][static_cast<std::size_t>(level)]["keyState"];
    for (const auto& row : doc[0]["objects"])
        for (const auto& item : row.value("additional", engine::Json::array()))
            if (item.value("tag", "") == FieldTags::kKey) {
                const std::string id = item.value("id", "");
                EXPECT_TRUE(keyState.is_object() && keyState.contains(id)) << "key " << id << " left behind";
            }
    std::printf("level %d: %d coins, %d stars, %.1f s of play\n", level, coins, stars,
                static_cast<double>(frames) * kStep);
}

INSTANTIATE_TEST_SUITE_P(Shipped, ScriptedPlayerLevelTest, ::testing::ValuesIn(ScriptedPlayerShippedLevels()),
                         [](const ::testing::TestParamInfo<int>& p) { return "lvl_" + std::to_string(p.param); });

} // namespace
