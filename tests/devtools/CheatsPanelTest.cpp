/*
 * Drives the developer cheats panel inside the running game and checks what its buttons do to the
 * save, the HUD and the current scene. A typical test starts the title, shapes the save into that
 * of a returning player, switches scene, opens the panel through the screen's opener, clicks a
 * button by name and reads the result back. The save is static state shared by the panel, the
 * screens and the tests, so the checks read the very nodes the cheats write. The collected log
 * lines and the list of loaded scenes show what the save does not hold, such as how many switches
 * took place.
 */
#include "tests/app/StartupFixture.hpp"
#include "tests/support/ChatServer.hpp"

#include "devtools/CheatsPanelLogic.hpp"

#include "services/PriceBtnLogic.hpp"
#include "worldmap/shop/BuyEnergyDialog.hpp"
#include "devtools/CheatsSystem.hpp"

#include "core/dialogs/CommonDialog.hpp"
#include "core/hud/CoinsPanelLogic.hpp"
#include "core/hud/EnergyPanelLogic.hpp"
#include "core/save/SaveJson.hpp"
#include "core/save/TutorialStageTable.hpp"
#include "core/startup/ScreenNames.hpp"
#include "engine/Log.hpp"
#include "engine/SceneManager.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "level/screen/GameScreen.hpp"
#include "level/format/LevelTags.hpp"
#include "level/player/PlayerGameLogic.hpp"
#include "services/TelegramHelper.hpp"
#include "worldmap/map/SelectorStarPanelLogic.hpp"
#include "worldmap/map/SelectorsScreen.hpp"

#include <chrono>
#include <functional>
#include <thread>

namespace {

using engine::Json;

class CheatsPanelTest : public testsupport::StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        // Each message is copied into a string, since the view need not outlive the callback.
        // Listening starts after the base set-up, so what that logs is not counted.
        logId = engine::Log::AddListener([this](engine::Log::Level, std::string_view m) { log.emplace_back(m); });
    }
    void TearDown() override {
        // The listener captures this fixture, so it goes before the log it writes to is destroyed.
        // Messages from the base teardown are therefore not collected.
        engine::Log::RemoveListener(logId);
        StartupFixture::TearDown();
    }
    // Goes through the fade as the game does, waits for the switch to end and gives the new screen
    // five frames. A failed ASSERT in a helper returns from the helper alone, so the calling test
    // carries on after it.
    void GoTo(const std::string& scene) {
        FadeManager::FadeToScene(scene);
        FinishSwitch();
        Frames(5);
        ASSERT_EQ(engine::SceneManager::activeSceneName(), scene);
    }
    /// A returning player on the map: tutorials done, level `level` the furthest reached.
    void ReturningPlayerAt(int level) {
        auto& data = UserDataManager::UserData;
        data["user"]["privacyPolicyAccept"] = true;
        data["tutorialData"]["isFirstStart"] = false;
        for (const auto& [name, number] : TutorialStageTable::Entries())
            UserDataManager::SaveTutorialStageAsComplete(number);
        // Each level's data is created before its state is set. For level 3 the loop completes 1
        // and 2, and 3 is then opened; for level 1 the loop does nothing.
        for (int l = 1; l < level; ++l) {
            UserDataManager::InitLevelUserData(l);
            UserDataManager::SetLevelState(l, Utils::LevelState::Complete);
        }
        UserDataManager::InitLevelUserData(level);
        UserDataManager::SetLevelState(level, Utils::LevelState::Open);
        // The map remembers a button index rather than a level number, so the level is looked up
        // in the table first.
        UserDataManager::UpdateActiveSelBtnObjIndex(WorldTables::ButtonByLevel(level));
    }
    /// Opens the panel with the screen's opener and lets it come up.
    CheatsPanelLogic& OpenPanel() {
        // The opener is found by name under the current screen's root, so the same helper serves
        // the title, the map and a level. The 40 frames give the dialog time to finish opening.
        engine::Entity* opener = Root() ? Root()->FindChild(CheatsSystem::kOpenerName) : nullptr;
        EXPECT_NE(opener, nullptr);
        auto* system = opener->GetComponent<CheatsSystem>();
        system->CheatPanelClickHandler();
        Frames(40);
        return *system->cheatPanelObj->GetComponent<CheatsPanelLogic>();
    }
    /// Taps the panel's button of that name, as a player would.
    void Click(CheatsPanelLogic& panel, const std::string& name) {
        engine::Button* found = nullptr;
        // Searches the whole panel and keeps the last active match. Buttons in a hidden group are
        // passed over, so clicking a cheat that belongs to another screen fails instead of running
        // its handler.
        std::function<void(engine::Entity&)> walk = [&](engine::Entity& e) {
            if (e.name() == name && e.isActiveInTree())
                if (auto* b = e.GetComponent<engine::Button>()) found = b;
            for (const auto& c : e.children()) walk(*c);
        };
        walk(panel.entity());
        ASSERT_NE(found, nullptr) << "no active button " << name;
        // The handlers are called directly, without input or hit testing, so a click works even
        // when another dialog is open as well. The three frames let the effects reach the HUD.
        for (auto& fn : found->onClick) fn();
        Frames(3);
    }
    static int SaveInt(const char* node, const char* key) {
        return SaveJson::Int32(UserDataManager::UserData[node][key]);
    }
    // Counts log lines containing the text, not occurrences: a line with it twice still adds one.
    int Count(const std::string& part) const {
        int n = 0;
        for (const auto& l : log) n += l.find(part) != std::string::npos;
        return n;
    }
    std::vector<std::string> log;
    int logId = 0;
};

