#pragma once

#include "engine/Component.hpp"
#include "engine/Math.hpp"

#include <cstdint>
#include <vector>

namespace engine {

class Body;
struct PhysicsColliderRecord;

/// One convex piece of a collider: a circle or a convex polygon of 3…8 points.
struct ColliderShape {
    enum class Kind { Circle, Polygon };
    Kind kind = Kind::Circle;
    Vec2 center{};            ///< circle centre
    float radius = 0.f;       ///< circle radius
    std::vector<Vec2> points; ///< polygon corners
};

/// An axis-aligned box in canvas units.
struct Bounds2D {
    Vec2 center{};
    Vec2 size{};
    Vec2 min() const { return center - size * 0.5f; }
    Vec2 max() const { return center + size * 0.5f; }
    Vec2 extents() const { return size * 0.5f; }
    bool Contains(Vec2 p) const;
    bool Intersects(const Bounds2D& o) const;
};

/// Base of the 2D colliders. A collider belongs to the nearest Body on its object or
/// an ancestor; without one it is a still collider that follows its object's transform
/// (parent moves, rotation and scale included). It takes part only while its object is
/// active and it is enabled. Trigger callbacks go to the components of its object and of
/// the object carrying its Body (pairing and Exit rules: see PhysicsWorld).
class Shape : public Component {
public:
    bool isTrigger = false;
    Vec2 offset{}; ///< in the object's local units, before its scale

    Shape();
    ~Shape() override;

    /// The Body this collider moves with, or null.
    Body* attachedBody() const;
    /// World-space box around the collider, from the current transforms.
    Bounds2D bounds() const;
    /// True when the world point lies inside the collider (current transforms).
    bool OverlapPoint(Vec2 worldPoint) const;
    /// Convex pieces in the object's local space (offset applied, scale not), written over
    /// out[0..n); returns n, 0 when the collider has no usable shape. `out` only grows, so a
    /// caller that keeps it reuses the pieces' storage from step to step.
    virtual std::size_t GetLocalShapes(std::vector<ColliderShape>& out) const = 0;
    /// out[i], made when `out` is shorter.
    static ColliderShape& PieceAt(std::vector<ColliderShape>& out, std::size_t i);
    /// The same pieces in world space.
    void GetWorldShapes(std::vector<ColliderShape>& out) const;
    /// Creation order; stable sort key for callbacks and query results.
    std::uint64_t serial() const { return serial_; }

    void OnActivate() override;
    void OnDeactivate() override;

private:
    friend class PhysicsWorld;
    std::uint64_t serial_;
    PhysicsColliderRecord* record_ = nullptr;
};

} // namespace engine
