/*
 * Draws the UI's shapes through SDL, either into a memory surface or into a window. Shapes arrive
 * in local units, go through the transform xf_ in Map, and end as SDL rects, textures or triangle
 * lists; curved shapes and polygons are cut into points and passed to FanLocal or StripLocal,
 * which share the scratch buffers verts_ and idx_. One of the Init methods must succeed first, as
 * the drawing calls do nothing without a renderer. Large translucent rects on a plain software
 * target skip SDL and are blended here row by row. Reading the picture back may run the redraw_
 * callback to paint it anew.
 */
#include "engine/ui/Renderer.hpp"

#include "engine/Input.hpp"
#include "engine/Log.hpp"
#include "engine/ui/Sprites.hpp"
#include "engine/ui/UiSystem.hpp"

#include <dlfcn.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

namespace engine {
namespace {

// Numbers start at 1 and are not reused, so 0 can mean that no renderer is live. Each successful
// Init takes the next one.
std::uint64_t g_nextGeneration = 1;
std::uint64_t g_liveGeneration = 0;

// Segments per full circle, from the radius in pixels: smooth enough, never wasteful.
int CircleSegments(float radiusPx) { return std::clamp(static_cast<int>(radiusPx * 0.8f), 12, 96); }

// Blended fills smaller than this go through SDL; they cost little either way.
constexpr int kMinOwnFillPixels = 64 * 64;

// One row of a blended fill on an RGB888 picture, with SDL's own sums so the result is the
// same to the bit: each channel becomes (255 - a) * d / 255 + c * a / 255, rounded down. `add`
// holds the source channels already multiplied by a; the unused top byte is left as it was.
// For x up to 255 * 255, x / 255 == (x + 1 + (x >> 8)) >> 8, which vector lanes can do.
void BlendRowRgb888(Uint32* px, int n, Uint32 add, unsigned inva) {
    // The sum cannot pass 255, as the two parts are at most 255 - a and a. Example: d 200 under
    // white at alpha 128 gives 127 * 200 / 255 = 99, plus 128, so 227.
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i mul = _mm_set1_epi16(static_cast<short>(inva));
    const __m128i one = _mm_set1_epi16(1);
    // Bytes are widened to 16-bit lanes so that a product up to 255 * 255 fits.
    const __m128i plus = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(add & 0x00ffffffu)), zero);
    const __m128i top = _mm_set1_epi32(static_cast<int>(0xff000000u));
    auto half = [&](__m128i v) {
        v = _mm_mullo_epi16(v, mul);
        v = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, one), _mm_srli_epi16(v, 8)), 8);
        return _mm_add_epi16(v, plus);
    };
    for (; i + 4 <= n; i += 4) {
        auto* p = reinterpret_cast<__m128i*>(px + i);
        const __m128i d = _mm_loadu_si128(p);
        const __m128i out = _mm_packus_epi16(half(_mm_unpacklo_epi8(d, zero)), half(_mm_unpackhi_epi8(d, zero)));
        // Takes the colour bytes from the result and the top byte from the old pixel, as the
        // scalar loop does.
        _mm_storeu_si128(p, _mm_or_si128(_mm_andnot_si128(top, out), _mm_and_si128(top, d)));
    }
#endif
    // Does the last one to three pixels of a row, or the whole row when SSE2 is absent.
    for (; i < n; ++i) {
        const Uint32 d = px[i];
        Uint32 out = d & 0xff000000u;
        for (int shift = 0; shift < 24; shift += 8) {
            const unsigned c = (d >> shift) & 0xffu;
            out |= (inva * c / 255 + ((add >> shift) & 0xffu)) << shift;
        }
        px[i] = out;
    }
}

} // namespace

