/*
 * Checks how the life panel turns the saved number of lives into hearts, a recharge timer and a
 * sliding timer plate. A test sets the lives first, builds the panel on the fixture's HUD, then
 * calls InitLivePanel to bring the slots and the panel state in line with the save. Timer
 * callbacks add lives and can move the panel from Charge to Max, which also stops the timer and
 * sends the plate away. The remaining tests cover the heart that flies off when a life is spent
 * and the container's choice of panel.
 */
#include "core/hud/HudNames.hpp"
#include "core/hud/LifePanelCntLogic.hpp"
#include "core/hud/LifePanelLogic.hpp"
#include "core/hud/LifePartLogic.hpp"
#include "core/data/RealTimeTimer.hpp"
#include "engine/ui/Text.hpp"
#include "tests/core/hud/HudTestSupport.hpp"

#include <gtest/gtest.h>

namespace {

using PartState = LifePartLogic::LifePartState;
using PanelState = LifePanelLogic::LifePanelState;

class LifePanelLogicTest : public hudtest::HudFixture {
protected:
    // Stores the new panel in the field that Slot and Plate dereference, so a test has to call
    // this before using either of them.
    LifePanelLogic& MakePanel(int slots = 5) {
        panel = &LifePanelLogic::Create(*hud, slots, effects);
        Frames(1);
        return *panel;
    }
    PartState Slot(int i) const { return panel->lifePartsLogic[static_cast<std::size_t>(i)]->_state; }
    engine::Entity& Plate() const { return *panel->lifeTimerObj; }
    LifePanelLogic* panel = nullptr;
};

TEST_F(LifePanelLogicTest, TwoLivesOfFiveRecharge) {
    SetLives(2);
    MakePanel().InitLivePanel();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Slot(i), i < 2 ? PartState::Fill : PartState::Empty) << i;
    EXPECT_EQ(panel->_state, PanelState::Charge);
    EXPECT_TRUE(panel->lifeRealTimeTimer->isActive);
    EXPECT_NEAR(TimerLeft(HudNames::kLifeTimer), 1201.0, 1e-6); // lifeRecoveryTime 1200 + 1

    // The argument is the number of lives earned, and the row limits what is added: 2 + 5 would be
    // 7, the total stops at 5, and the event therefore reports 3.
    panel->LifePanelRealTimerCallbackHandler(5);
    EXPECT_EQ(UserDataManager::GetActiveLifeCount(), 5);
    ASSERT_EQ(EventsNamed("ItemAcquiredEvent").size(), 1u);
    EXPECT_EQ(EventsNamed("ItemAcquiredEvent")[0].params["amount"], 3);
    EXPECT_EQ(panel->_state, PanelState::Max);
    EXPECT_FALSE(panel->lifeRealTimeTimer->isActive);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Slot(i), PartState::Fill);
}

TEST_F(LifePanelLogicTest, LivesAboveTheRowShowOnTheLastHeart) {
    SetLives(7);
    MakePanel().InitLivePanel();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Slot(i), PartState::Fill);
    auto* last = panel->lifePartsLogic.back().get();
    EXPECT_TRUE(last->lifePartExtraLbl->entity().isActive());
    // The surplus is lives minus slots, 7 - 5 = 2, and it goes on the last heart's label alone.
    EXPECT_EQ(last->lifePartExtraLbl->text, "+2");
    EXPECT_FALSE(panel->lifePartsLogic[0]->lifePartExtraLbl->entity().isActive());
    EXPECT_EQ(panel->_state, PanelState::Max);
    EXPECT_FALSE(panel->lifeRealTimeTimer->isActive);
    EXPECT_FALSE(Plate().isActive());
}

