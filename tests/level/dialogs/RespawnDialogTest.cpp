/*
 * Takes a level from a failed try through the respawn dialog to one of its two ends: the player is
 * back on the last planet, or the result dialog opens. The fixture fixes the balance numbers,
 * coins and lives, makes the player fall and opens the dialog; a test then presses a button or
 * lets the countdown run out. Lives, the readiness of an ad and the try's ad count decide which
 * way is offered, so they are set before the opening. Ads and the bank are replaced by static
 * links and hooks, which lets a test choose when and how they answer. Results are read from the
 * save, the recorded events and the screen.
 */
#include "level/dialogs/RespawnDialogLogic.hpp"

#include "level/dialogs/GameCompleteDialog.hpp"
#include "tests/level/support/RespawnLevelFixture.hpp"

#include "core/data/BalanceManager.hpp"
#include "core/dialogs/CommonDialog.hpp"
#include "core/hud/LifePanelLogic.hpp"
#include "core/hud/LifePartLogic.hpp"
#include "core/save/SaveJson.hpp"
#include "services/PriceBtnLogic.hpp"
#include "services/StatisticsManager.hpp"

#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using engine::Entity;
using engine::Json;
using Result = AdNetworkManager::ShowResult;

/// A level whose player stood on the planet of row 1 when its try failed by a fall; the
/// respawn dialog of the scene opens as in the game, with the shipped balance and 500 coins.
class RespawnDialog : public leveltest::RespawnField {
protected:
    // The default balance is assigned first, because it replaces the whole document and would wipe
    // the numbers set after it. Fixing those numbers keeps the sums below independent of the
    // defaults: 500 - 40 = 460 for a respawn and 500 - 90 = 410 for a life pack. Coins and lives
    // are written after Play, so nothing written to the save during the level's start can replace
    // them.
    void SetUp() override {
        RespawnField::SetUp();
        BalanceManager::balance = BalanceManager::DefaultBalance();
        Respawn()["respawnTimer"] = 7;
        Respawn()["respawnCost"] = 40;
        Respawn()["respawnFreeLimit"] = 2;
        BalanceManager::balance["life"]["lifePackCost"] = 90;
        StatisticsManager::recorded.clear();
        Entity::Create("StatisticsManager").AddComponent<StatisticsManager>();
        RespawnDialogLogic::adsLinks = {};
        Play({"Planet", "Planet"});
        UserDataManager::UserData["score"]["coinsCount"] = 500;
        SetLives(1);
    }
    void TearDown() override {
        // The links are static and may hold this fixture or a test's local variables, so they are
        // emptied before either goes away.
        RespawnDialogLogic::adsLinks = {};
        BalanceManager::balance = BalanceManager::DefaultBalance();
        RespawnField::TearDown();
    }
    static Json& Respawn() { return BalanceManager::balance["respawn"]; }
    static void SetLives(int n) { UserDataManager::UserData["life"]["lifeCount"] = n; }
    static int Lives() { return UserDataManager::GetActiveLifeCount(); }
    static long long Coins() { return SaveJson::Int(UserDataManager::UserData["score"]["coinsCount"]); }
    static int AdsCount() { return UserDataManager::GetRespawnCountForAds(); }

    // Gives null once the dialog has been destroyed, which happens after it was declined. After a
    // respawn it still gives the hidden dialog.
    RespawnDialogLogic* Dialog() const {
        Entity* o = screen->RespawnDlgObj.get();
        return o ? o->GetComponent<RespawnDialogLogic>() : nullptr;
    }
    bool DialogOpen() const { return screen->RespawnDlgObj && screen->RespawnDlgObj->isActive(); }
    static bool Shown(const std::string& name) {
        Entity* o = Entity::Find(name);
        // A missing entity counts as not shown, and so does an active one under an inactive
        // parent.
        return o && o->isActiveInTree();
    }
    // Needs a dialog that still exists; right after the countdown's end it does, because the fade
    // is still running.
    std::string Seconds() const { return Dialog()->progressLblObj->GetComponent<engine::Text>()->text; }
    bool ResultOpen() const { return screen->GameComplete->isActive(); }

