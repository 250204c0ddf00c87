/*
 * Provides the canvas for pop-ups, which outlives scene changes, and a helper that builds white
 * labels for them. Callers pass Root, or an object under it, as the parent.
 */
#include "engine/ui/UiOverlay.hpp"

#include "engine/Entity.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Text.hpp"

namespace engine {

Entity& UiOverlay::Root() {
    static Ref<Entity> root;
    // Built again if the earlier root was destroyed, so callers should ask each time instead of
    // keeping the reference.
    if (Entity* r = root.get(); r && !r->isDestroyed()) return *r;
    Entity& o = Entity::Create("UiOverlay");
    auto& c = o.AddComponent<Canvas>();
    c.sortingOrder = kSortingOrder;
    o.KeepAcrossScenes();
    root = &o;
    return o;
}

Text& UiOverlay::Label(Entity& parent, const std::string& name, const std::string& text, int size, bool bold, Vec2 box,
                       Vec2 pos) {
    Entity& o = Entity::Create(name, &parent);
    o.transform().sizeOffset = box;
    o.transform().localPosition = {pos.x, pos.y, 0};
    auto& t = o.AddComponent<Text>();
    t.text = text;
    t.fontSize = size;
    t.bold = bold;
    t.color = {1, 1, 1, 1};
    return t;
}

} // namespace engine
