/*
 * Exercises the level result dialog against a small live scene, from the end of a try to the
 * request for the next scene. A test prepares the save, calls EndTry to put the outcome on the
 * game screen and in the try's record, then Open, and from there moves time on with Frames or
 * RunFor. Results are read from the saved balances, the dialog's objects, the HUD panels and the
 * recorded statistics events. Rewards reach the save first and the animations follow, so many
 * checks compare both at chosen moments. The save, the events and the hooks are static state,
 * which is why the table tests rebuild the fixture for each case.
 */
#include "level/dialogs/GameCompleteDialog.hpp"

#include "core/hud/CoinsPanelLogic.hpp"
#include "core/hud/EnergyPanelLogic.hpp"
#include "core/ui/FieldTags.hpp"
#include "core/texts/LocalizationManager.hpp"
#include "core/hud/MoveItemObject.hpp"
#include "core/save/SaveJson.hpp"
#include "core/startup/ScreenNames.hpp"
#include "core/save/UserDataManager.hpp"
#include "level/dialogs/AddedCoinsSummaryLogic.hpp"
#include "level/screen/GameScreen.hpp"
#include "level/dialogs/LevelStartDialog.hpp"
#include "level/dialogs/StarPanelLogic.hpp"
#include "level/screen/LevelHooks.hpp"
#include "services/AdsBtnLogic.hpp"
#include "services/StatisticsManager.hpp"
#include "tests/services/AdsTestSupport.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Toast.hpp"
#include "engine/ui/Text.hpp"
#include "tests/core/data/DataTestSupport.hpp"
#include "tests/support/UiRects.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/ShineEffect.hpp"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace {

using engine::Entity;
using Result = AdNetworkManager::ShowResult;

// Serves both as the passthrough index and as the selector button index in SetUp; the completion
// event is expected to name it with three digits, lvl_012.
constexpr int kLevel = 12;

/// The level scene's root with the game screen, the HUD coin and energy panels, the star panel
/// and the result dialog wired as the scene builder wires them.
class ResultDialogFixture : public datatest::DataFixture {
protected:
    // Table tests call this again after TearDown, so each pointer below must be assigned anew
    // here. The entities come first, then the saved values, then the try's record, which EndTry
    // writes into.
    void SetUp() override {
        DataFixture::SetUp();
        adstest::StartFromANewPlayer();
        ads.Install();
        // The lambda holds this fixture's address, so it must not outlive the fixture; TearDown
        // resets the hooks for that reason.
        LevelHooks::Get().dailyQuestCompleteGoal = [this](DailyQuestManagerEnums::TaskType type, int amount,
                                                          int level) {
            quests.push_back({type, amount, level});
        };

        cam = &Entity::Create(ScreenNames::kScreenRootName);
        cam->SetTag(ScreenNames::kGameScreenTag);
        screen = &cam->AddComponent<GameScreen>();
        effects = &Entity::Create("EffectOverScene", cam);
        coins = &CoinsPanelLogic::Create(*cam, effects);
        energy = &EnergyPanelLogic::Create(*cam, effects);
        starPanel = &StarPanelLogic::Create(*cam);
        dlg = &GameCompleteDialog::Create(*cam);
        // The dialog reaches its neighbours through these fields. They take entities, not
        // components, even the one that bears the name StarPanelLogic.
        dlg->GameScene = cam;
        dlg->CoinsPanelObj = &coins->entity();
        dlg->EnergyPanelObj = &energy->entity();
        dlg->StarPanelLogic = &starPanel->entity();

        // Starting balances for the sums in the tests: 500 coins and 2 energy. A win with 10 coins
        // and 3 extra ones must therefore save 513, and one energy unit given back makes 3.
        UserDataManager::UserData["score"]["coinsCount"] = 500;
        UserDataManager::GetEnergyUserData()["energyCount"] = 2;
        UserDataManager::GetSelectorsUserData()["currentLevel"] = {
            {"lvlTag", "Level"}, {"isRestart", false}, {"passthroughIndex", kLevel}, {"selBtnIndex", kLevel}};
        UserDataManager::InitializeGameUserData(kLevel);
        Frames(1);
    }
    // Undoes SetUp in reverse: the ads and the hooks go before the base fixture does. Table tests
    // call it at the top of each case, because gtest has already run SetUp once, and the last
    // SetUp is matched by gtest's own TearDown.
    void TearDown() override {
        ads.Remove();
        LevelHooks::Reset();
        DataFixture::TearDown();
    }