    /// The player stands on row 1, falls off the field, and the dialog opens 0.4 s later.
    void Fail() {
        FallFromRowOne();
        RunFor(0.45f, kStep);
        ASSERT_TRUE(DialogOpen());
        RunFor(0.3f, kStep); // faded in
    }
    /// The player is back on row 1's planet and the field runs.
    void ExpectBackOnTheLastPlanet() {
        Entity* player = Player();
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->parent(), PlanetOf(1));
        EXPECT_FALSE(Paused());
        EXPECT_TRUE(screen->GameFieldUnlock);
    }
    // Returns copies, so a test can index the parameters freely and events recorded later do not
    // disturb the list.
    std::vector<StatisticsManager::RecordedEvent> Events(const std::string& name) const {
        std::vector<StatisticsManager::RecordedEvent> out;
        for (auto& e : StatisticsManager::recorded)
            if (e.name == name) out.push_back(e);
        return out;
    }
    /// An ad link that keeps the caller's answer for the test to give.
    void AdsThatWait(bool ready) {
        // The readiness is captured by value because the link outlives this call.
        RespawnDialogLogic::adsLinks.isAdsReady = [ready] { return ready; };
        RespawnDialogLogic::adsLinks.commonAdsBtnClick = [this](std::function<void(Result)> onResult,
                                                                std::function<void()> onFree) {
            // Both callbacks are only stored, so the dialog stays busy until the test calls one.
            // This is how an ad of any length is played.
            answer = std::move(onResult);
            free = std::move(onFree);
        };
        RespawnDialogLogic::adsLinks.onAdsFinished = [this] { ++adsFinished; };
    }

    std::function<void(Result)> answer;
    std::function<void()> free;
    int adsFinished = 0;
};

// ---- which way is offered ---------------------------------------------------------------------

struct WayCase {
    const char* label;
    int lives;
    int countForAds;
    bool noAds;
    bool adReady;
    const char* mode;
    // Holds "First", "Second" or "Third" and is searched for inside the full event names.
    const char* event; ///< the dialog-open report, or "" for none
    double value;      ///< the third opening's value
};
// Lets the test framework print the label in its messages instead of the raw bytes of the struct.
void PrintTo(const WayCase& c, std::ostream* os) { *os << c.label; }
class RespawnWay : public RespawnDialog, public ::testing::WithParamInterface<WayCase> {};

TEST_P(RespawnWay, IsChosenFromLivesAdsAndTheTriesAdCount) {
    const WayCase c = GetParam();
    // Everything the choice depends on is in place before Fail, since the way is picked while the
    // dialog opens. This also overrides the single life from SetUp.
    SetLives(c.lives);
    UserDataManager::UserData["ads"]["noAds"] = c.noAds;
    UserDataManager::UserData["game"]["respawnCountForAds"] = c.countForAds;
    RespawnDialogLogic::adsLinks.isAdsReady = [&c] { return c.adReady; };
    Fail();
    const std::string mode = c.mode;
    EXPECT_EQ(Dialog()->respawnMode, mode);
    EXPECT_EQ(Shown("RespawnLifeBtn"), mode == "Life");
    EXPECT_EQ(Shown("RespawnAdsBtn"), mode == "Ads");
    EXPECT_EQ(Shown("RespawnBuyBtn"), mode == "Buy");
    EXPECT_EQ(Shown("RespawnLifePackBtn"), mode != "Life") << "the pack stands beside the ad and coin ways";
    EXPECT_EQ(Dialog()->CoinsPanelObj->isActive(), mode != "Life");
    const engine::Vec3 offers = Dialog()->RespawnOfferTransform->transform().localPosition;
    // The offers sit 50 higher whenever the life pack is shown with them.
    EXPECT_FLOAT_EQ(offers.y, mode == "Life" ? 0.f : 50.f);

    // All three events are counted together, so an extra report under another name fails as well.
    int opens = 0;
    for (const char* name :
         {"ProgressAnalytics_SendFirstOpenRespawnDialogEvent", "ProgressAnalytics_SendSecondOpenRespawnDialogEvent",
          "ProgressAnalytics_SendThirdOpenRespawnDialogEvent"}) {
        const auto found = Events(name);
        opens += static_cast<int>(found.size());
        // The second condition is needed because an empty string is found in every name, and a
        // case without a report would otherwise demand all three.
        if (std::string(name).find(c.event) != std::string::npos && *c.event) {
            ASSERT_EQ(found.size(), 1u) << name;
            if (std::string(c.event) == "Third") {
                EXPECT_EQ(found[0].params["value"], c.value);
            }
        }
    }
    EXPECT_EQ(opens, *c.event ? 1 : 0);
}