TEST_F(LifePanelLogicTest, PlateSlidesOutAtTheMaximumAndBackWhenCharging) {
    SetLives(4);
    MakePanel().InitLivePanel();
    ASSERT_EQ(panel->_state, PanelState::Charge);
    panel->LifePanelRealTimerCallbackHandler(1);
    EXPECT_EQ(panel->_state, PanelState::Max);
    EXPECT_TRUE(Plate().isActive());
    // Reaching the maximum does not hide the plate at once. It starts from its open height of -52,
    // slides up to -25 and is switched off there, so it has to stay active during the slide.
    EXPECT_FLOAT_EQ(Plate().transform().localPosition.y, -52.f);
    RunFor(0.4f);
    const float mid = Plate().transform().localPosition.y;
    EXPECT_GT(mid, -52.f);
    EXPECT_LT(mid, -25.f);
    RunFor(1.f);
    EXPECT_FLOAT_EQ(Plate().transform().localPosition.y, -25.f);
    EXPECT_FALSE(Plate().isActive());

    UserDataManager::SpentActiveLifeCount(1);
    panel->InitLivePanel();
    EXPECT_EQ(panel->_state, PanelState::Charge);
    EXPECT_TRUE(Plate().isActive());
    // openTimer marks a slide in progress rather than an open plate: it is set when charging
    // resumes and cleared once the plate is back at -52.
    EXPECT_TRUE(panel->openTimer);
    RunFor(1.f);
    EXPECT_FLOAT_EQ(Plate().transform().localPosition.y, -52.f);
    EXPECT_FALSE(panel->openTimer);
}

TEST_F(LifePanelLogicTest, LastActiveSlotNeedsALife) {
    MakePanel();
    struct Case {
        int lives;
        int slot; // -1: none
    };
    // The expected slot is the number of lives, limited to the five slots, minus one: 2 lives give
    // slot 1, while 9 give slot 4. The lives change without a redraw in between, so the answer has
    // to come from the current count.
    for (Case c : {Case{0, -1}, Case{-2, -1}, Case{1, 0}, Case{2, 1}, Case{5, 4}, Case{9, 4}}) {
        SetLives(c.lives);
        LifePartLogic* last = panel->GetLastActiveLifeLogic();
        if (c.slot < 0) EXPECT_EQ(last, nullptr) << c.lives;
        else EXPECT_EQ(last, panel->lifePartsLogic[static_cast<std::size_t>(c.slot)].get()) << c.lives;
    }
}

TEST_F(LifePanelLogicTest, SpentLifeFliesOneHeart) {
    SetLives(3);
    MakePanel().InitLivePanel();
    auto& heartSlot = Marker("Heart", {-100, 0});
    auto& dialog = Marker("RespawnBtn", {0, -500});
    int landed = 0;
    bool done = false;
    // The two callbacks run on separate clocks. The heart covers about 510 units and lands within
    // the first 0.4 s, while the done callback waits for the 0.5 s passed here, so landed is
    // already 1 while done is still false.
    panel->AnimateChangeLife(
        -1, 0.5f, &heartSlot, &dialog, [&] { done = true; },
        [&](engine::Entity& heart) {
            ++landed;
            EXPECT_EQ(heart.transform().localPosition, (engine::Vec3{0, -500, 0}));
            engine::Entity::Destroy(&heart);
        });
    Frames(1);
    ASSERT_EQ(FlyingItems().size(), 1u);
    EXPECT_EQ(FlyingItems()[0]->StartPosition, (engine::Vec3{-100, 0, 0}));
    RunFor(0.4f);
    EXPECT_EQ(landed, 1);
    EXPECT_FALSE(done);
    RunFor(0.2f);
    EXPECT_TRUE(done);
    EXPECT_EQ(UserDataManager::GetActiveLifeCount(), 3); // the owner redraws, the panel does not
}

TEST_F(LifePanelLogicTest, ContainerShowsTheShortPanel) {
    auto& cnt = LifePanelCntLogic::Create(*hud, effects);
    Frames(1);
    LifePanelLogic* active = cnt.GetLifePanelLogic();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->slotCount(), 3);
    // The full panel exists beside the short one, but its entity has to be inactive so that the
    // two rows are not shown together.
    EXPECT_FALSE(cnt.FullLifePanelLogic->entity().isActive());
}

} // namespace
