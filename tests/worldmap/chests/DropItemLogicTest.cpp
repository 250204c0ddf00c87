/*
 * Follows an item dropped on the world map through its bounces, its rest and its flight to the
 * HUD. Items are created through the screen with CreateDropItem and found again in its effect
 * layer. Some tests call PhysicsStep by hand to check exact positions or to reach the rest
 * quickly, others run frames and let the engine drive the item. Collection starts from a tap or
 * from a routine two seconds after the rest, and an item is destroyed once it arrives.
 */
#include "tests/worldmap/support/MapTestSupport.hpp"

#include "worldmap/chests/DropItemLogic.hpp"

#include "core/hud/MoveItemObject.hpp"

#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"

#include <cmath>

using maptest::MapFixture;
using DropType = MoveItemManager::DropItemType;
using Direction = MoveItemManager::DropDirection;

namespace {

class DropFixture : public MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        Progress(5);
        screen = &BuildMap("");
    }
    // Takes the last item in the effect layer as the new one; the count before and after confirms
    // that exactly one was added.
    DropItemLogic& Drop(DropType type = DropType::Coin, Direction dir = Direction::Random,
                        engine::Vec3 at = {0, 0, 0}) {
        const std::size_t before = Items().size();
        screen->CreateDropItem(type, at, dir, 9);
        auto items = Items();
        EXPECT_EQ(items.size(), before + 1);
        return *items.back();
    }
    std::vector<DropItemLogic*> Items() const {
        std::vector<DropItemLogic*> out;
        // Destroyed children can still be in the list, so they are skipped; otherwise the count in
        // Drop would be wrong.
        for (const auto& child : screen->_effectLayerTrm->children())
            if (auto* d = child->GetComponent<DropItemLogic>(); d && !child->isDestroyed()) out.push_back(d);
        return out;
    }
    /// Physics steps until the item rests (or `maxSteps` pass); returns the steps taken.
    static int StepUntilRest(DropItemLogic& d, int maxSteps = 2000) {
        // The limit keeps an item that never rests from hanging the test; callers tell that case
        // by a result equal to maxSteps.
        int n = 0;
        while (d.IsItemMove && n < maxSteps) {
            d.PhysicsStep();
            ++n;
        }
        return n;
    }
    SelectorsScreen* screen = nullptr;
};

} // namespace

TEST_F(DropFixture, EachBounceFollowsItsParabolaOneStepAtATime) {
    auto& d = Drop();
    // Replaces the random launch, so that the positions can be computed.
    d.speed = {8.f, 60.f, 0.f};
    const engine::Vec3 start = d.transform().position();
    d.starPos = start;
    const engine::Vec3 g = d.gravity;
    // The first bounce, step by step: time grows by 0.35 per step, gravity is halved.
    for (int k = 1; k <= 10; ++k) {
        d.PhysicsStep();
        // At step 1 t is 0.35, so x has moved 8 * 0.35 = 2.8; at step 10 t is 3.5 and x has moved
        // 28.
        const float t = 0.35f * static_cast<float>(k);
        const engine::Vec3 want = start + d.speed * t + g * (t * t / 2.f);
        EXPECT_NEAR(d.transform().position().x, want.x, 1e-3f) << "step " << k;
        EXPECT_NEAR(d.transform().position().y, want.y, 1e-3f) << "step " << k;
    }
    // Landings: 10 units below each bounce's start; the divisor falls by 0.7 each time.
    struct Landing {
        int jump;
        float delta;
    } landings[] = {{1, 1.3f}, {2, 0.6f}, {3, -0.1f}};
    // The divisor goes from 2 to 1.3, 0.6 and -0.1, and after that third landing the item rests.
    // The time goes back to 0 at each landing, as the next parabola is measured from the new
    // starPos.
    for (const auto& l : landings) {
        const engine::Vec3 from = d.starPos;
        int guard = 0;
        while (d.jump < l.jump && guard++ < 500) d.PhysicsStep();
        EXPECT_EQ(d.jump, l.jump);
        EXPECT_NEAR(d.delta, l.delta, 1e-4f);
        EXPECT_EQ(d.time, 0.f);
        EXPECT_LE(d.starPos.y, from.y - 10.f);
    }
    EXPECT_FALSE(d.IsItemMove);
}

