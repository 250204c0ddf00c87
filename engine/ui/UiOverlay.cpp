#include "engine/ui/UiOverlay.hpp"

#include "engine/Entity.hpp"
#include "engine/ui/Canvas.hpp"

namespace engine {

Entity& UiOverlay::Root() {
    static Ref<Entity> root;
    if (Entity* r = root.get(); r && !r->isDestroyed()) return *r;
    Entity& o = Entity::Create("UiOverlay");
    auto& c = o.AddComponent<Canvas>();
    c.sortingOrder = kSortingOrder;
    o.KeepAcrossScenes();
    root = &o;
    return o;
}

} // namespace engine
