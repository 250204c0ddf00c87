#include "engine/physics/BoxShape.hpp"

namespace engine {

std::size_t BoxShape::GetLocalShapes(std::vector<ColliderShape>& out) const {
    // A flat or negative box has no area to test against; it simply takes no part.
    if (!(size.x > 0.f) || !(size.y > 0.f)) return 0;
    Vec2 h = size * 0.5f;
    ColliderShape& s = PieceAt(out, 0);
    s.kind = ColliderShape::Kind::Polygon;
    s.points.assign(
        {offset + Vec2{-h.x, -h.y}, offset + Vec2{h.x, -h.y}, offset + Vec2{h.x, h.y}, offset + Vec2{-h.x, h.y}});
    return 1;
}

} // namespace engine
