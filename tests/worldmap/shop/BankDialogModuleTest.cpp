/*
 * Opens the bank over the map, taps its packs and buttons, and checks coins, offers, callback
 * answers and card layout. A running offer is read from the saved countdown, so tests save it
 * before opening. A tap on a pack puts the coins in the save at once; then the pack flies, the
 * callback hears true, the bank closes and the callback hears false. Time moves only through
 * RunFor, so checks placed right after a click see the state before any flight or fade has
 * advanced.
 */
#include "tests/worldmap/support/ShopTestSupport.hpp"

#include "core/data/BalanceManager.hpp"
#include "core/dialogs/InfoDialog.hpp"
#include "core/texts/LocalizationManager.hpp"
#include "services/AdsBtnLogic.hpp"

#include "tests/support/UiRects.hpp"

#include "engine/ui/Image.hpp"
#include "engine/ui/Sprites.hpp"
#include "engine/ui/Text.hpp"

#include <string>
#include <vector>

using shoptest::ShopFixture;

namespace {

class BankDialog : public ShopFixture {
protected:
    // The shop's own set-up has to come first, because the map is built on top of it. Tests can
    // then reach the bank and the coins panel without further steps.
    void SetUp() override {
        ShopFixture::SetUp();
        Map();
    }
    // A missing object counts as not shown, and so does an active one under an inactive parent.
    static bool Shown(engine::Entity* o) { return o && o->isActiveInTree(); }
    float ItemsY() const { return Bank()._bankItemCntTransform->transform().localPosition.y; }
    /// Opens the bank with a callback that records its answers.
    void OpenWithCallback() {
        // The callback writes to a member and not to a local, so it stays valid however late the
        // bank answers.
        Bank().OpenBankDialog([this](bool granted) { answers.push_back(granted); }, false);
        RunFor(0.3f, kShopStep);
    }
    // Kept in order: true stands for a grant and false for the close, so a purchase leaves {true,
    // false} and a plain close {false}.
    std::vector<bool> answers;
};

} // namespace

// Any running offer moves the packs to -200, whichever it is, and without one they sit at 0. The
// time left picks the state: 50000 seconds gives the normal offer and 600 its last call.
TEST_F(BankDialog, PacksSitBelowARunningOfferAndAtTheOriginWithout) {
    struct Case {
        const char* timer;
        double left;
        OfferType state;
        bool starterShown, noAdsShown;
        float y;
    } cases[] = {{"", 0, OfferType::None, false, false, 0.f},
                 {"StartPackRealTimer", 50000, OfferType::StarterPack, true, false, -200.f},
                 {"StartPackRealTimer", 600, OfferType::StarterPackLastCall, true, false, -200.f},
                 {"NoAdsRealTimer", 50000, OfferType::NoAds, false, true, -200.f},
                 {"NoAdsRealTimer", 600, OfferType::NoAdsLastCall, false, true, -200.f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.timer) + " " + std::to_string(c.left));
        // Removes the countdown of the previous row, which would otherwise still be running beside
        // the new one.
        UserDataManager::UserData["realTimer"] = engine::Json::array();
        // An empty name begins with the terminating zero, so the first row saves no countdown.
        if (*c.timer) SaveCountdown(c.timer, c.left);
        ASSERT_TRUE(Click("BankBtn"));
        RunFor(0.3f, kShopStep);
        EXPECT_EQ(Bank()._state, c.state);
        EXPECT_FLOAT_EQ(ItemsY(), c.y);
        EXPECT_EQ(Shown(&Bank().starterPackLogic->entity()), c.starterShown);
        EXPECT_EQ(Shown(&Bank().noAdsOfferLogic->entity()), c.noAdsShown);
        // Running offers keep their countdown while the bank shows them.
        if (*c.timer && c.left > 3600) {
            EXPECT_TRUE(Saved(c.timer));
        }
        Bank().CloseBankDialogClickHandler();
        // The close takes time, and the next row can open the bank only when this one is really
        // shut.
        RunFor(1.f, kShopStep);
        EXPECT_FALSE(Bank().isOpen());
    }
}

