/*
 * Drives the energy, life and alien purchase dialogs on a built map scene, from the tap to the
 * moment the bought item lands. A test puts amounts into the save, opens a dialog through its
 * handler, taps a button by name and lets time pass with RunFor. Saved amounts are checked right
 * after a tap where the grant is immediate, while callbacks, panel counts and closing dialogs are
 * checked only after a longer run. Several tests chain dialogs, so that too few coins lead on to
 * the bank, or a Play tap waits for energy and then starts the level.
 */
#include "tests/worldmap/support/ShopTestSupport.hpp"

#include "core/data/BalanceManager.hpp"
#include "core/hud/AddItemCntLogic.hpp"
#include "core/hud/EnergyPanelLogic.hpp"
#include "core/hud/MoveItemObject.hpp"
#include "level/aliens/AlienItemLogic.hpp"
#include "level/dialogs/LevelStartDialog.hpp"
#include "services/AdsBtnLogic.hpp"
#include "services/PriceBtnLogic.hpp"

#include "engine/ui/Text.hpp"

#include <string>
#include <vector>

using shoptest::ShopFixture;

namespace {

class BuyDialogs : public ShopFixture {
protected:
    // The map already exists when a test body starts, so energy, coins and lives set there change
    // the save under a built scene. Tests therefore set them before opening the dialog that reads
    // them.
    void SetUp() override {
        ShopFixture::SetUp();
        Progress(9);
        Map(ScreenNames::kMainScene);
    }
    // A null entity, one without a Button, one hidden by a parent and one that refuses taps all
    // give false, so an EXPECT_FALSE on this does not tell which of them applied.
    static bool Tappable(const engine::Ref<engine::Entity>& o) {
        auto* b = o ? o->GetComponent<engine::Button>() : nullptr;
        return b && o->isActiveInTree() && b->CanBeTapped();
    }
    static int Lives() { return UserDataManager::GetActiveLifeCount(); }
    // Returns copies in the order of recording. An event without a resourceCurrency compares as an
    // empty string, so it is passed over instead of stopping the search.
    static std::vector<StatisticsManager::RecordedEvent> Acquired(const std::string& currency) {
        std::vector<StatisticsManager::RecordedEvent> out;
        for (const auto& e : StatisticsManager::recorded)
            if (e.name == "ItemAcquiredEvent" && e.params.value("resourceCurrency", "") == currency) out.push_back(e);
        return out;
    }
    /// The amount shown on the item-added popup's icon.
    std::string PopupAmount() const {
        // A missing icon, component or label gives an empty string, so a popup that never appeared
        // shows up as a failed text comparison rather than a null access.
        auto* icon = map->_addItemCntLogic->addItemAnimObj.get();
        auto* item = icon ? icon->GetComponent<MoveItemObject>() : nullptr;
        return item && item->_countLbl ? item->_countLbl->text : std::string();
    }
    /// No energy and 10 coins: the full tank sends the player to the bank, which is open now.
    void FullTankWithTooFewCoins() {
        // The energy is set before OpenEnergy because the dialog's buttons depend on what the tank
        // lacks. A failed ASSERT in here leaves only this helper, and the calling test carries on.
        SetEnergy(0);
        SetCoins(10);
        OpenEnergy();
        ASSERT_TRUE(Click("AddFullTankEnergyBtn"));
        RunFor(0.3f, kShopStep);
        ASSERT_TRUE(Bank().isOpen());
    }
    void OpenEnergy() {
        Energy().OpenBuyEnergyDialogClickHandler();
        RunFor(0.3f, kShopStep);
        ASSERT_TRUE(Energy().isOpen());
    }
};

} // namespace

TEST_F(BuyDialogs, EnergyButtonsFollowWhatTheTankLacks) {
    struct Case {
        // The ad button gives one unit and needs one missing, so it works from 4 down. The full
        // tank stays off at 4 and works from 3 down, so a player lacking a single unit is offered
        // only the single unit.
        int energy;
        bool ad, fullTank;
    } cases[] = {{5, false, false}, {4, true, false}, {3, true, true}, {0, true, true}};
    WithAds();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.energy);
        SetEnergy(c.energy);
        OpenEnergy();
        EXPECT_EQ(Tappable(Energy().AddOneEnergyBtn), c.ad);
        EXPECT_EQ(Tappable(Energy().AddFullTankEnergyBtn), c.fullTank);
        Energy().CloseDialogBtnClickHandler();
        // The dialog gets time to close, so that the next case opens it afresh with its own
        // energy.
        RunFor(0.5f, kShopStep);
    }
}

