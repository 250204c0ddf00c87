/*
 * Checks how transforms turn local position, rotation, scale and anchors into world positions,
 * rectangles and bounds.
 */
#include "tests/support/EngineFixture.hpp"

using namespace engine;

namespace {

class Transforms : public testsupport::EngineFixture {};

TEST_F(Transforms, WorldPositionComposesRotationAndScale) {
    auto& a = Entity::Create("a");
    a.transform().localPosition = {100, 0};
    a.transform().localRotationZ = 90;
    a.transform().scale = {2, 2, 1};
    auto& b = Entity::Create("b", &a);
    b.transform().localPosition = {10, 0};
    // The parent scales (10, 0) to (20, 0), turns it by 90 degrees to (0, 20) and adds its own
    // (100, 0), giving (100, 20).
    Vec3 p = b.transform().position();
    EXPECT_NEAR(p.x, 100, 1e-4);
    EXPECT_NEAR(p.y, 20, 1e-4);
    EXPECT_NEAR(b.transform().rotationZ(), 90, 1e-4);
    b.transform().SetPosition({0, 0, 0});
    EXPECT_NEAR(b.transform().position().x, 0, 1e-3);
    EXPECT_NEAR(b.transform().position().y, 0, 1e-3);
}

TEST_F(Transforms, StretchAnchorsFollowTheParentRect) {
    auto& root = Entity::Create("canvas");
    root.transform().SetRootRect({1000, 1800});
    auto& panel = Entity::Create("panel", &root);
    panel.transform().StretchToParent();
    EXPECT_EQ(panel.transform().RectSize(), (Vec2{1000, 1800}));
    auto& top = Entity::Create("top", &root);
    top.transform().anchorMin = top.transform().anchorMax = {0.5f, 1.f};
    top.transform().pivot = {0.5f, 1.f};
    top.transform().sizeOffset = {200, 100};
    top.transform().localPosition = {0, -10};
    // top edge 10 below the canvas top
    EXPECT_NEAR(top.transform().position().y, 890, 1e-3);
    EXPECT_TRUE(top.transform().ContainsWorldPoint({0, 850}));
    EXPECT_FALSE(top.transform().ContainsWorldPoint({0, 700}));
}

} // namespace

TEST_F(Transforms, WorldBoundsHoldEveryCornerOfATurnedRect) {
    Entity& o = Entity::Create("o");
    o.transform().sizeOffset = {200, 100};
    o.transform().localPosition = {10, 20, 0};
    for (float degrees : {0.f, 90.f, 30.f}) {
        o.transform().localRotationZ = degrees;
        Vec2 c[4];
        o.transform().GetWorldCorners(c);
        const auto [lo, hi] = o.transform().GetWorldBounds();
        for (Vec2 p : c) {
            EXPECT_GE(p.x, lo.x) << degrees;
            EXPECT_LE(p.x, hi.x) << degrees;
            EXPECT_GE(p.y, lo.y) << degrees;
            EXPECT_LE(p.y, hi.y) << degrees;
        }
        // The corner checks alone would also accept bounds that are too large, so this case pins
        // the exact size.
        if (degrees == 90.f) {
            EXPECT_NEAR(hi.x - lo.x, 100, 1e-3) << "a quarter turn swaps width and height";
            EXPECT_NEAR(hi.y - lo.y, 200, 1e-3);
        }
    }
}