    /// What the end of a try leaves on the game screen and in the try's record.
    void EndTry(const std::string& result, int tryCoins, int addedCoins = 0, bool first = false) {
        // The coin counts go to two places, the try's record and the screen's fields, and have to
        // agree. The level's completion event reports fields kept in the record, such as
        // alianSpent.
        auto& game = UserDataManager::GetGameUserData();
        game["collectCoinsInLevel"] = tryCoins;
        game["collectAddedCoinsInLevel"] = addedCoins;
        game["alianSpent"] = "yellowAlien";
        screen->CoinsCollectInLevelCount = tryCoins;
        screen->AddedCoinsCollectInLevelCount = addedCoins;
        // Takes the saved balance as it stands at this call, before the dialog credits anything. A
        // test that changes the balance has to do so before EndTry.
        screen->CoinsCollectAllCount = SavedCoins();
        screen->CompleteType = result;
        screen->IsFirstComplete = first;
    }
    void Open() { dlg->OpenGameCompleteDialog(); }
    long long SavedCoins() { return SaveJson::Int(UserDataManager::UserData["score"]["coinsCount"]); }
    int Energy() { return SaveJson::Int32(UserDataManager::GetEnergyUserData()["energyCount"]); }
    int SavedStars() { return SaveJson::Int32(UserDataManager::UserData["score"]["starsCount"]); }
    std::string Counter() { return dlg->CoinCountLbl->GetComponent<engine::Text>()->text; }
    /// Without a fade manager every switch request leaves one error line naming its scene, so
    /// the scene is never really left under the test.
    bool Requested(const std::string& scene) {
        return CountLines(engine::Log::Level::Error, "FadeToScene(" + scene + ")") > 0;
    }
    std::vector<StatisticsManager::RecordedEvent> Events(const std::string& name) {
        std::vector<StatisticsManager::RecordedEvent> out;
        // Copies the matching events in the order they were recorded, so back() on the result is
        // the latest one of that name.
        for (auto& e : StatisticsManager::recorded)
            if (e.name == name) out.push_back(e);
        return out;
    }
    int StarEffects() {
        int n = 0;
        // rfind with start position 0 can match only at the beginning, which makes this a prefix
        // test. It counts the effect entities that are children of the star block at this moment.
        for (auto& c : dlg->StarBlockObj->children())
            if (c->name().rfind("AddStar", 0) == 0) ++n;
        return n;
    }
    // Overwrites the star panel's per-star results directly, so a test needs no gameplay to earn a
    // star. It must run before Open, which turns these flags into saved star states.
    void SetTasksDone(std::array<bool, 3> done) { starPanel->taskComplete = done; }

    // One call of the daily quest hook, with its arguments in call order.
    struct Quest {
        DailyQuestManagerEnums::TaskType type;
        int amount, level;
    };
    // Filled by the hook from SetUp and not emptied there. The tests that read it build the
    // fixture only once, so they see just their own calls.
    std::vector<Quest> quests;
    adstest::AdsEnv ads;
    Entity* cam = nullptr;
    Entity* effects = nullptr;
    GameScreen* screen = nullptr;
    CoinsPanelLogic* coins = nullptr;
    EnergyPanelLogic* energy = nullptr;
    StarPanelLogic* starPanel = nullptr;
    GameCompleteDialog* dlg = nullptr;
};

// ---- credits on opening --------------------------------------------------------------------

