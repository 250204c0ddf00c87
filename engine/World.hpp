#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Entity;
class Component;

/// Holds the root objects of the live scene and the persistent ones, runs the lifecycle of
/// components and carries out queued destruction.
class World {
public:
    static World& Get();

    Entity& CreateRoot(std::string name);
    const std::vector<std::unique_ptr<Entity>>& roots() const { return roots_; }
    void ForEachObject(const std::function<void(Entity&)>& fn);

    /// While a build scope is open, new components wait for OnCreate/OnActivate until the outermost
    /// scope closes, so a builder can set their fields first (like a template's stored values).
    void BeginBuild();
    void EndBuild();
    bool building() const { return buildDepth_ > 0; }

    void QueueOnCreate(Component* c);
    void QueueDestroy(Entity* obj);
    void QueueDestroy(Component* c);
    void QueueDestroyDelayed(Entity* obj, float seconds);

    /// Start for components that have not started; then the per-frame hooks.
    void RunStarts();
    void RunPhysicsStep();
    void RunUpdate();
    void RunAfterUpdate();
    /// Ages the delayed destructions by the scaled frame time.
    void TickDelayedDestroys(float dt);
    /// Deletes everything queued for destruction (end of frame).
    void FlushDestroyed();

    /// Destroys every non-persistent root at once (scene change). Returns the new scene handle.
    int UnloadScene();
    int currentSceneHandle() const { return sceneHandle_; }

    void BroadcastPause(bool paused);
    void BroadcastFocus(bool focused);
    void BroadcastQuit();

    /// Destroys everything, persistent objects included (tests, shutdown).
    void Clear();

    // Lifecycle calls used by Entity.
    void Activate(Component* c);
    void Deactivate(Component* c);
    void DestroyNow(Entity* obj);

    /// Called on every change that can alter which components are live or their tree order
    /// (objects made, moved, activated, destroyed; components added, enabled, woken, gone).
    void TreeChanged() { ++treeVersion_; }
    std::uint64_t treeVersion() const { return treeVersion_; }
    /// Called when an object changes parent or its set of components changes (a tree change
    /// too). Links an object keeps to a component above it are checked against linkVersion.
    void LinksChanged() {
        ++linkVersion_;
        ++treeVersion_;
    }
    std::uint64_t linkVersion() const { return linkVersion_; }
    /// A component is being deleted: hook passes in progress skip it from now on.
    void ComponentGone(Component* c);
    /// A component turned out not to have one of the per-step hooks; the registries drop it.
    void HookFoundEmpty() { ++hookVersion_; }

private:
    World() = default;
    /// The live components in tree order, rebuilt only after the tree changed.
    const std::vector<Component*>& Live();
    /// The live components a pass of one hook kind visits, in tree order: those not started
    /// yet for Start, those not known to lack the hook for the others.
    const std::vector<Component*>& Registered(int kind);
    template <class Fn>
    void ForEachIn(const std::vector<Component*>& list, Fn fn);

    // Declared before the roots: deleting the roots at exit still finds these intact.
    std::uint64_t treeVersion_ = 1;
    std::uint64_t linkVersion_ = 1;
    std::uint64_t liveVersion_ = 0;
    std::vector<Component*> live_;
    std::uint64_t liveBuilds_ = 0;
    std::uint64_t hookVersion_ = 0;
    struct Registry {
        std::uint64_t liveStamp = 0, hookStamp = 0;
        std::vector<Component*> list;
    };
    Registry registries_[4];
    std::vector<std::unique_ptr<std::vector<Component*>>> passes_; ///< one snapshot per nesting depth
    std::size_t passDepth_ = 0;
    std::vector<std::unique_ptr<Entity>> roots_;
    std::vector<Component*> pendingOnCreate_;
    std::vector<Entity*> destroyQueue_;
    std::vector<Component*> destroyComponentQueue_;
    struct Delayed;
    std::vector<std::pair<std::weak_ptr<char>, std::pair<Entity*, float>>> delayed_;
    int buildDepth_ = 0;
    int sceneHandle_ = 1;
};

/// RAII build scope.
class BuildScope {
public:
    BuildScope() { World::Get().BeginBuild(); }
    ~BuildScope() { World::Get().EndBuild(); }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
};

} // namespace engine
