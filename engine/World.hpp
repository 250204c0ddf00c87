#pragma once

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

private:
    World() = default;
    void CollectLive(std::vector<Component*>& out);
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
