/*
 * Describes a circle as a single piece at its offset, or as no piece when the radius is negative
 * or NaN.
 */
#include "engine/physics/CircleShape.hpp"

namespace engine {

std::size_t CircleShape::GetLocalShapes(std::vector<ColliderShape>& out) const {
    if (!(radius >= 0.f)) return 0;
    ColliderShape& s = PieceAt(out, 0);
    s.kind = ColliderShape::Kind::Circle;
    s.center = offset;
    s.radius = radius;
    s.points.clear();
    return 1;
}

} // namespace engine