// A life wins over everything, even with an ad count of 5. The free limit is 2, so counts 0 and 1
// offer an ad and count 2 offers coins; with ads switched off the limit is 1 and readiness plays
// no part. The third opening's value tells why coins were offered: 1 for the limit reached, -1 for
// no ad ready, 0 with ads switched off. The labels become test names, so they must be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, RespawnWay,
                         ::testing::Values(WayCase{"LifeFirst", 1, 0, false, true, "Life", "", 0},
                                           WayCase{"LifeEvenWithAdsUsedUp", 3, 5, false, true, "Life", "", 0},
                                           WayCase{"FirstAd", 0, 0, false, true, "Ads", "First", 0},
                                           WayCase{"SecondAd", 0, 1, false, true, "Ads", "Second", 0},
                                           WayCase{"AdLimitReached", 0, 2, false, true, "Buy", "Third", 1},
                                           WayCase{"NoAdReady", 0, 0, false, false, "Buy", "Third", -1},
                                           WayCase{"NoAdsModeNeedsNoAd", 0, 0, true, false, "Ads", "First", 0},
                                           WayCase{"NoAdsModeLimitIsOne", 0, 1, true, true, "Buy", "Third", 0}),
                         [](const auto& p) { return std::string(p.param.label); });

// ---- the countdown ----------------------------------------------------------------------------

TEST_F(RespawnDialog, CountsDownTheBalancesSecondsAndEndsTheTryHalfASecondAfterZero) {
    // Set before the opening, so this countdown starts at 3 instead of the fixture's 7.
    Respawn()["respawnTimer"] = 3;
    Fail(); // 0.3 s after the opening
    EXPECT_EQ(Seconds(), "3");
    const float fullFill = Dialog()->radialProgressObj->GetComponent<engine::Image>()->fillAmount;
    RunFor(0.75f, kStep); // 1.05
    // The label behaves like the remaining time rounded up: 3 - 1.05 = 1.95 shows 2, and 3 - 2.05
    // = 0.95 shows 1.
    EXPECT_EQ(Seconds(), "2");
    EXPECT_LT(Dialog()->radialProgressObj->GetComponent<engine::Image>()->fillAmount, fullFill);
    RunFor(1.f, kStep); // 2.05
    EXPECT_EQ(Seconds(), "1");
    EXPECT_TRUE(DialogOpen());
    RunFor(1.f, kStep); // 3.05: closed, fading out
    EXPECT_EQ(Seconds(), "0");
    RunFor(0.4f, kStep); // 3.45
    // The try ends at about 3.5 s, so 3.45 is still too early and 3.6 is past it.
    EXPECT_FALSE(ResultOpen());
    RunFor(0.15f, kStep); // 3.6
    EXPECT_TRUE(ResultOpen()) << "the result dialog 0.5 s after the countdown's end";
    EXPECT_EQ(screen->RespawnDlgObj.get(), nullptr) << "a declined dialog is destroyed after its fade";
    // Declining costs nothing: the life that was offered is still there.
    EXPECT_EQ(Lives(), 1);
    EXPECT_EQ(Player(), nullptr);
}

