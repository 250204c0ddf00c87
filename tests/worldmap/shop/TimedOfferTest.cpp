/*
 * Follows the timed starter pack and no-ads offers through their life: when one comes up after a
 * level, how its countdown turns into a last call, and what closing or taking it does. The fixture
 * prepares a save in which nothing else competes for the screen, and each test adjusts offers,
 * timers or coins, mostly before building the map. Arriving from a level queues the dialogs that
 * are due, while other tests open an offer or the bank directly. Results are read from the
 * dialog's state, the saved timers and the sale sticker on the coins panel.
 */
#include "tests/worldmap/support/ShopTestSupport.hpp"

#include "core/data/BalanceManager.hpp"
#include "core/hud/EnergyPanelLogic.hpp"
#include "core/texts/SetLocalizationText.hpp"

#include "engine/ui/Text.hpp"

#include <string>

using shoptest::ShopFixture;

namespace {

class TimedOffer : public ShopFixture {
protected:
    void SetUp() override {
        ShopFixture::SetUp();
        Progress(9);
        Played(9);
        // A full tank keeps the energy dialog from opening by itself on arrival. The finished
        // tutorial stages and the completed rating below likewise leave the queue to the offers.
        UserDataManager::UserData["energy"]["energyCount"] = 5;
        UserDataManager::UserData["tutorialData"]["completeStages"] = engine::Json::array();
        for (int i = 1; i < 400; ++i) UserDataManager::UserData["tutorialData"]["completeStages"].push_back(i);
        UserDataManager::UserData["rateUsData"]["rateUsComplete"] = true;
    }
    /// The map after a level, its arrival run, the queued dialogs faded in.
    void ArriveFromALevel() {
        // The argument names the scene the player comes from. It is this arrival, followed by the
        // fade-in, that makes the map look for dialogs to queue.
        auto& s = Map("game");
        s.FadeIn();
        RunFor(0.5f, kShopStep);
    }
    static bool Shown(engine::Entity* o) { return o && o->isActiveInTree(); }
    static std::string LastOffer() {
        return UserDataManager::UserData["offers"]["lastActivate"]["lastOfferId"].get<std::string>();
    }
    bool SaleStickerShown() const { return Shown(map->_coinsPanelLogic->SaleStickerObj.get()); }
};

} // namespace

TEST_F(TimedOffer, AFreshSaveBackFromALevelShowsTheStarterPackAndItsCountdownStarts) {
    // The no-ads offer counts as shown last, at time 0, so its wait is long over and the starter
    // pack is next in turn.
    UserDataManager::UserData["offers"] = {{"lastActivate", {{"lastOfferId", "NoAds"}, {"lastOfferStartTime", 0}}},
                                           {"purchase", {{"StarterPack", false}, {"NoAds", false}}}};
    ArriveFromALevel();
    ASSERT_TRUE(Offer().isOpen());
    EXPECT_EQ(Offer()._state, OfferType::StarterPack);
    EXPECT_TRUE(Shown(&Offer().starterPackLogic->entity()));
    EXPECT_FALSE(Shown(&Offer().noAdsOfferLogic->entity()));
    // An offer has two looks, told apart by one button: a way to the bank in normal time, and a
    // direct take button in the last call.
    EXPECT_TRUE(Shown(Offer().starterPackLogic->common.BankBtnObj.get())) << "the dialog look";
    EXPECT_FALSE(Shown(Offer().starterPackLogic->common.TakeOfferBtnObj.get()));
    EXPECT_EQ(LastOffer(), "StarterPack");
    EXPECT_EQ(UserDataManager::UserData["offers"]["lastActivate"]["lastOfferStartTime"].get<std::int64_t>(),
              Utils::GetCorrectTime());
    ASSERT_TRUE(Saved("StartPackRealTimer"));
    // The countdown runs for 48 hours, 48 * 3600 = 172800 seconds. The tolerance covers the time
    // that passes during the arrival.
    EXPECT_NEAR(UserDataManager::RealTimerGetLeftTime("StartPackRealTimer"), 172800, 2);
    EXPECT_EQ(UserDataManager::GetSpecialOfferActiveId(), OfferType::StarterPack);
}

