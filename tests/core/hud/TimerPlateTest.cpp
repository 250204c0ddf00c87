/*
 * Checks the timer plate that slides out from behind the energy and life panels. One test places
 * the plate directly at its two end heights and compares world boxes, so it covers layout without
 * any movement. The other calls TimerPlate::Slide step by step and follows its flags and return
 * values through opening, closing and rest.
 */
#include "core/hud/EnergyPanelLogic.hpp"
#include "core/hud/LifePanelLogic.hpp"
#include "core/hud/TimerPlate.hpp"
#include "tests/core/hud/HudTestSupport.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct Box {
    float bottom, top;
};

// Takes the lowest and highest y over all four corners, so the result does not depend on the order
// in which they are delivered.
Box WorldBox(const engine::Entity& o) {
    engine::Vec2 c[4];
    o.transform().GetWorldCorners(c);
    Box b{c[0].y, c[0].y};
    for (auto p : c) {
        b.bottom = std::min(b.bottom, p.y);
        b.top = std::max(b.top, p.y);
    }
    return b;
}

class TimerPlateTest : public hudtest::HudFixture {};

// Open, the plate shows whole below its panel; closed, the panel's back covers it whole.
TEST_F(TimerPlateTest, OpenShowsThePlateWholeAndClosedHidesItWhole) {
    // The make functions build a panel, return its plate and pass the open and closed heights back
    // through the two references. This lets one loop check two unrelated panel classes.
    struct Case {
        const char* panel;
        engine::Entity* (*make)(engine::Entity& hud, engine::Entity* fx, float& openY, float& closedY);
        const char* back;
    } cases[] = {
        {"energy",
         [](engine::Entity& parent, engine::Entity* fx, float& openY, float& closedY) -> engine::Entity* {
             auto& p = EnergyPanelLogic::Create(parent, fx);
             openY = p.timePanelStartPosY;
             closedY = p.timePanelFinishPosY;
             return p.EnergyTimerObj.get();
         },
         "EnergyPanelBack"},
        {"lives",
         [](engine::Entity& parent, engine::Entity* fx, float& openY, float& closedY) -> engine::Entity* {
             auto& p = LifePanelLogic::Create(parent, 5, fx);
             openY = p.timePanelStartPosY;
             closedY = p.timePanelFinishPosY;
             return p.lifeTimerObj.get();
         },
         "LifePanelBack"},
    };
    for (const auto& c : cases) {
        float openY = 0, closedY = 0;
        engine::Entity* plate = c.make(*hud, effects, openY, closedY);
        ASSERT_NE(plate, nullptr) << c.panel;
        // The back is searched from two levels above the plate, so inserting or removing a level
        // in either panel's hierarchy breaks this lookup.
        engine::Entity* back = plate->parent()->parent()->FindChild(c.back);
        ASSERT_NE(back, nullptr) << c.panel;
        const Box panel = WorldBox(*back);

        plate->transform().localPosition.y = openY;
        const Box open = WorldBox(*plate);
        EXPECT_LE(open.top, panel.bottom) << c.panel << ": the open plate is partly behind the panel";
        // The height on screen has to equal the plate's own size offset; anchors that stretched
        // the plate with its parent would make the two differ.
        EXPECT_NEAR(open.top - open.bottom, plate->transform().sizeOffset.y, 0.01f) << c.panel << ": not stretched";

        plate->transform().localPosition.y = closedY;
        const Box closed = WorldBox(*plate);
        EXPECT_GE(closed.bottom, panel.bottom) << c.panel << ": the closed plate shows below the panel";
        EXPECT_LE(closed.top, panel.top) << c.panel;
    }
}

TEST_F(TimerPlateTest, SlideEndsAtEachHeightAndSaysSo) {
    auto& plate = engine::Entity::Create("Plate", hud);
    bool opening = true, closing = false;
    plate.transform().localPosition.y = 50.f;
    TimerPlate::Step last = TimerPlate::Step::Idle;
    int steps = 0;
    // The caller passes the time step and keeps both flags, which Slide changes by reference. At
    // speed 50 and 0.02 s a step moves 1 unit, so the way from 50 to 6 returns Moving 44 times
    // before Opened is reported.
    while ((last = TimerPlate::Slide(plate, opening, closing, 6.f, 50.f, 50.f, 30.f, 0.02f)) ==
           TimerPlate::Step::Moving)
        ++steps;
    EXPECT_EQ(last, TimerPlate::Step::Opened);
    EXPECT_FALSE(opening);
    EXPECT_FLOAT_EQ(plate.transform().localPosition.y, 6.f);
    EXPECT_EQ(steps, 44); // 44 units at 1 unit a step
    // Slide has cleared opening by itself, so the caller sets closing alone to send the plate
    // back.
    closing = true;
    while ((last = TimerPlate::Slide(plate, opening, closing, 6.f, 50.f, 50.f, 30.f, 0.02f)) ==
           TimerPlate::Step::Moving) {}
    EXPECT_EQ(last, TimerPlate::Step::Closed);
    EXPECT_FLOAT_EQ(plate.transform().localPosition.y, 50.f);
    // Closed is reported once; the next call has no slide left to do and returns Idle.
    EXPECT_EQ(TimerPlate::Slide(plate, opening, closing, 6.f, 50.f, 50.f, 30.f, 0.02f), TimerPlate::Step::Idle);
}

} // namespace
