#pragma once

#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/Transform.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

/// A node of the object tree: a name, a tag, an active flag, a transform, components and
/// children. The tree owns its objects; creation returns a reference, destruction is queued
/// and carried out at the end of the frame.
class Entity : public Object {
public:
    /// Creates an object under `parent` (a scene root when null).
    static Entity& Create(std::string name, Entity* parent = nullptr);
    /// Queues the object for destruction at the end of the frame; a second call is a no-op.
    static void Destroy(Entity* obj);
    /// Queues destruction after `seconds` of scaled time.
    static void Destroy(Entity* obj, float seconds);
    static void Destroy(Component* c);

    /// The first active object with that name anywhere in the live tree, or null.
    static Entity* Find(const std::string& name);
    static Entity* FindWithTag(const std::string& tag);
    static std::vector<Entity*> FindAllWithTag(const std::string& tag);
    template <class T>
    static T* FindFirstActive();

    ~Entity() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }

    bool isActive() const { return active_; }
    bool isActiveInTree() const;
    void SetActive(bool active);
    bool isDestroyed() const { return destroyRequested_; }
    /// What Find and FindWithTag reach: this object and every parent active and not destroyed.
    bool isFindable() const;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Entity* parent() const { return parent_; }
    const std::vector<std::unique_ptr<Entity>>& children() const { return children_; }
    /// Direct child by name, or a path "a/b/c"; inactive children included.
    Entity* FindChild(const std::string& path) const;
    /// Depth-first search of the subtree (this included) by name; inactive included.
    Entity* FindInChildren(const std::string& name);

    /// Keeps the object (a root) alive across scene loads.
    void KeepAcrossScenes();
    bool persistent() const { return persistent_; }
    int sceneHandle() const { return sceneHandle_; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        AdoptComponent(std::move(c));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->state().destroyed) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentBelow(bool includeInactive = false) const {
        if (!includeInactive && !isActiveInTree()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->GetComponentBelow<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsBelow(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !isActiveInTree()) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->state().destroyed) out.push_back(t);
        for (auto& ch : children_) ch->GetComponentsBelow<T>(out, includeInactive);
    }
    template <class T>
    T* GetComponentAbove() const {
        for (const Entity* o = this; o; o = o->parent_)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// A component found above this object (on it or an ancestor), kept until any object's
    /// parent or components change, so per-step look-ups do not walk the tree.
    enum class Link : std::uint8_t { Body, OuterCanvas, Count };
    struct KeptLink {
        std::uint64_t version = 0;
        Component* target = nullptr;
    };
    /// The slot for `which`; its target is current when its version is World::linkVersion().
    KeptLink& keptLink(Link which) const { return links_[static_cast<std::size_t>(which)]; }

    // Tree bookkeeping used by Transform and the World.
    void Reparent(Entity* newParent, int siblingIndex = -1);
    std::vector<std::unique_ptr<Entity>>& mutableChildren();
    void RemoveDestroyedComponents();

private:
    friend class World;
    explicit Entity(std::string name);
    void AdoptComponent(std::unique_ptr<Component> c);
    void PropagateActivation(bool nowActive);

    std::string name_;
    std::string tag_ = "NoTag";
    bool active_ = true;
    bool destroyRequested_ = false;
    bool persistent_ = false;
    int sceneHandle_ = 0;
    Entity* parent_ = nullptr;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<Entity>> children_;
    mutable KeptLink links_[static_cast<std::size_t>(Link::Count)];
};

} // namespace engine

#include "engine/World.hpp"

namespace engine {
template <class T>
T* Entity::FindFirstActive() {
    T* found = nullptr;
    World::Get().ForEachObject([&](Entity& o) {
        if (!found && o.isActiveInTree())
            if (auto* t = o.GetComponent<T>()) found = t;
    });
    return found;
}
} // namespace engine