// Clamps before rounding, so a channel outside 0 to 1 does not wrap in the byte.
SDL_Color Renderer::ToSdl(Color c) {
    auto b = [](float v) { return static_cast<Uint8>(std::lround(MathUtil::Clamp01(v) * 255.f)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

// Returns the surface whose pixels can be written directly, or null when there is none: no
// renderer, an off-screen texture is the current target, or the window's renderer is not a
// software one. During RenderToSurface it is therefore null, and fills take SDL's path.
SDL_Surface* Renderer::SoftwareTarget() const {
    if (!renderer_ || SDL_GetRenderTarget(renderer_)) return nullptr;
    if (headless()) return surface_;
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) != 0 || !(info.flags & SDL_RENDERER_SOFTWARE)) return nullptr;
    return SDL_GetWindowSurface(window_);
}

// Returns true when the fill is done, including when clipping leaves nothing of it, and false when
// the caller must draw it through SDL. Each check must come before the first pixel is written,
// because after false the caller draws the whole rect.
bool Renderer::OwnBlendedFill(const SDL_FRect& fr, SDL_Color s) {
    // Fully clear and opaque fills need no blending sums and stay with SDL.
    if (s.a == 0 || s.a == 255) return false;
    // Whole pixels only: SDL cuts a fractional rect its own way.
    for (float v : {fr.x, fr.y, fr.w, fr.h})
        if (v < 0.f || v > 32767.f || std::floor(v) != v) return false;
    SDL_Rect rect{static_cast<int>(fr.x), static_cast<int>(fr.y), static_cast<int>(fr.w), static_cast<int>(fr.h)};
    // The range check above caps each side at 32767, so this product fits an int. A 64 by 64 rect
    // is just large enough; 63 by 65 is not.
    if (rect.w * rect.h < kMinOwnFillPixels) return false;
    SDL_Surface* target = SoftwareTarget();
    if (!target || target->format->format != SDL_PIXELFORMAT_RGB888) return false;
    // Only where output pixels are the picture's own: no scale, no letterbox offset.
    float sx = 0, sy = 0;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    SDL_Rect view{};
    SDL_RenderGetViewport(renderer_, &view);
    if (sx != 1.f || sy != 1.f || view.x != 0 || view.y != 0 || view.w != target->w || view.h != target->h)
        return false;
    SDL_Rect area{0, 0, target->w, target->h};
    if (SDL_RenderIsClipEnabled(renderer_)) {
        SDL_Rect clip{};
        SDL_RenderGetClipRect(renderer_, &clip);
        if (!SDL_IntersectRect(&area, &clip, &area)) return true;
    }
    if (!SDL_IntersectRect(&area, &rect, &rect)) return true;
    // What is queued so far goes first, as it would in SDL's own pass.
    SDL_RenderFlush(renderer_);
    auto mul = [](unsigned x, unsigned y) { return x * y / 255; };
    // The source part is the same for every pixel, so it is worked out once: channel 200 at alpha
    // 128 gives 100.
    const Uint32 add = (mul(s.r, s.a) << 16) | (mul(s.g, s.a) << 8) | mul(s.b, s.a);
    if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
    for (int y = rect.y; y < rect.y + rect.h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(target->pixels) + y * target->pitch) + rect.x;
        BlendRowRgb888(row, rect.w, add, 255u - s.a);
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    return true;
}

Renderer::~Renderer() {
    // The UI system must not draw with a renderer that is gone.
    if (UiSystem::renderer() == this) UiSystem::Uninstall();
    Shutdown();
}

std::uint64_t Renderer::LiveGeneration() { return g_liveGeneration; }

// Drops whatever the renderer held before, so it can be called again. On failure both the surface
// and the renderer are left null and the size stays 0, which the drawing methods treat as nothing
// to draw on.
bool Renderer::InitHeadless(int w, int h) {
    Shutdown();
    w = std::max(1, w);
    h = std::max(1, h);
    // No alpha in the picture, like a window's surface: SDL blends into it on its fast paths.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    if (!surface_) {
        Log::Error(std::string("renderer: cannot create surface: ") + SDL_GetError());
        return false;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        Log::Error(std::string("renderer: cannot create software renderer: ") + SDL_GetError());
        SDL_FreeSurface(surface_);
        surface_ = nullptr;
        return false;
    }
    width_ = w;
    height_ = h;
    generation_ = g_liveGeneration = g_nextGeneration++;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    return true;
}

// Tries hardware first, asking for render-to-texture because RenderToSurface needs it, then falls
// back to software. The window is only remembered, not owned: Shutdown forgets it without
// destroying it.
bool Renderer::InitWindow(SDL_Window* window, int logicalW, int logicalH) {
    Shutdown();
    renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        Log::Error(std::string("renderer: cannot create window renderer: ") + SDL_GetError());
        return false;
    }
    window_ = window;
    generation_ = g_liveGeneration = g_nextGeneration++;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    Resize(logicalW, logicalH);
    return true;
}