TEST_F(RespawnDialog, ClosingEndsTheTryLikeTheCountdownsEnd) {
    Fail();
    ASSERT_TRUE(Click("RespawnCloseBtn"));
    RunFor(0.45f, kStep);
    EXPECT_FALSE(ResultOpen());
    RunFor(0.1f, kStep);
    EXPECT_TRUE(ResultOpen());
    // Ten seconds is longer than the seven-second countdown, so one left running would have ended
    // the try a second time by now.
    RunFor(10.f, kStep);
    EXPECT_EQ(Count("end of try: result dialog"), 1) << "no second close from the countdown";
    EXPECT_EQ(Lives(), 1);
}

TEST_F(RespawnDialog, TheCountdownWaitsWhileTheDialogIsBusyAndGoesOnFromWhereItStood) {
    SetLives(0);
    AdsThatWait(true);
    Fail();
    RunFor(1.f, kStep);
    EXPECT_EQ(Seconds(), "6");
    ASSERT_TRUE(Click("RespawnAdsBtn"));
    ASSERT_TRUE(answer) << "the ad was asked for";
    EXPECT_FALSE(Dialog()->isTimerWork);
    // Nine seconds would use up the whole countdown if it were not held.
    RunFor(9.f, kStep);
    EXPECT_TRUE(DialogOpen()) << "no countdown while the ad runs";
    EXPECT_EQ(Seconds(), "6");
    answer(Result::Closed);
    EXPECT_TRUE(Dialog()->isTimerWork);
    // About 1.3 s had passed before the ad, and 1.05 s more makes 2.35. That leaves 4.65, shown as
    // 5, so the time spent in the ad was not counted.
    RunFor(1.05f, kStep);
    EXPECT_EQ(Seconds(), "5");
    EXPECT_FALSE(ResultOpen());
}

TEST_F(RespawnDialog, ABalanceCountdownOutOfRangeCountsTenSeconds) {
    // Zero, a negative number and a huge one: each must be replaced by ten seconds, not clamped to
    // the nearest limit.
    for (const Json& bad : {Json(0), Json(-3), Json(1e9)}) {
        Respawn()["respawnTimer"] = bad;
        Dialog()->OpenRespawnDialog("adds", ResultNames::kLoseTrigger, nullptr);
        EXPECT_EQ(Seconds(), "10") << bad.dump();
        // Closed again so that each value is read by a new opening.
        Dialog()->RespawnDialogSetActive(false);
    }
}

// ---- the ways ---------------------------------------------------------------------------------

TEST_F(RespawnDialog, ALifeBringsThePlayerBackAndTheNextFailOffersAnotherWay) {
    Fail();
    // Read before the press, so it describes the fail that the life is spent on.
    const std::string refined = Utils::GetLoseTriggerCompleteType();
    ASSERT_TRUE(Click("RespawnLifeBtn"));
    // The life is gone within the press itself, before any frame brings the player back.
    EXPECT_EQ(Lives(), 0);
    const auto spent = Events("ItemSpentEvent");
    ASSERT_EQ(spent.size(), 1u);
    EXPECT_EQ(spent[0].params["resourceCurrency"], "Respawn");
    EXPECT_EQ(spent[0].params["itemType"], "Life");
    EXPECT_EQ(spent[0].params["itemId"], refined);
    RunFor(6.f, kStep);
    ExpectBackOnTheLastPlanet();
    EXPECT_FALSE(DialogOpen());
    ASSERT_NE(Dialog(), nullptr) << "kept hidden for a later fail";
    EXPECT_EQ(AdsCount(), 0) << "lives do not count towards the ad limit";
    EXPECT_EQ(SaveJson::Int32(UserDataManager::GetGameUserData()["respawnCount"]), 1);

    // The only life is used up and an ad is now ready, so the second fail must choose anew and not
    // repeat the first offer.
    RespawnDialogLogic::adsLinks.isAdsReady = [] { return true; };
    Fail();
    EXPECT_EQ(Dialog()->respawnMode, "Ads");
}

