/*
 * Draws a sprite, or a plain colour, into the object's rect in local space, whole or cut down to
 * fillAmount. Draw leaves early when nothing would show, settles the rect, asks Sprites for a
 * texture of matching pixel size, then picks the renderer call: a full picture, a cut strip or the
 * polygon that RadialFan builds.
 */
#include "engine/ui/Image.hpp"

#include "engine/Entity.hpp"
#include "engine/ui/Renderer.hpp"
#include "engine/ui/Sprites.hpp"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr const char* kPlainSprite = "white";

// The part of the rect a radial fill shows: a fan from the centre, starting at the top and
// running clockwise, with a point at every corner it passes so the edges stay straight.
std::vector<Vec2> RadialFan(const UiRect& r, float amount) {
    Vec2 c{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
    float hw = r.w * 0.5f, hh = r.h * 0.5f;
    float end = MathUtil::Clamp01(amount) * 360.f;
    float corner = MathUtil::Atan2Deg(hw, hh);
    std::vector<float> angles{0.f};
    // Angles run clockwise from straight up. For a square at amount 0.5, corner is 45 and end is
    // 180, so the fan gets 0, 45, 135 and 180.
    for (float k : {corner, 180.f - corner, 180.f + corner, 360.f - corner})
        if (k < end) angles.push_back(k);
    angles.push_back(end);
    std::vector<Vec2> pts{c};
    for (float deg : angles) {
        float rad = deg * MathUtil::kDeg2Rad;
        Vec2 d{std::sin(rad), std::cos(rad)};
        // The ray stops at whichever edge it meets first; a direction almost parallel to an edge
        // gets a huge distance instead of a division by zero, and the other axis decides.
        float tx = std::fabs(d.x) > 1e-6f ? hw / std::fabs(d.x) : 1e9f;
        float ty = std::fabs(d.y) > 1e-6f ? hh / std::fabs(d.y) : 1e9f;
        pts.push_back(c + d * std::min(tx, ty));
    }
    return pts;
}

} // namespace

void Image::SetNativeSize() { transform().sizeOffset = Sprites::NaturalSize(sprite); }

void Image::Draw(Renderer& r, float alpha) {
    Color c = color;
    c.a *= alpha;
    if (c.a <= 0.f) return;
    const float amount = filled ? MathUtil::Clamp01(fillAmount) : 1.f;
    if (amount <= 0.f) return;
    Vec2 size = transform().RectSize();
    Vec2 pivot = transform().pivot;
    UiRect rect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    if (rect.w == 0 || rect.h == 0) return;
    const std::string& name = sprite.empty() ? std::string(kPlainSprite) : sprite;
    if (!sprite.empty() && Sprites::IsBlank(sprite)) return;

    if (preserveAspect && !sprite.empty()) {
        Vec2 nat = Sprites::NaturalSize(sprite);
        if (nat.x > 0 && nat.y > 0) {
            // A 200 x 100 picture in a 300 x 300 rect gives k = min(1.5, 3) = 1.5, so it is drawn
            // 300 x 150 and centred.
            float k = std::min(std::fabs(rect.w) / nat.x, std::fabs(rect.h) / nat.y);
            float w = nat.x * k, h = nat.y * k;
            rect = {rect.x + (rect.w - w) * 0.5f, rect.y + (rect.h - h) * 0.5f, w, h};
        }
    }
    if (sprite.empty() && amount >= 1.f) {
        r.FillRect(rect, c);
        return;
    }
    float ppu = r.PixelsPerUnit();
    int pw = static_cast<int>(std::ceil(std::fabs(rect.w) * ppu));
    int ph = static_cast<int>(std::ceil(std::fabs(rect.h) * ppu));
    SDL_Texture* tex = Sprites::Texture(r, name, std::max(pw, 1), std::max(ph, 1));
    if (!tex) return;
    if (amount >= 1.f) {
        r.DrawTextureTurned(tex, rect, c, flipX);
        return;
    }
    switch (fillMethod) {
        case FillMethod::Horizontal:
            r.DrawTexture(tex, {rect.x, rect.y, rect.w * amount, rect.h}, c, {0, 0, amount, 1}, flipX);
            break;
        case FillMethod::Vertical:
            // Rect y grows upwards but texture v grows downwards, so at 0.25 the bottom quarter of
            // the rect takes v from 0.75 to 1.
            r.DrawTexture(tex, {rect.x, rect.y, rect.w, rect.h * amount}, c, {0, 1 - amount, 1, amount}, flipX);
            break;
        case FillMethod::Radial360: {
            auto pts = RadialFan(rect, amount);
            std::vector<Vec2> uvs;
            uvs.reserve(pts.size());
            for (Vec2 p : pts) {
                float u = (p.x - rect.x) / rect.w;
                uvs.push_back({flipX ? 1.f - u : u, 1.f - (p.y - rect.y) / rect.h});
            }
            r.DrawTexturePolygon(tex, pts, uvs, c);
            break;
        }
    }
}

} // namespace engine