TEST_F(TimedOffer, ClosingOutsideTheLastCallFliesTheSaleStickerAndLeavesTheOfferRunning) {
    ArriveFromALevel();
    Offer().OpenSpecialOfferDialog(OfferType::NoAds);
    RunFor(0.5f, kShopStep);
    ASSERT_TRUE(Offer().isOpen());
    EXPECT_FALSE(SaleStickerShown());
    ASSERT_TRUE(Click("CloseOfferBtn"));
    // The sticker flies to the panel after the close, so it is looked for only once the flight is
    // over.
    RunFor(3.f, kShopStep);
    EXPECT_FALSE(Offer().isOpen());
    EXPECT_TRUE(SaleStickerShown()) << "the sticker landed on the coins panel";
    EXPECT_TRUE(Saved("NoAdsRealTimer"));
    EXPECT_EQ(UserDataManager::GetSpecialOfferActiveId(), OfferType::NoAds);
}

TEST_F(TimedOffer, TheCountdownReachingTheLastCallTurnsTheDialogToItsTakeOfferLook) {
    ArriveFromALevel();
    // Two seconds above the last-call limit of 3600. After the first 0.5 seconds about 3601.5 are
    // left and the look is still the normal one; after 3 more about 3598.5 are left and it must
    // have changed.
    SaveCountdown("StartPackRealTimer", 3600 + 2);
    Offer().OpenSpecialOfferDialog(OfferType::StarterPack);
    RunFor(0.5f, kShopStep);
    ASSERT_EQ(Offer()._state, OfferType::StarterPack);
    RunFor(3.f, kShopStep);
    EXPECT_EQ(Offer()._state, OfferType::StarterPackLastCall);
    EXPECT_TRUE(Shown(Offer().starterPackLogic->common.TakeOfferBtnObj.get()));
    EXPECT_FALSE(Shown(Offer().starterPackLogic->common.BankBtnObj.get()));
    EXPECT_TRUE(Saved("StartPackRealTimer"));
}

TEST_F(TimedOffer, DuringALastCallEveryReturnQueuesTheDialogAndClosingItEndsTheOffer) {
    // Already under 3600 when the map is built, so the dialog opens straight in its last-call
    // look.
    SaveCountdown("NoAdsRealTimer", 1200);
    ArriveFromALevel();
    ASSERT_TRUE(Offer().isOpen());
    EXPECT_EQ(Offer()._state, OfferType::NoAdsLastCall);
    EXPECT_TRUE(Shown(Offer().noAdsOfferLogic->common.TakeOfferBtnObj.get()));
    // Put up by hand, so that its absence after the close proves that it was removed.
    map->_coinsPanelLogic->ShowSaleSticker();
    ASSERT_TRUE(Click("CloseOfferBtn"));
    // No time is run after the tap: closing a last call ends the offer at once, without marking it
    // as bought.
    EXPECT_FALSE(Saved("NoAdsRealTimer"));
    EXPECT_FALSE(SaleStickerShown());
    EXPECT_EQ(UserDataManager::GetSpecialOfferActiveId(), OfferType::None);
    EXPECT_FALSE(UserDataManager::GetPurchaseStateOffer(OfferType::NoAds));
}

TEST_F(TimedOffer, TakingTheStarterPackGrantsCoinsAndUnlimitedEnergyOnceAndEndsTheOffer) {
    SaveCountdown("StartPackRealTimer", 1200);
    SetCoins(100);
    ArriveFromALevel();
    ASSERT_EQ(Offer()._state, OfferType::StarterPackLastCall);
    map->_coinsPanelLogic->ShowSaleSticker();
    ASSERT_TRUE(Click("TakeOfferBtn"));
    // The pack adds 500 coins to the 100 in the save.
    EXPECT_EQ(Coins(), 600);
    EXPECT_TRUE(UserDataManager::IsUnlimEnergyModeActivate());
    EXPECT_TRUE(UserDataManager::GetPurchaseStateOffer(OfferType::StarterPack));
    EXPECT_FALSE(Saved("StartPackRealTimer"));
    EXPECT_FALSE(SaleStickerShown());
    // The result is ignored on purpose, since it does not matter whether the button still accepts
    // a tap, only that the coins stay at 600.
    Click("TakeOfferBtn");
    EXPECT_EQ(Coins(), 600) << "a second tap grants nothing";
    RunFor(6.f, kShopStep);
    EXPECT_FALSE(Offer().isOpen()) << "the dialog closes after the grant display";
    EXPECT_TRUE(Saved("energyUnlimRealTimer")) << "the energy panel runs the unlimited time";
}

