/*
 * Owns the root objects and drives components from creation to deletion. New components wait in a
 * queue while a build scope is open, then wake up; each pass of Start or a per-frame hook runs
 * over a snapshot of the live ones, and destruction requests gather until a flush. Hooks may
 * change the tree at nearly any point, so the code holds Refs across calls and sets state flags
 * before calling a hook. Version counters tell when the cached component lists must be rebuilt, so
 * whatever changes liveness or tree order has to bump them.
 */
#include "engine/World.hpp"

#include "engine/Assert.hpp"
#include "engine/Entity.hpp"
#include "engine/Log.hpp"
#include "engine/Routine.hpp"

#include <algorithm>

namespace engine {

World& World::Get() {
    static World world;
    return world;
}

Entity& World::CreateRoot(std::string name) {
    auto obj = std::unique_ptr<Entity>(new Entity(std::move(name)));
    obj->sceneHandle_ = sceneHandle_;
    Entity& ref = *obj;
    roots_.push_back(std::move(obj));
    TreeChanged();
    return ref;
}

namespace {
// Parents come before their children. The size is read again on each turn, so a child that fn
// appends is visited in the same walk.
void Visit(Entity& o, const std::function<void(Entity&)>& fn) {
    fn(o);
    // children may change under fn; index loop over a snapshot size
    for (std::size_t i = 0; i < o.children().size(); ++i) Visit(*o.children()[i], fn);
}
} // namespace

void World::ForEachObject(const std::function<void(Entity&)>& fn) {
    for (std::size_t i = 0; i < roots_.size(); ++i) Visit(*roots_[i], fn);
}

void World::BeginBuild() { ++buildDepth_; }

void World::EndBuild() {
    // An unmatched close would end the caller's scope early: its components would wake up
    // before their fields are set.
    ORBITRUN_ASSERT(buildDepth_ > 0, "a build scope closes only after it opened");
    // Inner scopes only count down; the outermost one wakes the components.
    if (--buildDepth_ > 0) return;
    // OnCreate in creation order; a component's OnCreate may create more, which join the queue.
    std::vector<Ref<Component>> queue;
    // The pending list is emptied before any OnCreate runs, since a hook may add to it or open and
    // close a scope of its own that flushes it. Refs let a component deleted by an earlier hook be
    // skipped.
    while (!pendingOnCreate_.empty()) {
        queue.clear();
        for (Component* c : pendingOnCreate_) queue.emplace_back(c);
        pendingOnCreate_.clear();
        for (auto& r : queue) {
            Component* c = r.get();
            if (c && !c->state().destroyed && c->entity().isActiveInTree()) Activate(c);
        }
    }
}

void World::QueueOnCreate(Component* c) {
    // Outside a scope nothing ever flushes the queue: the component would never wake up.
    ORBITRUN_ASSERT(building(), "components wait for OnCreate only inside a build scope");
    pendingOnCreate_.push_back(c);
}

// Calls OnCreate once in a component's life and OnActivate once per activation. Both flags are set
// before their hook, so a nested call for the same component does not repeat it.
void World::Activate(Component* c) {
    auto& st = c->state();
    if (st.destroyed) return;
    Ref<Component> alive(c);
    if (!st.awoken) {
        st.awoken = true;
        TreeChanged();
        c->OnCreate();
        // OnCreate may have deleted the component, and st refers into it, so alive has to be
        // tested first.
        if (!alive || st.destroyed) return;
    }
    if (c->enabled() && !st.enableCalled && c->entity().isActiveInTree()) {
        st.enableCalled = true;
        c->OnActivate();
    }
}

// Only a component whose OnActivate was called gets OnDeactivate, which keeps the two paired.
void World::Deactivate(Component* c) {
    auto& st = c->state();
    if (st.enableCalled) {
        st.enableCalled = false;
        c->OnDeactivate();
    }
}

void World::QueueDestroy(Entity* obj) {
    // The flag makes repeated requests in one frame count once, without searching the queue.
    if (obj->destroyRequested_) return;
    obj->destroyRequested_ = true;
    destroyQueue_.push_back(obj);
}

void World::QueueDestroy(Component* c) {
    if (std::find(destroyComponentQueue_.begin(), destroyComponentQueue_.end(), c) == destroyComponentQueue_.end())
        destroyComponentQueue_.push_back(c);
}

// The token expires with the object, so the raw pointer beside it is used only after the token has
// been checked.
void World::QueueDestroyDelayed(Entity* obj, float seconds) { delayed_.push_back({obj->LifeToken(), {obj, seconds}}); }

void World::ComponentGone(Component* c) {
    // Zero never equals treeVersion_, which starts at 1 and only grows, so the next Live call
    // rebuilds its list and drops the dead pointer.
    liveVersion_ = 0;
    for (std::size_t d = 0; d < passDepth_; ++d)
        for (Component*& p : *passes_[d])
            if (p == c) p = nullptr;
}

const std::vector<Component*>& World::Live() {
    if (liveVersion_ == treeVersion_) return live_;
    live_.clear();
    ForEachObject([&](Entity& o) {
        if (!o.isActiveInTree()) return;
        for (auto& c : o.components())
            if (c->enabled() && c->state().awoken && !c->state().destroyed) live_.push_back(c.get());
    });
    liveVersion_ = treeVersion_;
    // Lists made by Registered carry this count, so a rebuild here makes them all stale.
    ++liveBuilds_;
    return live_;
}

// Narrows the live list to one hook kind and keeps the result until the live list is rebuilt or,
// except for Start, another hook is found empty. For the other kinds, bit number kind in
// emptyHooks leaves a component out: kind 2 tests the mask 4.
const std::vector<Component*>& World::Registered(int kind) {
    const std::vector<Component*>& live = Live();
    Registry& r = registries_[kind];
    if (r.liveStamp == liveBuilds_ && (kind == Component::kStartHook || r.hookStamp == hookVersion_)) {
        // Nothing left the live list; only started components leave the Start pass.
        if (kind == Component::kStartHook)
            r.list.erase(std::remove_if(r.list.begin(), r.list.end(), [](Component* c) { return c->state().started; }),
                         r.list.end());
        return r.list;
    }
    r.list.clear();
    for (Component* c : live) {
        const bool wanted =
            kind == Component::kStartHook ? !c->state().started : !(c->state().emptyHooks & (1u << kind));
        if (wanted) r.list.push_back(c);
    }
    r.liveStamp = liveBuilds_;
    r.hookStamp = hookVersion_;
    return r.list;
}

// Runs fn on a snapshot of a list of live components. Hooks may change the tree: a component
// deactivated, disabled or destroyed meanwhile is skipped, one added waits for the next pass.
template <class Fn>
void World::ForEachIn(const std::vector<Component*>& live, Fn fn) {
    // Each nesting depth has its own snapshot, because a hook may start another pass. The vectors
    // are held by pointer, so growing passes_ does not move the one an outer pass is using.
    if (passDepth_ == passes_.size()) passes_.push_back(std::make_unique<std::vector<Component*>>());
    std::vector<Component*>& pass = *passes_[passDepth_];
    pass.assign(live.begin(), live.end());
    const std::uint64_t version = treeVersion_;
    ++passDepth_;
    for (std::size_t i = 0; i < pass.size(); ++i) {
        // ComponentGone sets entries to null when their component is deleted during the pass.
        Component* c = pass[i];
        // While the tree is as it was at the snapshot, every component in it is still live.
        if (c && (treeVersion_ == version || c->isEnabledInTree())) fn(c);
    }
    --passDepth_;
}

void World::RunStarts() {
    ForEachIn(Registered(Component::kStartHook), [](Component* c) {
        if (!c->state().started) {
            // Set before the call, so a pass started from inside Start does not start the
            // component again.
            c->state().started = true;
            c->Start();
        }
    });
}

void World::RunPhysicsStep() {
    ForEachIn(Registered(Component::kPhysicsStepHook), [](Component* c) {
        // A component woken since the last RunStarts is passed over until its Start has run; the
        // other per-frame passes do the same.
        if (c->state().started) c->PhysicsStep();
    });
}

void World::RunUpdate() {
    ForEachIn(Registered(Component::kUpdateHook), [](Component* c) {
        if (c->state().started) c->Update();
    });
}

void World::RunAfterUpdate() {
    ForEachIn(Registered(Component::kAfterUpdateHook), [](Component* c) {
        if (c->state().started) c->AfterUpdate();
    });
}

// Due objects are only queued here, so no destruction hook runs while delayed_ is being walked.
// With 0.05 seconds left and steps of 0.02, the object is queued on the third tick, at about
// -0.01.
void World::TickDelayedDestroys(float dt) {
    for (auto& d : delayed_) {
        if (d.first.expired()) continue;
        d.second.second -= dt;
        if (d.second.second <= 0.f) QueueDestroy(d.second.first);
    }
    delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(),
                                  [](auto& d) { return d.first.expired() || d.second.second <= 0.f; }),
                   delayed_.end());
}