TEST_F(BuyDialogs, AFullTankAddsFiveOverTheMaximumAndCallsTheCallerWhenItLands) {
    SetEnergy(3);
    SetCoins(500);
    int called = 0;
    // The callback holds a reference to the local counter, which lets the test tell a call at the
    // tap from one at the landing.
    Energy().ShowEnergyNeedDialog([&called] { ++called; });
    RunFor(0.3f, kShopStep);
    ASSERT_TRUE(Click("AddFullTankEnergyBtn"));
    const int cost = BalanceManager::GetEnergyFullTankCost();
    EXPECT_EQ(Coins(), 500 - cost);
    // The grant is added to the save at the tap without a cap: 3 + 5 = 8.
    EXPECT_EQ(EnergyCount(), 8) << "the full tank adds 5 whatever the gauge shows";
    EXPECT_EQ(map->_energyPanelLogic->ShownEnergyCount(), 3) << "the panel counts up when the energy lands";
    EXPECT_EQ(called, 0);
    // Long enough for the energy to fly to the panel, the callback to run and the dialog to close.
    // Before this run only the save has changed.
    RunFor(6.f, kShopStep);
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(Energy().isOpen());
    EXPECT_EQ(map->_energyPanelLogic->ShownEnergyCount(), 8);
    const auto got = Acquired("Energy");
    ASSERT_EQ(got.size(), 1u);
    // The event carries the price as a negative number, because the coins were spent.
    EXPECT_EQ(got[0].params["cost"], -cost);
    EXPECT_EQ(Count("ProgressAnalytics_SendBuyClickBuyEnergyDialogEvent"), 1);
}

TEST_F(BuyDialogs, TooFewCoinsOpenTheBankAndAGrantedPackBuysTheTankAtOnce) {
    FullTankWithTooFewCoins();
    EXPECT_EQ(EnergyCount(), 0) << "nothing spent, nothing granted";
    EXPECT_EQ(Coins(), 10);
    EXPECT_FALSE(Tappable(Energy().AddFullTankEnergyBtn)) << "the price waits for the bank";
    // The tap on the pack is the last one in this test. The purchase that was waiting behind the
    // bank has to finish by itself once the coins arrive.
    ASSERT_TRUE(Click("BankItem_goldenpack1"));
    RunFor(3.f, kShopStep);
    const int cost = BalanceManager::GetEnergyFullTankCost();
    EXPECT_EQ(EnergyCount(), 5);
    // The pack brings 300 coins and the tank's price is taken from the new total of 310, so both
    // steps show up in one sum.
    EXPECT_EQ(Coins(), 10 + 300 - cost);
    EXPECT_FALSE(Bank().isOpen());
    // Reads only the look of the price. Tappable would also need the button to be active in the
    // tree, which depends on the dialog still being shown.
    EXPECT_TRUE(Energy()._fullTankPriceLogic->isActiveLook()) << "the buttons came back when the bank closed";
}

TEST_F(BuyDialogs, ClosingTheBankWithoutAPackGivesTheButtonsBack) {
    FullTankWithTooFewCoins();
    // Leaving the bank empty-handed must also answer the waiting energy dialog, or its buttons
    // would stay locked with no way to buy or close.
    ASSERT_TRUE(Click("CloseBankBtn"));
    RunFor(1.f, kShopStep);
    EXPECT_TRUE(Energy().isOpen());
    EXPECT_TRUE(Tappable(Energy().AddFullTankEnergyBtn));
    // CloseBtn is the button component, while Tappable takes an entity, so its owner is wrapped in
    // a Ref.
    EXPECT_TRUE(Tappable(engine::Ref<engine::Entity>(&Energy().CloseBtn->entity())));
    EXPECT_EQ(EnergyCount(), 0);
}

TEST_F(BuyDialogs, TheLifePackAddsThreeLivesAndShowsThreeOnTheFlyingItem) {
    // Starting from no lives makes the total after the purchase equal to the pack's size, 3.
    UserDataManager::UserData["life"]["lifeCount"] = 0;
    SetCoins(500);
    Life().OpenBuyLifeDialogClickHandler();
    RunFor(0.3f, kShopStep);
    ASSERT_TRUE(Click("AddPackLifeItemBtn"));
    EXPECT_EQ(Lives(), 3);
    EXPECT_EQ(Coins(), 500 - BalanceManager::GetPackLifeCost());
    // A moment in the middle of the flight: the popup must be read while it is on the screen,
    // before the longer run below ends with the dialog closed.
    RunFor(1.6f, kShopStep);
    EXPECT_EQ(PopupAmount(), "x3");
    RunFor(4.f, kShopStep);
    EXPECT_FALSE(Life().isOpen());
    const auto got = Acquired("Life");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].params["itemType"], "Buy");
}

