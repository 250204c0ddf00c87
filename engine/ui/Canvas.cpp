#include "engine/ui/Canvas.hpp"

#include "engine/Entity.hpp"
#include "engine/Input.hpp"

#include <bit>
#include <cmath>
#include <cstdint>

namespace engine {

bool Canvas::isRootCanvas() const {
    for (Entity* p = entity().parent(); p; p = p->parent())
        if (p->GetComponent<Canvas>()) return false;
    return true;
}

float Canvas::scaleFactor() const {
    if (!isRootCanvas()) {
        for (Entity* p = entity().parent(); p; p = p->parent())
            if (auto* c = p->GetComponent<Canvas>(); c && c->isRootCanvas()) return c->scaleFactor();
    }
    return ScaleFor(referenceResolution, matchWidthOrHeight);
}

float Canvas::ScaleFor(Vec2 ref, float match) {
    if (ref.x <= 0 || ref.y <= 0 || Screen::width <= 0 || Screen::height <= 0) return 1.f;
    // Visibility checks ask for every object every frame, and the logarithms were a good part of
    // their cost: the answer for the last inputs is kept (compared bit for bit).
    struct KeptScale {
        bool valid = false;
        int width = 0, height = 0;
        std::uint32_t refX = 0, refY = 0, match = 0;
        float scale = 1.f;
    };
    static KeptScale kept;
    const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
    if (kept.valid && kept.width == Screen::width && kept.height == Screen::height && kept.refX == bits(ref.x) &&
        kept.refY == bits(ref.y) && kept.match == bits(match))
        return kept.scale;
    // Blending in log space keeps a half-way match fair to both axes.
    float lw = std::log2(Screen::width / ref.x);
    float lh = std::log2(Screen::height / ref.y);
    const float scale = std::exp2(MathUtil::LerpUnclamped(lw, lh, MathUtil::Clamp01(match)));
    kept = {true, Screen::width, Screen::height, bits(ref.x), bits(ref.y), bits(match), scale};
    return scale;
}

Vec2 Canvas::CanvasSize() const {
    if (!isRootCanvas()) return transform().RectSize();
    float s = scaleFactor();
    return {Screen::width / s, Screen::height / s};
}

// A root canvas's world space has its origin at the bottom-left of the screen, in canvas
// units, so every root canvas shares one world and a screen pixel maps by a plain scale.
Vec2 Canvas::ScreenToCanvas(Vec2 screenPx) const { return screenPx / scaleFactor(); }
Vec2 Canvas::CanvasToScreen(Vec2 canvasPoint) const { return canvasPoint * scaleFactor(); }

void Canvas::OnCreate() { Refresh(); }
void Canvas::AfterUpdate() { Refresh(); }

void Canvas::Refresh() {
    if (!isRootCanvas()) return;
    Vec2 size = CanvasSize();
    Transform& t = transform();
    t.SetRootRect(size);
    t.SetPosition({t.pivot.x * size.x, t.pivot.y * size.y, t.position().z});
}

} // namespace engine
