#include "engine/ui/Viewport.hpp"

#include "engine/Entity.hpp"
#include "engine/Input.hpp"
#include "engine/World.hpp"
#include "engine/ui/Canvas.hpp"

#include <algorithm>
#include <cstdint>

namespace engine {
namespace {

// The first active canvas of the tree, found again only after the tree changed.
struct ViewportFirstCanvas {
    std::uint64_t version = 0;
    Canvas* canvas = nullptr;
};

float ScaleOf(const Canvas* canvas) {
    if (!canvas) {
        static ViewportFirstCanvas kept;
        const std::uint64_t version = World::Get().treeVersion();
        if (kept.version != version) {
            kept.canvas = Entity::FindFirstActive<Canvas>();
            kept.version = version;
        }
        canvas = kept.canvas;
    }
    if (canvas) return canvas->scaleFactor();
    return Canvas::ScaleFor({1080, 1920}, 0.f);
}

const Canvas* CanvasOf(const Transform& t) {
    // Asked per object per frame by visibility checks: the walk is kept in the object until the
    // tree's parents or components change.
    Entity::KeptLink& link = t.entity().keptLink(Entity::Link::OuterCanvas);
    const std::uint64_t version = World::Get().linkVersion();
    if (link.version != version) {
        Canvas* found = nullptr;
        for (const Entity* o = &t.entity(); o; o = o->parent())
            if (auto* c = o->GetComponent<Canvas>()) found = c; // the outermost one is the root
        link.target = found;
        link.version = version;
    }
    return static_cast<const Canvas*>(link.target);
}

} // namespace

Vec2 Viewport::WorldToViewport(Vec2 world, const Canvas* canvas) {
    float s = ScaleOf(canvas);
    return {world.x * s / std::max(1, Screen::width), world.y * s / std::max(1, Screen::height)};
}

Vec2 Viewport::ViewportToWorld(Vec2 v, const Canvas* canvas) {
    float s = ScaleOf(canvas);
    return {v.x * Screen::width / s, v.y * Screen::height / s};
}

bool Viewport::IsPointVisible(Vec2 world, const Canvas* canvas) {
    Vec2 v = WorldToViewport(world, canvas);
    return v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1;
}

bool Viewport::IsVisible(const Transform& t) {
    const Canvas* canvas = CanvasOf(t);
    const Transform::WorldBox box = t.GetWorldBounds();
    Vec2 a = WorldToViewport(box.min, canvas), b = WorldToViewport(box.max, canvas);
    return b.x >= 0 && a.x <= 1 && b.y >= 0 && a.y <= 1;
}

} // namespace engine
