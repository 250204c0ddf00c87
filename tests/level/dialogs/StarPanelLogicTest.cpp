/*
 * Drives a level's star panel through coin pickups and checks where its stars stand, when they
 * light, how full the bar is and how many stars the current try has counted. A typical test calls
 * Init, which writes the coin total and the three task counts into the field builder's level data
 * before setting up the panel. Pickup then raises a counter in the shared user data and refreshes
 * the current panel, so the results depend on that stored count and on the level data together.
 * The remaining helpers read the outcome back from the panel's objects and the try's record.
 */
#include "level/dialogs/StarPanelLogic.hpp"

#include "core/save/SaveJson.hpp"
#include "core/save/UserDataManager.hpp"
#include "level/field/CreateGameField.hpp"
#include "level/format/LevelTags.hpp"

#include "engine/Templates.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "tests/core/data/DataTestSupport.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using engine::Entity;

constexpr int kLevel = 4;

/// A level scene cut down to the star panel and the field builder that holds the level.
class StarPanelFixture : public datatest::DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        // The user document is static state shared by the whole test program, so it is replaced
        // before each test; otherwise stars won in one test would already be lit in the next.
        UserDataManager::UserData = UserDataManager::BuiltInDefaultDocument();
        UserDataManager::InitializeGameUserData(kLevel);
        auto& cam = Entity::Create("Camera");
        auto& move = Entity::Create(LevelTags::kMoveContainerName, &cam);
        field = &move.AddComponent<CreateGameField>();
        // Only the level document is wanted; the builder must not build.
        field->SetEnabled(false);
        panel = &StarPanelLogic::Create(cam);
    }

    void Init(int coinsInLevel, std::array<float, 3> tasks) {
        // The level data has to be written before the panel is set up, because star places and
        // labels are checked right after this call. The whole document is replaced, so it holds
        // nothing but these two keys.
        field->LevelData = {{"coins_in_level", coinsInLevel},
                            {"tasks", {{"task_1", tasks[0]}, {"task_2", tasks[1]}, {"task_3", tasks[2]}}}};
        panel->InitStarPanelOnGameScreen(coinsInLevel);
    }
    /// One pickup as the player reports it: the try's count goes up, then the live panel's
    /// refresh.
    void Pickup(bool added = false) {
        auto& game = UserDataManager::GetGameUserData();
        const char* key = added ? "collectAddedCoinsInLevel" : "collectCoinsInLevel";
        game[key] = SaveJson::Int32(SaveJson::Get(game, key)) + 1;
        ASSERT_EQ(StarPanelLogic::Current(), panel);
        StarPanelLogic::Current()->UpdateStarPanel();
    }
    int StarsInTry() { return SaveJson::Int32(UserDataManager::GetGameUserData()["collectStarsInLevel"]); }
    // Both halves matter: a star whose lit and unlit pictures were active together would not pass
    // as lit.
    bool Lit(int i) { return panel->starUpObj[i]->isActive() && !panel->starDisObj[i]->isActive(); }
    float Fill() { return panel->sliderObj->GetComponent<engine::Image>()->fillAmount; }
    // Counts the burst objects still living under the panel, not all that were ever made. Those
    // marked as destroyed are skipped even while they are still listed as children.
    int Bursts() {
        int n = 0;
        for (auto& c : panel->entity().children())
            if (c->name() == StarPanelLogic::kAddStarPtcTemplate && !c->isDestroyed()) ++n;
        return n;
    }

    CreateGameField* field = nullptr;
    StarPanelLogic* panel = nullptr;
};

TEST_F(StarPanelFixture, PlacesStarsAtTheirTaskShareAndLabelsThem) {
    Init(40, {10, 25, 40});
    const float bar = panel->progressBarLength;
    // Each share is the task divided by the level's coins: 10 / 40 = 0.25, 25 / 40 = 0.625 and 40
    // / 40 = 1, the end of the bar.
    const std::array<float, 3> expected = {bar * 0.25f, bar * 0.625f, bar};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(panel->starDisObj[i]->transform().localPosition.x, expected[i]);
        EXPECT_FLOAT_EQ(panel->starUpObj[i]->transform().localPosition.x, expected[i]);
        EXPECT_EQ(panel->starUpObj[i]->transform().localPosition.y, panel->starDisObj[i]->transform().localPosition.y);
        EXPECT_FALSE(Lit(i));
    }
    EXPECT_EQ(panel->taskCountObj[0]->GetComponent<engine::Text>()->text, "10");
    EXPECT_EQ(panel->taskCountObj[2]->GetComponent<engine::Text>()->text, "40");
    EXPECT_FLOAT_EQ(Fill(), 0.f);
}

