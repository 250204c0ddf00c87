#pragma once

#include "engine/physics/Collider2D.hpp"

namespace engine {

/// A circle; a non-uniform scale grows it by the larger axis.
class CircleCollider2D : public Collider2D {
public:
    float radius = 50.f;

    void GetLocalShapes(std::vector<ColliderShape>& out) const override;
};

} // namespace engine