TEST_F(ResultDialogFixture, AWinCreditsCoinsStarsAndTheSpentEnergyAtOnce) {
    // Star 0 was already won in an earlier try and star 1 is new. Both tasks are done, yet the
    // star total may grow by one only, and star 0 must keep its older state instead of falling
    // back to CollectOnComplete.
    UserDataManager::SetLevelStarState(kLevel, 0, Utils::StarState::CollectOnSelector);
    SetTasksDone({true, true, false});
    // The mark says this try cost a unit, so the win gives one back: 2 becomes 3.
    UserDataManager::GetSelectorsUserData()["currentLevel"][LevelStartDialog::kEnergySpentKey] = true;
    const int starsBefore = SavedStars();
    EndTry(FieldTags::kHomePlanet, 10, 3, true);
    Open();

    // No frame has run since Open, so these values prove that the save is credited in the call
    // itself and does not wait for an animation.
    EXPECT_EQ(SavedCoins(), 513);
    EXPECT_EQ(Energy(), 3);
    EXPECT_EQ(SavedStars(), starsBefore + 1);
    EXPECT_EQ(UserDataManager::GetLevelStarState(kLevel, 0), Utils::StarState::CollectOnSelector);
    EXPECT_EQ(UserDataManager::GetLevelStarState(kLevel, 1), Utils::StarState::CollectOnComplete);
    EXPECT_EQ(UserDataManager::GetLevelStarState(kLevel, 2), Utils::StarState::NotCollect);
    // The star won before is lit; the new one waits for its effect.
    EXPECT_TRUE(dlg->starUpGCObj[0]->isActive());
    EXPECT_FALSE(dlg->starUpGCObj[1]->isActive());
    // The HUD still shows the old balance: the coins are yet to fly.
    EXPECT_EQ(coins->CoinsCounterObj->text, CoinsPanelLogic::FormatCoins(500));
    ASSERT_EQ(quests.size(), 1u);
    EXPECT_EQ(quests[0].type, DailyQuestManagerEnums::TaskType::CompleteLevel);
    EXPECT_EQ(quests[0].level, kLevel);
    // A win offers the blue restart and the map button, while a fail offers the other pair, home
    // and restart. The two pairs are never meant to show together.
    EXPECT_TRUE(dlg->BlueRestartBtnObj->isActive() && dlg->SelectorBtnObj->isActive());
    EXPECT_FALSE(dlg->HomeBtnObj->isActive() || dlg->RestartBtnObj->isActive());
    EXPECT_FALSE(energy->entity().isActive());
}

// The extra coins move from their own label to the counter one by one, so the two texts add up to
// 13 at each check: 10 and 3, then 11 and 2, then 13 and 0.
TEST_F(ResultDialogFixture, ExtraCoinsCountIntoTheCounterAfterAPause) {
    EndTry(FieldTags::kHomePlanet, 10, 3);
    Open();
    EXPECT_EQ(Counter(), " 10");
    auto* fx = dlg->entity().FindChild(AddedCoinsSummaryLogic::kTemplateName);
    ASSERT_NE(fx, nullptr);
    auto* own = fx->FindChild("AddedCoinsLbl")->GetComponent<engine::Text>();
    EXPECT_EQ(own->text, "+3");
    // The first coin has to move between 1.2 and 1.6 seconds after opening. One second later all
    // three have been counted.
    RunFor(1.2f);
    EXPECT_EQ(Counter(), " 10");
    EXPECT_EQ(own->text, "+3");
    RunFor(0.4f);
    EXPECT_EQ(Counter(), " 11");
    EXPECT_EQ(own->text, "+2");
    RunFor(1.f);
    EXPECT_EQ(Counter(), " 13");
    EXPECT_EQ(own->text, "0");
    // The effect changes only the text, not what the dialog flies out.
    EXPECT_FLOAT_EQ(dlg->coinsCollectInLevelCount, 10.f);
}

// On a win the spent mark decides when it is there: true returns the unit, false does not,
// whatever the unlimited state is now. Without a mark the unlimited state decides, and only a try
// without it gets the unit back. A fail never returns energy.
TEST_F(ResultDialogFixture, EnergyOnTheResult) {
    struct Case {
        const char* name;
        const char* result;
        std::optional<bool> spentMark; // what the level-start dialog noted
        bool unlimited;
        int energyAfter;
        int spentEvents;
    };
    const std::vector<Case> table = {
        {"win after a spent unit gives it back", "HomePlanet", true, false, 3, 0},
        {"win with unlimited energy that spent none gives none", "HomePlanet", false, true, 2, 0},
        {"win after unlimited energy ran out mid-try gives none", "HomePlanet", false, false, 2, 0},
        {"win with unlimited bought after the spend gives it back", "HomePlanet", true, true, 3, 0},
        {"win of a try started elsewhere gives it back", "HomePlanet", std::nullopt, false, 3, 0},
        {"win of a try started elsewhere under unlimited gives none", "HomePlanet", std::nullopt, true, 2, 0},
        {"fail keeps the unit spent and reports it", "BombPlanet", true, false, 2, 1},
        {"fail under unlimited reports nothing", "BombPlanet", false, true, 2, 0},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // An empty spentMark leaves the key out altogether, which is a different case from writing
        // false.
        if (c.spentMark)
            UserDataManager::GetSelectorsUserData()["currentLevel"][LevelStartDialog::kEnergySpentKey] = *c.spentMark;
        if (c.unlimited) UserDataManager::GetEnergyUserData()["unlimEnergy"] = {{"unlimEnergyType", "unlimEnergy1h"}};
        EndTry(c.result, 4);
        Open();
        EXPECT_EQ(Energy(), c.energyAfter);
        EXPECT_EQ(static_cast<int>(Events("ItemSpentEvent").size()), c.spentEvents);
        // The spending animation must run exactly when a spent event was recorded, so the panel
        // and the statistics cannot tell different stories.
        EXPECT_EQ(energy->IsRoutineRunning("CoroutineAnimateSpentEnergy"), c.spentEvents == 1);
    }
}

