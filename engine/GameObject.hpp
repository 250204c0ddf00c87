#pragma once

#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/Transform.hpp"

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

/// A node of the object tree: a name, a tag, an active flag, a transform, components and
/// children. The tree owns its objects; creation returns a reference, destruction is queued
/// and carried out at the end of the frame.
class GameObject : public Object {
public:
    /// Creates an object under `parent` (a scene root when null).
    static GameObject& Create(std::string name, GameObject* parent = nullptr);
    /// Queues the object for destruction at the end of the frame; a second call is a no-op.
    static void Destroy(GameObject* obj);
    /// Queues destruction after `seconds` of scaled time.
    static void Destroy(GameObject* obj, float seconds);
    static void Destroy(Component* c);

    /// The first active object with that name anywhere in the live tree, or null.
    static GameObject* Find(const std::string& name);
    static GameObject* FindWithTag(const std::string& tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);
    template <class T>
    static T* FindObjectOfType();

    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);
    bool isDestroyed() const { return destroyRequested_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    GameObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    /// Direct child by name, or a path "a/b/c"; inactive children included.
    GameObject* FindChild(const std::string& path) const;
    /// Depth-first search of the subtree (this included) by name; inactive included.
    GameObject* FindInChildren(const std::string& name);

    /// Keeps the object (a root) alive across scene loads.
    void DontDestroyOnLoad();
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
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->state().destroyed) out.push_back(t);
        for (auto& ch : children_) ch->GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Tree bookkeeping used by Transform and the World.
    void Reparent(GameObject* newParent, int siblingIndex = -1);
    std::vector<std::unique_ptr<GameObject>>& mutableChildren() { return children_; }
    void RemoveDestroyedComponents();

private:
    friend class World;
    explicit GameObject(std::string name);
    void AdoptComponent(std::unique_ptr<Component> c);
    void PropagateActivation(bool nowActive);

    std::string name_;
    std::string tag_ = "Untagged";
    bool active_ = true;
    bool destroyRequested_ = false;
    bool persistent_ = false;
    int sceneHandle_ = 0;
    GameObject* parent_ = nullptr;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> children_;
};

} // namespace engine

#include "engine/World.hpp"

namespace engine {
template <class T>
T* GameObject::FindObjectOfType() {
    T* found = nullptr;
    World::Get().ForEachObject([&](GameObject& o) {
        if (!found && o.activeInHierarchy())
            if (auto* t = o.GetComponent<T>()) found = t;
    });
    return found;
}
} // namespace engine
