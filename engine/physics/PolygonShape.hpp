#pragma once

#include "engine/physics/Shape.hpp"

#include <vector>

namespace engine {

/// An outline of points. A convex outline of up to 8 points is one piece; a larger or
/// concave one is split into convex pieces; an outline that cannot be split (fewer than 3
/// points, self-crossing, zero area) is logged once and takes no part.
class PolygonShape : public Shape {
public:
    static constexpr int kMaxPieceVertices = 8;

    std::vector<Vec2> points;

    void SetPoints(std::vector<Vec2> pts) { points = std::move(pts); }
    std::size_t GetLocalShapes(std::vector<ColliderShape>& out) const override;

    /// Splits a simple outline into convex pieces of at most maxVertices points.
    /// False (and no pieces) when the outline is unusable.
    static bool Decompose(const std::vector<Vec2>& outline, int maxVertices, std::vector<std::vector<Vec2>>& pieces);

private:
    mutable std::vector<Vec2> cachedPoints_;
    mutable std::vector<std::vector<Vec2>> cachedPieces_;
    mutable bool cacheValid_ = false;
    mutable bool warned_ = false;
};

} // namespace engine
