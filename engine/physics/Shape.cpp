/*
 * Gives colliders their identity, their registration with the physics world and geometry answers
 * worked out without Box2D. The pieces a derived shape returns in local space pass through
 * GetWorldShapes, and both bounds and OverlapPoint build on its result, so they follow the current
 * transform even before a sync.
 */
#include "engine/physics/Shape.hpp"

#include "engine/Entity.hpp"
#include "engine/World.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Body.hpp"

#include <algorithm>

namespace engine {

namespace {
// Counts up with each constructed shape, so serials give creation order.
std::uint64_t g_nextSerial = 1;

bool InsideConvex(const std::vector<Vec2>& pts, Vec2 p) {
    // Works for either winding: the point must sit on one side of every edge.
    int sign = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
        float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        int s = cross > 0.f ? 1 : (cross < 0.f ? -1 : 0);
        // On the line through this edge, which decides nothing; a point on the border therefore
        // counts as inside.
        if (s == 0) continue;
        if (sign == 0) sign = s;
        else if (s != sign) return false;
    }
    return true;
}
} // namespace

bool Bounds2D::Contains(Vec2 p) const {
    Vec2 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
}

bool Bounds2D::Intersects(const Bounds2D& o) const {
    Vec2 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
    // Inclusive comparisons: boxes that only touch intersect.
    return a0.x <= b1.x && b0.x <= a1.x && a0.y <= b1.y && b0.y <= a1.y;
}

Shape::Shape() : serial_(g_nextSerial++) {}

Shape::~Shape() {
    if (record_ && PhysicsWorld::Alive()) PhysicsWorld::Get().Remove(*this);
}

Body* Shape::attachedBody() const {
    // Asked for every collider on every step: the walk up is done again only after the tree's
    // parents or components changed.
    Entity::KeptLink& link = entity().keptLink(Entity::Link::Body);
    const std::uint64_t version = World::Get().linkVersion();
    // A search that found no body is remembered too, so it is not repeated until the version
    // changes.
    if (link.version != version) {
        link.target = entity().GetComponentAbove<Body>();
        link.version = version;
    }
    return static_cast<Body*>(link.target);
}

ColliderShape& Shape::PieceAt(std::vector<ColliderShape>& out, std::size_t i) {
    // Grows but never shrinks, so callers go by a piece count. Growing may move the entries, which
    // ends references taken earlier.
    if (out.size() <= i) out.resize(i + 1);
    return out[i];
}

void Shape::GetWorldShapes(std::vector<ColliderShape>& out) const {
    std::vector<ColliderShape> local;
    // GetLocalShapes runs first and its count then trims any surplus entries.
    local.resize(GetLocalShapes(local));
    Affine2 m = transform().WorldMatrix();
    float sx = std::sqrt(m.a * m.a + m.b * m.b), sy = std::sqrt(m.c * m.c + m.d * m.d);
    for (auto& s : local) {
        ColliderShape w = s;
        if (s.kind == ColliderShape::Kind::Circle) {
            w.center = m.Apply(s.center);
            // A circle stays a circle under uneven scale by taking the larger one: radius 10
            // scaled by 2 and 3 becomes 30.
            w.radius = s.radius * std::max(sx, sy);
        } else {
            for (Vec2& p : w.points) p = m.Apply(p);
        }
        out.push_back(std::move(w));
    }
}

Bounds2D Shape::bounds() const {
    std::vector<ColliderShape> shapes;
    GetWorldShapes(shapes);
    // Without pieces the box has zero size and sits at the object's position.
    if (shapes.empty()) return {transform().position().xy(), {0, 0}};
    // Starts inside out, so the first point sets both corners.
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    auto grow = [&](Vec2 p) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    };
    for (auto& s : shapes) {
        if (s.kind == ColliderShape::Kind::Circle) {
            grow(s.center - Vec2{s.radius, s.radius});
            grow(s.center + Vec2{s.radius, s.radius});
        } else {
            for (Vec2 p : s.points) grow(p);
        }
    }
    // Centre and size: corners (0, 0) and (4, 2) give (2, 1) and (4, 2).
    return {(lo + hi) * 0.5f, hi - lo};
}

bool Shape::OverlapPoint(Vec2 worldPoint) const {
    std::vector<ColliderShape> shapes;
    GetWorldShapes(shapes);
    for (auto& s : shapes) {
        if (s.kind == ColliderShape::Kind::Circle) {
            // Comparing squares saves the root; the rim counts as inside.
            if ((worldPoint - s.center).SqrLength() <= s.radius * s.radius) return true;
        } else if (InsideConvex(s.points, worldPoint)) {
            return true;
        }
    }
    return false;
}

void Shape::OnActivate() { PhysicsWorld::Get().Add(*this); }

void Shape::OnDeactivate() {
    if (PhysicsWorld::Alive()) PhysicsWorld::Get().Remove(*this);
}

} // namespace engine