TEST_F(BuyDialogs, InTheNoAdsModeEveryFreeUnitIsReportedAsFree) {
    // In this mode the single-unit buttons grant at the tap, so the test neither installs ads nor
    // closes one.
    UserDataManager::SetNOAdsModeActivate();
    UserDataManager::UserData["life"]["lifeCount"] = 0;
    SetEnergy(2);
    Life().OpenBuyLifeDialogClickHandler();
    RunFor(0.3f, kShopStep);
    ASSERT_TRUE(Click("AddOneLifeBtn"));
    EXPECT_EQ(Lives(), 1);
    // The life purchase has to play out before the energy dialog is opened on the same map.
    RunFor(4.f, kShopStep);
    OpenEnergy();
    ASSERT_TRUE(Click("AddOneEnergyBtn"));
    EXPECT_EQ(EnergyCount(), 3);
    RunFor(4.f, kShopStep);
    for (const char* currency : {"Life", "Energy"}) {
        SCOPED_TRACE(currency);
        const auto got = Acquired(currency);
        // One event for each currency means that the grant was not reported a second time as a
        // purchase.
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].params["itemType"], "Free");
    }
}

TEST_F(BuyDialogs, AWatchedAdGivesOneEnergy) {
    WithAds();
    SetEnergy(0);
    OpenEnergy();
    ASSERT_TRUE(Click("AddOneEnergyBtn"));
    // The ad needs this time to come up before the test closes it in the player's place.
    RunFor(0.7f, kShopStep);
    ads.client->Close();
    RunFor(0.4f, kShopStep);
    // The unit arrives only after the ad has closed, unlike the no-ads mode, where it is there
    // right after the tap.
    EXPECT_EQ(EnergyCount(), 1);
    EXPECT_EQ(Count("ProgressAnalytics_SendAdsClickBuyEnergyDialogEvent"), 1);
    RunFor(4.f, kShopStep);
    EXPECT_FALSE(Energy().isOpen());
}

TEST_F(BuyDialogs, AnAdClosedEarlyGivesNothingAndLeavesTheDialogOpen) {
    auto options = adstest::AdsEnv::Quick();
    // With this option the same Close call below ends the ad without a reward. It is set before
    // Install receives the options.
    options.closeEarly = true;
    ads.Install(options);
    RunFor(0.3f, kShopStep);
    SetEnergy(0);
    OpenEnergy();
    ASSERT_TRUE(Click("AddOneEnergyBtn"));
    RunFor(0.7f, kShopStep);
    ads.client->Close();
    RunFor(0.4f, kShopStep);
    EXPECT_EQ(EnergyCount(), 0);
    EXPECT_TRUE(Energy().isOpen());
    RunFor(0.5f, kShopStep); // the next ad loads
    EXPECT_TRUE(Tappable(Energy().AddOneEnergyBtn)) << "the ad can be asked for again";
}

TEST_F(BuyDialogs, AnAutomaticOpeningIsReportedOnceAndTheNextOpeningIsANormalOne) {
    // The argument marks the opening as automatic. The mark must not outlast this dialog, or the
    // manual opening below would be counted as automatic too, giving 2 and 0 instead of 1 and 1.
    map->ShowEnergyNeedDialog(true);
    RunFor(0.3f, kShopStep);
    Energy().CloseDialogBtnClickHandler();
    RunFor(0.5f, kShopStep);
    OpenEnergy();
    EXPECT_EQ(Count("ProgressAnalytics_SendAutoOpenBuyEnergyDialogEvent"), 1);
    EXPECT_EQ(Count("ProgressAnalytics_SendOpenBuyEnergyDialogEvent"), 1);
}

TEST_F(BuyDialogs, TheBuyEnergyDialogWaitsBehindAnOfferAndOpensOnceEvenIfAskedTwice) {
    Offer().OpenSpecialOfferDialog(OfferType::StarterPack);
    // Both requests arrive while the offer holds the screen. The second must be dropped rather
    // than queued, which shows only after the first dialog has been opened and closed.
    Energy().ShowEnergyNeedDialog(nullptr);
    Energy().ShowEnergyNeedDialog(nullptr);
    RunFor(0.5f, kShopStep);
    EXPECT_TRUE(Offer().isOpen());
    EXPECT_FALSE(Energy().isOpen());
    ASSERT_TRUE(Click("CloseOfferBtn"));
    RunFor(1.f, kShopStep);
    EXPECT_TRUE(Energy().isOpen());
    Energy().CloseDialogBtnClickHandler();
    RunFor(1.f, kShopStep);
    EXPECT_FALSE(Energy().isOpen()) << "no second copy waited in the queue";
    EXPECT_EQ(Count("ProgressAnalytics_SendOpenBuyEnergyDialogEvent"), 1);
}

