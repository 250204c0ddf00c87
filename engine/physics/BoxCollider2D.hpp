#pragma once

#include "engine/physics/Collider2D.hpp"

namespace engine {

/// A rectangle centred on the offset.
class BoxCollider2D : public Collider2D {
public:
    Vec2 size{100.f, 100.f};

    void GetLocalShapes(std::vector<ColliderShape>& out) const override;
};

} // namespace engine