TEST_F(TimedOffer, TakingTheNoAdsOfferInTheBankSwitchesAdsOff) {
    // Well above 3600, so the bank shows the normal NoAds state rather than its last call.
    SaveCountdown("NoAdsRealTimer", 50000);
    Map();
    Bank().OpenBankDialog(nullptr, false);
    RunFor(0.3f, kShopStep);
    ASSERT_EQ(Bank()._state, OfferType::NoAds);
    ASSERT_TRUE(Click("TakeOfferBtn"));
    EXPECT_TRUE(UserDataManager::GetNOAdsModeState());
    EXPECT_TRUE(UserDataManager::GetPurchaseStateOffer(OfferType::NoAds));
    EXPECT_FALSE(Saved("NoAdsRealTimer"));
    RunFor(4.f, kShopStep);
    EXPECT_FALSE(Bank().isOpen());
}

TEST_F(TimedOffer, TheNoAdsCountdownEnteringItsLastCallInTheBankChangesTheBanksState) {
    // The bank follows the same limit as the offer dialog: 3602 seconds drop below 3600 during the
    // 3 second run while it is open.
    SaveCountdown("NoAdsRealTimer", 3600 + 2);
    Map();
    Bank().OpenBankDialog(nullptr, false);
    RunFor(0.3f, kShopStep);
    ASSERT_EQ(Bank()._state, OfferType::NoAds);
    RunFor(3.f, kShopStep);
    EXPECT_EQ(Bank()._state, OfferType::NoAdsLastCall);
}

TEST_F(TimedOffer, TheGoToBankButtonOpensTheBankAsAnAutomaticOpening) {
    ArriveFromALevel();
    Offer().OpenSpecialOfferDialog(OfferType::StarterPack);
    RunFor(0.5f, kShopStep);
    ASSERT_TRUE(Click("GoToBankBtn"));
    RunFor(0.5f, kShopStep);
    EXPECT_TRUE(Bank().isOpen());
    EXPECT_EQ(Bank()._state, OfferType::StarterPack);
    EXPECT_EQ(Count("ProgressAnalytics_SendAutoOpenBankDialogEvent"), 1);
    // Leaving for the bank keeps the offer alive, so the sticker appears just as it does after a
    // normal close.
    EXPECT_TRUE(SaleStickerShown());
}

TEST_F(TimedOffer, TheHourLabelCountsAllTheHours) {
    struct Case {
        double seconds;
        // Hours are rounded down, so 5400 seconds give 1, and they do not start again after a day,
        // so 172800 give 48. Negative time counts as 0.
        int hours;
    } cases[] = {{3600, 1}, {5400, 1}, {10800, 3}, {86400, 24}, {172800, 48}, {0, 0}, {-5, 0}};
    for (const auto& c : cases) EXPECT_EQ(StarterPackLogic::WholeHours(c.seconds), c.hours) << c.seconds;
    Map();
    BalanceManager::balance["packItem"]["unlimEnergy_1h"]["actionTime"] = 90000;
    // The balance was changed after the map was built, so the label has to be filled again: 90000
    // / 3600 = 25.
    Offer().starterPackLogic->InitStarterPackOffer();
    auto* loc = Offer().starterPackLogic->UnlimEnergyCountLbl->GetComponent<SetLocalizationText>();
    EXPECT_EQ(loc->shownText(), "25 h");
}

TEST_F(TimedOffer, AnEmptyParameterListOpensNothingAndPassesTheQueueOn) {
    Map();
    std::vector<std::string> errors;
    // Collects warnings and worse. The listener refers to the local list, so it is removed before
    // the test ends.
    auto id = engine::Log::AddListener([&](engine::Log::Level l, std::string_view m) {
        if (l >= engine::Log::Level::Warning) errors.emplace_back(m);
    });
    Offer().OpenSpecialOfferDialogInQueue(DialogQueueParam::array());
    Energy().ShowEnergyNeedDialog(nullptr);
    RunFor(1.f, kShopStep);
    engine::Log::RemoveListener(id);
    // The streamed text is evaluated only when the check fails, and then the list has a first
    // element.
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_FALSE(Offer().isOpen());
    EXPECT_TRUE(Energy().isOpen()) << "the next queued dialog had its turn";
}