TEST_F(BuyDialogs, PlayWithNoEnergyOpensTheBuyDialogAndTheLevelStartsOnceEnergyLands) {
    bool levelBuilt = false;
    engine::SceneManager::Register(FadeManager::sceneName.at(ScreenNames::kGameScene), ScreenNames::kGameScene,
                                   [&levelBuilt] { levelBuilt = true; });
    // Lets the single-unit button give energy without an ad.
    UserDataManager::SetNOAdsModeActivate();
    SetEnergy(0);
    Played(9);
    LevelStartDialog::OpenLevelStartDialogClickHandler(9, false);
    RunFor(0.5f, kShopStep);
    ASSERT_TRUE(Click("PlayLevelBtn"));
    RunFor(0.3f, kShopStep);
    ASSERT_TRUE(Energy().isOpen());
    ASSERT_TRUE(Click("AddOneEnergyBtn"));
    EXPECT_EQ(EnergyCount(), 1);
    EXPECT_FALSE(levelBuilt);
    // When the energy lands, the waiting Play goes on and spends it: 0 + 1 - 1 = 0. The check
    // before this run shows that the tap alone does not start the level.
    RunFor(6.f, kShopStep);
    EXPECT_EQ(EnergyCount(), 0) << "the level took the energy that came";
    EXPECT_TRUE(UserDataManager::GetSelectorsUserData()["currentLevel"].value("energySpent", false));
    EXPECT_TRUE(levelBuilt) << "the level started without another tap";
    // The registered builder refers to this test's local flag, so it must not outlive the test.
    engine::SceneManager::ClearRegistry();
}

TEST_F(BuyDialogs, AnAlienPackBoughtForCoinsFillsAndSelectsTheTileThatAskedForIt) {
    constexpr int kRedAlien = 1;
    auto& shop = UserDataManager::UserData["alienShop"][static_cast<std::size_t>(kRedAlien)];
    // Charging with nothing in stock gives the tile a running wait to end, so the checks after the
    // purchase can see the state, the selection and the timer change.
    shop["state"] = AlienItemLogic::kCharging;
    shop["amount"] = 0;
    SetCoins(1000);
    Played(40);
    LevelStartDialog::OpenLevelStartDialogClickHandler(40, false);
    RunFor(0.5f, kShopStep);
    // Tiles are counted from 0 while aliens are saved by their own index, so alien 1 sits in tile
    // 0 here and alien 3 in tile 2 in the next alien test.
    auto* tile = map->_levelStartDialog->AlienItemCntObj[0]->GetComponent<AlienItemLogic>();
    ASSERT_EQ(tile->alienIndex, kRedAlien);
    tile->AlienItemShowBuyItemDialogHandler();
    RunFor(0.3f, kShopStep);
    BuyAlienDialog& dlg = *map->_buyAlienDialog;
    ASSERT_TRUE(dlg.isOpen());
    EXPECT_EQ(dlg._placementType, AdNetworkManager::PlacementType::redAlienCharge);
    // The dialog and its ad button each keep a placement, and both must follow the alien that was
    // asked for.
    EXPECT_EQ(dlg._adsBtnLogic->placementType, AdNetworkManager::PlacementType::redAlienCharge);
    // Price and pack size are read from the open dialog before the tap, so the test follows the
    // balance instead of fixed numbers.
    const int price = dlg.CoinPrice();
    const int pack = dlg.PackAmount();
    EXPECT_EQ(dlg._packPriceLogic->PriceLblObj->GetComponent<engine::Text>()->text, std::to_string(price));
    ASSERT_TRUE(Click("BuyPackBtn"));
    EXPECT_EQ(Coins(), 1000 - price);
    EXPECT_EQ(UserDataManager::GetAlienItemAmount(kRedAlien), pack);
    // The stock is filled at the tap. The tile is checked after the landing, when it must be
    // ready, selected and no longer counting down.
    RunFor(5.f, kShopStep);
    EXPECT_FALSE(dlg.isOpen());
    EXPECT_EQ(AlienItemLogic::SavedState(kRedAlien), AlienItemLogic::kReadyToUse);
    EXPECT_TRUE(tile->isActivate) << "the tile is selected for the level";
    EXPECT_FALSE(tile->alienItemRealTimeTimer->isActive);
    EXPECT_EQ(Count("ProgressAnalytics_SendBuyClickAlienBuyDialogEvent"), 1);
}

