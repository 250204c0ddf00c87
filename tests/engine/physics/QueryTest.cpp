/*
 * Checks the physics queries (rays, points, circles) against shapes at known coordinates, and the
 * splitting of polygon outlines into convex pieces. The fixture tests create entities, attach
 * shapes and ask straight away with no simulation step, so they also show that answers follow new
 * or changed shapes without one. Expected values come from plain geometry. The last test needs no
 * world: it calls the static Decompose and measures the pieces it gets back.
 */
#include "engine/physics/BoxShape.hpp"
#include "engine/physics/CircleShape.hpp"
#include "engine/physics/PolygonShape.hpp"
#include "tests/engine/physics/PhysicsTestSupport.hpp"

using namespace engine;
using physicstest::PhysicsFixture;

namespace {
// The size is fixed at 40 by 40, so each face lies 20 units from `at`; the distances expected
// below rest on that. The returned shape is the object the overlap queries answer with, so callers
// can compare addresses.
BoxShape& Box(const std::string& name, Vec2 at, bool trigger = false) {
    auto& o = Entity::Create(name);
    o.transform().localPosition = {at.x, at.y, 0};
    auto& b = o.AddComponent<BoxShape>();
    b.size = {40, 40};
    b.isTrigger = trigger;
    return b;
}
} // namespace

TEST_F(PhysicsFixture, RaycastFindsNearestWithPointNormalDistance) {
    Box("far", {600, 0});
    Box("near", {200, 0}, true);
    Box("mid", {400, 0});
    Box("aside", {300, 300});

    // `distance` is the range given to the ray, `hitDistance` the expected way to the surface. A
    // miss leaves the latter unused.
    struct Case {
        const char* what;
        Vec2 origin, dir;
        float distance;
        bool triggers;
        const char* hit; // nullptr: miss
        float hitDistance;
    };
    // The box centred at x = 200 is entered at 200 - 20 = 180, the one at 400 at 380, and the one
    // at y = 300 at 280 from below. A range of 179 stops one unit short of the first face. Only
    // "near" is a trigger, so leaving triggers out moves the hit on to "mid".
    const Case cases[] = {
        {"nearest trigger", {0, 0}, {1, 0}, 1000.f, true, "near", 180.f},
        {"triggers excluded", {0, 0}, {1, 0}, 1000.f, false, "mid", 380.f},
        {"direction length ignored", {0, 0}, {5, 0}, 1000.f, true, "near", 180.f},
        {"out of range", {0, 0}, {1, 0}, 179.f, true, nullptr, 0.f},
        {"unbounded", {0, 0}, {1, 0}, Physics::kInfinity, false, "mid", 380.f},
        {"other way", {0, 0}, {-1, 0}, 1000.f, true, nullptr, 0.f},
        {"start inside", {200, 0}, {1, 0}, 1000.f, true, "near", 0.f},
        {"upwards", {300, 0}, {0, 1}, 1000.f, true, "aside", 280.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RayHit hit = Physics::Raycast(c.origin, c.dir, c.distance, c.triggers);
        if (!c.hit) {
            EXPECT_FALSE(hit);
            continue;
        }
        // Must be an ASSERT, since the lines below follow hit.collider.
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit.collider->entity().name(), c.hit);
        EXPECT_NEAR(hit.distance, c.hitDistance, 0.05f);
        // Distances count world units whatever the length of the direction, so the expected point
        // needs a unit vector: for {5, 0} the hit lies at 180, while the raw vector would put it
        // at 900.
        Vec2 dir = c.dir.Normalized();
        EXPECT_NEAR(hit.point.x, c.origin.x + dir.x * c.hitDistance, 0.05f);
        EXPECT_NEAR(hit.point.y, c.origin.y + dir.y * c.hitDistance, 0.05f);
        // A ray starting inside has crossed no face, so its normal is left unchecked. The others
        // meet a face head on, and the normal points straight back along the ray.
        if (c.hitDistance > 0) {
            EXPECT_NEAR(hit.normal.x, -dir.x, 1e-3f);
            EXPECT_NEAR(hit.normal.y, -dir.y, 1e-3f);
        }
        // The fraction is the share of the range used up: 180 of 1000 gives 0.18. With an infinite
        // range there is no such share to compare.
        if (std::isfinite(c.distance)) {
            EXPECT_NEAR(hit.fraction, c.hitDistance / c.distance, 1e-4f);
        }
    }
}