TEST_F(TimedOffer, WithNoEnergyTheBuyDialogFollowsTheOfferAsAnAutomaticOpening) {
    UserDataManager::UserData["energy"]["energyCount"] = 0;
    // Makes the starter pack due on arrival, so that the offer and the energy dialog both want the
    // screen.
    UserDataManager::UserData["offers"]["lastActivate"] = {{"lastOfferId", "NoAds"}, {"lastOfferStartTime", 0}};
    ArriveFromALevel();
    ASSERT_TRUE(Offer().isOpen());
    EXPECT_FALSE(Energy().isOpen()) << "it waits behind the offer";
    ASSERT_TRUE(Click("CloseOfferBtn"));
    RunFor(1.f, kShopStep);
    EXPECT_TRUE(Energy().isOpen());
    EXPECT_EQ(Count("ProgressAnalytics_SendAutoOpenBuyEnergyDialogEvent"), 1);
    EXPECT_EQ(Count("ProgressAnalytics_SendOpenBuyEnergyDialogEvent"), 0);
}

TEST_F(TimedOffer, TheNextOfferComesOnlyOnceItsWaitHasStrictlyPassed) {
    // The starter pack was shown last and not taken: the no-ads offer waits out the delay and
    // the starter pack's whole duration; once it was taken, the delay alone.
    struct Case {
        bool starterTaken;
        double elapsed;
        // With the pack not taken the wait is 86400 + 172800 = 259200 seconds: exactly that is
        // still too early, and one second more is enough. Once it was taken, the limit is 86400 in
        // the same way.
        bool shown;
    } cases[] = {{false, 86400 + 172800, false},
                 {false, 86400 + 172800 + 1, true},
                 {true, 86400, false},
                 {true, 86400 + 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.elapsed) + (c.starterTaken ? " taken" : ""));
        engine::World::Get().Clear();
        // Clearing the world removes the dialog manager of the previous case too, so a new one is
        // made before the next map.
        engine::Entity::Create("DialogManager").AddComponent<DialogManager>();
        // A no-ads timer left from an earlier case would count as a running offer and spoil the
        // last check.
        UserDataManager::UserData["realTimer"] = engine::Json::array();
        UserDataManager::UserData["offers"] = {
            {"lastActivate",
             {{"lastOfferId", "StarterPack"},
              {"lastOfferStartTime", Utils::GetCorrectTime() - Utils::SecondsToTicks(c.elapsed)}}},
            {"purchase", {{"StarterPack", c.starterTaken}, {"NoAds", false}}}};
        ArriveFromALevel();
        EXPECT_EQ(Offer().isOpen(), c.shown);
        EXPECT_EQ(Offer()._state, c.shown ? OfferType::NoAds : OfferType::None);
        EXPECT_EQ(Saved("NoAdsRealTimer"), c.shown);
    }
}

TEST_F(TimedOffer, ACountdownUnderAnHourShowsTheTableTimeFormat) {
    SaveCountdown("StartPackRealTimer", 1200);
    ArriveFromALevel();
    ASSERT_TRUE(Offer().isOpen());
    RealTimeTimer* timer = Offer().starterPackLogic->common.realTimeTimer.get();
    ASSERT_NE(timer, nullptr);
    ASSERT_NE(timer->entity().GetComponent<SetLocalizationText>(), nullptr);
    const std::string shown = timer->entity().GetComponent<engine::Text>()->text;
    // 1200 seconds are 20 minutes, and the arrival uses up a little of them, so the minutes read
    // 19. The exact seconds are left open, and the length of 8 confirms the full form with hours,
    // minutes and seconds.
    EXPECT_EQ(shown.substr(0, 6), "00:19:") << shown;
    EXPECT_EQ(shown.size(), 8u) << shown;
}
