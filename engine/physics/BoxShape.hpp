#pragma once

#include "engine/physics/Shape.hpp"

namespace engine {

/// A rectangle centred on the offset.
class BoxShape : public Shape {
public:
    Vec2 size{100.f, 100.f};

    std::size_t GetLocalShapes(std::vector<ColliderShape>& out) const override;
};

} // namespace engine