TEST_F(CheatsPanelTest, EachScreenShowsOnlyItsOwnGroup) {
    StartTitle();
    UserDataManager::UserData["user"]["privacyPolicyAccept"] = true;
    struct Case {
        std::string scene, shown;
    };
    ReturningPlayerAt(3);
    UserDataManager::InitializeGameUserData(3);
    for (const Case& c : std::vector<Case>{{ScreenNames::kMainScene, "MainScreenBtn"},
                                           {ScreenNames::kSelectorScene, "SelectorScreenBtn"},
                                           {ScreenNames::kGameScene, "GameScreenBtn"}}) {
        SCOPED_TRACE(c.scene);
        GoTo(c.scene);
        auto& panel = OpenPanel();
        EXPECT_EQ(panel.entity().GetComponent<CommonDialog>()->state(), CommonDialog::DialogState::Open);
        // Groups are matched by object name, so each pass expects one of the three shown and the
        // other two hidden.
        for (auto* group : {panel.MainScreenBtn.get(), panel.SelectorScreenBtn.get(), panel.GameScreenBtn.get()})
            EXPECT_EQ(group->isActive(), group->name() == c.shown) << group->name();
        panel.CloseCheatDialog();
        Frames(30);
        EXPECT_EQ(panel.entity().GetComponent<CommonDialog>()->state(), CommonDialog::DialogState::Close);
    }
}

// Each map cheat, the save node it changes and the HUD it refreshes.
TEST_F(CheatsPanelTest, MapCheatsChangeTheSaveAndRefreshTheHud) {
    StartTitle();
    ReturningPlayerAt(12);
    GoTo(ScreenNames::kSelectorScene);
    auto* map = Utils::GetScreenController<SelectorsScreen>(ScreenNames::kSelectorScreenTag);
    ASSERT_NE(map, nullptr);
    // prepare runs right before the click and check right after it, so each row compares with
    // values taken at that moment and not with those from the start of the test.
    struct Case {
        std::string cheat;
        std::function<void()> prepare;
        std::function<void()> check;
    };
    int stars = 0, total = 0, coins = 0, spent = 0, energy = 0;
    auto before = [&] {
        stars = SaveInt("score", "starsCount");
        total = SaveInt("userStatistics", "totalStarsCount");
        coins = SaveInt("score", "coinsCount");
        spent = SaveInt("userStatistics", "totalSpentCoinsCount");
        energy = SaveInt("energy", "energyCount");
    };
    // The rows share one save and run in this order: one energy is taken, then the tank is filled,
    // then unlimited mode is switched on. A row added after that one starts with unlimited mode
    // active. The lambdas capture the counters above by reference, so prepare and check see the
    // same variables.
    const std::vector<Case> cases = {
        {"SelectorAdd50StarClickHandler", before,
         [&] {
             EXPECT_EQ(SaveInt("score", "starsCount"), stars + 50);
             EXPECT_EQ(SaveInt("userStatistics", "totalStarsCount"), total) << "a cheat's stars were never collected";
             EXPECT_EQ(map->_selectorStarPanelLogic->ShownCount(), stars + 50);
         }},
        {"MainScreenAdd1000CoinClickHandler", before,
         [&] {
             EXPECT_EQ(SaveInt("score", "coinsCount"), coins + 1000);
             // Recorded as a cheat on the map, not as bought.
             EXPECT_EQ(SaveInt("userStatistics", "totalSpentCoinsCount"), spent);
             EXPECT_EQ(map->_coinsPanelLogic->CoinsCounterObj->text,
                       CoinsPanelLogic::FormatCoins(CoinsPanelLogic::SavedCoins()));
         }},
        {"SelectorScreenRemoveOneEnergy", before,
         [&] {
             EXPECT_EQ(SaveInt("energy", "energyCount"), energy - 1);
             EXPECT_EQ(map->_energyPanelLogic->ShownEnergyCount(), energy - 1);
         }},
        {"SelectorScreenRecoveryAllEnergy", before,
         [&] {
             EXPECT_EQ(SaveInt("energy", "energyCount"), SaveInt("energy", "energyMaxCount"));
             EXPECT_EQ(map->_energyPanelLogic->ShownEnergyCount(), SaveInt("energy", "energyMaxCount"));
         }},
        {"SelectorAddUnlimEnergyClickHandler", before,
         [&] { EXPECT_TRUE(UserDataManager::IsUnlimEnergyModeActivate()); }},
        {"SelectorScreenGOReuseOnOff", [] { UserDataManager::UserData["user"]["isGOReuseActivate"] = true; },
         [&] {
             EXPECT_EQ(UserDataManager::UserData["user"]["isGOReuseActivate"], false);
             auto* panel = map->entity().FindChild(CheatsSystem::kOpenerName);
             ASSERT_NE(panel, nullptr);
         }},
        {"SelectorScreenShowErrorLogClickHandler", [] {}, [&] { EXPECT_EQ(Count("ErrorTest"), 1); }},
    };
    // The panel is opened once for all rows, so each click must also leave it usable for the next.
    auto& panel = OpenPanel();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cheat);
        c.prepare();
        Click(panel, c.cheat);
        c.check();
    }
    // The flag was forced to true before its single click, so the label must now read OFF whatever
    // the save started with.
    EXPECT_EQ(panel.GOReuseBtnTxt->text, "GOReuse is OFF");
}

