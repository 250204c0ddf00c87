/*
 * Draws shapes into a float picture by signed distance: a shape hands Fill its bounding box and a
 * distance function, Fill turns the distance at each pixel centre into coverage, and Blend lays
 * the colour over what is stored. Gradients and text skip Fill and call Blend themselves, with
 * full coverage or the glyph's alpha. Later calls cover earlier ones, so the call order is the
 * layer order. ToSurface converts the result at the end and leaves the picture unchanged.
 */
#include "engine/ui/PicturePainter.hpp"

#include "engine/ui/Fonts.hpp"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Projects p on the segment and clamps to its ends. A segment of zero length counts as the point
// a, which avoids dividing by zero.
float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a, ap = p - a;
    float len2 = ab.SqrLength();
    float t = len2 > 0 ? MathUtil::Clamp01(Vec2::Dot(ap, ab) / len2) : 0.f;
    return (ap - ab * t).Length();
}

// True when every code point of the text has a glyph in the font.
bool FontHasAll(TTF_Font* f, const std::string& s) {
    // Decodes UTF-8 by the lead byte. For C3 A9 the length is 2, the lead keeps its low five bits
    // (3), and the next byte adds its low six (0x29), giving 0xE9. A bad lead byte or a cut
    // sequence counts as a missing glyph; an empty text passes.
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        Uint32 cp = 0;
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) return false;
        cp = len == 1 ? c : (c & (0x7f >> len));
        for (int k = 1; k < len; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3f);
        if (!TTF_GlyphIsProvided32(f, cp)) return false;
        i += static_cast<std::size_t>(len);
    }
    return true;
}

} // namespace

// Sides are at least 1. The pixels are sized from w_ and h_, which are declared, and so set,
// before px_. Everything starts as transparent black.
PicturePainter::PicturePainter(int w, int h)
    : w_(std::max(1, w)), h_(std::max(1, h)), px_(static_cast<std::size_t>(w_ * h_ * 4), 0.f) {}

// Source-over on premultiplied values, which is why the colour is multiplied by its alpha here.
// White at alpha 0.5 on an empty pixel stores 0.5 in every channel; a second coat gives 0.75.
// Pixels outside the picture are dropped.
void PicturePainter::Blend(int x, int y, Color col, float cov) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_ || cov <= 0.f) return;
    float a = col.a * std::min(cov, 1.f);
    // Rows are stored top-down; the painter's y runs upwards.
    float* p = &px_[static_cast<std::size_t>(((h_ - 1 - y) * w_ + x) * 4)];
    p[0] = col.r * a + p[0] * (1 - a);
    p[1] = col.g * a + p[1] * (1 - a);
    p[2] = col.b * a + p[2] * (1 - a);
    p[3] = a + p[3] * (1 - a);
}

template <class Sdf>
void PicturePainter::Fill(float x0, float y0, float x1, float y1, Sdf sdf, Color col) {
    // The signed distance (negative inside) gives one-pixel anti-aliased edges.
    int ix0 = std::max(0, static_cast<int>(std::floor(std::min(x0, x1))) - 1);
    int iy0 = std::max(0, static_cast<int>(std::floor(std::min(y0, y1))) - 1);
    int ix1 = std::min(w_ - 1, static_cast<int>(std::ceil(std::max(x0, x1))) + 1);
    int iy1 = std::min(h_ - 1, static_cast<int>(std::ceil(std::max(y0, y1))) + 1);
    for (int y = iy0; y <= iy1; ++y)
        for (int x = ix0; x <= ix1; ++x) {
            float d = sdf(Vec2{x + 0.5f, y + 0.5f});
            // A centre right on the edge gets 0.5; half a pixel inside gives 1 and half a pixel
            // outside gives 0. The loop box is one pixel wider than the shape so that this soft
            // rim is not cut off.
            float cov = MathUtil::Clamp01(0.5f - d);
            if (cov > 0.f) Blend(x, y, col, cov);
        }
}