namespace {
// Children go before their parent. A component that never woke gets no OnDestroy, and one that was
// active gets OnDeactivate first.
void TearDown(Entity& o) {
    for (auto& ch : o.children()) TearDown(*ch);
    for (auto& c : o.components()) {
        auto& st = c->state();
        if (st.destroyed) continue;
        if (st.enableCalled) {
            st.enableCalled = false;
            c->OnDeactivate();
        }
        if (st.awoken) c->OnDestroy();
        st.destroyed = true;
        World::Get().LinksChanged();
        RoutineRunner::Get().StopAllOf(c.get());
    }
}
} // namespace

void World::DestroyNow(Entity* obj) {
    Ref<Entity> alive(obj);
    TearDown(*obj);
    if (!alive) return;
    // Looked up after TearDown, whose hooks may have moved the object to another parent.
    auto& list = obj->parent_ ? obj->parent_->children_ : roots_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == obj; });
    if (it == list.end()) return;
    // Taken out of the list before it is deleted, so the list holds no half-destroyed object while
    // destructors run.
    std::unique_ptr<Entity> doomed = std::move(*it);
    list.erase(it);
    TreeChanged();
    doomed.reset();
}

void World::FlushDestroyed() {
    // Destruction hooks may queue more; keep going until the queues are empty.
    for (int guard = 0; guard < 16 && (!destroyQueue_.empty() || !destroyComponentQueue_.empty()); ++guard) {
        std::vector<Ref<Component>> comps;
        for (Component* c : destroyComponentQueue_) comps.emplace_back(c);
        destroyComponentQueue_.clear();
        for (auto& r : comps) {
            Component* c = r.get();
            if (!c || c->state().destroyed) continue;
            auto& st = c->state();
            if (st.enableCalled) {
                st.enableCalled = false;
                c->OnDeactivate();
            }
            if (st.awoken) c->OnDestroy();
            st.destroyed = true;
            LinksChanged();
            RoutineRunner::Get().StopAllOf(c);
            c->entity().RemoveDestroyedComponents();
        }
        std::vector<Ref<Entity>> objs;
        for (Entity* o : destroyQueue_) objs.emplace_back(o);
        destroyQueue_.clear();
        for (auto& r : objs)
            if (Entity* o = r.get()) DestroyNow(o);
    }
}