TEST_F(StarPanelFixture, LightsEachStarAtItsTaskAndCountsItOnce) {
    Init(40, {10, 25, 40});
    struct Step {
        int coins;
        std::array<bool, 3> lit;
        int starsInTry;
    };
    // The rows come in pairs, one coin below a task and exactly on it, so lighting a star too
    // early or too late fails.
    const std::vector<Step> table = {
        {9, {false, false, false}, 0}, {10, {true, false, false}, 1}, {24, {true, false, false}, 1},
        {25, {true, true, false}, 2},  {39, {true, true, false}, 2},  {40, {true, true, true}, 3},
    };
    int coins = 0;
    for (const auto& step : table) {
        // The count carries on from row to row and rises by one per refresh. A star is added to
        // the try when a refresh sees exactly the task's count, so jumping from 9 to 24 would miss
        // the refresh at 10.
        while (coins < step.coins) {
            Pickup();
            ++coins;
        }
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Lit(i), step.lit[i]) << "coins " << step.coins << " star " << i;
        EXPECT_EQ(StarsInTry(), step.starsInTry) << "coins " << step.coins;
        EXPECT_FLOAT_EQ(Fill(), step.coins / 40.f);
    }
    EXPECT_EQ(Bursts(), 3);
    EXPECT_TRUE(panel->taskComplete[0] && panel->taskComplete[1] && panel->taskComplete[2]);
}

TEST_F(StarPanelFixture, StarWonBeforeIsLitFromTheStartWithoutBurstButStillCounts) {
    // The saved state must be in place before Init, since the panel is expected to show star 0 as
    // won straight after its set-up.
    UserDataManager::SetLevelStarState(kLevel, 0, Utils::StarState::CollectOnComplete);
    Init(40, {10, 25, 40});
    EXPECT_TRUE(panel->taskComplete[0]);
    EXPECT_TRUE(Lit(0));
    EXPECT_FALSE(Lit(1));
    for (int i = 0; i < 10; ++i) Pickup();
    EXPECT_EQ(Bursts(), 0);
    EXPECT_EQ(StarsInTry(), 1);
}

TEST_F(StarPanelFixture, AddedCoinsFillAndLightLikeCoinsAndTheBarStopsFull) {
    // The third task, 5, is above the level's total of 4. One plain and one added coin make 2 and
    // meet both first tasks; three more make 5, where 5 / 4 would overfill a bar that has to stay
    // at 1.
    Init(4, {2, 2, 5});
    Pickup();
    Pickup(true);
    // Two tasks of the same count light together on the same pickup.
    EXPECT_TRUE(Lit(0));
    EXPECT_TRUE(Lit(1));
    EXPECT_EQ(StarsInTry(), 2);
    for (int i = 0; i < 3; ++i) Pickup(true);
    EXPECT_TRUE(Lit(2));
    EXPECT_FLOAT_EQ(Fill(), 1.f);
}

TEST_F(StarPanelFixture, EveryRefreshAtATasksCountCountsItButLightsItOnce) {
    Init(40, {1, 25, 40});
    Pickup();
    const int bursts = Bursts();
    // Two refreshes without a new coin leave the count at 1, so the try's stars go from 1 to 3
    // while no further burst appears.
    StarPanelLogic::Current()->UpdateStarPanel();
    panel->UpdateStarPanel();
    EXPECT_EQ(StarsInTry(), 3) << "each refresh at exactly the task's count adds one";
    EXPECT_EQ(Bursts(), bursts) << "the star is lit once";
}

TEST_F(StarPanelFixture, StarsOfCloseTasksStepApartAndTheLastKeepsItsPlace) {
    // The shares are 0.4, 0.8 and 1 of the bar. The last two are a fifth of the bar apart, less
    // than the required 72 units, so the middle star has to give way.
    Init(15, {6, 12, 15});
    const float bar = panel->progressBarLength;
    const auto x = [&](int i) { return panel->starDisObj[i]->transform().localPosition.x; };
    EXPECT_FLOAT_EQ(x(2), bar);
    EXPECT_FLOAT_EQ(x(0), bar * 6 / 15) << "a star with room keeps its share";
    EXPECT_LT(x(1), bar * 12 / 15) << "the middle star steps left";
    for (int i = 0; i < 2; ++i) {
        EXPECT_GE(x(i + 1) - x(i), 64.f + 8.f) << "stars " << i << " and " << i + 1 << " stay clear";
        EXPECT_FLOAT_EQ(panel->starUpObj[i]->transform().localPosition.x, x(i));
    }
}

TEST_F(StarPanelFixture, PickupsRefreshTheNewestPanelAndNoneOnceItIsGone) {
    StarPanelLogic& newer = StarPanelLogic::Create(*panel->entity().parent());
    EXPECT_EQ(StarPanelLogic::Current(), &newer);
    Entity::Destroy(&newer.entity());
    Frames(1);
    EXPECT_EQ(StarPanelLogic::Current(), nullptr) << "the older panel does not take the refresh back";
}

TEST_F(StarPanelFixture, ALevelWithoutCoinsPutsStarsAtTheEndAndLogs) {
    // With a total of 0 a share would be a division by zero. The stars go to the bar's end
    // instead, and the fill stays at 0 even after a coin is picked up.
    Init(0, {0, 0, 0});
    EXPECT_FLOAT_EQ(panel->starDisObj[1]->transform().localPosition.x, panel->progressBarLength);
    EXPECT_GE(CountLines(engine::Log::Level::Warning, "coins_in_level"), 1);
    Pickup();
    EXPECT_FLOAT_EQ(Fill(), 0.f);
}

} // namespace