TEST_F(DropFixture, TypesGetTheirScaleAndDirectionsTheirLaunchSide) {
    struct Case {
        DropType type;
        float scale;
    } scales[] = {{DropType::Coin, 0.4f},      {DropType::Life, 0.4f},           {DropType::Energy, 0.4f},
                  {DropType::redAlien, 0.6f},  {DropType::turquoiseAlien, 0.6f}, {DropType::greenAlien, 0.6f},
                  {DropType::whiteAlien, 0.6f}};
    for (const auto& c : scales) EXPECT_FLOAT_EQ(Drop(c.type).transform().scale.x, c.scale) << static_cast<int>(c.type);
    struct Side {
        Direction dir;
        float lo, hi;
    } sides[] = {{Direction::Left, -10.f, -5.f}, {Direction::Right, 5.f, 10.f}};
    // The launch is random, so twenty items per side are tried against the limits.
    for (const auto& s : sides)
        for (int i = 0; i < 20; ++i) {
            auto& d = Drop(DropType::Coin, s.dir);
            EXPECT_GE(d.posX, s.lo);
            EXPECT_LE(d.posX, s.hi);
            EXPECT_GE(d.posY, 50.f);
            EXPECT_LE(d.posY, 70.f);
        }
    // Random picks a side but leaves out the middle: no value lies between -5 and 5.
    for (int i = 0; i < 20; ++i) {
        const float x = Drop(DropType::Coin, Direction::Random).posX;
        EXPECT_TRUE((x >= -10.f && x <= -5.f) || (x >= 5.f && x <= 10.f)) << x;
    }
}

// The tap counts just once the item rests. It then starts the flight at once and must stop the
// waiting collection routine, or the item would be collected a second time.
TEST_F(DropFixture, ATapWhileBouncingDoesNothingAndOnARestingItemFliesAtOnce) {
    auto& d = Drop(DropType::Coin);
    d.PhysicsStep();
    d.CollectDropItemClickHandler();
    EXPECT_FALSE(d.collected());
    EXPECT_TRUE(d._collectBtn->interactable);
    StepUntilRest(d);
    d.CollectDropItemClickHandler();
    EXPECT_TRUE(d.collected());
    EXPECT_FALSE(d._collectBtn->interactable);
    EXPECT_TRUE(d._moveItemObject->IsItemMove) << "flies to the coins panel";
    EXPECT_FALSE(d.IsRoutineRunning(DropItemLogic::kCollectRoutine)) << "no second collection after the rest";
}

TEST_F(DropFixture, AnUntouchedItemFliesToTheHudTwoSecondsAfterItsLastLanding) {
    auto& d = Drop(DropType::Energy);
    // The Ref turns empty when the entity is destroyed, so it can be asked after `d` is no longer
    // valid.
    engine::Ref<engine::Entity> item(&d.entity());
    StepUntilRest(d);
    // The two checks lie at 1.9 s and 2.1 s, on either side of the two second wait.
    RunFor(1.9f);
    EXPECT_FALSE(d.collected());
    RunFor(0.2f);
    EXPECT_TRUE(d.collected());
    RunFor(3.f);
    EXPECT_FALSE(item) << "destroyed on arrival";
}

// With no gravity, upward or sideways gravity the item does not fall to the landing height 10
// units below its start. It must still come to rest within the step limit, because a moving item
// cannot be collected.
TEST_F(DropFixture, AnItemWhoseGravityDoesNotBringItDownStillRestsAndFlies) {
    struct Case {
        engine::Vec3 gravity;
    } cases[] = {{{0.f, 0.f, 0.f}}, {{0.f, 9.81f, 0.f}}, {{3.f, 0.f, 0.f}}};
    for (const auto& c : cases) {
        auto& d = Drop(DropType::Life);
        d.gravity = c.gravity;
        const int steps = StepUntilRest(d);
        EXPECT_FALSE(d.IsItemMove) << "gravity y " << c.gravity.y;
        EXPECT_LT(steps, 2000);
        d.CollectDropItemClickHandler();
        EXPECT_TRUE(d.collected()) << "tappable after its rest";
    }
}

TEST_F(DropFixture, InPlayADropBouncesOnItsOwnAndReachesItsPanel) {
    auto& d = Drop(DropType::Coin);
    engine::Ref<engine::Entity> item(&d.entity());
    RunFor(4.f);
    EXPECT_FALSE(d.IsItemMove) << "three landings in play";
    RunFor(4.f);
    EXPECT_FALSE(item) << "the coin reached the coins panel";
}

TEST_F(DropFixture, AnArrivalRefreshesOnlyThePanelItsItemBelongsTo) {
    struct Case {
        DropType type;
        bool coinsRefreshed;
    } cases[] = {
        {DropType::Coin, true}, {DropType::Energy, false}, {DropType::Life, false}, {DropType::greenAlien, false}};
    auto* counter = engine::Entity::Find("CoinsCounter");
    ASSERT_NE(counter, nullptr);
    auto* label = counter->GetComponent<engine::Text>();
    for (const auto& c : cases) {
        auto& d = Drop(c.type);
        StepUntilRest(d);
        // The count is written straight to the save, so the label keeps "stale" unless the arrival
        // refreshes the panel. A coin must replace the text; energy, life and alien must leave it.
        label->text = "stale";
        UserDataManager::UserData["score"]["coinsCount"] = 321;
        d.CollectDropItemClickHandler();
        RunFor(3.f);
        EXPECT_EQ(label->text == "stale", !c.coinsRefreshed) << static_cast<int>(c.type);
    }
}