// In a window only SDL's logical size changes, so textures and the generation live on. Headless,
// another size discards the picture and starts a new generation.
void Renderer::Resize(int w, int h) {
    w = std::max(1, w);
    h = std::max(1, h);
    if (!renderer_) return;
    if (headless()) {
        if (w == width_ && h == height_) return;
        // A software renderer is bound to its surface: a new size needs a new pair, and the
        // cached textures go with the old renderer.
        InitHeadless(w, h);
        return;
    }
    width_ = w;
    height_ = h;
    SDL_RenderSetLogicalSize(renderer_, w, h);
}

// Can be called more than once. The order is fixed: textures before their renderer, and the
// renderer before the surface it draws into.
void Renderer::Shutdown() {
    if (renderer_) {
        // Cached textures belong to this renderer; drop them before it goes.
        ForgetTurned(nullptr);
        for (SDL_Texture* t : discs_)
            if (t) SDL_DestroyTexture(t);
        discs_.clear();
        Sprites::ClearCache();
        SDL_DestroyRenderer(renderer_);
        // With two renderers, shutting the older one down must not clear the number of the newer
        // one.
        if (g_liveGeneration == generation_) g_liveGeneration = 0;
    }
    renderer_ = nullptr;
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = nullptr;
    window_ = nullptr;
    width_ = height_ = 0;
}

// The root of the area scale, which a rotation or a mirrored axis does not change. A scale of 2 by
// 2 gives 2, and 2 by 8 gives 4. Curves use it to choose their detail from their size on screen.
float Renderer::PixelsPerUnit() const { return std::sqrt(std::fabs(xf_.a * xf_.d - xf_.b * xf_.c)); }

// An empty optional switches clipping off. Negative sides become 0.
void Renderer::SetClip(std::optional<PixelRect> r) {
    if (!renderer_) return;
    if (!r) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    SDL_Rect rc{r->x, r->y, std::max(0, r->w), std::max(0, r->h)};
    SDL_RenderSetClipRect(renderer_, &rc);
}

// Starts a new picture: it removes a clip left by earlier drawing and lowers stale_, the flag that
// makes ReadPixel redraw first.
void Renderer::Clear(Color c) {
    if (!renderer_) return;
    stale_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_Color s = ToSdl(c);
    SDL_SetRenderDrawColor(renderer_, s.r, s.g, s.b, s.a);
    SDL_RenderClear(renderer_);
}

// Headless there is nothing to swap; flushing puts the queued shapes into the surface.
void Renderer::Present() {
    if (!renderer_) return;
    if (headless()) {
        SDL_RenderFlush(renderer_);
        return;
    }
    SDL_RenderPresent(renderer_);
}

SDL_FPoint Renderer::Map(Vec2 p) const {
    Vec2 q = xf_.Apply(p);
    return {q.x, q.y};
}

// True for moves, scales and mirroring. A quarter turn fails the test although its rects stay
// upright, so it takes the quad path.
bool Renderer::AxisAligned() const { return std::fabs(xf_.b) < 1e-5f && std::fabs(xf_.c) < 1e-5f; }

void Renderer::Geometry(const SDL_Vertex* v, int n, const int* idx, int ni, SDL_Texture* tex) {
    if (!renderer_ || n <= 0) return;
    SDL_RenderGeometry(renderer_, tex, v, n, idx, ni);
}

void Renderer::FillRect(const UiRect& r, Color c) {
    if (!renderer_ || c.a <= 0.f) return;
    if (AxisAligned()) {
        SDL_FPoint p0 = Map({r.x, r.y}), p1 = Map({r.x + r.w, r.y + r.h});
        // Mapping may flip an axis, so the corners are sorted to keep width and height positive.
        SDL_FRect fr{std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::fabs(p1.x - p0.x), std::fabs(p1.y - p0.y)};
        SDL_Color s = ToSdl(c);
        if (OwnBlendedFill(fr, s)) return;
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, s.r, s.g, s.b, s.a);
        SDL_RenderFillRectF(renderer_, &fr);
        return;
    }
    // A turned or skewed rect is no longer an SDL rect, so its corners are mapped one by one.
    Vec2 q[4] = {{r.x, r.y}, {r.x, r.y + r.h}, {r.x + r.w, r.y + r.h}, {r.x + r.w, r.y}};
    FillQuad(q, c);
}

