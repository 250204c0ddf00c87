#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Component;

/// Holds the root objects of the live scene and the persistent ones, runs the lifecycle of
/// components and carries out queued destruction.
class World {
public:
    static World& Get();

    GameObject& CreateRoot(std::string name);
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    void ForEachObject(const std::function<void(GameObject&)>& fn);

    /// While a build scope is open, new components wait for Awake/OnEnable until the outermost
    /// scope closes, so a builder can set their fields first (like a template's stored values).
    void BeginBuild();
    void EndBuild();
    bool building() const { return buildDepth_ > 0; }

    void QueueAwake(Component* c);
    void QueueDestroy(GameObject* obj);
    void QueueDestroy(Component* c);
    void QueueDestroyDelayed(GameObject* obj, float seconds);

    /// Start for components that have not started; then the per-frame hooks.
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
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

    // Lifecycle calls used by GameObject.
    void Activate(Component* c);
    void Deactivate(Component* c);
    void DestroyNow(GameObject* obj);

private:
    World() = default;
    void CollectLive(std::vector<Component*>& out);
    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<Component*> pendingAwake_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> destroyComponentQueue_;
    struct Delayed;
    std::vector<std::pair<std::weak_ptr<char>, std::pair<GameObject*, float>>> delayed_;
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