TEST_F(BuyDialogs, AFreeAlienInTheNoAdsModeIsOneAlienReportedAsFree) {
    constexpr int kGreenAlien = 3;
    UserDataManager::SetNOAdsModeActivate();
    auto& shop = UserDataManager::UserData["alienShop"][static_cast<std::size_t>(kGreenAlien)];
    shop["state"] = AlienItemLogic::kCharging;
    shop["amount"] = 0;
    Played(40);
    LevelStartDialog::OpenLevelStartDialogClickHandler(40, false);
    RunFor(0.5f, kShopStep);
    auto* tile = map->_levelStartDialog->AlienItemCntObj[2]->GetComponent<AlienItemLogic>();
    tile->AlienItemShowBuyItemDialogHandler();
    RunFor(0.3f, kShopStep);
    ASSERT_TRUE(map->_buyAlienDialog->isOpen());
    EXPECT_EQ(map->_buyAlienDialog->_placementType, AdNetworkManager::PlacementType::greenAlienCharge);
    ASSERT_TRUE(Click("AdsBtn"));
    // The free button gives a single alien, not the pack's amount, and takes no coins.
    EXPECT_EQ(UserDataManager::GetAlienItemAmount(kGreenAlien), 1);
    EXPECT_EQ(Coins(), 0);
    RunFor(4.f, kShopStep);
    EXPECT_FALSE(map->_buyAlienDialog->isOpen());
}

TEST_F(BuyDialogs, TakingTheStarterPackInTheBankLetsAPlayWaitingForEnergyStartTheLevel) {
    bool levelBuilt = false;
    engine::SceneManager::Register(FadeManager::sceneName.at(ScreenNames::kGameScene), ScreenNames::kGameScene,
                                   [&levelBuilt] { levelBuilt = true; });
    // A running countdown makes the bank show this offer. 50000 seconds is far above the 3600 at
    // which the last call begins, so the state is the plain StarterPack.
    SaveCountdown("StartPackRealTimer", 50000);
    SetEnergy(0);
    // Without coins the full tank cannot be paid for, which sends the player to the bank.
    SetCoins(0);
    Played(9);
    LevelStartDialog::OpenLevelStartDialogClickHandler(9, false);
    RunFor(0.5f, kShopStep);
    ASSERT_TRUE(Click("PlayLevelBtn"));
    RunFor(0.3f, kShopStep);
    ASSERT_TRUE(Click("AddFullTankEnergyBtn"));
    RunFor(0.3f, kShopStep);
    ASSERT_TRUE(Bank().isOpen());
    ASSERT_EQ(Bank()._state, OfferType::StarterPack);
    ASSERT_TRUE(Click("TakeOfferBtn"));
    EXPECT_TRUE(UserDataManager::IsUnlimEnergyModeActivate());
    RunFor(8.f, kShopStep);
    EXPECT_TRUE(levelBuilt) << "the waiting Play went on with unlimited energy";
    // A tank bought with the pack's coins would leave energy in the save, so 0 also shows that the
    // waiting purchase did not go through.
    EXPECT_EQ(EnergyCount(), 0) << "unlimited energy spends none";
    EXPECT_TRUE(UserDataManager::GetPurchaseStateOffer(OfferType::StarterPack));
    engine::SceneManager::ClearRegistry();
}

TEST_F(BuyDialogs, AskingTheBankWhileItStillFadesOutGivesTheButtonsBackAtOnce) {
    FullTankWithTooFewCoins();
    ASSERT_TRUE(Click("CloseBankBtn"));
    RunFor(0.1f, kShopStep);
    ASSERT_TRUE(Bank().isOpen()) << "the bank is still on screen, fading out";
    // The bank still counts as open but is already closing, so it cannot take a new request. The
    // dialog must notice this at once, since a price locked here would wait for an answer that
    // does not come.
    ASSERT_TRUE(Click("AddFullTankEnergyBtn"));
    EXPECT_TRUE(Tappable(Energy().AddFullTankEnergyBtn)) << "no bank will answer: the price is back";
    RunFor(1.f, kShopStep);
    EXPECT_FALSE(Bank().isOpen());
    EXPECT_EQ(EnergyCount(), 0);
}
