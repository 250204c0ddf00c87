#pragma once

#include "engine/Math.hpp"
#include "engine/ui/Renderer.hpp"

#include <string>
#include <vector>

namespace engine {

/// A small anti-aliased rasteriser for the layer's pictures. Coordinates are pixels of the
/// picture with the origin at the bottom-left; every shape is blended over what is there.
class PicturePainter {
public:
    PicturePainter(int w, int h);

    int width() const { return w_; }
    int height() const { return h_; }
    /// The shorter side, the unit most recipes measure in.
    float unit() const { return static_cast<float>(std::min(w_, h_)); }

    void Circle(Vec2 c, float r, Color col);
    void Ellipse(Vec2 c, Vec2 radii, Color col);
    void Ring(Vec2 c, float r, float thickness, Color col);
    void RoundedRect(float x0, float y0, float x1, float y1, float radius, Color col);
    void RoundedRectOutline(float x0, float y0, float x1, float y1, float radius, float thickness, Color col);
    /// Any simple polygon (even-odd fill).
    void Polygon(const std::vector<Vec2>& pts, Color col);
    void Line(Vec2 a, Vec2 b, float width, Color col);
    /// A box blended from `bottom` at y0 to `top` at y1, row by row.
    void VerticalGradient(float x0, float y0, float x1, float y1, Color bottom, Color top);
    /// Text centred on `c`, `px` high; `fallback` is drawn when the font lacks a glyph of `utf8`.
    void Glyph(const std::string& utf8, Vec2 c, float px, Color col, bool bold = true,
               const std::string& fallback = "");

    /// The picture as an ARGB surface (straight alpha).
    SurfacePtr ToSurface() const;

private:
    template <class Sdf>
    void Fill(float x0, float y0, float x1, float y1, Sdf sdf, Color col);
    void Blend(int x, int y, Color col, float coverage);

    int w_, h_;
    std::vector<float> px_; ///< premultiplied RGBA, row 0 at the top
};

} // namespace engine