void Renderer::FillQuad(const Vec2 corners[4], Color c) {
    SDL_Color s = ToSdl(c);
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {Map(corners[i]), s, {0, 0}};
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    Geometry(v, 4, idx, 6);
}

// The border lies inside the rect. The side strips stop short of the top and bottom ones, so a
// translucent colour is not laid twice at the corners: 100 by 40 with width 4 gives two strips of
// 100 by 4 and two of 4 by 32.
void Renderer::DrawRect(const UiRect& r, Color c, float width) {
    float w = std::min({width, r.w * 0.5f, r.h * 0.5f});
    if (w <= 0) return;
    FillRect({r.x, r.y, r.w, w}, c);
    FillRect({r.x, r.y + r.h - w, r.w, w}, c);
    FillRect({r.x, r.y + w, w, r.h - 2 * w}, c);
    FillRect({r.x + r.w - w, r.y + w, w, r.h - 2 * w}, c);
}

// Makes one triangle per edge from the centre, which must see every edge directly, or triangles
// overlap or spill out. For four points the indices are 0 1 2, 0 2 3, 0 3 4 and 0 4 1; the
// remainder closes the outline.
void Renderer::FanLocal(const std::vector<Vec2>& pts, Vec2 centre, Color c) {
    if (pts.size() < 3 || c.a <= 0.f) return;
    SDL_Color s = ToSdl(c);
    verts_.clear();
    idx_.clear();
    verts_.push_back({Map(centre), s, {0, 0}});
    for (Vec2 p : pts) verts_.push_back({Map(p), s, {0, 0}});
    int n = static_cast<int>(pts.size());
    for (int i = 0; i < n; ++i) {
        idx_.push_back(0);
        idx_.push_back(1 + i);
        idx_.push_back(1 + (i + 1) % n);
    }
    Geometry(verts_.data(), static_cast<int>(verts_.size()), idx_.data(), static_cast<int>(idx_.size()));
}

// Joins two outlines of equal length into a band. Outer points take even indices and inner points
// odd ones, and each step adds two triangles. A closed band has one step more, from the last pair
// back to the first.
void Renderer::StripLocal(const std::vector<Vec2>& outer, const std::vector<Vec2>& inner, Color c, bool closed) {
    if (outer.size() < 2 || outer.size() != inner.size() || c.a <= 0.f) return;
    SDL_Color s = ToSdl(c);
    verts_.clear();
    idx_.clear();
    int n = static_cast<int>(outer.size());
    for (int i = 0; i < n; ++i) {
        verts_.push_back({Map(outer[static_cast<std::size_t>(i)]), s, {0, 0}});
        verts_.push_back({Map(inner[static_cast<std::size_t>(i)]), s, {0, 0}});
    }
    int segs = closed ? n : n - 1;
    for (int i = 0; i < segs; ++i) {
        int a = 2 * i, b = 2 * ((i + 1) % n);
        idx_.insert(idx_.end(), {a, a + 1, b, b, a + 1, b + 1});
    }
    Geometry(verts_.data(), static_cast<int>(verts_.size()), idx_.data(), static_cast<int>(idx_.size()));
}

void Renderer::FillRoundedRect(const UiRect& r, float radius, Color c) {
    radius = std::min({radius, r.w * 0.5f, r.h * 0.5f});
    // Below half a pixel the rounding would not show, so the cheaper plain rect is used. This also
    // catches zero and negative radii.
    if (radius <= 0.5f / std::max(PixelsPerUnit(), 1e-3f)) {
        FillRect(r, c);
        return;
    }
    // Segments for one quarter: a radius of 20 pixels gives 16 for a full circle, so 4 here and 5
    // points per corner.
    int seg = std::max(3, CircleSegments(radius * PixelsPerUnit()) / 4);
    std::vector<Vec2> pts;
    const Vec2 centres[4] = {{r.x + r.w - radius, r.y + r.h - radius},
                             {r.x + radius, r.y + r.h - radius},
                             {r.x + radius, r.y + radius},
                             {r.x + r.w - radius, r.y + radius}};
    // The corners follow the angle, starting at the one with the largest x and y, so the points
    // form one unbroken outline. The straight sides come from joining one corner's last point to
    // the next one's first.
    for (int q = 0; q < 4; ++q) {
        for (int i = 0; i <= seg; ++i) {
            float ang = (q * 90.f + 90.f * i / seg) * MathUtil::kDeg2Rad;
            pts.push_back(centres[q] + Vec2{std::cos(ang), std::sin(ang)} * radius);
        }
    }
    FanLocal(pts, {r.x + r.w * 0.5f, r.y + r.h * 0.5f}, c);
}

