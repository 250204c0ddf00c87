/*
 * Checks the items that fly across the HUD, from creation by MoveItemManager to arrival.
 * InitMoveItemObject starts a flight whose duration comes from the distance at 1800 units per
 * second; the position then follows a curve while the scale runs alongside. On arrival the item
 * either hands its entity to a handler or destroys itself. Further tests cover depth, the two
 * amount labels, and the manager's names and pictures for drop item types.
 */
#include "core/hud/HudNames.hpp"
#include "core/hud/MoveItemManager.hpp"
#include "core/hud/MoveItemObject.hpp"
#include "core/hud/UserSkinManager.hpp"
#include "core/texts/LocalizationManager.hpp"
#include "engine/GameClock.hpp"
#include "engine/ui/Text.hpp"
#include "tests/core/hud/HudTestSupport.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

namespace {

class MoveItemObjectTest : public hudtest::HudFixture {
protected:
    // Builds an item between two markers without starting it, so a test can still change its
    // positions or labels before calling InitMoveItemObject. The last two parameters are the
    // scales at the start and at the finish.
    MoveItemObject& Fly(engine::Vec2 from, engine::Vec2 to, float scaleFrom = 1.f, float scaleTo = 1.f) {
        auto& a = Marker("From", from);
        auto& b = Marker("To", to);
        auto& obj =
            MoveItemManager::Current().CreateMoveItemObj("coin_icon", a, b, scaleFrom, scaleTo, *effects, 0, effects);
        return *obj.GetComponent<MoveItemObject>();
    }
    int arrivals = 0;
};

struct FlightCase {
    const char* name;
    engine::Vec2 from, to;
};

// Every path, also one straight up and one whose ends mirror each other in x, follows
// y = y1 + (y2 - y1)·t² along its way and lands on its finish.
TEST_F(MoveItemObjectTest, EveryPathFliesItsCurveToTheFinish) {
    const FlightCase cases[] = {
        {"rising right", {0, 0}, {100, 400}},
        {"vertical", {0, -300}, {0, 500}},
        {"mirrored", {-250, 0}, {250, 600}},
        {"falling left", {300, 200}, {-100, -400}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& item = Fly(c.from, c.to);
        // The Ref turns null when its entity is destroyed, which lets the test tell a finished
        // item from a destroyed one.
        engine::Ref<engine::Entity> obj(item.entity());
        engine::Vec3 landed{};
        item.InitMoveItemObject(
            [&](engine::Entity& o) {
                ++arrivals;
                landed = o.transform().localPosition;
            },
            true);
        // The straight distance sets the time, not the length of the curve: from (0, 0) to (100,
        // 400) it is about 412.3 units, so about 0.229 s.
        const float expected = engine::Vec2::Distance(c.from, c.to) / 1800.f;
        EXPECT_NEAR(item.flightTime, expected, 1e-4f);

        // The counter runs on through all the cases, so arrival is measured against its value
        // before this flight. The limit of 200 frames ends the loop if an item never arrives.
        const int before = arrivals;
        bool movedMidway = false;
        for (int frame = 0; frame < 200 && arrivals == before; ++frame) {
            Frames(1);
            if (arrivals != before) break;
            const engine::Vec3 p = item.transform().localPosition;
            const float t = item.progress();
            // x runs evenly with progress while y runs with its square. At t = 0.5 the first case
            // is at x = 50 but only at y = 100 of 400.
            EXPECT_NEAR(p.x, c.from.x + (c.to.x - c.from.x) * t, 1e-2f);
            EXPECT_NEAR(p.y, c.from.y + (c.to.y - c.from.y) * t * t, 1e-2f);
            // Without this flag, an item that stood still and then jumped to its finish could pass
            // on the landing checks alone.
            if (t > 0.2f && t < 0.8f && p.y != c.from.y) movedMidway = true;
        }
        ASSERT_EQ(arrivals, before + 1);
        EXPECT_TRUE(movedMidway);
        EXPECT_EQ(landed, (engine::Vec3{c.to.x, c.to.y, 0}));
        EXPECT_FALSE(item.IsItemMove);
        EXPECT_NE(obj.get(), nullptr); // with a handler the owner decides
    }
}

TEST_F(MoveItemObjectTest, QuarterOfTheRiseAtHalfTheWay) {
    auto& item = Fly({0, 0}, {100, 400});
    item.InitMoveItemObject([&](engine::Entity&) { ++arrivals; }, true);
    // The curve's coefficients describe the same path.
    EXPECT_NEAR(item.c + item.a * 50.f * 50.f + item.b * 50.f, 100.f, 1e-3f);
    while (item.progress() < 0.5f) Frames(1, item.flightTime / 8.f);
    // Each step is an eighth of the flight, so the loop stops at one half instead of overshooting
    // it. The expected height is 400 · 0.5² = 100.
    EXPECT_NEAR(item.transform().localPosition.x, 50.f, 1e-3f);
    EXPECT_NEAR(item.transform().localPosition.y, 100.f, 1e-3f);
}

TEST_F(MoveItemObjectTest, WithoutHandlerItDestroysItselfOnArrival) {
    auto& item = Fly({0, 0}, {0, 300});
    engine::Ref<engine::Entity> obj(item.entity());
    item.InitMoveItemObject({}, true);
    // 300 units take about 0.17 s, so half a second leaves ample time for the arrival and the
    // destruction that follows it.
    RunFor(0.5f);
    EXPECT_EQ(obj.get(), nullptr);
}

TEST_F(MoveItemObjectTest, ScaleRunsWithTheFlightAndEndsOnTheFinishScale) {
    auto& item = Fly({0, 0}, {900, 0}, 2.f, 0.5f);
    item.InitMoveItemObject([&](engine::Entity&) { ++arrivals; }, true);
    Frames(1);
    // The flight lasts 900 / 1800 = 0.5 s, so one frame leaves the scale strictly between its two
    // ends. A scale that jumped straight to 0.5 would fail here.
    const float s = item.transform().scale.x;
    EXPECT_LT(s, 2.f);
    EXPECT_GT(s, 0.5f);
    RunFor(1.f);
    EXPECT_EQ(arrivals, 1);
    EXPECT_FLOAT_EQ(item.transform().scale.x, 0.5f);
}

TEST_F(MoveItemObjectTest, EqualScalesEndAsSoonAsThePositionArrives) {
    auto& item = Fly({0, 0}, {0, 60});
    item.InitMoveItemObject([&](engine::Entity&) { ++arrivals; }, true);
    // With equal scales there is nothing to animate, so the scale counts as finished from the
    // start and arrival waits for the position alone.
    EXPECT_TRUE(item.scaleFinished);
    // 60 units at 1800 per second: about two frames of 1/60 s.
    Frames(1);
    EXPECT_EQ(arrivals, 0);
    Frames(2);
    EXPECT_EQ(arrivals, 1);
}

TEST_F(MoveItemObjectTest, DepthMovesOnlyUnderTheScreenRoot) {
    auto& camera = engine::Entity::Create("Camera");
    auto& item = Fly({0, 0}, {0, 900});
    item.StartPosition.z = 0;
    item.FinishPosition.z = 100;
    item.InitMoveItemObject([&](engine::Entity&) { ++arrivals; }, true);
    Frames(5);
    EXPECT_EQ(item.transform().localPosition.z, 0.f);

    // The second flight differs from the first in its parent: the item now hangs under the camera
    // entity, and the same start and finish depths take effect. Five frames are about a sixth of
    // the 0.5 s flight, so z is still short of 100.
    item.transform().SetParent(&camera.transform(), false);
    item.InitMoveItemObject([&](engine::Entity&) { ++arrivals; }, true);
    Frames(5);
    EXPECT_GT(item.transform().localPosition.z, 0.f);
    EXPECT_LT(item.transform().localPosition.z, 100.f);
}

TEST_F(MoveItemObjectTest, AmountsUpToTenUseTheSmallLabel) {
    engine::Entity::Create("LocalizationManager").AddComponent<LocalizationManager>();
    // The label text comes from the localization table, so this stops the test early if the
    // pattern itself is different. %s is replaced by the amount: 10 gives "+10".
    ASSERT_EQ(LocalizationManager::GetLocalizedValue(HudNames::kItemAmountKey), "+%s");
    auto& item = Fly({0, 0}, {0, 10});
    auto* small = item._countLbl.get();
    auto* large = item._coinsCountLbl.get();
    ASSERT_TRUE(small && large);
    item.SetActiveCountLbl(true);
    item.SetValueCountLbl(10);
    EXPECT_TRUE(small->entity().isActive());
    EXPECT_FALSE(large->entity().isActive());
    EXPECT_EQ(small->text, "+10") << "the table's amount text";

    // Both sides of the limit are tried on one item: 10 still uses the small label, and 11 has to
    // switch it off as well as turn the large one on.
    item.SetActiveCountLbl(true);
    item.SetValueCountLbl(11);
    EXPECT_FALSE(small->entity().isActive());
    EXPECT_TRUE(large->entity().isActive());
    EXPECT_EQ(large->text, "+11");
}

TEST(MoveItemManagerNames, DropItemTypesByMemberName) {
    EXPECT_EQ(MoveItemManager::ToString(MoveItemManager::DropItemType::whiteAlien), "whiteAlien");
    EXPECT_EQ(MoveItemManager::ParseDropItemType("Energy"), MoveItemManager::DropItemType::Energy);
    // An unknown name falls back to Coin instead of failing, so a misspelled type goes unnoticed
    // by the caller.
    EXPECT_EQ(MoveItemManager::ParseDropItemType("nonsense"), MoveItemManager::DropItemType::Coin);
}

TEST(MoveItemManagerPictures, OnePicturePerDropItemTypeInItsOrder) {
    using T = MoveItemManager::DropItemType;
    MoveItemManager mgr;
    EXPECT_EQ(mgr.GetMoveItemSpr(T::Coin), "coin_icon");
    EXPECT_EQ(mgr.GetMoveItemSpr(T::Life), "heart_icon");
    EXPECT_EQ(mgr.GetMoveItemSpr(T::Energy), "energy_icon");
    // The alien items borrow the first pose from the skin tables, 3 for green and 4 for white, so
    // changing those tables changes the flying pictures too.
    EXPECT_EQ(mgr.GetMoveItemSpr(T::greenAlien), UserSkinManager::DefaultPictureTable(3).front());
    EXPECT_EQ(mgr.GetMoveItemSpr(T::whiteAlien), UserSkinManager::DefaultPictureTable(4).front());
    // A set drops duplicates, so equal sizes prove that no two entries share a picture.
    std::set<std::string> distinct(mgr.MoveItemSpr.begin(), mgr.MoveItemSpr.end());
    EXPECT_EQ(distinct.size(), mgr.MoveItemSpr.size());
    EXPECT_EQ(distinct.count(""), 0u);
}

} // namespace