TEST_F(ResultDialogFixture, AFailCreditsCoinsOnlyAndReportsTheRefinedName) {
    const int starsBefore = SavedStars();
    // A finished task earns nothing on a fail: star 0 has to stay NotCollect and the star total
    // unchanged.
    SetTasksDone({true, false, false});
    EndTry("LooseTrigger", 5);
    Open();
    EXPECT_EQ(SavedCoins(), 505);
    EXPECT_EQ(SavedStars(), starsBefore);
    EXPECT_EQ(UserDataManager::GetLevelStarState(kLevel, 0), Utils::StarState::NotCollect);
    EXPECT_FALSE(dlg->StarBlockObj->isActive());
    auto spent = Events("ItemSpentEvent");
    ASSERT_EQ(spent.size(), 1u);
    // The event carries the precise fail name that EndTry put on the screen, not a general word
    // for failing.
    EXPECT_EQ(spent[0].params["itemId"], "LooseTrigger");
    EXPECT_TRUE(dlg->HomeBtnObj->isActive() && dlg->RestartBtnObj->isActive());
    EXPECT_FALSE(dlg->BlueRestartBtnObj->isActive() || dlg->SelectorBtnObj->isActive());
    // The result picture of that name only.
    int shown = 0;
    // isActive gives a bool, which adds 0 or 1. A sum of one together with the check of index 1
    // proves that this picture shows and the others are hidden.
    for (auto& img : dlg->CompleteImgObj) shown += img->isActive();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(dlg->CompleteImgObj[1]->isActive());
    EXPECT_TRUE(quests.empty());
}

TEST_F(ResultDialogFixture, KeysMarkShowsOnAWinOnly) {
    screen->KeyFoundArray = engine::Json::array({"key_1"});
    EndTry(FieldTags::kHomePlanet, 1);
    // Has to be read before Open, since opening on a win with a key shifts the counter's parent by
    // 100 to the right.
    const float x = dlg->CoinCountLbl->parent()->transform().localPosition.x;
    Open();
    EXPECT_TRUE(dlg->KeysCountCntObj->isActive());
    EXPECT_FLOAT_EQ(dlg->CoinCountLbl->parent()->transform().localPosition.x, x + 100.f);

    // Starts the fail half from a fresh scene, so neither the key mark nor the shifted counter of
    // the win can carry over.
    TearDown();
    SetUp();
    screen->KeyFoundArray = engine::Json::array({"key_1"});
    EndTry("ObstacleNet", 1);
    Open();
    EXPECT_FALSE(dlg->KeysCountCntObj->isActive());
}

TEST_F(ResultDialogFixture, NewStarsPlayTheirEffectsInTurn) {
    SetTasksDone({true, true, true});
    EndTry(FieldTags::kHomePlanet, 3);
    Open();
    struct Step {
        float at;
        int effects;
    };
    float t = 0;
    // Times count from the opening, and each step runs only the difference to the one before. The
    // samples sit just around the expected starts: none at 0.45, one by 0.55, then one more within
    // each further 0.4 seconds.
    for (const Step& s : std::vector<Step>{{0.45f, 0}, {0.55f, 1}, {0.95f, 2}, {1.35f, 3}}) {
        RunFor(s.at - t);
        t = s.at;
        EXPECT_EQ(StarEffects(), s.effects) << "at " << s.at;
    }
    // The saved states cover all three stars, whichever effects have played.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(UserDataManager::GetLevelStarState(kLevel, i), Utils::StarState::CollectOnComplete);
}

// ---- the way out ---------------------------------------------------------------------------