void Renderer::FillEllipse(Vec2 centre, Vec2 radii, Color c) {
    // The larger radius sets the detail, so the long side of a flat ellipse stays smooth.
    int seg = CircleSegments(std::max(radii.x, radii.y) * PixelsPerUnit());
    std::vector<Vec2> pts;
    pts.reserve(static_cast<std::size_t>(seg));
    for (int i = 0; i < seg; ++i) {
        float ang = 2.f * MathUtil::kPi * i / seg;
        pts.push_back({centre.x + std::cos(ang) * radii.x, centre.y + std::sin(ang) * radii.y});
    }
    FanLocal(pts, centre, c);
}

// Returns a white disc from a cache indexed by the radius in half pixels, drawing it on first use.
// The cache owns the texture until Shutdown. A failure leaves the slot empty, so the next call
// tries again.
SDL_Texture* Renderer::Disc(int halfPixels) {
    if (static_cast<std::size_t>(halfPixels) >= discs_.size())
        discs_.resize(static_cast<std::size_t>(halfPixels) + 1, nullptr);
    // Taken after the resize, which may move the slots.
    SDL_Texture*& slot = discs_[static_cast<std::size_t>(halfPixels)];
    if (slot) return slot;
    // Hard-edged like the filled fan: a pixel is in when its centre is.
    const float rad = halfPixels * 0.5f;
    // Leaves a clear pixel on each side: index 5 has radius 2.5 and a side of 7.
    const int side = static_cast<int>(std::ceil(2.f * rad)) + 2;
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!s) return nullptr;
    SDL_LockSurface(s.get());
    const float mid = side * 0.5f;
    for (int y = 0; y < side; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < side; ++x) {
            const float dx = x + 0.5f - mid, dy = y + 0.5f - mid;
            row[x] = dx * dx + dy * dy <= rad * rad ? 0xffffffffu : 0x00ffffffu;
        }
    }
    SDL_UnlockSurface(s.get());
    slot = SDL_CreateTextureFromSurface(renderer_, s.get());
    if (slot) SDL_SetTextureBlendMode(slot, SDL_BLENDMODE_BLEND);
    return slot;
}

void Renderer::FillSmallCircle(Vec2 centre, float radius, Color c) {
    if (!renderer_ || c.a <= 0.f || radius <= 0.f) return;
    const float rpx = radius * PixelsPerUnit();
    const int halfPixels = static_cast<int>(std::lround(rpx * 2.f));
    // A disc of a pixel or less is not worth a picture; a large one is cheaper to fill.
    if (halfPixels < 2 || halfPixels > 64) {
        FillCircle(centre, radius, c);
        return;
    }
    SDL_Texture* disc = Disc(halfPixels);
    if (!disc) {
        FillCircle(centre, radius, c);
        return;
    }
    int side = 0;
    // The texture is square, so its width is enough.
    SDL_QueryTexture(disc, nullptr, nullptr, &side, nullptr);
    const SDL_FPoint p = Map(centre);
    const SDL_Rect out{static_cast<int>(std::lround(p.x - side * 0.5f)),
                       static_cast<int>(std::lround(p.y - side * 0.5f)), side, side};
    const SDL_Color s = ToSdl(c);
    // The disc is shared by each circle of its size, so tint and alpha are set before every copy.
    SDL_SetTextureColorMod(disc, s.r, s.g, s.b);
    SDL_SetTextureAlphaMod(disc, s.a);
    SDL_RenderCopy(renderer_, disc, nullptr, &out);
}

// A negative inner radius becomes 0, which fills the ring to its centre.
void Renderer::DrawRing(Vec2 centre, float outerRadius, float innerRadius, Color c) {
    int seg = CircleSegments(outerRadius * PixelsPerUnit());
    std::vector<Vec2> outer, inner;
    for (int i = 0; i < seg; ++i) {
        float ang = 2.f * MathUtil::kPi * i / seg;
        Vec2 d{std::cos(ang), std::sin(ang)};
        outer.push_back(centre + d * outerRadius);
        inner.push_back(centre + d * std::max(0.f, innerRadius));
    }
    StripLocal(outer, inner, c, true);
}