TEST_F(RespawnDialog, AFinishedAdRespawnsAndCountsTowardsTheAdLimit) {
    SetLives(0);
    AdsThatWait(true);
    Fail();
    ASSERT_TRUE(Click("RespawnAdsBtn"));
    answer(Result::Finished);
    // The finish report and the ad count are both due inside the answer, without waiting for the
    // player's return.
    EXPECT_EQ(adsFinished, 1);
    EXPECT_EQ(AdsCount(), 1);
    const auto got = Events("ItemAcquiredEvent");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].params["resourceCurrency"], "Respawn");
    EXPECT_EQ(got[0].params["itemType"], "Ads");
    RunFor(6.f, kStep);
    ExpectBackOnTheLastPlanet();
}

// The two failures choose again and fall to coins because no ad is ready any more. An ad the
// player closed keeps the ad way, even though the link now says that none is ready.
TEST_F(RespawnDialog, AFailedAdReturnsToTheDialogAndChoosesTheWayAgain) {
    struct Case {
        Result result;
        const char* label;
        const char* mode; ///< after the answer, with no ad ready any more
    } cases[] = {{Result::Failed, "failed", "Buy"},
                 {Result::FailedLoad, "not loaded", "Buy"},
                 {Result::Closed, "closed", "Ads"}};
    SetLives(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        AdsThatWait(true);
        Dialog()->OpenRespawnDialog("adds", ResultNames::kLoseTrigger, nullptr);
        ASSERT_EQ(Dialog()->respawnMode, "Ads");
        Dialog()->AddNewLiveHandler();
        // Readiness changes between the press and the answer, so a way chosen anew can be told
        // from the old one. AdsThatWait sets it back to true in the next round.
        RespawnDialogLogic::adsLinks.isAdsReady = [] { return false; };
        answer(c.result);
        EXPECT_TRUE(Dialog()->isTimerWork);
        EXPECT_EQ(Dialog()->respawnMode, c.mode);
        EXPECT_EQ(AdsCount(), 0);
        Dialog()->RespawnDialogSetActive(false);
    }
}

// No ad link is set, so the respawn must be granted without one. It is reported as "Free" and not
// "Ads", yet still counts towards the limit.
TEST_F(RespawnDialog, WithAdsOffTheAdWayIsAFreeRespawn) {
    SetLives(0);
    UserDataManager::UserData["ads"]["noAds"] = true;
    Fail();
    ASSERT_EQ(Dialog()->respawnMode, "Ads");
    ASSERT_TRUE(Click("RespawnAdsBtn"));
    EXPECT_EQ(AdsCount(), 1);
    const auto got = Events("ItemAcquiredEvent");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].params["itemType"], "Free");
    RunFor(6.f, kStep);
    ExpectBackOnTheLastPlanet();
}

TEST_F(RespawnDialog, CoinsPayTheRespawnAndCountTowardsTheAdLimit) {
    SetLives(0);
    Fail();
    ASSERT_EQ(Dialog()->respawnMode, "Buy");
    EXPECT_EQ(Dialog()->BuyRespawnBtnObj->FindChild("PriceLbl")->GetComponent<engine::Text>()->text, "40");
    ASSERT_TRUE(Click("RespawnBuyBtn"));
    EXPECT_EQ(Coins(), 460);
    const auto got = Events("ItemAcquiredEvent");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].params["itemType"], "Buy");
    // The cost is reported as a negative amount, as coins leaving the player.
    EXPECT_EQ(got[0].params["cost"], -40);
    RunFor(7.f, kStep);
    EXPECT_EQ(AdsCount(), 1);
    ExpectBackOnTheLastPlanet();
}

