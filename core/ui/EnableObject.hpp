#pragma once

#include "engine/Component.hpp"

namespace engine {
class Entity;
}

/// Shows or hides an object tree and arms or disarms its colliders while the objects stay
/// active (their components keep running). Put it on the root of the tree.
class EnableObject : public engine::Component {
public:
    bool isEnabled = true;         ///< the tree is shown
    bool isEnabledCollider = true; ///< the tree's colliders are on (set only by EnableCollider)

    /// Shows (true) or hides (false) the tree: buttons, images, texts and sprites of this object
    /// and its active descendants, then the circle, box and polygon colliders of every
    /// descendant, inactive ones included. Nothing when `isEnable` equals `isEnabled`.
    /// Does not change `isEnabledCollider`.
    void Enable(bool isEnable);
    /// Switches the colliders of the whole tree (inactive objects included); nothing when the
    /// value equals `isEnabledCollider`.
    void EnableCollider(bool isEnable);

    /// The object's show/hide component; added when its template carries none.
    static EnableObject& Of(engine::Entity& obj);
    /// Shows `obj` and arms its colliders with the collider flag in step (Enable(true), then
    /// EnableCollider(true)); returns its component.
    static EnableObject& ShowArmed(engine::Entity& obj);

    /// One operation per part kind; `includeInactive` also reaches inactive descendants.
    static void ChangeButtonComponent(engine::Entity& root, bool isEnable, bool includeInactive = false);
    static void ChangeImageComponent(engine::Entity& root, bool isEnable, bool includeInactive = false);
    static void ChangeTextComponent(engine::Entity& root, bool isEnable, bool includeInactive = false);
    /// Sprites on the field are engine::Image pictures, switched by the images step; this step
    /// has no part kind of its own (lines and particles are not sprites and are left alone).
    static void ChangeSpriteRendererComponent(engine::Entity& root, bool isEnable, bool includeInactive = false);
    static void ChangeCircleColliderComponent(engine::Entity& root, bool isEnable, bool includeInactive = true);
    static void ChangeBoxColliderComponent(engine::Entity& root, bool isEnable, bool includeInactive = true);
    static void ChangePolygonColliderComponent(engine::Entity& root, bool isEnable, bool includeInactive = true);
};
