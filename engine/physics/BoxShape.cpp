#include "engine/physics/BoxShape.hpp"

namespace engine {

void BoxShape::GetLocalShapes(std::vector<ColliderShape>& out) const {
    // A flat or negative box has no area to test against; it simply takes no part.
    if (!(size.x > 0.f) || !(size.y > 0.f)) return;
    Vec2 h = size * 0.5f;
    ColliderShape s;
    s.kind = ColliderShape::Kind::Polygon;
    s.points = {offset + Vec2{-h.x, -h.y}, offset + Vec2{h.x, -h.y}, offset + Vec2{h.x, h.y}, offset + Vec2{-h.x, h.y}};
    out.push_back(std::move(s));
}

} // namespace engine
