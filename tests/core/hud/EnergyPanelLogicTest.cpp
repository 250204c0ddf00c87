/*
 * Checks the energy gauge: its count, its refill timer on a sliding plate, the flying units and
 * the unlimited spell. The panel takes its state from the save, so a test writes the energy first,
 * then makes the panel and calls EnergyPanelInitUpdate. Below the maximum the refill timer runs
 * with the plate open; at or above it the timer stands still. For a flight the saved count changes
 * first and the label holds back what has not been launched, including the change of a request
 * that waits in the queue.
 */
#include "core/hud/EnergyPanelLogic.hpp"
#include "core/hud/HudNames.hpp"
#include "core/data/RealTimeTimer.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "tests/core/hud/HudTestSupport.hpp"

#include <gtest/gtest.h>

namespace {

class EnergyPanelLogicTest : public hudtest::HudFixture {
protected:
    // Call this before the helpers below, as they read through the panel pointer, which is null
    // until then.
    EnergyPanelLogic& MakePanel() {
        panel = &EnergyPanelLogic::Create(*hud, effects);
        Frames(1);
        return *panel;
    }
    std::string Label() const { return panel->EnergyContLbl->text; }
    // The plate rests at 6 when open and at 50 when shut; a value between them means it is
    // sliding.
    float PlateY() const { return panel->EnergyTimerObj->transform().localPosition.y; }
    bool ExtraShown() const { return panel->ExtraEnergyCountLbl->entity().isActive(); }
    RealTimeTimer& Timer() const { return *panel->energyRealTimeTimer; }
    EnergyPanelLogic* panel = nullptr;
};

TEST_F(EnergyPanelLogicTest, BelowMaximumTheTimerRunsAndRefillsAUnit) {
    SetEnergy(3);
    MakePanel().EnergyPanelInitUpdate();
    EXPECT_TRUE(Timer().isActive);
    EXPECT_NEAR(TimerLeft(HudNames::kEnergyTimer), 901.0, 1e-6); // recoveryTime 900 + 1
    EXPECT_FLOAT_EQ(PlateY(), 6.f);
    EXPECT_TRUE(panel->isTimerPanelOpen);
    EXPECT_EQ(Label(), "3");
    // The gauge fills by count over maximum: 3 / 5 = 0.6.
    EXPECT_FLOAT_EQ(panel->EnergyPartsFuelObj->fillAmount, 0.6f);

    // The tick routine runs on game time: one period later a unit is back and a new run began.
    RunFor(902.f, 0.25f);
    EXPECT_EQ(EnergyPanelLogic::EnergyCount(), 4);
    EXPECT_EQ(Label(), "4");
    EXPECT_TRUE(Timer().isActive);
    // The first run took 901 of the 902 seconds, so the new one has lost only about a second. A
    // timer that was not started again would fail here.
    EXPECT_GT(TimerLeft(HudNames::kEnergyTimer), 890.0);
    ASSERT_EQ(EventsNamed("ItemAcquiredEvent").size(), 1u);
    EXPECT_EQ(EventsNamed("ItemAcquiredEvent")[0].params["resourceCurrency"], "Energy");
}

TEST_F(EnergyPanelLogicTest, SpendingFromAFullGaugeSlidesThePlateIn) {
    SetEnergy(5);
    MakePanel().EnergyPanelInitUpdate();
    EXPECT_FALSE(Timer().isActive);
    EXPECT_FLOAT_EQ(PlateY(), 50.f);
    EXPECT_FALSE(panel->isTimerPanelOpen);

    ASSERT_TRUE(panel->RemoveEnergyCost(1));
    EXPECT_EQ(EnergyPanelLogic::EnergyCount(), 4);
    EXPECT_TRUE(Timer().isActive);
    // showingTimePanel is true only during the slide. Once the plate rests at 6 it goes back to
    // false and isTimerPanelOpen takes over.
    EXPECT_TRUE(panel->showingTimePanel);
    RunFor(0.3f);
    EXPECT_LT(PlateY(), 50.f);
    EXPECT_GT(PlateY(), 6.f);
    RunFor(1.f);
    EXPECT_FLOAT_EQ(PlateY(), 6.f);
    EXPECT_TRUE(panel->isTimerPanelOpen);
    EXPECT_FALSE(panel->showingTimePanel);
}

TEST_F(EnergyPanelLogicTest, CompletionAddsOnlyUpToTheMaximum) {
    SetEnergy(3);
    MakePanel().EnergyPanelInitUpdate();
    // Four refills are reported at once, but from 3 there is room for only two below the maximum
    // of 5. The event has to report the 2 that were added, not the 4.
    panel->EnergyRealTimerCallbackHandler(4);
    EXPECT_EQ(EnergyPanelLogic::EnergyCount(), 5);
    ASSERT_EQ(EventsNamed("ItemAcquiredEvent").size(), 1u);
    EXPECT_EQ(EventsNamed("ItemAcquiredEvent")[0].params["amount"], 2);
    EXPECT_FALSE(Timer().isActive);
    EXPECT_FLOAT_EQ(PlateY(), 50.f); // the full gauge snaps the plate shut
}

TEST_F(EnergyPanelLogicTest, EnergyAboveTheMaximumShowsTheExtra) {
    SetEnergy(7);
    MakePanel().EnergyPanelInitUpdate();
    EXPECT_EQ(Label(), "7");
    // The fill stops at 1 although 7 / 5 would be 1.4; the surplus of 2 goes to the extra label
    // instead.
    EXPECT_FLOAT_EQ(panel->EnergyPartsFuelObj->fillAmount, 1.f);
    EXPECT_TRUE(ExtraShown());
    EXPECT_EQ(panel->ExtraEnergyCountLbl->text, "+2");
    EXPECT_FALSE(Timer().isActive);

    // This leaves exactly 5, which still counts as full, so the refill timer must not start. It
    // would need one more unit spent.
    ASSERT_TRUE(panel->RemoveEnergyCost(2));
    EXPECT_EQ(Label(), "5");
    EXPECT_FALSE(ExtraShown());
    EXPECT_FALSE(Timer().isActive);
}

TEST_F(EnergyPanelLogicTest, TooLittleEnergyChangesNothing) {
    SetEnergy(1);
    MakePanel().EnergyPanelInitUpdate();
    // A cost that cannot be paid in full is refused whole: the call returns false and the single
    // unit stays, rather than dropping to 0.
    EXPECT_FALSE(panel->RemoveEnergyCost(2));
    EXPECT_EQ(EnergyPanelLogic::EnergyCount(), 1);
    EXPECT_EQ(Label(), "1");
}

TEST_F(EnergyPanelLogicTest, SpentUnitShowsTheOldCountFirst) {
    SetEnergy(2);
    MakePanel().EnergyPanelInitUpdate();
    // Meant for use after the unit has left the save. The label first steps back to 2 + 1 = 3 and
    // returns to the saved 2 when the effect appears, about half a second later.
    panel->AnimateSpentEnergy();
    EXPECT_EQ(Label(), "3");
    EXPECT_FALSE(panel->SpentEnergyObj->isActive());
    RunFor(0.55f);
    EXPECT_TRUE(panel->SpentEnergyObj->isActive());
    EXPECT_EQ(Label(), "2");
    const engine::Vec3 sep = panel->partSeparateObj[2]->transform().localPosition;
    EXPECT_EQ(panel->SpentEnergyCnt->transform().localPosition, (sep + engine::Vec3{15, 0, 0}));
    RunFor(1.6f);
    EXPECT_FALSE(panel->SpentEnergyObj->isActive());
}

TEST_F(EnergyPanelLogicTest, GainedEnergyFliesInPairsAndTheLabelStepsAtEachLaunch) {
    // The maximum is raised to 20 so that the 12 units gained, 14 in all, stay below it.
    SetEnergy(2, 20);
    MakePanel().EnergyPanelInitUpdate();
    auto& source = Marker("Reward", {0, -600});
    UserDataManager::ChangeEnergyAmount(12); // the grant is saved before the flight
    std::vector<int> steps;
    std::vector<std::string> labels;
    int done = 0;
    panel->AnimateChangeEnergy(
        12, 0.1f, &source, [&] { ++done; },
        [&](int fly) {
            steps.push_back(fly);
            labels.push_back(Label());
        });
    // The save already says 14, but all 12 units are still to be launched, so the label shows 14 -
    // 12 = 2.
    EXPECT_EQ(Label(), "2");
    RunFor(0.15f);
    EXPECT_EQ(FlyingItems().size(), 1u);
    RunFor(1.f);
    // Each launch takes two units off what is held back. After the first, -10 remains and the
    // label reads 14 - 10 = 4; after the sixth nothing remains and it reads 14.
    EXPECT_EQ(steps, (std::vector<int>{-10, -8, -6, -4, -2, 0}));
    EXPECT_EQ(labels, (std::vector<std::string>{"4", "6", "8", "10", "12", "14"}));
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(panel->isAnimateChangeActivate);
}

TEST_F(EnergyPanelLogicTest, SpentEnergyFliesFromThePanel) {
    SetEnergy(5);
    MakePanel().EnergyPanelInitUpdate();
    auto& target = Marker("Dialog", {300, -500});
    UserDataManager::ChangeEnergyAmount(-3);
    panel->AnimateChangeEnergy(-3, 0.f, &target);
    Frames(1);
    auto items = FlyingItems();
    ASSERT_FALSE(items.empty());
    // The icon's place is converted to the effect layer, where the items fly, so that both
    // positions are in the same space.
    const engine::Vec3 iconPos = MoveItemManager::PositionIn(*panel->EnergyIconObj, *effects);
    EXPECT_EQ(items[0]->StartPosition, iconPos);
    EXPECT_EQ(items[0]->FinishPosition, (engine::Vec3{300, -500, 0}));
    RunFor(1.f);
    EXPECT_EQ(Label(), "2");
}

// A second request while one flies waits its turn; neither callback is lost and the label
// never jumps back.
TEST_F(EnergyPanelLogicTest, RequestWhileFlyingIsQueuedAndAnswered) {
    SetEnergy(1, 20);
    MakePanel().EnergyPanelInitUpdate();
    auto& source = Marker("Reward", {0, -600});
    std::vector<std::string> order;
    UserDataManager::ChangeEnergyAmount(4);
    panel->AnimateChangeEnergy(4, 0.1f, &source, [&] { order.push_back("first"); });
    UserDataManager::ChangeEnergyAmount(2);
    panel->AnimateChangeEnergy(2, 0.1f, &source, [&] { order.push_back("second"); });
    EXPECT_EQ(panel->pendingAnimations(), 1u);
    // The save holds 1 + 4 + 2 = 7. The 4 not yet launched and the 2 still waiting are both held
    // back, which leaves 1.
    EXPECT_EQ(Label(), "1");
    int shown = 1;
    for (int i = 0; i < 200 && order.size() < 2; ++i) {
        Frames(1);
        EXPECT_GE(panel->ShownEnergyCount(), shown);
        shown = panel->ShownEnergyCount();
    }
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(Label(), "7");
    // Both held-back amounts must return to zero, or the label would stay off from the save after
    // the last flight.
    EXPECT_EQ(panel->queuedFlyAmount, 0);
    EXPECT_EQ(panel->flyObjectAmount, 0);
}

TEST_F(EnergyPanelLogicTest, HidingThePanelStillAnswersWaitingCallers) {
    SetEnergy(1, 20);
    MakePanel().EnergyPanelInitUpdate();
    auto& source = Marker("Reward", {0, -600});
    int done = 0;
    panel->AnimateChangeEnergy(4, 0.5f, &source, [&] { ++done; });
    panel->AnimateChangeEnergy(2, 0.5f, &source, [&] { ++done; });
    // No frame runs between this call and the check, so switching the panel off must itself answer
    // the running request and the waiting one. Otherwise their callers would wait for callbacks
    // that never come.
    panel->entity().SetActive(false);
    EXPECT_EQ(done, 2);
    EXPECT_FALSE(panel->isAnimateChangeActivate);
}

TEST_F(EnergyPanelLogicTest, UnlimitedEnergyShowsItsOwnDisplay) {
    SetEnergy(2);
    // Only the type of the spell is saved, with no timer entry, so the panel has to start the hour
    // itself.
    UserDataManager::GetEnergyUserData()["unlimEnergy"] = {{"unlimEnergyType", "unlimEnergy_1h"}};
    MakePanel().EnergyPanelInitUpdate();
    EXPECT_TRUE(panel->UnlimEnergyCntObj->isActive());
    EXPECT_FALSE(panel->EnergyPartsCntObj->isActive());
    EXPECT_FALSE(panel->EnergyTimerObj->isActive());
    EXPECT_TRUE(panel->energyUnlimRealTimeTimer->isActive);
    // One hour is exactly 3600 here, without the extra second that the refill timer gets.
    EXPECT_NEAR(TimerLeft(HudNames::kEnergyUnlimTimer), 3600.0, 1e-6);
    EXPECT_FALSE(Timer().isActive);
}

// A spell that ran out while the game was away ends at set-up and is not started again.
TEST_F(EnergyPanelLogicTest, SpellThatRanOutAwayIsNotRestarted) {
    SetEnergy(2);
    UserDataManager::GetEnergyUserData()["unlimEnergy"] = {{"unlimEnergyType", "unlimEnergy_1h"}};
    // The entry is stamped with the present time, so it must be stored before the clock moves.
    // With 100 seconds left and 200 gone by, the spell is over when the panel is set up.
    StoreTimer(HudNames::kEnergyUnlimTimer, 100);
    AdvanceSeconds(200);
    MakePanel().EnergyPanelInitUpdate();
    EXPECT_FALSE(UserDataManager::IsUnlimEnergyModeActivate());
    EXPECT_FALSE(panel->energyUnlimRealTimeTimer->isActive);
    EXPECT_LT(TimerLeft(HudNames::kEnergyUnlimTimer), 0.0); // no entry
    EXPECT_TRUE(panel->EnergyPartsCntObj->isActive());
    EXPECT_FALSE(panel->UnlimEnergyCntObj->isActive());
    // With the spell gone, ordinary refilling takes over, since 2 of 5 is below the maximum.
    EXPECT_TRUE(Timer().isActive);
}

} // namespace