TEST_F(CheatsPanelTest, EnergyCheatsRefreshAnOpenBuyEnergyDialog) {
    StartTitle();
    ReturningPlayerAt(12);
    GoTo(ScreenNames::kSelectorScene);
    auto* map = Utils::GetScreenController<SelectorsScreen>(ScreenNames::kSelectorScreenTag);
    ASSERT_NE(map, nullptr);
    BuyEnergyDialog* dialog = map->_buyEnergyDialog.get();
    ASSERT_NE(dialog, nullptr);
    auto& panel = OpenPanel();
    // Filling the tank first makes the test independent of how much energy the save starts with.
    Click(panel, "SelectorScreenRecoveryAllEnergy");
    // The dialog is opened once and stays open, so the price button can change its look below only
    // if the energy cheats refresh it in place.
    dialog->OpenBuyEnergyDialogClickHandler();
    Frames(30);
    ASSERT_TRUE(dialog->isOpen());
    PriceBtnLogic* fullTank = dialog->_fullTankPriceLogic.get();
    ASSERT_NE(fullTank, nullptr);
    EXPECT_FALSE(fullTank->isActiveLook()) << "a full tank has nothing to buy";
    Click(panel, "SelectorScreenRemoveOneEnergy");
    Click(panel, "SelectorScreenRemoveOneEnergy");
    EXPECT_TRUE(fullTank->isActiveLook()) << "two energy short: the full tank is on sale";
    Click(panel, "SelectorScreenRecoveryAllEnergy");
    EXPECT_FALSE(fullTank->isActiveLook());
}

TEST_F(CheatsPanelTest, AlienCheatsAddThreeOrClearAndMarkTheAlienStages) {
    StartTitle();
    ReturningPlayerAt(12);
    // ReturningPlayerAt marked every listed tutorial stage as complete. Without emptying the list,
    // the check of the alien stages below would pass even if the cheat marked none.
    UserDataManager::UserData["tutorialData"]["completeStages"] = Json::array();
    GoTo(ScreenNames::kSelectorScene);
    // This is a reference into the live save, so the reads after each click see the cheat's result
    // without fetching the array again.
    Json& shop = UserDataManager::GetAlienShopUserData();
    ASSERT_TRUE(shop.is_array());
    ASSERT_GE(shop.size(), 2u);
    shop[0]["state"] = 2;
    shop[0]["amount"] = 1;
    shop[1]["state"] = 1;
    shop[1]["amount"] = 0;
    auto& panel = OpenPanel();
    Click(panel, "SelectorAdd3AllAlienClickHandler");
    // The two entries change differently: the one in state 2 moves to state 4 and its amount goes
    // from 1 to 7, while the one in state 1 keeps its state and goes from 0 to 3.
    EXPECT_EQ(SaveJson::Int32(shop[0]["state"]), 4);
    EXPECT_EQ(SaveJson::Int32(shop[0]["amount"]), 7);
    EXPECT_EQ(SaveJson::Int32(shop[1]["state"]), 1);
    EXPECT_EQ(SaveJson::Int32(shop[1]["amount"]), 3);
    for (const auto& stage : CheatsPanelLogic::AlienStages())
        EXPECT_TRUE(UserDataManager::IsTutorialStageComplete(TutorialStageTable::Number(stage))) << stage;
    Click(panel, "SelectorClearAllAlienClickHandler");
    for (const auto& entry : shop) EXPECT_EQ(SaveJson::Int32(entry["amount"]), 0);
    // Clearing empties the amounts but does not take back the state reached by the earlier cheat.
    EXPECT_EQ(SaveJson::Int32(shop[0]["state"]), 4);
}

