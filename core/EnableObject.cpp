#include "core/EnableObject.hpp"

#include "engine/GameObject.hpp"
#include "engine/physics/BoxCollider2D.hpp"
#include "engine/physics/CircleCollider2D.hpp"
#include "engine/physics/PolygonCollider2D.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

#include <vector>

namespace {

template <class T>
void SetEnabledIn(engine::GameObject& root, bool isEnable, bool includeInactive) {
    std::vector<T*> parts;
    root.GetComponentsInChildren<T>(parts, includeInactive);
    for (T* p : parts) p->SetEnabled(isEnable);
}

} // namespace

void EnableObject::Enable(bool isEnable) {
    if (isEnable == isEnabled) return;
    isEnabled = isEnable;
    engine::GameObject& root = gameObject();
    // Pictures and taps only on what is active now (an inactive child keeps its own state);
    // colliders on the whole tree, so a child activated later cannot arm a hidden object.
    ChangeButtonComponent(root, isEnable);
    ChangeImageComponent(root, isEnable);
    ChangeTextComponent(root, isEnable);
    ChangeSpriteRendererComponent(root, isEnable);
    ChangeCircleColliderComponent(root, isEnable);
    ChangeBoxColliderComponent(root, isEnable);
    ChangePolygonColliderComponent(root, isEnable);
}

void EnableObject::EnableCollider(bool isEnable) {
    if (isEnable == isEnabledCollaider) return;
    isEnabledCollaider = isEnable;
    engine::GameObject& root = gameObject();
    ChangeCircleColliderComponent(root, isEnable);
    ChangeBoxColliderComponent(root, isEnable);
    ChangePolygonColliderComponent(root, isEnable);
}

void EnableObject::ChangeButtonComponent(engine::GameObject& root, bool isEnable, bool includeInactive) {
    SetEnabledIn<engine::Button>(root, isEnable, includeInactive);
}

void EnableObject::ChangeImageComponent(engine::GameObject& root, bool isEnable, bool includeInactive) {
    SetEnabledIn<engine::Image>(root, isEnable, includeInactive);
}

void EnableObject::ChangeTextComponent(engine::GameObject& root, bool isEnable, bool includeInactive) {
    SetEnabledIn<engine::Text>(root, isEnable, includeInactive);
}

void EnableObject::ChangeSpriteRendererComponent(engine::GameObject&, bool, bool) {
    // Field sprites are engine::Image here and were switched with the images; lines and
    // particles are not sprites and keep their own state.
}

void EnableObject::ChangeCircleColliderComponent(engine::GameObject& root, bool isEnable, bool includeInactive) {
    SetEnabledIn<engine::CircleCollider2D>(root, isEnable, includeInactive);
}

void EnableObject::ChangeBoxColliderComponent(engine::GameObject& root, bool isEnable, bool includeInactive) {
    SetEnabledIn<engine::BoxCollider2D>(root, isEnable, includeInactive);
}

void EnableObject::ChangePolygonColliderComponent(engine::GameObject& root, bool isEnable, bool includeInactive) {
    SetEnabledIn<engine::PolygonCollider2D>(root, isEnable, includeInactive);
}