// The fan starts from the average of the corners, so the shape must be convex or at least have
// each edge in plain view from there.
void Renderer::FillPolygon(const std::vector<Vec2>& points, Color c) {
    if (points.size() < 3) return;
    Vec2 centre;
    for (Vec2 p : points) centre += p;
    centre = centre / static_cast<float>(points.size());
    FanLocal(points, centre, c);
}

void Renderer::DrawLine(Vec2 a, Vec2 b, float width, Color c) {
    Vec2 d = (b - a).Normalized();
    // Equal end points have no direction, so nothing is drawn.
    if (d == Vec2{}) return;
    // Half the width, at a right angle to the line; the ends are flat and stop at a and b.
    Vec2 n{-d.y * width * 0.5f, d.x * width * 0.5f};
    Vec2 q[4] = {a + n, b + n, b - n, a - n};
    FillQuad(q, c);
}

void Renderer::DrawPolyline(const std::vector<Vec2>& points, float width, Color c, bool closed) {
    if (points.size() < 2 || width <= 0) return;
    // Mitred joins keep a bent aim line in one piece; the mitre is capped so sharp turns do
    // not spike.
    int n = static_cast<int>(points.size());
    std::vector<Vec2> outer, inner;
    float hw = width * 0.5f;
    for (int i = 0; i < n; ++i) {
        // The index wraps, so a closed line finds its neighbours across the seam.
        auto at = [&](int k) { return points[static_cast<std::size_t>((k + n) % n)]; };
        Vec2 p = at(i);
        Vec2 dPrev = (i > 0 || closed) ? (p - at(i - 1)).Normalized() : Vec2{};
        Vec2 dNext = (i < n - 1 || closed) ? (at(i + 1) - p).Normalized() : Vec2{};
        // An open end or a repeated point has a direction on one side only and borrows it for the
        // other, which gives a square end.
        if (dPrev == Vec2{}) dPrev = dNext;
        if (dNext == Vec2{}) dNext = dPrev;
        Vec2 nPrev{-dPrev.y, dPrev.x}, nNext{-dNext.y, dNext.x};
        Vec2 m = (nPrev + nNext).Normalized();
        // A line that turns straight back has opposite normals that cancel out, so the next one is
        // used alone.
        if (m == Vec2{}) m = nNext;
        float cosHalf = Vec2::Dot(m, nNext);
        // Moving the join outwards keeps the width even round a bend. A right angle has a cosine
        // of 0.707 and moves it 1.41 half widths; the floor of 0.35 stops it at about 2.86.
        float len = hw / std::max(cosHalf, 0.35f);
        outer.push_back(p + m * len);
        inner.push_back(p - m * len);
    }
    StripLocal(outer, inner, c, closed);
}

// A window's picture is drawn again off-screen at the same size. Headless, the scene is redrawn in
// place and copied, so the caller owns the result and later drawing does not change it. Null
// without a renderer.
SurfacePtr Renderer::ReadOutput() {
    if (!renderer_) return nullptr;
    if (!headless()) return RenderToSurface(width_, height_);
    if (redraw_) redraw_();
    SDL_RenderFlush(renderer_);
    return SurfacePtr(SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_ARGB8888, 0));
}

// y counts from the top. Points outside, or a failed read, give transparent black. Headless, the
// scene is redrawn only when stale_ is set, so reading many pixels does not repaint it each time.
Color Renderer::ReadPixel(int x, int y) {
    if (!renderer_ || x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    Uint32 px = 0;
    SDL_Rect r{x, y, 1, 1};
    if (headless()) {
        if (stale_ && redraw_) redraw_();
        SDL_RenderFlush(renderer_);
        SDL_LockSurface(surface_);
        const Uint32 raw =
            *reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface_->pixels) + y * surface_->pitch + x * 4);
        SDL_UnlockSurface(surface_);
        Uint8 cr = 0, cg = 0, cb = 0, ca = 0;
        // The surface stores no alpha, and SDL then reports 255.
        SDL_GetRGBA(raw, surface_->format, &cr, &cg, &cb, &ca);
        px = (Uint32{ca} << 24) | (Uint32{cr} << 16) | (Uint32{cg} << 8) | cb;
    } else if (SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_ARGB8888, &px, 4) != 0) {
        return {0, 0, 0, 0};
    }
    return {((px >> 16) & 0xff) / 255.f, ((px >> 8) & 0xff) / 255.f, (px & 0xff) / 255.f, ((px >> 24) & 0xff) / 255.f};
}