TEST_F(CheatsPanelTest, UnlockStopsAtTheNextOpenSpaceLevelAndMakesItCurrent) {
    StartTitle();
    ReturningPlayerAt(3);
    // The list is emptied so that the daily reward stage checked below can have been completed
    // only after this point.
    UserDataManager::UserData["tutorialData"]["completeStages"] = Json::array();
    GoTo(ScreenNames::kSelectorScene);
    const int stars = SaveInt("score", "starsCount");
    const int total = SaveInt("userStatistics", "totalStarsCount");
    auto& panel = OpenPanel();
    const std::size_t loadsBefore = loaded.size();
    Click(panel, "SelectorUnlockAllLevelsClickHandler");
    // Levels 3 to 7, the first open-space level after it, are complete with three stars.
    for (int level = 3; level <= 7; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(UserDataManager::GetLevelState(level), Utils::LevelState::Complete);
        EXPECT_EQ(UserDataManager::GetLevelCollectStarCount(level), 3);
    }
    EXPECT_NE(UserDataManager::GetLevelState(8), Utils::LevelState::Complete);
    EXPECT_TRUE(UserDataManager::IsKeyFound(7, "key1"));
    EXPECT_EQ(UserDataManager::GetLastActiveLevelIndex(), 7);
    // Five levels, 3 to 7, at three stars each make 15. Unlike the stars added by the map's star
    // cheat, these also count in the lifetime total.
    EXPECT_EQ(SaveInt("score", "starsCount"), stars + 15);
    EXPECT_EQ(SaveInt("userStatistics", "totalStarsCount"), total + 15);
    EXPECT_TRUE(UserDataManager::IsTutorialStageComplete(TutorialStageTable::Number("TutorialTapToDailyRewardBtn")));
    // The cheat reloads the map, so the switch is finished before the list of loaded scenes is
    // compared with its earlier length.
    FinishSwitch();
    ASSERT_GT(loaded.size(), loadsBefore);
    EXPECT_EQ(loaded.back(), ScreenNames::kSelectorScene);
}

TEST_F(CheatsPanelTest, RestartingBothDailySystemsSwitchesToTheTitleOnce) {
    StartTitle();
    ReturningPlayerAt(12);
    GoTo(ScreenNames::kSelectorScene);
    // Both systems are made active and checked first; otherwise finding them inactive after the
    // click would prove nothing.
    UserDataManager::InitNewDailyQuestChallenge(
        Json::array({{{"type", "CompleteLevel"}, {"state", "Available"}, {"value", 0}, {"goal", 1}}}));
    UserDataManager::InitNewDailyReward(Json::object());
    ASSERT_TRUE(UserDataManager::IsCurrentDailyChallengeActive());
    ASSERT_TRUE(UserDataManager::IsCurrentDailyRewardActive());
    auto& panel = OpenPanel();
    const std::size_t loadsBefore = loaded.size();
    Click(panel, "SelectorScreenRestartDailyQuest");
    EXPECT_FALSE(UserDataManager::IsCurrentDailyChallengeActive());
    EXPECT_FALSE(UserDataManager::IsCurrentDailyRewardActive());
    FinishSwitch();
    Frames(30);
    // One more load shows that a single switch went through. The log check then covers what this
    // count would miss: a second request that was refused while the first was still running.
    ASSERT_EQ(loaded.size(), loadsBefore + 1);
    EXPECT_EQ(loaded.back(), ScreenNames::kMainScene);
    EXPECT_EQ(Count("ignored: a switch to"), 0) << "a second switch was started";
}

