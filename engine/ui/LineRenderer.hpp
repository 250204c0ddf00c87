#pragma once

#include "engine/ui/Graphic.hpp"

#include <vector>

namespace engine {

/// A polyline in canvas units with a width and a colour (the aim line). Points are in the
/// object's local space, or world canvas units when useWorldSpace is set.
class LineRenderer : public Graphic {
public:
    std::vector<Vec2> points;
    float width = 8.f;
    bool loop = false;
    bool useWorldSpace = false;
    Color endColor{1, 1, 1, 1}; ///< with useEndColor, the colour fades to this along the line
    bool useEndColor = false;

    LineRenderer() { raycastTarget = false; }
    int positionCount() const { return static_cast<int>(points.size()); }
    void SetPositionCount(int n) { points.resize(static_cast<std::size_t>(n < 0 ? 0 : n)); }
    void SetPosition(int i, Vec2 p);
    void SetPositions(std::vector<Vec2> pts) { points = std::move(pts); }

    void Draw(Renderer& r, float alpha) override;
};

} // namespace engine
