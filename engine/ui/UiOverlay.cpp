#include "engine/ui/UiOverlay.hpp"

#include "engine/GameObject.hpp"
#include "engine/ui/Canvas.hpp"

namespace engine {

GameObject& UiOverlay::Root() {
    static Ref<GameObject> root;
    if (GameObject* r = root.get(); r && !r->isDestroyed()) return *r;
    GameObject& o = GameObject::Create("UiOverlay");
    auto& c = o.AddComponent<Canvas>();
    c.sortingOrder = kSortingOrder;
    o.DontDestroyOnLoad();
    root = &o;
    return o;
}

} // namespace engine
