#include "engine/ui/Canvas.hpp"

#include "engine/Entity.hpp"
#include "engine/Input.hpp"

#include <cmath>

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
    // Blending in log space keeps a half-way match fair to both axes.
    float lw = std::log2(Screen::width / ref.x);
    float lh = std::log2(Screen::height / ref.y);
    return std::exp2(MathUtil::LerpUnclamped(lw, lh, MathUtil::Clamp01(match)));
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
