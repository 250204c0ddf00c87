/*
 * Checks the coin counter and the coins that fly to or from it. The new total is saved before an
 * animation is requested, and the counter shows that total less the change not yet launched, so it
 * catches up with each launch. A change is split into batches, one per flying icon, and a request
 * made during a flight waits for its turn. Most tests save a total and call
 * InstantUpdateCoinsPanel first, so that the counter starts level with the save.
 */
#include "core/audio/AudioManager.hpp"
#include "core/audio/SoundIds.hpp"
#include "core/hud/CoinsPanelLogic.hpp"
#include "engine/ui/Text.hpp"
#include "tests/core/hud/HudTestSupport.hpp"

#include <gtest/gtest.h>

namespace {

class CoinsPanelLogicTest : public hudtest::HudFixture {
protected:
    CoinsPanelLogic& MakePanel() {
        panel = &CoinsPanelLogic::Create(*hud, effects);
        Frames(1);
        return *panel;
    }
    std::string Counter() const { return panel->CoinsCounterObj->text; }
    CoinsPanelLogic* panel = nullptr;
};

TEST(CoinsPanelBatches, CoinsPerIconAndIconCount) {
    struct Case {
        int change, batch, icons;
    };
    // The batch doubles until eight icons or fewer are enough, and stops growing at 512. For 100
    // coins a batch of 8 would need 13 icons, so it becomes 16 with 7 icons. At 100000 the limit
    // holds and the icons rise to 196.
    const Case cases[] = {{1, 1, 1},    {7, 1, 7},      {8, 1, 8},      {9, 2, 5},      {30, 4, 8},
                          {100, 16, 7}, {2048, 256, 8}, {2049, 512, 5}, {3000, 512, 6}, {100000, 512, 196}};
    for (const auto& c : cases) {
        const int batch = CoinsPanelLogic::CoinsBatch(c.change);
        EXPECT_EQ(batch, c.batch) << c.change;
        // Rounds up, so the last icon carries what is left: 9 coins in batches of 2 give (9 + 1) /
        // 2 = 5 icons, the fifth with a single coin.
        EXPECT_EQ((c.change + batch - 1) / batch, c.icons) << c.change;
    }
}

TEST_F(CoinsPanelLogicTest, CounterPrintsTheWholeNumber) {
    MakePanel();
    // Default stream formatting keeps six digits and would turn 1234567 into 1.23457e+06, so the
    // values go well past that, up to the largest 32-bit int.
    for (double coins : {0.0, 7.0, 1234567.0, 12345678.0, 123456789.0, 2147483647.0}) {
        SetCoins(coins);
        panel->InstantUpdateCoinsPanel();
        EXPECT_EQ(Counter(), std::to_string(static_cast<long long>(coins)));
    }
    SetCoins(12345678);
    // The fly count is added to the saved total for display only: 12345678 - 78 gives 12345600.
    panel->AddFlyCoinsCount(-78);
    panel->SilentUpdateCoinsPanel();
    EXPECT_EQ(Counter(), "12345600");
}

TEST_F(CoinsPanelLogicTest, NineCoinsFlyAsFivePairs) {
    SetCoins(100);
    MakePanel().InstantUpdateCoinsPanel();
    auto& chest = Marker("Chest", {0, -700});
    SetCoins(109);
    std::vector<int> steps;
    std::vector<std::string> counters;
    int done = 0;
    // The step callback gets the change still to be launched, as a negative number, after the
    // counter has been updated. The first pair leaves -7 of 9, so the counter reads 109 - 7 = 102;
    // the last icon carries one coin and brings it to 109.
    panel->AnimateChangeCoins(
        9, 0.05f, &chest, [&] { ++done; },
        [&](int fly) {
            steps.push_back(fly);
            counters.push_back(Counter());
        });
    RunFor(1.f);
    EXPECT_EQ(steps, (std::vector<int>{-7, -5, -3, -1, 0}));
    EXPECT_EQ(counters, (std::vector<std::string>{"102", "104", "106", "108", "109"}));
    EXPECT_EQ(done, 1);
}

TEST_F(CoinsPanelLogicTest, SpendingFliesCoinsFromTheCounter) {
    SetCoins(100);
    MakePanel().InstantUpdateCoinsPanel();
    auto& button = Marker("BuyBtn", {200, -400});
    SetCoins(70);
    int launched = 0;
    panel->AnimateChangeCoins(-30, 0.f, &button, {}, [&](int) { ++launched; });
    Frames(1);
    auto items = FlyingItems();
    ASSERT_FALSE(items.empty());
    // Spending reverses the path: coins start at the panel's icon and end at the marker. The start
    // is worked out relative to the effect layer, because that is the parent of the flying items.
    EXPECT_EQ(items[0]->StartPosition, MoveItemManager::PositionIn(*panel->CoinsIconObj, *effects));
    EXPECT_EQ(items[0]->FinishPosition, (engine::Vec3{200, -400, 0}));
    RunFor(1.f);
    // 30 coins go in batches of 4: seven full ones and a last one of 2.
    EXPECT_EQ(launched, 8);
    EXPECT_EQ(Counter(), "70");
}

TEST_F(CoinsPanelLogicTest, RequestWhileFlyingIsQueuedAndAnswered) {
    SetCoins(10);
    MakePanel().InstantUpdateCoinsPanel();
    auto& chest = Marker("Chest", {0, -700});
    std::vector<std::string> order;
    SetCoins(30);
    panel->AnimateChangeCoins(20, 0.05f, &chest, [&] { order.push_back("first"); });
    SetCoins(35);
    panel->AnimateChangeCoins(5, 0.05f, &chest, [&] { order.push_back("second"); });
    EXPECT_EQ(panel->pendingAnimations(), 1u);
    long long last = 0;
    for (int i = 0; i < 200 && order.size() < 2; ++i) {
        Frames(1);
        const long long shown = std::stoll(Counter());
        // The save already holds 35 while the first 20 coins fly. If the waiting 5 were not held
        // back, the counter would run ahead and then have to fall.
        EXPECT_GE(shown, last);
        EXPECT_LE(shown, 35);
        last = shown;
    }
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(Counter(), "35");
}

TEST_F(CoinsPanelLogicTest, TheSpendSoundPlaysOnlyWhenNoCoinsFly) {
    engine::Entity::Create("AudioManager").AddComponent<AudioManager>();
    AudioManager::isSoundOn = true;
    int spendSounds = 0;
    // The observer refers to a local counter, so it is removed at the end of the test, before that
    // local is gone.
    AudioManager::SetPlayObserver([&](const AudioManager::PlayRecord& r) {
        if (r.soundId == SoundIds::kBuyForCoinsBtnClickSound) ++spendSounds;
    });
    SetCoins(100);
    MakePanel().InstantUpdateCoinsPanel();
    auto& button = Marker("BuyBtn", {200, -400});
    int done = 0;
    SetCoins(70);
    panel->AnimateChangeCoins(-30, 0.05f, &button, [&] { ++done; });
    EXPECT_EQ(spendSounds, 1) << "an idle counter starts the coins and sounds the spend";
    SetCoins(60);
    panel->AnimateChangeCoins(-10, 0.05f, &button, [&] { ++done; });
    EXPECT_EQ(panel->pendingAnimations(), 1u) << "the second request waits its turn";
    RunFor(2.f);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(spendSounds, 1) << "a request queued behind running coins is quiet";
    EXPECT_EQ(Counter(), "60");
    SetCoins(80);
    panel->AnimateChangeCoins(20, 0.f, &button, {});
    RunFor(1.f);
    EXPECT_EQ(spendSounds, 1) << "coins won sound no spend";
    SetCoins(75);
    // The panel is idle again by now, so this spend starts at once and is heard, unlike the one
    // that waited in the queue.
    panel->AnimateChangeCoins(-5, 0.f, &button, {});
    EXPECT_EQ(spendSounds, 2);
    AudioManager::SetPlayObserver({});
}

TEST_F(CoinsPanelLogicTest, EnoughCoinsIncludesTheExactCount) {
    SetCoins(150);
    EXPECT_TRUE(CoinsPanelLogic::CheckAvailableNeedCoinsAmount(150));
    EXPECT_FALSE(CoinsPanelLogic::CheckAvailableNeedCoinsAmount(151));
}

TEST_F(CoinsPanelLogicTest, StickerFollowsTheTimedOffer) {
    MakePanel();
    // Asking for the sticker is not enough: it stays hidden until an offer timer is in the save
    // and the panel is updated. Hiding works even while that timer is still stored.
    panel->ShowSaleSticker();
    panel->InstantUpdateCoinsPanel();
    EXPECT_FALSE(panel->SaleStickerObj->isActive());
    StoreTimer("StartPackRealTimer", 3600);
    panel->InstantUpdateCoinsPanel();
    EXPECT_TRUE(panel->SaleStickerObj->isActive());
    panel->HideSaleSticker();
    EXPECT_FALSE(panel->SaleStickerObj->isActive());
}

} // namespace