namespace {

// SDL2_image, and the picture libraries it brings (TIFF, WebP, JPEG and theirs), are opened at
// the first PNG written rather than by the dynamic linker at start: only screenshots need them,
// and every library mapped at start lengthens the time to the first frame.
const char* const kPngLibraryName = "libSDL2_image-2.0.so.0";
using PngWriterFunction = int (*)(SDL_Surface*, const char*);

// The library is not closed on success, because the returned function lives in it.
PngWriterFunction LoadPngWriter() {
    void* library = dlopen(kPngLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        // Read once and kept, since dlerror clears its message when called.
        const char* why = dlerror();
        Log::Error(std::string("screenshot: cannot load ") + kPngLibraryName + (why ? std::string(": ") + why : "") +
                   "; no PNG is written");
        return nullptr;
    }
    auto write = reinterpret_cast<PngWriterFunction>(dlsym(library, "IMG_SavePNG"));
    if (!write) Log::Error(std::string("screenshot: ") + kPngLibraryName + " has no IMG_SavePNG; no PNG is written");
    return write;
}

PngWriterFunction PngWriter() {
    // Loaded once, on the first call. A failure is kept too: later calls get null at once, and the
    // loading error is logged a single time.
    static const PngWriterFunction write = LoadPngWriter();
    return write;
}

} // namespace

// Each failure is logged with the path and returns false. The surface stays with the caller.
bool Renderer::SavePng(SDL_Surface* s, const std::string& path) {
    if (!s) {
        Log::Error("screenshot: nothing to write to " + path);
        return false;
    }
    const PngWriterFunction write = PngWriter();
    if (!write) {
        Log::Error("screenshot: cannot write " + path + ": no PNG writer");
        return false;
    }
    if (write(s, path.c_str()) != 0) {
        Log::Error("screenshot: cannot write " + path + ": " + SDL_GetError());
        return false;
    }
    return true;
}

// A null picture is passed on, and SavePng reports it.
bool Renderer::SaveScreenshot(const std::string& path) {
    SurfacePtr s = ReadOutput();
    return SavePng(s.get(), path);
}

// Paints the scene at any size by posing as a screen of w by h: the sizes are swapped, redraw_
// runs into a texture, the pixels are copied out, and the old values return. The caller gets null
// when the target or the copy fails.
SurfacePtr Renderer::RenderToSurface(int w, int h) {
    if (!renderer_ || w <= 0 || h <= 0) return nullptr;
    SDL_Texture* target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target) {
        Log::Error(std::string("renderer: cannot create off-screen target: ") + SDL_GetError());
        return nullptr;
    }
    // Saved before SetSize and put back below field by field, safe area included.
    const int sw = Screen::width, sh = Screen::height;
    const float sx = Screen::safeX, sy = Screen::safeY, sW = Screen::safeW, sH = Screen::safeH;
    const int ow = width_, oh = height_;
    Screen::SetSize(w, h);
    width_ = w;
    height_ = h;
    SDL_SetRenderTarget(renderer_, target);
    if (redraw_) redraw_();
    SDL_RenderFlush(renderer_);
    SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    // Must run while the texture is still the target, as SDL reads from the current one.
    if (out && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, out->pixels, out->pitch) != 0) {
        Log::Error(std::string("renderer: cannot read off-screen target: ") + SDL_GetError());
        out.reset();
    }
    // From here on the steps run after a failed read too, so the real target and sizes come back
    // either way.
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_DestroyTexture(target);
    width_ = ow;
    height_ = oh;
    Screen::width = sw;
    Screen::height = sh;
    Screen::safeX = sx;
    Screen::safeY = sy;
    Screen::safeW = sW;
    Screen::safeH = sH;
    // Called last, so that it sees the restored sizes.
    if (refresh_) refresh_();
    return out;
}

} // namespace engine