void PicturePainter::VerticalGradient(float x0, float y0, float x1, float y1, Color bottom, Color top) {
    const int ix0 = std::max(0, static_cast<int>(std::floor(std::min(x0, x1))));
    const int ix1 = std::min(w_ - 1, static_cast<int>(std::ceil(std::max(x0, x1))) - 1);
    const int iy0 = std::max(0, static_cast<int>(std::floor(std::min(y0, y1))));
    const int iy1 = std::min(h_ - 1, static_cast<int>(std::ceil(std::max(y0, y1))) - 1);
    const float span = std::max(std::fabs(y1 - y0), 1e-3f);
    for (int y = iy0; y <= iy1; ++y) {
        // Sampled at the row's centre: a box from 0 to 4 gives 0.125, 0.375, 0.625 and 0.875. The
        // bottom colour goes to the smaller y even when the two are swapped, and the floor on span
        // keeps a flat box from dividing by zero.
        const float t = MathUtil::Clamp01((static_cast<float>(y) + 0.5f - std::min(y0, y1)) / span);
        const Color c{bottom.r + (top.r - bottom.r) * t, bottom.g + (top.g - bottom.g) * t,
                      bottom.b + (top.b - bottom.b) * t, bottom.a + (top.a - bottom.a) * t};
        for (int x = ix0; x <= ix1; ++x) Blend(x, y, c, 1.f);
    }
}

void PicturePainter::Circle(Vec2 c, float r, Color col) {
    Fill(
        c.x - r, c.y - r, c.x + r, c.y + r, [&](Vec2 p) { return (p - c).Length() - r; }, col);
}

void PicturePainter::Ellipse(Vec2 c, Vec2 radii, Color col) {
    // The distance is measured in the unit circle and scaled back by the smaller radius, so it is
    // exact only for circles. With radii 20 and 10, a point one pixel beyond the long end reads
    // 0.5, which makes the rim softer there.
    float rm = std::max(std::min(radii.x, radii.y), 1e-3f);
    Fill(
        c.x - radii.x, c.y - radii.y, c.x + radii.x, c.y + radii.y,
        [&](Vec2 p) {
            Vec2 q{(p.x - c.x) / std::max(radii.x, 1e-3f), (p.y - c.y) / std::max(radii.y, 1e-3f)};
            return (q.Length() - 1.f) * rm;
        },
        col);
}

// The radius runs along the middle of the band: r 10 and t 4 cover 8 to 12.
void PicturePainter::Ring(Vec2 c, float r, float t, Color col) {
    Fill(
        c.x - r - t, c.y - r - t, c.x + r + t, c.y + r + t,
        [&](Vec2 p) { return std::fabs((p - c).Length() - r) - t * 0.5f; }, col);
}

void PicturePainter::RoundedRect(float x0, float y0, float x1, float y1, float radius, Color col) {
    Vec2 c{(x0 + x1) * 0.5f, (y0 + y1) * 0.5f};
    Vec2 half{std::fabs(x1 - x0) * 0.5f, std::fabs(y1 - y0) * 0.5f};
    // A radius above half the shorter side would make the corner circles overlap.
    radius = std::clamp(radius, 0.f, std::min(half.x, half.y));
    Fill(
        x0, y0, x1, y1,
        [&](Vec2 p) {
            // q is the offset from the nearest corner circle's centre. With half sides 10 by 5 and
            // radius 3, the middle of the right edge gives q (3, -2) and distance 0, while the box
            // centre gives (-7, -2) and -5.
            Vec2 q{std::fabs(p.x - c.x) - half.x + radius, std::fabs(p.y - c.y) - half.y + radius};
            Vec2 qp{std::max(q.x, 0.f), std::max(q.y, 0.f)};
            return qp.Length() + std::min(std::max(q.x, q.y), 0.f) - radius;
        },
        col);
}

void PicturePainter::RoundedRectOutline(float x0, float y0, float x1, float y1, float radius, float t, Color col) {
    Vec2 c{(x0 + x1) * 0.5f, (y0 + y1) * 0.5f};
    Vec2 half{std::fabs(x1 - x0) * 0.5f, std::fabs(y1 - y0) * 0.5f};
    radius = std::clamp(radius, 0.f, std::min(half.x, half.y));
    Fill(
        x0, y0, x1, y1,
        [&](Vec2 p) {
            Vec2 q{std::fabs(p.x - c.x) - half.x + radius, std::fabs(p.y - c.y) - half.y + radius};
            Vec2 qp{std::max(q.x, 0.f), std::max(q.y, 0.f)};
            float d = qp.Length() + std::min(std::max(q.x, q.y), 0.f) - radius;
            // Keeps the strip from the edge to t inside it, so the outline never grows the box.
            // With t 2, a depth of 1 gives -1 (drawn) and a depth of 3 gives 1 (left out).
            return std::max(d, -d - t);
        },
        col);
}

