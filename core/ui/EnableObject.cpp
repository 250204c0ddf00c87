#include "core/ui/EnableObject.hpp"

#include "engine/Entity.hpp"
#include "engine/physics/BoxShape.hpp"
#include "engine/physics/CircleShape.hpp"
#include "engine/physics/PolygonShape.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

#include <vector>

namespace {

template <class T>
void SetEnabledIn(engine::Entity& root, bool isEnable, bool includeInactive) {
    std::vector<T*> parts;
    root.GetComponentsBelow<T>(parts, includeInactive);
    for (T* p : parts) p->SetEnabled(isEnable);
}

} // namespace

EnableObject& EnableObject::Of(engine::Entity& obj) {
    if (auto* e = obj.GetComponent<EnableObject>()) return *e;
    return obj.AddComponent<EnableObject>();
}

EnableObject& EnableObject::ShowArmed(engine::Entity& obj) {
    // Showing alone leaves a collider flag that EnableCollider(false) once cleared: the next
    // disarm would then do nothing.
    EnableObject& e = Of(obj);
    e.Enable(true);
    e.EnableCollider(true);
    return e;
}

void EnableObject::Enable(bool isEnable) {
    if (isEnable == isEnabled) return;
    isEnabled = isEnable;
    engine::Entity& root = entity();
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
    if (isEnable == isEnabledCollider) return;
    isEnabledCollider = isEnable;
    engine::Entity& root = entity();
    ChangeCircleColliderComponent(root, isEnable);
    ChangeBoxColliderComponent(root, isEnable);
    ChangePolygonColliderComponent(root, isEnable);
}

void EnableObject::ChangeButtonComponent(engine::Entity& root, bool isEnable, bool includeInactive) {
    SetEnabledIn<engine::Button>(root, isEnable, includeInactive);
}

void EnableObject::ChangeImageComponent(engine::Entity& root, bool isEnable, bool includeInactive) {
    SetEnabledIn<engine::Image>(root, isEnable, includeInactive);
}

void EnableObject::ChangeTextComponent(engine::Entity& root, bool isEnable, bool includeInactive) {
    SetEnabledIn<engine::Text>(root, isEnable, includeInactive);
}

void EnableObject::ChangeSpriteRendererComponent(engine::Entity&, bool, bool) {
    // Field sprites are engine::Image here and were switched with the images; lines and
    // particles are not sprites and keep their own state.
}

void EnableObject::ChangeCircleColliderComponent(engine::Entity& root, bool isEnable, bool includeInactive) {
    SetEnabledIn<engine::CircleShape>(root, isEnable, includeInactive);
}

void EnableObject::ChangeBoxColliderComponent(engine::Entity& root, bool isEnable, bool includeInactive) {
    SetEnabledIn<engine::BoxShape>(root, isEnable, includeInactive);
}

void EnableObject::ChangePolygonColliderComponent(engine::Entity& root, bool isEnable, bool includeInactive) {
    SetEnabledIn<engine::PolygonShape>(root, isEnable, includeInactive);
}