TEST_F(RespawnDialog, TooFewCoinsAskTheBankAndAClosedBankWakesTheDialog) {
    SetLives(0);
    // Ten coins are fewer than the 40 needed, so the press cannot pay and turns to the bank.
    UserDataManager::UserData["score"]["coinsCount"] = 10;
    Fail();
    ASSERT_TRUE(Click("RespawnBuyBtn"));
    EXPECT_TRUE(Dialog()->isTimerWork) << "no bank in the game: it answers at once that nothing was bought";
    EXPECT_EQ(Coins(), 10);
    EXPECT_TRUE(DialogOpen());
    // Eight seconds outlast the full seven, so the result opens only if the countdown really
    // resumed.
    RunFor(8.f, kStep);
    EXPECT_TRUE(ResultOpen()) << "the countdown went on to its end";
}

TEST_F(RespawnDialog, ABankThatAddsCoinsBuysWithoutASecondPress) {
    struct Case {
        const char* button;
        int coinsAfter;
        int livesAfter;
    } cases[] = {{"RespawnBuyBtn", 200 - 40, 0}, {"RespawnLifePackBtn", 200 - 90, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        SetLives(0);
        UserDataManager::UserData["score"]["coinsCount"] = 10;
        int asked = 0;
        // This bank adds the coins and answers within the same call, so the purchase is complete
        // when the click returns. The hook refers to locals of the loop and is reset before they
        // go out of scope.
        LevelHooks::Get().openBankDialog = [&](Entity*, std::function<void(bool)> done) {
            ++asked;
            UserDataManager::UserData["score"]["coinsCount"] = 200;
            done(true);
        };
        Dialog()->OpenRespawnDialog("adds", ResultNames::kLoseTrigger, nullptr);
        // The dialog fades in first, because the press goes through the real button.
        RunFor(0.3f, kStep);
        ASSERT_TRUE(Click(c.button));
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(Coins(), c.coinsAfter);
        EXPECT_EQ(Lives(), c.livesAfter);
        RunFor(6.f, kStep);
        LevelHooks::Reset();
    }
}

// The pack brings three lives and the respawn uses one of them at once: 0 + 3 - 1 = 2.
TEST_F(RespawnDialog, TheLifePackFillsTwoHeartsAndSpendsTheThird) {
    SetLives(0);
    Fail();
    EXPECT_EQ(Dialog()->lifePackPriceBtnLogic->PriceLblObj->GetComponent<engine::Text>()->text, "90");
    ASSERT_TRUE(Click("RespawnLifePackBtn"));
    EXPECT_EQ(Coins(), 410);
    EXPECT_EQ(Lives(), 2);
    const auto got = Events("ItemAcquiredEvent");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].params["resourceCurrency"], "RespawnPack");
    EXPECT_EQ(got[0].params["cost"], -90);
    RunFor(6.f, kStep);
    ExpectBackOnTheLastPlanet();
    auto* lives = Dialog()->_lifePanelLogic.get();
    ASSERT_NE(lives, nullptr);
    // Read from the dialog's own panel after the run, when the two lives that remain must appear
    // as filled hearts.
    EXPECT_EQ(lives->lifePartsLogic[0]->_state, LifePartLogic::LifePartState::Fill);
    EXPECT_EQ(lives->lifePartsLogic[1]->_state, LifePartLogic::LifePartState::Fill);
    for (auto& heart : Dialog()->LifeIconObj) EXPECT_FALSE(heart->isActive()) << "all three hearts left the pack";
    EXPECT_EQ(AdsCount(), 0) << "packs do not count towards the ad limit";
    EXPECT_EQ(Lives(), 2);
}

