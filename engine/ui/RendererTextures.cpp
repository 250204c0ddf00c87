#include "engine/ui/Renderer.hpp"

#include "engine/Log.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

// The renderer's pictures: textures made from surfaces, drawn plain, tinted, turned or mapped
// onto polygons.

namespace engine {
namespace {

// A texture's user data holds the rect of its pixels that are all opaque (its core), packed
// into the pointer itself so it lives and dies with the texture: a tag bit, then x, y, w and h
// in 15 bits each. Drawn at full alpha, the core needs no blending: a blended opaque pixel is
// the source pixel.
constexpr int kCoreBits = 15;
constexpr std::uintptr_t kCoreMask = (std::uintptr_t{1} << kCoreBits) - 1;
constexpr std::uintptr_t kCoreTag = std::uintptr_t{1} << (4 * kCoreBits);
static_assert(sizeof(std::uintptr_t) * 8 > 4 * kCoreBits);
// Smaller cores are not worth the extra copies.
constexpr int kMinCorePixels = 64 * 64;

void* PackCore(const SDL_Rect& r) {
    auto f = [](int v, int shift) { return (static_cast<std::uintptr_t>(v) & kCoreMask) << shift; };
    return reinterpret_cast<void*>(kCoreTag | f(r.x, 0) | f(r.y, kCoreBits) | f(r.w, 2 * kCoreBits) |
                                   f(r.h, 3 * kCoreBits));
}

SDL_Rect CoreOf(SDL_Texture* tex) {
    const auto v = reinterpret_cast<std::uintptr_t>(SDL_GetTextureUserData(tex));
    if (!(v & kCoreTag)) return {};
    auto f = [v](int shift) { return static_cast<int>((v >> shift) & kCoreMask); };
    return {f(0), f(kCoreBits), f(2 * kCoreBits), f(3 * kCoreBits)};
}

// The opaque core of a picture: the widest row whose opaque pixels form one run, grown a row
// at a time up or down while the rect's area grows. Empty when the picture has no such row.
SDL_Rect OpaqueCore(SDL_Surface* s) {
    if (!s) return {};
    if (!s->format || !s->format->Amask) return {0, 0, s->w, s->h};
    if (s->w > static_cast<int>(kCoreMask) || s->h > static_cast<int>(kCoreMask)) return {};
    SurfacePtr argb(SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0));
    if (!argb) return {};
    SDL_LockSurface(argb.get());
    // Per row: the opaque run [left, right), or an empty one when its opaque pixels have gaps.
    std::vector<int> left(static_cast<std::size_t>(argb->h), 0), right(static_cast<std::size_t>(argb->h), 0);
    int seed = -1;
    for (int y = 0; y < argb->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
        int l = 0;
        while (l < argb->w && (row[l] >> 24) != 0xff) ++l;
        int r = argb->w;
        while (r > l && (row[r - 1] >> 24) != 0xff) --r;
        bool run = true;
        for (int x = l; run && x < r; ++x) run = (row[x] >> 24) == 0xff;
        if (!run) r = l;
        left[static_cast<std::size_t>(y)] = l;
        right[static_cast<std::size_t>(y)] = r;
        if (r > l && (seed < 0 || r - l > right[static_cast<std::size_t>(seed)] - left[static_cast<std::size_t>(seed)]))
            seed = y;
    }
    SDL_UnlockSurface(argb.get());
    if (seed < 0) return {};
    int x0 = left[static_cast<std::size_t>(seed)], x1 = right[static_cast<std::size_t>(seed)];
    int y0 = seed, y1 = seed + 1;
    for (bool grew = true; grew;) {
        grew = false;
        for (int y : {y0 - 1, y1}) {
            if (y < 0 || y >= argb->h) continue;
            const int nx0 = std::max(x0, left[static_cast<std::size_t>(y)]);
            const int nx1 = std::min(x1, right[static_cast<std::size_t>(y)]);
            if (nx1 <= nx0 ||
                static_cast<long long>(nx1 - nx0) * (y1 - y0 + 1) < static_cast<long long>(x1 - x0) * (y1 - y0))
                continue;
            x0 = nx0;
            x1 = nx1;
            if (y < y0) y0 = y;
            else y1 = y + 1;
            grew = true;
        }
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Turned copies of long-lived pictures: one per picture, pixel size, mirroring and angle step.
// Steps of two degrees keep a turning planet's motion smooth to the eye.
constexpr int kTurnSteps = 180;
constexpr long long kTurnedPixelBudget = 16LL * 1024 * 1024;

struct TurnedCopy {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
};

using TurnedKey = std::tuple<SDL_Texture*, int, int, int, int>; // picture, w, h, step, mirrored
struct TurnedCache {
    std::map<TurnedKey, TurnedCopy> copies;
    long long pixels = 0;
    std::uint64_t generation = 0;
};

TurnedCache& Turned() {
    static TurnedCache c;
    return c;
}

void DropTurned(SDL_Texture* source) {
    TurnedCache& c = Turned();
    const bool live = c.generation == Renderer::LiveGeneration();
    for (auto it = c.copies.begin(); it != c.copies.end();) {
        if (source && std::get<0>(it->first) != source) {
            ++it;
            continue;
        }
        if (live && it->second.tex) SDL_DestroyTexture(it->second.tex);
        c.pixels -= static_cast<long long>(it->second.w) * it->second.h;
        it = c.copies.erase(it);
    }
    if (c.copies.empty()) c.pixels = 0;
}

} // namespace

void Renderer::ForgetTurned(SDL_Texture* tex) { DropTurned(tex); }

void Renderer::DrawTexture(SDL_Texture* tex, const UiRect& dst, Color tint, UiRect uv, bool mirrorX) {
    if (!renderer_ || !tex || tint.a <= 0.f || dst.w == 0 || dst.h == 0) return;
    SDL_Color s = ToSdl(tint);
    if (AxisAligned()) {
        // The part picked from the mirrored picture is the mirror image of this part of the texture.
        if (mirrorX) uv.x = 1.f - uv.x - uv.w;
        int tw = 0, th = 0;
        SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
        SDL_Rect src{static_cast<int>(std::lround(uv.x * tw)), static_cast<int>(std::lround(uv.y * th)),
                     static_cast<int>(std::lround(uv.w * tw)), static_cast<int>(std::lround(uv.h * th))};
        if (src.w <= 0 || src.h <= 0) return;
        SDL_FPoint p0 = Map({dst.x, dst.y}), p1 = Map({dst.x + dst.w, dst.y + dst.h});
        SDL_FRect fr{std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::fabs(p1.x - p0.x), std::fabs(p1.y - p0.y)};
        // Texture rows run downwards; local y runs upwards. A positive mapped y axis or a
        // negative x axis is a mirrored picture.
        int flip = SDL_FLIP_NONE;
        if ((p1.x < p0.x) != mirrorX) flip |= SDL_FLIP_HORIZONTAL;
        if (p1.y > p0.y) flip |= SDL_FLIP_VERTICAL;
        SDL_SetTextureColorMod(tex, s.r, s.g, s.b);
        SDL_SetTextureAlphaMod(tex, s.a);
        const SDL_Rect core = s.a == 255 ? CoreOf(tex) : SDL_Rect{};
        const bool solid = core.x == 0 && core.y == 0 && core.w == tw && core.h == th;
        SDL_SetTextureBlendMode(tex, solid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        if (flip == SDL_FLIP_NONE) {
            // A picture made at the size it is shown at (within a pixel) is copied pixel for
            // pixel: the software path then blits instead of stretching.
            if (std::fabs(fr.w - src.w) < 1.f && std::fabs(fr.h - src.h) < 1.f) {
                const float cx = fr.x + fr.w * 0.5f, cy = fr.y + fr.h * 0.5f;
                SDL_Rect plain{static_cast<int>(std::lround(cx - src.w * 0.5f)),
                               static_cast<int>(std::lround(cy - src.h * 0.5f)), src.w, src.h};
                if (!solid && CopyAroundCore(tex, src, plain, core)) return;
                SDL_RenderCopy(renderer_, tex, &src, &plain);
            } else {
                SDL_RenderCopyF(renderer_, tex, &src, &fr);
            }
            return;
        }
        SDL_RenderCopyExF(renderer_, tex, &src, &fr, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
        return;
    }
    std::vector<Vec2> pts = {
        {dst.x, dst.y}, {dst.x, dst.y + dst.h}, {dst.x + dst.w, dst.y + dst.h}, {dst.x + dst.w, dst.y}};
    std::vector<Vec2> uvs = {{uv.x, uv.y + uv.h}, {uv.x, uv.y}, {uv.x + uv.w, uv.y}, {uv.x + uv.w, uv.y + uv.h}};
    if (mirrorX)
        for (Vec2& t : uvs) t.x = 1.f - t.x;
    DrawTexturePolygon(tex, pts, uvs, tint);
}

bool Renderer::CopyAroundCore(SDL_Texture* tex, const SDL_Rect& src, const SDL_Rect& dst, const SDL_Rect& core) {
    SDL_Rect in{};
    if (!SDL_IntersectRect(&src, &core, &in) || in.w * in.h < kMinCorePixels) return false;
    // Every pixel is drawn once: the edges around the core blended, the core copied.
    const int dx = dst.x - src.x, dy = dst.y - src.y;
    const SDL_Rect edges[4] = {{src.x, src.y, src.w, in.y - src.y},
                               {src.x, in.y + in.h, src.w, src.y + src.h - in.y - in.h},
                               {src.x, in.y, in.x - src.x, in.h},
                               {in.x + in.w, in.y, src.x + src.w - in.x - in.w, in.h}};
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    for (const SDL_Rect& e : edges) {
        if (e.w <= 0 || e.h <= 0) continue;
        const SDL_Rect out{e.x + dx, e.y + dy, e.w, e.h};
        SDL_RenderCopy(renderer_, tex, &e, &out);
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    const SDL_Rect out{in.x + dx, in.y + dy, in.w, in.h};
    SDL_RenderCopy(renderer_, tex, &in, &out);
    return true;
}

void Renderer::DrawTextureTurned(SDL_Texture* tex, const UiRect& dst, Color tint, bool mirrorX) {
    if (!renderer_ || !tex || tint.a <= 0.f || dst.w == 0 || dst.h == 0) return;
    if (AxisAligned()) {
        DrawTexture(tex, dst, tint, {0, 0, 1, 1}, mirrorX);
        return;
    }
    // Only a turn with an even scale maps to a turned copy; a skew draws as before.
    const float sx = std::hypot(xf_.a, xf_.b), sy = std::hypot(xf_.c, xf_.d);
    if (sx < 1e-6f || std::fabs(sx - sy) > 1e-3f * sx || std::fabs(xf_.a * xf_.c + xf_.b * xf_.d) > 1e-3f * sx * sy) {
        DrawTexture(tex, dst, tint, {0, 0, 1, 1}, mirrorX);
        return;
    }
    const float det = xf_.a * xf_.d - xf_.b * xf_.c;
    const float angle = std::atan2(xf_.b, xf_.a);
    const float stepRad = 2.f * MathUtil::kPi / kTurnSteps;
    int step = static_cast<int>(std::lround(angle / stepRad)) % kTurnSteps;
    if (step < 0) step += kTurnSteps;
    const float w = std::fabs(dst.w) * sx, h = std::fabs(dst.h) * sx;
    const int kw = static_cast<int>(std::lround(w)), kh = static_cast<int>(std::lround(h));
    if (kw <= 0 || kh <= 0 || kw > 2048 || kh > 2048) {
        DrawTexture(tex, dst, tint, {0, 0, 1, 1}, mirrorX);
        return;
    }
    const int flags = (mirrorX ? 1 : 0) | (det > 0 ? 2 : 0) | (dst.w < 0 ? 4 : 0) | (dst.h < 0 ? 8 : 0);
    TurnedCache& cache = Turned();
    if (cache.generation != generation_) {
        DropTurned(nullptr);
        cache.generation = generation_;
    }
    const TurnedKey key{tex, kw, kh, step, flags};
    auto it = cache.copies.find(key);
    if (it == cache.copies.end()) {
        // The picture turned by the step's angle, centred in a texture its bounding box wide.
        const float snapped = step * stepRad;
        const float cs = std::cos(snapped), sn = std::sin(snapped);
        const float half = 0.5f * std::hypot(w, h);
        const int side = static_cast<int>(std::ceil(2.f * half)) + 2;
        if (cache.pixels + static_cast<long long>(side) * side > kTurnedPixelBudget) DropTurned(nullptr);
        TurnedCopy copy;
        copy.tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, side, side);
        if (!copy.tex) {
            DrawTexture(tex, dst, tint, {0, 0, 1, 1}, mirrorX);
            return;
        }
        copy.w = copy.h = side;
        SDL_Texture* before = SDL_GetRenderTarget(renderer_);
        SDL_Rect clip{};
        SDL_RenderGetClipRect(renderer_, &clip);
        const bool clipped = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
        SDL_SetRenderTarget(renderer_, copy.tex);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        const Affine2 keep = xf_;
        const float k = det > 0 ? sx : -sx; // a mirrored transform keeps its mirroring
        xf_.a = cs * sx;
        xf_.b = sn * sx;
        xf_.c = -sn * k;
        xf_.d = cs * k;
        const Vec2 centre{dst.x + dst.w * 0.5f, dst.y + dst.h * 0.5f};
        const Vec2 lin{xf_.a * centre.x + xf_.c * centre.y, xf_.b * centre.x + xf_.d * centre.y};
        xf_.tx = side * 0.5f - lin.x;
        xf_.ty = side * 0.5f - lin.y;
        // Copied, not blended: the copy keeps the picture's own see-through edges.
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
        const SDL_Color white{255, 255, 255, 255};
        float u0 = 0.f, u1 = 1.f;
        if (mirrorX) std::swap(u0, u1);
        const SDL_Vertex v[4] = {{Map({dst.x, dst.y}), white, {u0, 1.f}},
                                 {Map({dst.x, dst.y + dst.h}), white, {u0, 0.f}},
                                 {Map({dst.x + dst.w, dst.y + dst.h}), white, {u1, 0.f}},
                                 {Map({dst.x + dst.w, dst.y}), white, {u1, 1.f}}};
        static const int idx[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(renderer_, tex, v, 4, idx, 6);
        xf_ = keep;
        SDL_SetRenderTarget(renderer_, before);
        SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
        SDL_SetTextureBlendMode(copy.tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(copy.tex, SDL_ScaleModeNearest);
        cache.pixels += static_cast<long long>(side) * side;
        it = cache.copies.emplace(key, copy).first;
    }
    const TurnedCopy& copy = it->second;
    const SDL_FPoint c = Map({dst.x + dst.w * 0.5f, dst.y + dst.h * 0.5f});
    const SDL_Rect out{static_cast<int>(std::lround(c.x - copy.w * 0.5f)),
                       static_cast<int>(std::lround(c.y - copy.h * 0.5f)), copy.w, copy.h};
    const SDL_Color s = ToSdl(tint);
    SDL_SetTextureColorMod(copy.tex, s.r, s.g, s.b);
    SDL_SetTextureAlphaMod(copy.tex, s.a);
    SDL_RenderCopy(renderer_, copy.tex, nullptr, &out);
}

void Renderer::DrawTexturePolygon(SDL_Texture* tex, const std::vector<Vec2>& points, const std::vector<Vec2>& uvs,
                                  Color tint) {
    if (!renderer_ || !tex || points.size() < 3 || points.size() != uvs.size() || tint.a <= 0.f) return;
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_Color s = ToSdl(tint);
    verts_.clear();
    idx_.clear();
    for (std::size_t i = 0; i < points.size(); ++i) verts_.push_back({Map(points[i]), s, {uvs[i].x, uvs[i].y}});
    for (int i = 1; i + 1 < static_cast<int>(points.size()); ++i) idx_.insert(idx_.end(), {0, i, i + 1});
    Geometry(verts_.data(), static_cast<int>(verts_.size()), idx_.data(), static_cast<int>(idx_.size()), tex);
}

SDL_Texture* Renderer::CreateTexture(SDL_Surface* s) {
    if (!renderer_ || !s) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
    if (!t) {
        Log::Warning(std::string("renderer: cannot create texture: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    if (const SDL_Rect core = OpaqueCore(s); core.w > 0 && core.h > 0) SDL_SetTextureUserData(t, PackCore(core));
    return t;
}

} // namespace engine
