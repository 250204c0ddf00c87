#pragma once

#include "engine/Math.hpp"
#include "engine/Object.hpp"
#include "engine/physics/Shape.hpp"

#include <limits>
#include <vector>

namespace engine {

/// One ray hit. `collider` is null when nothing was hit.
struct RayHit {
    Ref<Shape> collider;
    Vec2 point{};
    Vec2 normal{};
    float distance = 0.f;
    float fraction = 0.f; ///< distance / the cast distance (0 for an unbounded cast)

    explicit operator bool() const { return collider.get() != nullptr; }
};

/// Scene queries and global settings of the 2D physics, in canvas units.
class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    /// Gravity in canvas units per s². The field's own forces carry the game; the default is
    /// kept small on purpose.
    static inline Vec2 gravity{0.f, -9.81f};
    /// False: the fixed steps leave bodies and triggers alone.
    static inline bool simulationEnabled = true;
    /// A ray starting inside a collider hits it at distance 0.
    static inline bool queriesStartInColliders = true;
    /// Queries first bring the physics world up to date with moved transforms.
    static inline bool autoSyncTransforms = true;

    /// The nearest hit along the ray (direction need not be unit length), or an empty hit.
    static RayHit Raycast(Vec2 origin, Vec2 direction, float distance = kInfinity, bool includeTriggers = true);
    /// Every collider the ray touches, nearest first, one hit per collider.
    static std::vector<RayHit> RaycastAll(Vec2 origin, Vec2 direction, float distance = kInfinity,
                                          bool includeTriggers = true);
    /// A collider containing the point (the earliest created), or null.
    static Shape* OverlapPoint(Vec2 point, bool includeTriggers = true);
    static std::vector<Shape*> OverlapPointAll(Vec2 point, bool includeTriggers = true);
    /// A collider touching the circle (the earliest created), or null.
    static Shape* OverlapCircle(Vec2 center, float radius, bool includeTriggers = true);
    static std::vector<Shape*> OverlapCircleAll(Vec2 center, float radius, bool includeTriggers = true);
};

} // namespace engine
