#pragma once

#include "engine/physics/Shape.hpp"

namespace engine {

/// A circle; a non-uniform scale grows it by the larger axis.
class CircleShape : public Shape {
public:
    float radius = 50.f;

    std::size_t GetLocalShapes(std::vector<ColliderShape>& out) const override;
};

} // namespace engine
