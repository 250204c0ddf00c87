/*
 * Draws a polyline in the object's local space, either in one colour or segment by segment while
 * blending towards endColor.
 */
#include "engine/ui/LineRenderer.hpp"

#include "engine/Entity.hpp"
#include "engine/ui/Renderer.hpp"

namespace engine {

void LineRenderer::SetPosition(int i, Vec2 p) {
    if (i < 0) return;
    if (static_cast<std::size_t>(i) >= points.size()) points.resize(static_cast<std::size_t>(i) + 1);
    points[static_cast<std::size_t>(i)] = p;
}

void LineRenderer::Draw(Renderer& r, float alpha) {
    if (points.size() < 2 || width <= 0) return;
    std::vector<Vec2> local = points;
    if (useWorldSpace) {
        // The renderer is given local points, so world points are brought back through the
        // object's own matrix.
        Affine2 inv = transform().WorldMatrix().Inverse();
        for (auto& p : local) p = inv.Apply(p);
    }
    Color c = color;
    c.a *= alpha;
    if (!useEndColor) {
        r.DrawPolyline(local, width, c, loop);
        return;
    }
    // A fading line: one segment at a time, each in its share of the blend.
    Color e = endColor;
    e.a *= alpha;
    const std::size_t n = local.size();
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // Four points make three segments with t = 0, 0.5 and 1; a single segment keeps the start
        // colour, which also avoids dividing by zero.
        float t = n > 2 ? static_cast<float>(i) / static_cast<float>(n - 2) : 0.f;
        r.DrawLine(local[i], local[i + 1], width, Color::Lerp(c, e, t));
    }
}

} // namespace engine