// The no-ads sticker needs the starter pack to be running, and the most-popular sticker gives way
// in that same case. The best-price sticker stays in all three rows, and goldenpack1 carries no
// flag and serves as the control.
TEST_F(BankDialog, StickersFollowTheRunningOffer) {
    // goldenpack2 is flagged most popular, goldenpack3 no-ads, goldenpack5 best price.
    struct Case {
        const char* timer;
        bool popularOn2, noAdsOn3, bestOn5;
    } cases[] = {
        {"", true, false, true}, {"NoAdsRealTimer", true, false, true}, {"StartPackRealTimer", false, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timer);
        UserDataManager::UserData["realTimer"] = engine::Json::array();
        if (*c.timer) SaveCountdown(c.timer, 50000);
        Bank().OpenBankDialog(nullptr, false);
        RunFor(0.3f, kShopStep);
        EXPECT_EQ(Shown(Item("goldenpack2")->stickerMostPopularObj.get()), c.popularOn2);
        EXPECT_EQ(Shown(Item("goldenpack3")->stickerNoAdsObj.get()), c.noAdsOn3);
        EXPECT_EQ(Shown(Item("goldenpack5")->stickerBestPriceObj.get()), c.bestOn5);
        EXPECT_FALSE(Shown(Item("goldenpack1")->stickerMostPopularObj.get()));
        Bank().CloseBankDialog();
        RunFor(1.f, kShopStep);
    }
}

// Coins and answers arrive at different times. The pack adds 800 to the 10 coins at the tap, while
// the callback stays silent until the flight is over. A second tap in between is accepted by the
// button but must leave the 810 untouched, or one flight would pay twice.
TEST_F(BankDialog, ATappedPackIsInTheSaveAtOnceAndTheCallerHearsTrueThenFalse) {
    SetCoins(10);
    OpenWithCallback();
    ASSERT_TRUE(Click("BankItem_goldenpack2"));
    EXPECT_EQ(Coins(), 810) << "granted at the tap, before the flight lands";
    EXPECT_TRUE(answers.empty());
    ASSERT_TRUE(Click("BankItem_goldenpack1")) << "the item still takes the tap";
    EXPECT_EQ(Coins(), 810) << "a second tap while the pack flies grants nothing";
    RunFor(4.f, kShopStep);
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    EXPECT_FALSE(Bank().isOpen());
    EXPECT_FALSE(UserDataManager::GetNOAdsModeState()) << "no offer ran: the no-ads flag of a pack does nothing";
}

TEST_F(BankDialog, TheNoAdsPackSwitchesAdsOffOnlyDuringTheStarterPack) {
    // The running starter pack is the condition here: the same kind of flag does nothing in the
    // test above, where no offer runs.
    SaveCountdown("StartPackRealTimer", 50000);
    Bank().OpenBankDialog(nullptr, false);
    RunFor(0.3f, kShopStep);
    ASSERT_TRUE(Click("BankItem_goldenpack3"));
    EXPECT_EQ(Coins(), 2000);
    EXPECT_TRUE(UserDataManager::GetNOAdsModeState());
}

TEST_F(BankDialog, ClosingWithoutAGrantAnswersFalseOnceAndOpeningTwiceKeepsTheFirstCallback) {
    OpenWithCallback();
    bool second = false;
    // The bank is already open, so this call must change nothing: its callback is never heard and
    // no second open event is counted.
    Bank().OpenBankDialog([&second](bool) { second = true; }, false);
    ASSERT_TRUE(Click("CloseBankBtn"));
    // Closes again while the first close is still under way. One answer and one close event in the
    // end show that the repeat was ignored.
    Bank().CloseBankDialog();
    RunFor(1.f, kShopStep);
    EXPECT_EQ(answers, (std::vector<bool>{false}));
    EXPECT_FALSE(second);
    EXPECT_EQ(Count("ProgressAnalytics_SendAutoOpenBankDialogEvent"), 1);
    EXPECT_EQ(Count("ProgressAnalytics_SendCloseBankDialogEvent"), 1);
}

