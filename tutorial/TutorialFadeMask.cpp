/*
 * Draws a translucent dark rect with holes by cutting it into horizontal bands. Draw asks
 * HolePolygons for the outlines of the enabled cut-outs in local units, then DarkSpans for the
 * stretches of each band that no hole covers, and fills those. Holes must be convex, because a
 * band is taken to cross each one in a single interval.
 */
#include "tutorial/TutorialFadeMask.hpp"

#include "tutorial/TutorialMaskCut.hpp"

#include "engine/Entity.hpp"
#include "engine/ui/Renderer.hpp"

#include <algorithm>
#include <cmath>

namespace {

// One side spans 3.75 degrees; on a circle of radius 32 the polygon strays from the arc by under
// 0.02 units.
constexpr int kTutorialFadeRoundSides = 96;

// Where a horizontal line crosses a convex polygon; false when it misses it.
bool TutorialFadeCrossing(const std::vector<engine::Vec2>& poly, float y, float& lo, float& hi) {
    bool hit = false;
    lo = 0.f;
    hi = 0.f;
    const std::size_t n = poly.size();
    for (std::size_t i = 0; i < n; ++i) {
        const engine::Vec2 a = poly[i];
        const engine::Vec2 b = poly[(i + 1) % n];
        // A vertex exactly on the line counts as not above it, so a line through a side corner is
        // counted once. Horizontal edges are skipped too, which keeps the division below from
        // hitting zero.
        if ((a.y > y) == (b.y > y)) continue;
        const float x = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
        if (!hit) {
            lo = hi = x;
            hit = true;
        } else {
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
    }
    // Touching just a corner gives lo equal to hi and counts as a miss.
    return hit && hi > lo;
}

} // namespace

std::vector<std::vector<engine::Vec2>> TutorialFadeMask::HolePolygons() const {
    std::vector<std::vector<engine::Vec2>> holes;
    const engine::Affine2 toLocal = transform().WorldMatrix().Inverse();
    for (TutorialMaskCut* cut : TutorialMaskCut::Live()) {
        if (!cut->isEnabledInTree()) continue;
        const engine::Transform& t = cut->transform();
        const engine::Vec2 size = t.RectSize();
        if (size.x == 0.f || size.y == 0.f) continue;
        const engine::Affine2 m = toLocal * t.WorldMatrix();
        // The rect's centre relative to its pivot: size 100 by 40 with pivot (0, 0) gives (50,
        // 20).
        const engine::Vec2 c{(0.5f - t.pivot.x) * size.x, (0.5f - t.pivot.y) * size.y};
        std::vector<engine::Vec2> poly;
        if (cut->IsRound()) {
            for (int i = 0; i < kTutorialFadeRoundSides; ++i) {
                const float a = 6.2831853f * static_cast<float>(i) / kTutorialFadeRoundSides;
                poly.push_back(m.Apply({c.x + 0.5f * size.x * std::cos(a), c.y + 0.5f * size.y * std::sin(a)}));
            }
        } else {
            // Corners go round the perimeter, as the crossing test joins neighbours; the affine
            // map keeps the shape convex even when rotated.
            poly = {m.Apply({c.x - size.x / 2, c.y - size.y / 2}), m.Apply({c.x + size.x / 2, c.y - size.y / 2}),
                    m.Apply({c.x + size.x / 2, c.y + size.y / 2}), m.Apply({c.x - size.x / 2, c.y + size.y / 2})};
        }
        holes.push_back(std::move(poly));
    }
    return holes;
}

// Sweeps the sorted clear intervals from x0. On [0, 100], holes at [20, 40] and [30, 60] leave (0,
// 20) and (60, 100).
std::vector<std::pair<float, float>> TutorialFadeMask::DarkSpans(const std::vector<std::vector<engine::Vec2>>& holes,
                                                                 float y, float x0, float x1) {
    std::vector<std::pair<float, float>> clear;
    for (const auto& poly : holes) {
        float lo = 0, hi = 0;
        if (TutorialFadeCrossing(poly, y, lo, hi)) clear.emplace_back(lo, hi);
    }
    std::sort(clear.begin(), clear.end());
    std::vector<std::pair<float, float>> dark;
    float at = x0;
    for (const auto& [lo, hi] : clear) {
        if (lo > at) dark.emplace_back(at, std::min(lo, x1));
        // The max keeps a hole nested in a wider one from moving the sweep back.
        at = std::max(at, hi);
        if (at >= x1) break;
    }
    if (at < x1) dark.emplace_back(at, x1);
    // Matters only when x0 is not below x1, where a span could come out empty or reversed.
    dark.erase(std::remove_if(dark.begin(), dark.end(), [](const auto& s) { return s.second <= s.first; }), dark.end());
    return dark;
}

void TutorialFadeMask::Draw(engine::Renderer& r, float alpha) {
    engine::Color c = color;
    c.a *= alpha;
    if (c.a <= 0.f) return;
    const engine::Vec2 size = transform().RectSize();
    const engine::Vec2 pivot = transform().pivot;
    const engine::UiRect rect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    if (rect.w <= 0 || rect.h <= 0) return;
    const auto holes = maskMode ? HolePolygons() : std::vector<std::vector<engine::Vec2>>{};
    if (holes.empty()) {
        r.FillRect(rect, c);
        return;
    }
    // Above and below every hole the fade is whole rects; only the holes' rows are cut in bands.
    float top = rect.y, bottom = rect.y + rect.h;
    // Starts inverted so the first point sets both. After clamping, holes wholly outside the rect
    // leave no rows to band.
    float holeLo = bottom, holeHi = top;
    for (const auto& poly : holes)
        for (engine::Vec2 p : poly) {
            holeLo = std::min(holeLo, p.y);
            holeHi = std::max(holeHi, p.y);
        }
    holeLo = std::clamp(holeLo, top, bottom);
    holeHi = std::clamp(holeHi, top, bottom);
    if (holeLo > top) r.FillRect({rect.x, top, rect.w, holeLo - top}, c);
    if (holeHi < bottom) r.FillRect({rect.x, holeHi, rect.w, bottom - holeHi}, c);
    const float pixel = 1.f / std::max(r.PixelsPerUnit(), 0.01f);
    const float band = bandHeight > 0.f ? bandHeight : pixel;
    const float left = rect.x, right = rect.x + rect.w;
    for (float y = holeLo; y < holeHi; y += band) {
        const float h = std::min(band, holeHi - y);
        // Sampled at mid-height, as the last band may be shorter.
        for (auto [x0, x1] : DarkSpans(holes, y + h / 2, left, right)) {
            // An end at a hole's rim: the pixel it cuts is shaded by the dark share of it.
            if (x0 > left) {
                // With pixel 1, a span from 10.3 shades cell 10 at 0.7, then continues from 11.
                const float cell = std::floor(x0 / pixel) * pixel;
                const float share = std::min((cell + pixel - x0) / pixel, 1.f);
                r.FillRect({cell, y, pixel, h}, {c.r, c.g, c.b, c.a * share});
                x0 = cell + pixel;
            }
            if (x1 < right) {
                const float cell = std::floor(x1 / pixel) * pixel;
                const float share = std::min((x1 - cell) / pixel, 1.f);
                // When both rims fall in one pixel, x0 has already passed it; painting it again
                // would darken it twice.
                if (cell >= x0) r.FillRect({cell, y, pixel, h}, {c.r, c.g, c.b, c.a * share});
                x1 = std::max(cell, x0);
            }
            if (x1 > x0) r.FillRect({x0, y, x1 - x0, h}, c);
        }
    }
}