TEST_F(PhysicsFixture, RaycastAllIsNearestFirstOncePerCollider) {
    // Creation order (far, near, mid) differs from distance order, so hits returned in the order
    // of creation would fail here.
    Box("far", {600, 0});
    Box("near", {200, 0});
    Box("mid", {400, 0});
    auto hits = Physics::RaycastAll({0, 0}, {1, 0});
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider->entity().name(), "near");
    EXPECT_EQ(hits[1].collider->entity().name(), "mid");
    EXPECT_EQ(hits[2].collider->entity().name(), "far");
    // An object switched off drops out of queries at once.
    Entity::Find("mid")->SetActive(false);
    EXPECT_EQ(Physics::RaycastAll({0, 0}, {1, 0}).size(), 2u);
}

TEST_F(PhysicsFixture, OverlapCircleAndPoint) {
    // The box covers x from -20 to 20 and the circle below x from 90 to 110, leaving a gap between
    // them.
    auto& a = Box("a", {0, 0});
    auto& c = Entity::Create("c");
    c.transform().localPosition = {100, 0, 0};
    auto& circle = c.AddComponent<CircleShape>();
    circle.radius = 10.f;
    circle.isTrigger = true;
    EXPECT_EQ(Physics::OverlapPoint({5, 5}), &a);
    EXPECT_EQ(Physics::OverlapPoint({50, 0}), nullptr);
    // Spans x from 25 to 95: clear of the box edge at 20, but past the circle's edge at 90. As
    // only a trigger is touched, leaving triggers out gives nullptr.
    EXPECT_EQ(Physics::OverlapCircle({60, 0}, 35.f), &circle);
    EXPECT_EQ(Physics::OverlapCircle({60, 0}, 35.f, false), nullptr);
    // Spans x from 5 to 95 and so reaches both shapes.
    EXPECT_EQ(Physics::OverlapCircleAll({50, 0}, 45.f).size(), 2u);
}

TEST_F(PhysicsFixture, PolygonOutlinesAreSplitOrRejected) {
    // An L: the notch at (15, 15) is outside, the arms inside.
    auto& l = Entity::Create("L");
    auto& poly = l.AddComponent<PolygonShape>();
    poly.points = {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}};
    EXPECT_EQ(Physics::OverlapPoint({15, 5}), &poly);
    EXPECT_EQ(Physics::OverlapPoint({5, 15}), &poly);
    // This point lies on the line between the tips (20, 10) and (10, 20), so a shape built from
    // the convex hull would take it in.
    EXPECT_EQ(Physics::OverlapPoint({15, 15}), nullptr);
    EXPECT_TRUE(poly.OverlapPoint({5, 15}));
    EXPECT_FALSE(poly.OverlapPoint({15, 15}));

    // A 12-sided convex outline (more corners than one piece may have).
    auto& round = Entity::Create("round");
    round.transform().localPosition = {200, 0, 0};
    auto& rp = round.AddComponent<PolygonShape>();
    // One corner every 30 degrees, counter-clockwise: i = 3 gives about (0, 50). They are added
    // after the component was attached, and the queries must still see them.
    for (int i = 0; i < 12; ++i) {
        float a = i * MathUtil::kPi * 2.f / 12.f;
        rp.points.push_back({50.f * std::cos(a), 50.f * std::sin(a)});
    }
    EXPECT_EQ(Physics::OverlapPoint({200, 0}), &rp);
    // Relative to the centre this is (40, 10), about 41 units out; the flat sides come no closer
    // than about 48.
    EXPECT_EQ(Physics::OverlapPoint({240, 10}), &rp);
    EXPECT_EQ(Physics::OverlapPoint({260, 0}), nullptr);

    // Flat outline: no part, no crash.
    auto& flat = Entity::Create("flat");
    flat.AddComponent<PolygonShape>().points = {{0, 100}, {10, 100}, {20, 100}};
    PhysicsWorld::Get().SyncTransforms();
    EXPECT_EQ(Physics::OverlapPoint({10, 100}), nullptr);
}

