#include "engine/ui/Button.hpp"

#include "engine/Entity.hpp"
#include "engine/ui/FadeGroup.hpp"

namespace engine {

bool Button::CanBeTapped() const {
    if (!interactable || !isEnabledInTree()) return false;
    for (const Entity* o = &entity(); o; o = o->parent()) {
        auto* g = o->GetComponent<FadeGroup>();
        if (!g || !g->enabled()) continue;
        if (!g->interactable || !g->blocksTaps) return false;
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