TEST_F(ResultDialogFixture, HomeReportsTheLevelFliesTheCoinsAndClearsTheTryOnce) {
    SetTasksDone({true, false, false});
    // The star count and the respawn count are put straight into the try's record, from where the
    // completion event below has to take them.
    UserDataManager::GetGameUserData()["collectStarsInLevel"] = 1;
    UserDataManager::GetGameUserData()["respawnCount"] = 2;
    EndTry(FieldTags::kHomePlanet, 6, 0, true);
    Open();
    Frames(30);
    ASSERT_TRUE(dlg->SelectorBtnObj->GetComponent<engine::Button>()->Click());

    auto done = Events("LevelCompleteEvent");
    ASSERT_EQ(done.size(), 1u);
    const auto& p = done[0].params;
    EXPECT_EQ(p["levelIndex"], kLevel);
    EXPECT_EQ(p["levelName"], "lvl_012");
    EXPECT_EQ(p["starCollect"], 1);
    EXPECT_EQ(p["coinsCollect"], 6);
    // The 6 coins of the try were added on opening, so the reported total is 500 + 6 and must not
    // count them again.
    EXPECT_EQ(p["totalCoinsCollect"], 506);
    EXPECT_EQ(p["respawnCount"], 2);
    EXPECT_EQ(p["alianSpent"], "yellowAlien");
    EXPECT_EQ(p["completeType"], "HomePlanet");
    EXPECT_EQ(p["isFirstComplete"], true);
    auto stars = Events("ItemAcquiredEvent");
    // Stops the test here when no event was recorded, because back() on an empty vector is
    // undefined.
    ASSERT_FALSE(stars.empty());
    EXPECT_EQ(stars.back().params["resourceCurrency"], "Star");
    // Leaving drops the try's record at once, before the coins have finished flying. That is what
    // the second call of the handler runs into.
    EXPECT_TRUE(UserDataManager::GetGameUserData().is_null());
    EXPECT_FALSE(dlg->SelectorBtnObj->GetComponent<engine::Button>()->CanBeTapped());

    // A second way out finds no try: nothing is reported twice.
    dlg->GameCompleteHomeBtnClickHandler();
    EXPECT_EQ(Events("LevelCompleteEvent").size(), 1u);

    // By now the coins have left the dialog's counter, 6 down to 0, and arrived on the HUD, 500 up
    // to 506. The scene request is checked after that.
    RunFor(1.5f);
    EXPECT_EQ(coins->CoinsCounterObj->text, CoinsPanelLogic::FormatCoins(506));
    EXPECT_EQ(Counter(), " 0");
    EXPECT_TRUE(Requested(ScreenNames::kSelectorScene));
}

// SetUp stores isRestart as false and this test picks skin 3, so true and 0 at the end can only
// come from the restart. The failed try is still reported once, as it is when going to the map.
TEST_F(ResultDialogFixture, RestartReloadsTheLevelAsARestartAndDropsTheSkin) {
    UserDataManager::SetNewSkinIndex(3);
    EndTry("Geyser", 2);
    Open();
    Frames(30);
    ASSERT_TRUE(dlg->RestartBtnObj->GetComponent<engine::Button>()->Click());
    RunFor(1.f);
    EXPECT_TRUE(Requested(ScreenNames::kGameScene));
    EXPECT_TRUE(SaveJson::Bool(UserDataManager::GetSelectorsUserData()["currentLevel"]["isRestart"]));
    EXPECT_EQ(UserDataManager::GetCurrentSkinIndex(), 0);
    EXPECT_EQ(Events("LevelCompleteEvent").size(), 1u);
    EXPECT_TRUE(UserDataManager::GetGameUserData().is_null());
}

// ---- double coins for an ad -----------------------------------------------------------------

