#include "engine/ui/Button.hpp"

#include "engine/GameObject.hpp"
#include "engine/ui/CanvasGroup.hpp"

namespace engine {

bool Button::CanBeTapped() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    for (const GameObject* o = &gameObject(); o; o = o->parent()) {
        auto* g = o->GetComponent<CanvasGroup>();
        if (!g || !g->enabled()) continue;
        if (!g->interactable || !g->blocksRaycasts) return false;
        if (g->ignoreParentGroups) break;
    }
    return true;
}

bool Button::Click() {
    if (!CanBeTapped()) return false;
    // A handler may clear or extend the list, or destroy this button: run a copy, and stop
    // when the button is gone.
    auto handlers = onClick;
    Ref<Button> self(this);
    for (auto& h : handlers) {
        if (!self) break;
        if (h) h();
    }
    return true;
}

} // namespace engine
