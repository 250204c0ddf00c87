/*
 * Builds and edits the tree of owned objects and keeps component activation in step with it. A
 * parent, or the World for a root, holds each object by unique_ptr, while parent_ is a plain back
 * pointer. SetActive and Reparent compare the effective active state before and after the change
 * and, when it differs, walk down the subtree calling the World's Activate or Deactivate.
 * Destruction is handed to the World's queue.
 */
#include "engine/GameObject.hpp"

#include "engine/Log.hpp"
#include "engine/World.hpp"

#include <algorithm>
#include <cassert>

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

GameObject& GameObject::Create(std::string name, GameObject* parent) {
    if (!parent) return World::Get().CreateRoot(std::move(name));
    // The constructor is private, so make_unique could not call it. Moving the unique_ptr into the
    // list leaves the object at its address, which keeps `ref` valid.
    auto obj = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    obj->parent_ = parent;
    obj->sceneHandle_ = parent->sceneHandle_;
    GameObject& ref = *obj;
    parent->children_.push_back(std::move(obj));
    return ref;
}

void GameObject::Destroy(GameObject* obj) {
    if (obj) World::Get().QueueDestroy(obj);
}

void GameObject::Destroy(GameObject* obj, float seconds) {
    if (!obj) return;
    // A zero or negative delay joins the ordinary queue at once and does not pass through the
    // timed one.
    if (seconds <= 0.f) {
        Destroy(obj);
        return;
    }
    World::Get().QueueDestroyDelayed(obj, seconds);
}

void GameObject::Destroy(Component* c) {
    if (c) World::Get().QueueDestroy(c);
}

namespace {

// Pre-order search, so a parent matches before its children. An inactive or destroyed object hides
// its whole subtree, which is why no match needs to check its ancestors again.
GameObject* FindRec(GameObject& o, const std::function<bool(GameObject&)>& pred) {
    if (!o.activeSelf() || o.isDestroyed()) return nullptr;
    if (pred(o)) return &o;
    for (auto& ch : o.children())
        if (auto* f = FindRec(*ch, pred)) return f;
    return nullptr;
}

GameObject* FindActive(const std::function<bool(GameObject&)>& pred) {
    for (auto& r : World::Get().roots())
        if (auto* f = FindRec(*r, pred)) return f;
    return nullptr;
}

} // namespace

GameObject* GameObject::Find(const std::string& name) {
    return FindActive([&](GameObject& o) { return o.name() == name; });
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
    return FindActive([&](GameObject& o) { return o.tag() == tag; });
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
    std::vector<GameObject*> out;
    World::Get().ForEachObject([&](GameObject& o) {
        // The tag is compared first, so the climb to the root in activeInHierarchy is paid only
        // for objects that match.
        if (o.tag() == tag && o.activeInHierarchy() && !o.isDestroyed()) out.push_back(&o);
    });
    return out;
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (active_ == active) return;
    // Under an inactive parent both values are false, so only the flag changes; it takes effect
    // when PropagateActivation later comes down from that parent.
    bool was = activeInHierarchy();
    active_ = active;
    bool now = activeInHierarchy();
    if (was != now) PropagateActivation(now);
}

void GameObject::PropagateActivation(bool nowActive) {
    // Components of this object first, then the children that are themselves active.
    World& w = World::Get();
    // Works on a snapshot of refs, because a component added during the calls could reallocate
    // components_ and break a direct loop. Such a newcomer is not visited here; AdoptComponent
    // deals with it.
    std::vector<Ref<Component>> comps;
    for (auto& c : components_) comps.emplace_back(c.get());
    for (auto& r : comps) {
        Component* c = r.get();
        if (!c || c->state().destroyed) continue;
        if (nowActive) {
            // During a build nothing is activated here; AdoptComponent queues the awake of
            // components added in that phase.
            if (!w.building()) w.Activate(c);
        } else {
            w.Deactivate(c);
            RoutineRunner::Get().StopAllOf(c);
        }
    }
    std::vector<Ref<GameObject>> kids;
    for (auto& ch : children_) kids.emplace_back(ch.get());
    // A child with its own flag off was inactive before and stays so, hence it is skipped. The
    // effective state is asked again because an earlier call in this walk may have switched the
    // child or an ancestor back.
    for (auto& k : kids)
        if (GameObject* ch = k.get(); ch && ch->active_ && ch->activeInHierarchy() == nowActive) ch->PropagateActivation(nowActive);
}

GameObject* GameObject::FindChild(const std::string& path) const {
    auto slash = path.find('/');
    // For "a/b" the head is "a" and "b" is searched below it; without a slash, substr(0, npos)
    // takes the whole string. If one child named "a" has no "b", the next sibling named "a" is
    // tried.
    std::string head = path.substr(0, slash);
    for (auto& ch : children_) {
        if (ch->name_ == head && !ch->destroyRequested_) {
            if (slash == std::string::npos) return ch.get();
            if (auto* f = ch->FindChild(path.substr(slash + 1))) return f;
        }
    }
    return nullptr;
}

GameObject* GameObject::FindInChildren(const std::string& name) {
    if (name_ == name) return this;
    for (auto& ch : children_)
        if (auto* f = ch->FindInChildren(name)) return f;
    return nullptr;
}

void GameObject::DontDestroyOnLoad() {
    if (parent_) {
        Log::Warning("DontDestroyOnLoad works on root objects only: " + name_);
        return;
    }
    persistent_ = true;
}

void GameObject::AdoptComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->Attach(this);
    components_.push_back(std::move(c));
    World& w = World::Get();
    // Three cases: during a build the awake is queued, in an active tree the component starts now,
    // and in an inactive one it waits until PropagateActivation reaches it.
    if (w.building()) {
        w.QueueAwake(raw);
    } else if (activeInHierarchy()) {
        w.Activate(raw);
    }
}

void GameObject::Reparent(GameObject* newParent, int siblingIndex) {
    // The climb starts at the new parent itself, so both self-parenting and a move below a
    // descendant trip the assert; either would cut the subtree off from the roots in a cycle.
    for (GameObject* p = newParent; p; p = p->parent_)
        assert(p != this && "an object cannot become its own descendant");
    bool was = activeInHierarchy();
    auto& from = parent_ ? parent_->children_ : const_cast<std::vector<std::unique_ptr<GameObject>>&>(World::Get().roots());
    auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == this; });
    assert(it != from.end());
    // Ownership is taken out before the erase, which would otherwise delete this object.
    std::unique_ptr<GameObject> self = std::move(*it);
    from.erase(it);
    auto& to = newParent ? newParent->children_ : const_cast<std::vector<std::unique_ptr<GameObject>>&>(World::Get().roots());
    // The index counts the list without this object: moving A to 1 in [A, B, C] first leaves [B,
    // C], then gives [B, A, C]. A negative or too large index appends.
    if (siblingIndex < 0 || siblingIndex > static_cast<int>(to.size())) siblingIndex = static_cast<int>(to.size());
    to.insert(to.begin() + siblingIndex, std::move(self));
    parent_ = newParent;
    if (newParent) {
        sceneHandle_ = newParent->sceneHandle_;
        // Only roots carry the flag, as in DontDestroyOnLoad, so it is dropped under a parent.
        persistent_ = false;
    }
    bool now = activeInHierarchy();
    if (was != now) PropagateActivation(now);
}

void GameObject::RemoveDestroyedComponents() {
    // The remaining components keep their order, on which GetComponent depends when several match.
    components_.erase(std::remove_if(components_.begin(), components_.end(),
                                     [](auto& c) { return c->state().destroyed; }),
                      components_.end());
}

} // namespace engine