TEST_F(RespawnDialog, TheLevelsLivesPanelShowsTheLivesTheDialogTook) {
    // Counts filled hearts on the level's own panel, not on the one inside the dialog.
    auto hudHearts = [&] {
        auto* lives = screen->LifePanelObj->GetComponent<LifePanelLogic>();
        int filled = 0;
        for (auto& part : lives->lifePartsLogic)
            if (part->_state == LifePartLogic::LifePartState::Fill) ++filled;
        return filled;
    };
    struct Case {
        const char* way;
        int livesBefore;
        int livesAfter;
    };
    const Case cases[] = {{"RespawnLifeBtn", 3, 2}, {"RespawnLifePackBtn", 0, 2}};
    for (const auto& c : cases) {
        SetLives(c.livesBefore);
        // SetLives writes only the save, so the panel is set up again to show the starting number
        // before the fail.
        screen->LifePanelObj->GetComponent<LifePanelLogic>()->InitLivePanel();
        Fail();
        ASSERT_EQ(hudHearts(), c.livesBefore) << c.way;
        ASSERT_TRUE(Click(c.way)) << c.way;
        EXPECT_EQ(Lives(), c.livesAfter) << c.way;
        // Checked before any frame runs, so the panel must be refreshed by the press itself. Both
        // ways end at 2: 3 - 1 with a life, and 0 + 3 - 1 with the pack.
        EXPECT_EQ(hudHearts(), c.livesAfter) << c.way << ": the HUD shows the save at once";
        RunFor(6.f, kStep);
        EXPECT_EQ(hudHearts(), c.livesAfter) << c.way;
    }
}

// ---- what the try carries ---------------------------------------------------------------------

TEST_F(RespawnDialog, TheRespawnCountReachesTheLevelReport) {
    // Two lives allow two respawns; the third fail is declined, so the report must carry 2 and not
    // the number of fails.
    SetLives(2);
    Fail();
    ASSERT_TRUE(Click("RespawnLifeBtn"));
    RunFor(6.f, kStep);
    Fail();
    ASSERT_TRUE(Click("RespawnLifeBtn"));
    RunFor(6.f, kStep);
    ExpectBackOnTheLastPlanet();
    Fail();
    ASSERT_TRUE(Click("RespawnCloseBtn"));
    RunFor(1.f, kStep);
    ASSERT_TRUE(ResultOpen());
    // The level report is due within this call, since no frame runs before the events are read.
    screen->GameComplete->GetComponent<GameCompleteDialog>()->StartMoveCoinInHud();
    const auto report = Events("LevelCompleteEvent");
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0].params["respawnCount"], 2);
}

} // namespace

namespace {

// Offline (the build's default) the real ad button answers a press with a failed ad at once.
TEST_F(RespawnDialog, OfflineTheAdButtonFailsBackToTheOpenDialog) {
    SetLives(0);
    // Only readiness is faked. The link for the press stays empty, so the click reaches the real
    // ad button.
    RespawnDialogLogic::adsLinks.isAdsReady = [] { return true; };
    Fail();
    ASSERT_EQ(Dialog()->respawnMode, "Ads");
    ASSERT_TRUE(Click("RespawnAdsBtn"));
    // The failure arrives within the click, so the countdown is already running again without a
    // frame in between.
    EXPECT_TRUE(Dialog()->isTimerWork);
    EXPECT_TRUE(DialogOpen());
    EXPECT_EQ(AdsCount(), 0);
    EXPECT_EQ(Player(), nullptr);
}

} // namespace

namespace {

// The ads manager reports its state when an ad is done and the next one loaded; a dialog busy
// with the granted respawn must not take a second press.
TEST_F(RespawnDialog, TheAdsStateReportWakesTheAdButtonOnlyWhileTheDialogWaitsForAChoice) {
    SetLives(0);
    AdsThatWait(true);
    Fail();
    auto* button = Dialog()->AddsLiveObj->GetComponent<engine::Button>();
    ASSERT_TRUE(Click("RespawnAdsBtn"));
    answer(Result::Finished);
    // Called by hand in place of the ads manager. The ad link still says that an ad is ready, so
    // the only reason to keep the button off is the respawn already granted.
    Dialog()->AdsRespawnButtonUpdateState();
    EXPECT_FALSE(button->interactable);
    EXPECT_FALSE(Click("RespawnAdsBtn"));
    RunFor(6.f, kStep);
    // One grant, one count: a second accepted press would have raised it to 2.
    EXPECT_EQ(AdsCount(), 1);
    ExpectBackOnTheLastPlanet();
}

} // namespace
