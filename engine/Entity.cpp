/*
 * Keeps the object tree: a parent owns its children through unique_ptr, the World holds the roots,
 * and parent_ is a plain back pointer. An object is active in the tree only when it and all its
 * ancestors are, so SetActive and Reparent compare that state before and after and propagate only
 * a real change. Destroy hands its target to the World's queue instead of deleting it on the spot.
 * Changes to the tree or to component lists are reported to the World.
 */
#include "engine/Entity.hpp"

#include "engine/Assert.hpp"
#include "engine/Log.hpp"
#include "engine/World.hpp"

#include <algorithm>

namespace engine {

Entity::Entity(std::string name) : name_(std::move(name)), transform_(*this) {}

Entity::~Entity() = default;

Entity& Entity::Create(std::string name, Entity* parent) {
    if (!parent) return World::Get().CreateRoot(std::move(name));
    auto obj = std::unique_ptr<Entity>(new Entity(std::move(name)));
    obj->parent_ = parent;
    obj->sceneHandle_ = parent->sceneHandle_;
    // The reference stays valid after the move and when the vector grows, since only the pointer
    // moves and not the object.
    Entity& ref = *obj;
    parent->children_.push_back(std::move(obj));
    World::Get().TreeChanged();
    return ref;
}

void Entity::Destroy(Entity* obj) {
    if (obj) World::Get().QueueDestroy(obj);
}

void Entity::Destroy(Entity* obj, float seconds) {
    if (!obj) return;
    if (seconds <= 0.f) {
        Destroy(obj);
        return;
    }
    World::Get().QueueDestroyDelayed(obj, seconds);
}

void Entity::Destroy(Component* c) {
    if (c) World::Get().QueueDestroy(c);
}

namespace {

// Depth-first, with a parent tested before its children. An inactive or destroyed object hides its
// whole subtree, so no ancestor check is needed.
Entity* FindRec(Entity& o, const std::function<bool(Entity&)>& pred) {
    if (!o.isActive() || o.isDestroyed()) return nullptr;
    if (pred(o)) return &o;
    for (auto& ch : o.children())
        if (auto* f = FindRec(*ch, pred)) return f;
    return nullptr;
}

Entity* FindActive(const std::function<bool(Entity&)>& pred) {
    for (auto& r : World::Get().roots())
        if (auto* f = FindRec(*r, pred)) return f;
    return nullptr;
}

} // namespace

Entity* Entity::Find(const std::string& name) {
    return FindActive([&](Entity& o) { return o.name() == name; });
}

Entity* Entity::FindWithTag(const std::string& tag) {
    return FindActive([&](Entity& o) { return o.tag() == tag; });
}

// ForEachObject is not pruned by the filter here, so the ancestors are checked for each match
// through isActiveInTree.
std::vector<Entity*> Entity::FindAllWithTag(const std::string& tag) {
    std::vector<Entity*> out;
    World::Get().ForEachObject([&](Entity& o) {
        if (o.tag() == tag && o.isActiveInTree() && !o.isDestroyed()) out.push_back(&o);
    });
    return out;
}

// Stricter than isActiveInTree: a destroy request on the object or any ancestor also makes it
// false.
bool Entity::isFindable() const {
    for (const Entity* o = this; o; o = o->parent_)
        if (!o->active_ || o->destroyRequested_) return false;
    return true;
}

bool Entity::isActiveInTree() const {
    for (const Entity* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return true;
}

void Entity::SetActive(bool active) {
    if (active_ == active) return;
    bool was = isActiveInTree();
    active_ = active;
    World::Get().TreeChanged();
    bool now = isActiveInTree();
    // Switching on a child of an inactive parent changes active_, but was and now are both false,
    // so no hooks run until the parent is activated.
    if (was != now) PropagateActivation(now);
}

void Entity::PropagateActivation(bool nowActive) {
    // Components of this object first, then the children that are themselves active.
    World& w = World::Get();
    // Hooks called below may add or remove components, which would invalidate an iterator over
    // components_. The loop therefore walks a copy of handles and tests each one again before use.
    std::vector<Ref<Component>> comps;
    for (auto& c : components_) comps.emplace_back(c.get());
    for (auto& r : comps) {
        Component* c = r.get();
        if (!c || c->state().destroyed) continue;
        if (nowActive) {
            if (!w.building()) w.Activate(c);
        } else {
            w.Deactivate(c);
            RoutineRunner::Get().StopAllOf(c);
        }
    }
    std::vector<Ref<Entity>> kids;
    for (auto& ch : children_) kids.emplace_back(ch.get());
    // A child that is itself switched off does not change state with its parent, so its branch is
    // skipped. The tree state is read again because a hook may have switched this object or an
    // ancestor in the meantime.
    for (auto& k : kids)
        if (Entity* ch = k.get(); ch && ch->active_ && ch->isActiveInTree() == nowActive)
            ch->PropagateActivation(nowActive);
}

// For "a/b" the head is "a" and the rest "b". When several children are named "a", the search goes
// on to the next one if the first has no "b". Inactive children are found too.
Entity* Entity::FindChild(const std::string& path) const {
    auto slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (auto& ch : children_) {
        if (ch->name_ == head && !ch->destroyRequested_) {
            if (slash == std::string::npos) return ch.get();
            if (auto* f = ch->FindChild(path.substr(slash + 1))) return f;
        }
    }
    return nullptr;
}

// The object itself is tested first, and inactive ones count as matches, unlike in Find.
Entity* Entity::FindInChildren(const std::string& name) {
    if (name_ == name) return this;
    for (auto& ch : children_)
        if (auto* f = ch->FindInChildren(name)) return f;
    return nullptr;
}

void Entity::KeepAcrossScenes() {
    if (parent_) {
        Log::Warning("KeepAcrossScenes works on root objects only: " + name_);
        return;
    }
    persistent_ = true;
}

void Entity::AdoptComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // The owner must be set before the World gets the component, since activation may need it.
    raw->Attach(this);
    components_.push_back(std::move(c));
    World& w = World::Get();
    w.LinksChanged();
    // During a build OnCreate is only queued. Outside one, a component added to an inactive object
    // gets no call here; it is activated when PropagateActivation reaches it.
    if (w.building()) {
        w.QueueOnCreate(raw);
    } else if (isActiveInTree()) {
        w.Activate(raw);
    }
}

void Entity::Reparent(Entity* newParent, int siblingIndex) {
    // The walk starts at newParent itself, so making an object its own parent is refused as well.
    // A null newParent skips the loop and makes the object a root.
    for (Entity* p = newParent; p; p = p->parent_)
        ORBITRUN_ASSERT(p != this, "an object cannot become its own descendant");
    bool was = isActiveInTree();
    auto& from = parent_ ? parent_->children_ : const_cast<std::vector<std::unique_ptr<Entity>>&>(World::Get().roots());
    auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == this; });
    ORBITRUN_ASSERT(it != from.end(), "an object is in its parent's child list");
    // Takes ownership before the erase, which would otherwise delete this object in the middle of
    // the call.
    std::unique_ptr<Entity> self = std::move(*it);
    from.erase(it);
    auto& to =
        newParent ? newParent->children_ : const_cast<std::vector<std::unique_ptr<Entity>>&>(World::Get().roots());
    // The index counts positions after the removal: in A, B, C, moving A to index 1 under the same
    // parent gives B, A, C. A negative or too large index appends.
    if (siblingIndex < 0 || siblingIndex > static_cast<int>(to.size())) siblingIndex = static_cast<int>(to.size());
    to.insert(to.begin() + siblingIndex, std::move(self));
    parent_ = newParent;
    World::Get().LinksChanged();
    if (newParent) {
        sceneHandle_ = newParent->sceneHandle_;
        // The persistent flag belongs to roots only, as KeepAcrossScenes enforces, so it is
        // dropped on gaining a parent.
        persistent_ = false;
    }
    bool now = isActiveInTree();
    if (was != now) PropagateActivation(now);
}

std::vector<std::unique_ptr<Entity>>& Entity::mutableChildren() {
    // The notice goes out once, before the caller changes anything, so the reference should not be
    // kept for later edits.
    World::Get().TreeChanged(); // the caller may reorder them
    return children_;
}

// The remaining components keep their order. Erasing the others runs ~Component, which reports
// each to the World.
void Entity::RemoveDestroyedComponents() {
    World::Get().LinksChanged();
    components_.erase(
        std::remove_if(components_.begin(), components_.end(), [](auto& c) { return c->state().destroyed; }),
        components_.end());
}

} // namespace engine
