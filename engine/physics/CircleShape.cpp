#include "engine/physics/CircleShape.hpp"

namespace engine {

void CircleShape::GetLocalShapes(std::vector<ColliderShape>& out) const {
    if (!(radius >= 0.f)) return;
    ColliderShape s;
    s.kind = ColliderShape::Kind::Circle;
    s.center = offset;
    s.radius = radius;
    out.push_back(std::move(s));
}

} // namespace engine