void PicturePainter::Polygon(const std::vector<Vec2>& pts, Color col) {
    if (pts.size() < 3) return;
    float x0 = pts[0].x, x1 = x0, y0 = pts[0].y, y1 = y0;
    for (Vec2 p : pts) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    const std::size_t n = pts.size();
    Fill(
        x0, y0, x1, y1,
        [&](Vec2 p) {
            float d = 1e9f;
            bool inside = false;
            // j trails i by one and starts at the last point, which closes the outline.
            for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
                Vec2 a = pts[i], b = pts[j];
                d = std::min(d, SegmentDistance(p, a, b));
                // Each edge crossed to the right of p flips the state. The first test is false for
                // a level edge, so the division by b.y - a.y never meets zero.
                if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
            }
            return inside ? -d : d;
        },
        col);
}

// The ends are round, and equal end points give a dot of diameter `width`.
void PicturePainter::Line(Vec2 a, Vec2 b, float width, Color col) {
    float r = width * 0.5f;
    Fill(
        std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r, std::max(a.y, b.y) + r,
        [&](Vec2 p) { return SegmentDistance(p, a, b) - r; }, col);
}

void PicturePainter::Glyph(const std::string& utf8, Vec2 c, float px, Color col, bool bold,
                           const std::string& fallback) {
    if (utf8.empty() || px < 3) return;
    TTF_Font* f = Fonts::Get(static_cast<int>(std::lround(px)), bold);
    if (!f) return;
    // The fallback itself is not checked for missing glyphs. The text is rendered white because
    // only its alpha is used; the colour comes from `col`.
    const std::string& text = FontHasAll(f, utf8) || fallback.empty() ? utf8 : fallback;
    SDL_Surface* raw = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!raw) return;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    if (!s) return;
    // Centre on the ink, not on the line box, so glyphs sit in the middle of their badge.
    SDL_LockSurface(s);
    int minx = s->w, maxx = -1, miny = s->h, maxy = -1;
    for (int y = 0; y < s->h; ++y) {
        const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] >> 24) > 16) {
                // Faint pixels, alpha 16 or less, do not count towards the ink box, but the second
                // pass still draws them.
                minx = std::min(minx, x);
                maxx = std::max(maxx, x);
                miny = std::min(miny, y);
                maxy = std::max(maxy, y);
            }
    }
    SDL_UnlockSurface(s);
    // No ink at all, as with a text of spaces: nothing to centre or draw.
    if (maxx < 0) {
        SDL_FreeSurface(s);
        return;
    }
    // Ink in columns 2 to 7 has its middle at 5, so a centre of 20 puts the surface at 15.
    int ox = static_cast<int>(std::lround(c.x - (minx + maxx + 1) * 0.5f));
    // Counted from the top, as the surface's rows are; the Blend call below turns it back to y
    // upwards.
    int oyTop = static_cast<int>(std::lround((h_ - c.y) - (miny + maxy + 1) * 0.5f));
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            float a = ((row[x] >> 24) & 0xff) / 255.f;
            if (a > 0) Blend(ox + x, h_ - 1 - (oyTop + y), col, a);
        }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
}

SurfacePtr PicturePainter::ToSurface() const {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!s) return s;
    SDL_LockSurface(s.get());
    for (int y = 0; y < h_; ++y) {
        Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w_; ++x) {
            const float* p = &px_[static_cast<std::size_t>((y * w_ + x) * 4)];
            float a = p[3];
            // Divides the alpha out again: 0.25 stored at alpha 0.5 becomes 0.5, written as 128.
            // An empty pixel gives 0 instead of a division by zero. Rows need no flip, since both
            // sides store the top row first.
            auto ch = [&](float v) {
                return static_cast<Uint32>(std::lround(MathUtil::Clamp01(a > 0 ? v / a : 0.f) * 255.f));
            };
            Uint32 A = static_cast<Uint32>(std::lround(MathUtil::Clamp01(a) * 255.f));
            row[x] = (A << 24) | (ch(p[0]) << 16) | (ch(p[1]) << 8) | ch(p[2]);
        }
    }
    SDL_UnlockSurface(s.get());
    return s;
}

} // namespace engine