int World::UnloadScene() {
    FlushDestroyed();
    // Gathered first because DestroyNow erases from roots_, and destroying one root may delete
    // another.
    std::vector<Ref<Entity>> doomed;
    for (auto& r : roots_)
        if (!r->persistent_) doomed.emplace_back(r.get());
    for (auto& r : doomed)
        if (Entity* o = r.get()) DestroyNow(o);
    pendingOnCreate_.clear();
    return ++sceneHandle_;
}

namespace {
template <class Fn>
void Broadcast(World& w, Fn fn) {
    // Receivers are fixed before the first call. One deleted by an earlier handler is skipped, but
    // one merely disabled by it is still told.
    std::vector<Ref<Component>> refs;
    w.ForEachObject([&](Entity& o) {
        if (!o.isActiveInTree()) return;
        for (auto& c : o.components())
            if (c->enabled() && c->state().awoken && !c->state().destroyed) refs.emplace_back(c.get());
    });
    for (auto& r : refs)
        if (Component* c = r.get()) fn(c);
}
} // namespace

void World::BroadcastPause(bool paused) {
    Broadcast(*this, [&](Component* c) { c->OnAppPause(paused); });
}
void World::BroadcastFocus(bool focused) {
    Broadcast(*this, [&](Component* c) { c->OnAppFocus(focused); });
}
void World::BroadcastQuit() {
    Broadcast(*this, [](Component* c) { c->OnAppQuit(); });
}

// Queued destruction is finished first, then the remaining roots get their normal teardown. The
// queues are emptied last because those hooks may have filled them again.
void World::Clear() {
    FlushDestroyed();
    std::vector<Ref<Entity>> all;
    for (auto& r : roots_) all.emplace_back(r.get());
    for (auto& r : all)
        if (Entity* o = r.get()) DestroyNow(o);
    roots_.clear();
    TreeChanged();
    pendingOnCreate_.clear();
    destroyQueue_.clear();
    destroyComponentQueue_.clear();
    delayed_.clear();
    buildDepth_ = 0;
    RoutineRunner::Get().Clear();
}

} // namespace engine