TEST_F(CheatsPanelTest, HidingTheCheatUiClearsTheGameDataFlag) {
    StartTitle();
    UserDataManager::UserData["user"]["privacyPolicyAccept"] = true;
    // The flag is set before the click so that there is something to clear, and set again at the
    // end because it is static and would outlive the test.
    GameSettings::UI = true;
    auto& panel = OpenPanel();
    Click(panel, "MainScreneHideCheatUI");
    EXPECT_FALSE(GameSettings::UI);
    EXPECT_EQ(panel.entity().GetComponent<CommonDialog>()->state(), CommonDialog::DialogState::Open)
        << "the flag is all it changes";
    GameSettings::UI = true;
}

// The map table clicks the same button with another outcome: here totalSpentCoinsCount rises by
// 1000 along with the coins, while on the map it stays put.
TEST_F(CheatsPanelTest, CoinsOnTheTitleAreRecordedAsBought) {
    StartTitle();
    UserDataManager::UserData["user"]["privacyPolicyAccept"] = true;
    const int coins = SaveInt("score", "coinsCount");
    const int spent = SaveInt("userStatistics", "totalSpentCoinsCount");
    auto& panel = OpenPanel();
    Click(panel, "MainScreenAdd1000CoinClickHandler");
    EXPECT_EQ(SaveInt("score", "coinsCount"), coins + 1000);
    EXPECT_EQ(SaveInt("userStatistics", "totalSpentCoinsCount"), spent + 1000);
}

TEST_F(CheatsPanelTest, LevelCheatsWinTheTryAndSwitchGravity) {
    StartTitle();
    ReturningPlayerAt(2);
    // The current level node is filled before the switch, because the game scene takes from it
    // which level to build.
    UserDataManager::GetSelectorsUserData()["currentLevel"] = {{"lvlTag", "Level"},
                                                               {"isRestart", false},
                                                               {"passthroughIndex", 2},
                                                               {"selBtnIndex", WorldTables::ButtonByLevel(2)}};
    GoTo(ScreenNames::kGameScene);
    RunFor(3.f);
    // The button toggles, so starting from false makes its one click mean on.
    UserDataManager::UserData["user"]["isGravetyActivate"] = false;
    auto& panel = OpenPanel();
    Click(panel, "GameScreenGravityOnOff");
    auto* player = engine::Entity::Find(LevelTags::kPlayerName)->GetComponent<PlayerGameLogic>();
    EXPECT_EQ(UserDataManager::UserData["user"]["isGravetyActivate"], true);
    EXPECT_EQ(player->multiplySpeed, 1300);
    EXPECT_EQ(panel.GravityBtnTxt->text, "Gravity is On");

    Click(panel, "GameScreenCompleteLevel");
    RunFor(1.f);
    EXPECT_EQ(UserDataManager::GetLevelState(2), Utils::LevelState::Complete);
    // An exact count of one also catches a win that is reported twice.
    EXPECT_EQ(Count("result HomePlanet"), 1);
}

TEST_F(CheatsPanelTest, SendingTheSavePostsItAsADocument) {
    testsupport::ChatServer server;
    // The override sends the helper to the local test server and has to be in place before the
    // click.
    TelegramHelper::settingsOverride =
        TelegramHelper::Settings{server.base(), "1234567890:AAbbCCddEEffGGhhIIjjKKllMMnnOOppQQr", "-1001234567890"};
    StartTitle();
    UserDataManager::UserData["user"]["privacyPolicyAccept"] = true;
    auto& panel = OpenPanel();
    // Taken after the panel is open, so that just the request caused by the click is counted.
    const std::size_t before = server.count();
    Click(panel, "MainScreneSendSaveFile");
    // The request goes out on the HTTP thread: wait in real time, not in frames.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Frames keep the game running while the short sleep lets real time pass for the other thread.
    // The loop ends at the first request or after 20 seconds, and the count check below tells
    // which.
    while (server.count() == before && std::chrono::steady_clock::now() < until) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The override is removed before the assertions, since a failed ASSERT leaves the test at once
    // and would skip a reset placed further down.
    TelegramHelper::settingsOverride.reset();
    ASSERT_EQ(server.count(), before + 1);
    const auto request = server.requests().back();
    EXPECT_EQ(request.Method(), "sendDocument");
    EXPECT_EQ(request.fields.at("caption"), "userId");
    ASSERT_EQ(request.files.count("document"), 1u);
    EXPECT_EQ(request.files.at("document").fileName, "save.txt");
    // The attachment must parse as JSON and carry the same score node as the live save, so an
    // empty or cut-off upload fails.
    auto sent = engine::ParseJson(request.files.at("document").bytes);
    ASSERT_TRUE(sent);
    EXPECT_EQ((*sent)["score"], UserDataManager::UserData["score"]);
}

} // namespace