TEST_F(BankDialog, APackWithoutABalanceEntryIsHidden) {
    auto& bank = BalanceManager::balance["bank"];
    // Goes from the last entry to the first so that erasing does not shift entries still to be
    // visited. The index is unsigned, and testing it before the decrement ends the loop at 0; five
    // entries are visited as 4, 3, 2, 1, 0.
    for (std::size_t i = bank.size(); i-- > 0;)
        if (bank[i]["id"] == "goldenpack4") bank.erase(i);
    // Searches the bank's own list by pack id, so a card is found even while hidden, and gives
    // null when no card has the id.
    auto item = [this](const std::string& id) -> BankItemLogic* {
        for (auto& ref : Bank().bankItems)
            if (ref && ref->packId == id) return ref.get();
        return nullptr;
    };
    BalanceManager::balance["bank"][0]["coinsAmount"] = -5; // goldenpack1: nothing to grant
    Bank().OpenBankDialog(nullptr, false);
    RunFor(0.3f, kShopStep);
    ASSERT_NE(item("goldenpack4"), nullptr);
    EXPECT_FALSE(Shown(&item("goldenpack4")->entity()));
    EXPECT_FALSE(Shown(&item("goldenpack1")->entity()));
    EXPECT_TRUE(Shown(&item("goldenpack2")->entity()));
    // A hidden card must not take a tap either, and the coins confirm that nothing was granted.
    EXPECT_FALSE(Click("BankItem_goldenpack4"));
    EXPECT_EQ(Coins(), 0);
}

TEST_F(BankDialog, ClosingDuringTheStarterPacksLastCallEndsTheOffer) {
    SaveCountdown("StartPackRealTimer", 600);
    // The sticker is put up first, so finding it gone later shows that closing the bank removed
    // it.
    map->_coinsPanelLogic->ShowSaleSticker();
    Bank().OpenBankDialog(nullptr, false);
    RunFor(0.3f, kShopStep);
    ASSERT_EQ(Bank()._state, OfferType::StarterPackLastCall);
    EXPECT_TRUE(Saved("StartPackRealTimer")) << "the last call goes on while the bank is open";
    Bank().CloseBankDialogClickHandler();
    // Read without running any time: the offer ends with the close call itself, not when the
    // dialog has finished fading.
    EXPECT_FALSE(Saved("StartPackRealTimer"));
    EXPECT_FALSE(Shown(map->_coinsPanelLogic->SaleStickerObj.get()));
    EXPECT_EQ(UserDataManager::GetSpecialOfferActiveId(), OfferType::None);
}

// Nothing is granted while the ad is up. Once it is closed, the 25 coins are in the save within
// 0.4 seconds, while the bank is still open for the flight, so leaving the game at that point
// costs the player nothing.
TEST_F(BankDialog, FreeCoinsForAnAdAreSavedBeforeThePackLands) {
    WithAds();
    SetCoins(0);
    OpenWithCallback();
    ASSERT_TRUE(Click("FreeCoinsAdsBtn"));
    EXPECT_TRUE(ads.client->isShowing());
    RunFor(0.7f, kShopStep);
    ads.client->Close(); // the player closes the finished ad
    RunFor(0.4f, kShopStep);
    EXPECT_EQ(Coins(), 25);
    EXPECT_TRUE(Bank().isOpen()) << "the pack is still flying";
    RunFor(4.f, kShopStep);
    EXPECT_FALSE(Bank().isOpen());
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    EXPECT_EQ(Count("ProgressAnalytics_SendAdsClickBankDialogEvent"), 1);
    EXPECT_TRUE(Bank().adsBankItemLogic->_adsBtnLogic->IsCharging()) << "the free pack cools down";
}

TEST_F(BankDialog, InTheNoAdsModeTheFreePackNeedsNoAd) {
    UserDataManager::SetNOAdsModeActivate();
    OpenWithCallback();
    ASSERT_TRUE(Click("FreeCoinsAdsBtn"));
    // Read straight after the click, with no ad to close first. The answers still come in the same
    // order as with an ad.
    EXPECT_EQ(Coins(), 25);
    RunFor(4.f, kShopStep);
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
}

TEST_F(BankDialog, OfflineTheBankStillGrantsItsPacksWithoutAStoreNotice) {
    // States the condition the test rests on: with a connection, the later checks would say
    // nothing about being offline.
    ASSERT_FALSE(Utils::CheckInternetConnection()) << "the test machine's game has no network probe";
    ASSERT_TRUE(Click("BankBtn"));
    RunFor(0.3f, kShopStep);
    EXPECT_FALSE(map->_infoDialog->entity().isActive());
    ASSERT_TRUE(Click("BankItem_goldenpack1"));
    EXPECT_EQ(Coins(), 300);
}