TEST_F(PhysicsFixture, ShapesWriteTheirPiecesOverAReusedBuffer) {
    auto& o = Entity::Create("shapes");
    auto& l = o.AddComponent<PolygonShape>();
    l.points = {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}};
    auto& box = o.AddComponent<BoxShape>();
    box.size = {40, 20};
    box.offset = {5, 0};
    auto& circle = o.AddComponent<CircleShape>();
    circle.radius = 7;
    auto& flat = o.AddComponent<BoxShape>();
    flat.size = {0, 10};

    // One buffer through all of them, the larger first: each answer counts only its own
    // pieces, whatever an earlier shape left behind.
    std::vector<ColliderShape> buffer;
    // The returned count, not buffer.size(), tells how many entries belong to this shape.
    const std::size_t lPieces = l.GetLocalShapes(buffer);
    EXPECT_GE(lPieces, 2u);
    ASSERT_EQ(box.GetLocalShapes(buffer), 1u);
    EXPECT_EQ(buffer[0].kind, ColliderShape::Kind::Polygon);
    ASSERT_EQ(buffer[0].points.size(), 4u);
    // Half sizes 20 and 10 around the offset (5, 0) give x from -15 to 25 and y from -10 to 10.
    // Corners 0 and 2 are opposite, so together they fix the whole rectangle.
    EXPECT_EQ(buffer[0].points[0], (Vec2{-15, -10}));
    EXPECT_EQ(buffer[0].points[2], (Vec2{25, 10}));
    ASSERT_EQ(circle.GetLocalShapes(buffer), 1u);
    EXPECT_EQ(buffer[0].kind, ColliderShape::Kind::Circle);
    EXPECT_FLOAT_EQ(buffer[0].radius, 7.f);
    // A box of zero width has no area and yields no piece.
    EXPECT_EQ(flat.GetLocalShapes(buffer), 0u);
    EXPECT_EQ(l.GetLocalShapes(buffer), lPieces);
    EXPECT_EQ(buffer.size(), lPieces) << "the buffer grows to the most pieces and stays";
}

TEST(PolygonDecompose, PiecesAreConvexSmallAndCoverTheArea) {
    // A negative `area` means that the total is not compared; the pieces are still checked one by
    // one.
    struct Case {
        const char* what;
        std::vector<Vec2> outline;
        bool ok;
        float area;
    };
    std::vector<Vec2> star;
    for (int i = 0; i < 10; ++i) {
        // Corners sit 36 degrees apart and alternate between radius 50 and 20, so every second one
        // is a notch that a convex piece cannot contain.
        float a = i * MathUtil::kPi / 5.f, r = (i % 2) ? 20.f : 50.f;
        star.push_back({r * std::cos(a), r * std::sin(a)});
    }
    const Case cases[] = {
        {"square cw", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, true, 100.f},
        {"L", {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}}, true, 300.f},
        {"star", star, true, -1.f},
        {"two points", {{0, 0}, {1, 1}}, false, 0.f},
        {"collinear", {{0, 0}, {1, 0}, {2, 0}}, false, 0.f},
        {"bow tie", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, false, 0.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::vector<Vec2>> pieces;
        // The 8 is the most corners a piece may have. The bow tie's cross products are 0, -100,
        // 100 and 0, which cancel out.
        bool ok = PolygonShape::Decompose(c.outline, 8, pieces);
        // A bow tie has zero signed area and is refused before any split.
        EXPECT_EQ(ok, c.ok);
        if (!ok) {
            EXPECT_TRUE(pieces.empty());
            continue;
        }
        float total = 0.f;
        for (auto& p : pieces) {
            EXPECT_GE(p.size(), 3u);
            EXPECT_LE(p.size(), 8u);
            float a = 0.f;
            for (std::size_t i = 0; i < p.size(); ++i) {
                Vec2 u = p[i], v = p[(i + 1) % p.size()], w = p[(i + 2) % p.size()];
                // Sums twice the signed area, with the modulo closing the outline. The cross
                // product below must not be negative at any corner, which means a left turn; the
                // small tolerance admits corners that are straight up to rounding.
                a += u.x * v.y - v.x * u.y;
                EXPECT_GE((v.x - u.x) * (w.y - u.y) - (v.y - u.y) * (w.x - u.x), -1e-3f) << "convex, ccw";
            }
            total += a * 0.5f;
        }
        // The L is 20 * 10 + 10 * 10 = 300. The clockwise square would sum to -100 as given, yet
        // its pieces must sum to +100, so the winding has to be turned round. A lost or doubled
        // piece would change the total.
        if (c.area > 0) {
            EXPECT_NEAR(total, c.area, 1e-3f);
        }
    }
}