TEST_F(ResultDialogFixture, TheAdButtonNeedsCoinsOfTheTryAndAReadyAd) {
    struct Case {
        const char* name;
        int coins, added;
        bool ready;
        bool shown;
    };
    // Only coins collected in the try itself bring up the button; 4 extra coins alone do not, even
    // with an ad ready.
    for (const auto& c : std::vector<Case>{{"coins and an ad", 5, 0, true, true},
                                           {"extra coins only", 0, 4, true, false},
                                           {"no ad ready", 5, 0, false, false}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Must come before the wait below, during which the placements are loaded with these
        // options.
        if (!c.ready) ads.client->options().placements["AddItem"] = {.ready = false};
        RunFor(0.3f); // the ads manager starts and loads its placements
        EndTry(FieldTags::kHomePlanet, c.coins, c.added);
        Open();
        EXPECT_EQ(dlg->AddsBtn->isActive(), c.shown);
        if (c.shown) {
            EXPECT_EQ(dlg->_adsBtnLogic->state(), AdsBtnLogic::AdsBtnState::EnableAds);
            // The gift button plays its offer look and keeps its free label hidden.
            EXPECT_TRUE(dlg->AddsBtn->GetComponent<engine::Animator>()->IsInState(AdsBtnLogic::kAdsAnim));
        }
    }
}

TEST_F(ResultDialogFixture, AFinishedAdDoublesTheRewardFliesItAndLeavesForTheMap) {
    RunFor(0.3f);
    // 90 and 10 extra coins credit 100, so the save goes from 500 to 600 on opening. The ad adds
    // the same 100 again, extra coins included, for 700.
    EndTry(FieldTags::kHomePlanet, 90, 10);
    Open();
    Frames(30);
    ASSERT_TRUE(dlg->AddsBtn->GetComponent<engine::Button>()->Click());
    EXPECT_EQ(dlg->_adsBtnLogic->state(), AdsBtnLogic::AdsBtnState::DisableAds);
    RunFor(0.6f); // the ad's countdown; the reward is earned
    // Game time stands still while the ad shows, though its countdown goes on. The reward is
    // earned by now but not paid: the balance stays at 600 until the ad is closed.
    EXPECT_EQ(engine::GameClock::timeScale, 0.f);
    EXPECT_EQ(SavedCoins(), 600);
    ads.client->Close();
    // The grant may arrive some frames after Close. The loop ends on the frame that brings 700, so
    // the waits further down are measured from the grant; after 60 frames it gives up and the
    // assert reports it.
    for (int i = 0; i < 60 && SavedCoins() != 700; ++i) Frames(1);
    ASSERT_EQ(SavedCoins(), 700);
    EXPECT_EQ(engine::GameClock::timeScale, 1.f);
    EXPECT_TRUE(ads.manager->prevAdsShow);
    ASSERT_EQ(Events("AdRewardReceivedEvent").size(), 1u);
    EXPECT_EQ(Events("AdRewardReceivedEvent")[0].params.dump(),
              R"({"placementId":"AddItem","placementType":"coinsX2"})");

    // An icon counts while it is a child of the dialog, carries a MoveItemObject and is not yet
    // marked as destroyed. Those already landed drop out of the number.
    auto flying = [&] {
        int n = 0;
        for (auto& ch : dlg->entity().children())
            if (!ch->isDestroyed() && ch->GetComponent<MoveItemObject>()) ++n;
        return n;
    };
    RunFor(1.3f);
    EXPECT_EQ(flying(), 0);
    // 100 coins: 12 icons of 8, one every 0.11 s from 1.4 s, and the rest of 4 at the end.
    RunFor(1.41f);
    EXPECT_GE(flying(), 1);
    RunFor(0.3f);
    EXPECT_EQ(Counter(), " 200");
    // The extra coins were taken into the counter and still stand as the try's extra coins.
    EXPECT_FLOAT_EQ(dlg->coinsCollectInLevelCount, 200.f);
    EXPECT_FLOAT_EQ(dlg->addedCoinsCollectInLevelCount, 10.f);
    // The balance is doubled, but the level counts as reported only once the dialog leaves.
    EXPECT_TRUE(Events("LevelCompleteEvent").empty());
    // 0.4 s after the last icon the dialog leaves by itself.
    RunFor(0.2f);
    EXPECT_EQ(Events("LevelCompleteEvent").size(), 1u);
    EXPECT_TRUE(UserDataManager::GetGameUserData().is_null());
    RunFor(2.f);
    EXPECT_TRUE(Requested(ScreenNames::kSelectorScene));
    EXPECT_EQ(coins->CoinsCounterObj->text, CoinsPanelLogic::FormatCoins(700));
    // The button no longer exists after the exit, and the dialog's handle to it reads null.
    EXPECT_EQ(dlg->AddsBtn.get(), nullptr);
}

TEST_F(ResultDialogFixture, TheX2ButtonHoldsItsBadgeAndLooksUsedOnceTaken) {
    using testsupport::RectOf;
    RunFor(0.3f);
    EndTry(FieldTags::kHomePlanet, 90, 10);
    Open();
    Frames(30);
    // This reference and the image pointer below are used again after the ad. That holds because
    // the test ends about half a second after the grant, well before the dialog leaves and the
    // button goes away.
    engine::Entity& btn = *dlg->AddsBtn;
    const auto button = RectOf(btn);
    const auto badge = RectOf(*btn.FindChild("AdsLbl"));
    const auto coin = RectOf(*btn.FindChild(GameCompleteDialog::kCoinTemplateName));
    const auto x2 = testsupport::InkOf(*btn.FindChild("Label")->GetComponent<engine::Text>());
    for (const auto& [name, r] : {std::pair{"badge", badge}, std::pair{"coin", coin}, std::pair{"x2", x2}})
        EXPECT_TRUE(r.Inside(button)) << name << " " << r.str() << " in " << button.str();
    // Being inside the button is not enough: badge, coin and text are also checked pair by pair,
    // so that none covers another.
    EXPECT_FALSE(badge.Overlaps(x2)) << badge.str() << " " << x2.str();
    EXPECT_FALSE(coin.Overlaps(x2)) << coin.str() << " " << x2.str();
    EXPECT_FALSE(badge.Overlaps(coin));
    auto* img = btn.GetComponent<engine::Image>();
    // A copy, taken before the click. The check that it differs from the used tint gives the later
    // comparison its meaning, since a button tinted from the start would pass it too.
    const engine::Color fresh = img->color;
    EXPECT_NE(fresh, GameCompleteDialog::kUsedButtonTint);

    ASSERT_TRUE(btn.GetComponent<engine::Button>()->Click());
    RunFor(0.6f);
    ads.client->Close();
    for (int i = 0; i < 60 && SavedCoins() != 700; ++i) Frames(1);
    ASSERT_EQ(SavedCoins(), 700);
    RunFor(0.5f);
    EXPECT_EQ(img->color, GameCompleteDialog::kUsedButtonTint) << "a taken reward looks taken";
    EXPECT_FALSE(btn.GetComponent<engine::ShineEffect>()->enabled());
    EXPECT_FALSE(btn.GetComponent<engine::Button>()->CanBeTapped());
}

TEST_F(ResultDialogFixture, AFailedOrClosedAdGivesNothingAndTheButtonComesBackWithTheNextAd) {
    struct Case {
        const char* name;
        bool failShow;
        Result expected;
    };
    // Both cases end with the coins of the try alone, 500 + 8. They differ in the toast: the text
    // about no reward belongs to an ad closed early and must not appear after one that failed to
    // show.
    for (const auto& c : std::vector<Case>{{"closed before the end", false, Result::Closed},
                                           {"failed to show", true, Result::Failed}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        RunFor(0.3f);
        EndTry(FieldTags::kHomePlanet, 8);
        Open();
        Frames(30);
        if (c.failShow)
            ads.client->options().placements["AddItem"] = {.loadSeconds = 0.1f,
                                                           .outcome = adstest::AdsEnv::Outcome::FailedToShow};
        // Calls the handler directly, without going through the button's Click.
        dlg->AdsBtnX2CoinsClickHandler();
        RunFor(0.1f);
        // Only 0.1 seconds into the ad, where the test of a finished ad waits 0.6, so the reward
        // is not yet earned.
        if (!c.failShow) ads.client->Close(); // during the countdown
        RunFor(0.3f);
        EXPECT_EQ(SavedCoins(), 508);
        EXPECT_EQ(engine::GameClock::timeScale, 1.f);
        // The used ad is gone; the reload and its state event give the button back.
        RunFor(0.5f);
        EXPECT_TRUE(dlg->AddsBtn->GetComponent<engine::Button>()->CanBeTapped());
        EXPECT_EQ(dlg->_adsBtnLogic->state(), AdsBtnLogic::AdsBtnState::EnableAds);
        EXPECT_EQ(engine::Toast::CurrentText().find("No reward") != std::string::npos, c.expected == Result::Closed);
    }
}

TEST_F(ResultDialogFixture, OfflineTheAdAnswersFailedWithTheConnectionToast) {
    RunFor(0.3f);
    EndTry(FieldTags::kHomePlanet, 8);
    Open();
    Frames(30);
    ASSERT_TRUE(dlg->AddsBtn->isActive());
    // The connection drops after the button has appeared with a ready ad. The handler must notice
    // it at the tap: no ad opens, no request event is recorded and the balance stays at 508.
    ads.client->options().offline = true;
    dlg->AdsBtnX2CoinsClickHandler();
    RunFor(0.1f);
    EXPECT_EQ(SavedCoins(), 508);
    EXPECT_FALSE(ads.client->isShowing());
    EXPECT_NE(engine::Toast::CurrentText().find("No internet"), std::string::npos);
    EXPECT_TRUE(Events("AdRequestEvent").empty());
}

TEST_F(ResultDialogFixture, WithAdsOffTheButtonGrantsAtOnceAndItsCooldownOutlivesTheDialog) {
    UserDataManager::SetNOAdsModeActivate();
    RunFor(0.3f);
    EndTry(FieldTags::kHomePlanet, 8);
    Open();
    Frames(30);
    ASSERT_EQ(dlg->_adsBtnLogic->state(), AdsBtnLogic::AdsBtnState::EnableNoAds);
    dlg->AdsBtnX2CoinsClickHandler();
    // Checked right after the handler with no frame between: 500 + 8 on opening and another 8 now.
    EXPECT_EQ(SavedCoins(), 516);
    EXPECT_FALSE(ads.client->isShowing());
    const engine::Json* timer = UserDataManager::RealTimerGetUserData("coinsX2");
    // Needed before the pointer is used below, as a timer that was not started may give null.
    ASSERT_NE(timer, nullptr);
    EXPECT_DOUBLE_EQ((*timer)["timeToFinish"].get<double>(), BalanceManager::GetFreeSpinTimerBalance("coinsX2"));

    // The next result dialog, ten seconds before the cooldown ends, still shows the countdown.
    engine::Json save = UserDataManager::UserData;
    // The save was copied above because the rebuild resets it. It can go back only after SetUp,
    // which would otherwise write its starting values over it, and the try's record is then
    // prepared again for EndTry.
    TearDown();
    SetUp();
    UserDataManager::UserData = save;
    UserDataManager::InitializeGameUserData(kLevel);
    AdvanceSeconds(BalanceManager::GetFreeSpinTimerBalance("coinsX2") - 10);
    RunFor(0.3f);
    EndTry(FieldTags::kHomePlanet, 8);
    Open();
    // With 10 seconds left and 0.3 of them run, the timer from the first dialog still holds the
    // new one's button.
    EXPECT_EQ(dlg->_adsBtnLogic->state(), AdsBtnLogic::AdsBtnState::Charging);
    EXPECT_FALSE(dlg->AddsBtn->GetComponent<engine::Button>()->CanBeTapped());
}

// Each pair of neighbours, such as 16 and 17 or 120 and 121, pins both sides of a step. The
// growing icon value keeps the number of icons small: 16 coins fly as 16 icons, 64 as 16 icons of
// 4, and 200 as 10 icons of 20.
TEST(GameCompleteDialogTable, CoinsPerGiftIcon) {
    const std::vector<std::pair<int, int>> table = {{1, 1},    {16, 1},   {17, 2},  {32, 2},  {33, 4},
                                                    {64, 4},   {65, 8},   {100, 8}, {120, 8}, {121, 15},
                                                    {160, 15}, {161, 20}, {200, 20}};
    for (auto [total, per] : table) EXPECT_EQ(GameCompleteDialog::CoinsPerGiftIcon(total), per) << total;
}

TEST_F(ResultDialogFixture, NewTextsAreInEveryLanguage) {
    for (const auto& code : LocalizationManager::kLanguageCodes) {
        // The code has to be set before the load, and the texts are loaded again for each
        // language.
        LocalizationManager::LanguageCode = code;
        LocalizationManager::LoadLocKitResource();
        for (const char* key : {"levelCompleteLbl", "levelFailLbl", "restartBtnLbl", "toMapBtnLbl"}) {
            const std::string v = LocalizationManager::GetLocalizedValue(key);
            EXPECT_NE(v, LocalizationManager::kMissingTextString) << code << " " << key;
            EXPECT_FALSE(v.empty()) << code << " " << key;
        }
    }
    // The language is static and would stay on the last code of the loop. Other tests here search
    // toasts for English words.
    LocalizationManager::LanguageCode = "En";
    LocalizationManager::LoadLocKitResource();
}

} // namespace