// ---- the cards' look ---------------------------------------------------------------------------

TEST_F(BankDialog, EveryCardShowsItsAmountAndFinishedStickersInsideIt) {
    using testsupport::RectOf;
    OpenWithCallback();
    std::vector<BankItemLogic*> cards;
    for (const auto& ref : Bank().bankItems) cards.push_back(ref.get());
    // The free card joins the others, so its amount is also compared with its balance entry.
    cards.push_back(Bank().adsBankItemLogic.get());
    for (BankItemLogic* card : cards) {
        ASSERT_NE(card, nullptr);
        SCOPED_TRACE(card->packId);
        const auto cardRect = RectOf(card->entity());
        const auto* amount = card->coinCountLbl->GetComponent<engine::Text>();
        const engine::Json* entry = BalanceManager::GetCurrentInAppData(card->packId);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(amount->text, std::to_string((*entry)["coinsAmount"].get<int>()));
        for (const auto& sticker : {card->stickerBestPriceObj, card->stickerMostPopularObj, card->stickerNoAdsObj}) {
            // Which stickers show depends on the offer, so hidden ones are skipped and only
            // visible ones are measured.
            if (!sticker->isActiveInTree()) continue;
            EXPECT_TRUE(RectOf(*sticker).Inside(cardRect)) << sticker->name();
            // Its words, not a bare mark: the picture carries no symbol of its own.
            const auto* words = sticker->FindChild("StikerLbl")->GetComponent<engine::Text>();
            EXPECT_FALSE(words->text.empty()) << sticker->name();
            EXPECT_EQ(words->text.find(LocalizationManager::kMissingTextString), std::string::npos);
            EXPECT_TRUE(engine::Sprites::Recipe(sticker->GetComponent<engine::Image>()->sprite).glyph.empty());
        }
    }
    // The free card's ad button and everything on it sit inside the card.
    BankItemLogic* free = Bank().adsBankItemLogic.get();
    const auto cardRect = RectOf(free->entity());
    const auto button = RectOf(*free->addsBtnObj);
    EXPECT_TRUE(button.Inside(cardRect)) << button.str() << " in " << cardRect.str();
    // The amount is measured by its ink and not by its text box, so empty space around the number
    // does not count as an overlap.
    EXPECT_FALSE(button.Overlaps(testsupport::InkOf(*free->coinCountLbl->GetComponent<engine::Text>())));
    for (const auto& ch : free->addsBtnObj->children()) {
        if (!ch->isActiveInTree()) continue;
        const auto* t = ch->GetComponent<engine::Text>();
        // Texts are measured by their ink and other children by their rectangles, and each visible
        // one has to lie within the button.
        const auto r = t ? testsupport::InkOf(*t) : RectOf(*ch);
        EXPECT_TRUE(r.Inside(button)) << ch->name() << " " << r.str() << " in " << button.str();
    }
}

TEST_F(BankDialog, TheGridKeepsItsLayoutThroughAGrantAndTheBankStillCloses) {
    using testsupport::RectOf;
    OpenWithCallback();
    // Takes the rectangles as strings in a fixed order, the free card last, so two moments compare
    // with one equality and a failure prints the positions.
    auto layout = [&] {
        std::vector<std::string> out;
        for (const auto& ref : Bank().bankItems) out.push_back(RectOf(ref->entity()).str());
        out.push_back(RectOf(Bank().adsBankItemLogic->entity()).str());
        return out;
    };
    const auto before = layout();
    ASSERT_TRUE(Click("BankItem_goldenpack1"));
    bool closing = false;
    // Compares the layout after each step, so a card that shifts for a single frame is caught. The
    // limit of 240 steps keeps a bank that never closes from hanging the test; the checks below
    // then fail instead.
    for (int i = 0; i < 240 && Bank().isOpen(); ++i) {
        RunFor(kShopStep, kShopStep);
        // Stays true once the first answer has arrived, so the later check tells a close after a
        // grant from a bank that shut without answering.
        closing = closing || !answers.empty();
        EXPECT_EQ(layout(), before) << "frame " << i;
    }
    EXPECT_TRUE(closing) << "the grant ended in a close";
    RunFor(1.f, kShopStep);
    EXPECT_FALSE(Bank().isOpen());
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
}
