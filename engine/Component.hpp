#pragma once

#include "engine/Object.hpp"
#include "engine/Routine.hpp"

#include <cstdint>
#include <string>

namespace engine {

class Entity;
class Transform;
class Shape;

/// Base of every behaviour attached to an object. The engine calls the hooks; a component
/// never calls its own hooks. Order: OnCreate, OnActivate, Start (before its first Update),
/// then PhysicsStep / Update / AfterUpdate each step or frame; OnDeactivate, OnDestroy at the end.
class Component : public Object {
public:
    ~Component() override;

    Entity& entity() const { return *owner_; }
    /// False until the component is attached to its object.
    bool hasEntity() const { return owner_ != nullptr; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    /// Enabled and its object active in the tree.
    bool isEnabledInTree() const;

    virtual void OnCreate() {}
    virtual void OnActivate() {}
    virtual void Start() {}
    virtual void PhysicsStep();
    virtual void Update();
    virtual void AfterUpdate();
    virtual void OnDeactivate() {}
    virtual void OnDestroy() {}
    virtual void OnOverlapBegin(Shape& /*other*/) {}
    virtual void OnOverlapStay(Shape& /*other*/) {}
    virtual void OnOverlapEnd(Shape& /*other*/) {}
    virtual void OnAppPause(bool /*paused*/) {}
    virtual void OnAppFocus(bool /*focused*/) {}
    virtual void OnAppQuit() {}

    /// Starts a routine owned by this component; it runs at once up to its first wait.
    RoutineId StartRoutine(Routine routine, std::string name = {});
    /// Starts by name (the name is what StopRoutine(name) matches).
    RoutineId StartRoutine(std::string name, Routine routine) {
        return StartRoutine(std::move(routine), std::move(name));
    }
    void StopRoutine(const std::string& name);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    bool IsRoutineRunning(const std::string& name) const;

    /// Schedules a call on this component after `seconds` of scaled time (a named routine).
    void CallLater(std::function<void()> fn, float seconds, std::string name = "CallLater");

    // Engine bookkeeping; not for game code.
    struct State {
        bool awoken = false;
        bool started = false;
        bool enableCalled = false;
        bool destroyed = false;
        std::uint8_t emptyHooks = 0; ///< per-step hooks found to be these defaults (bits by HookKind)
    };
    enum HookKind : std::uint8_t { kStartHook = 0, kPhysicsStepHook = 1, kUpdateHook = 2, kAfterUpdateHook = 3 };
    State& state() { return state_; }
    void Attach(Entity* owner) { owner_ = owner; }

private:
    Entity* owner_ = nullptr;
    bool enabled_ = true;
    State state_;
};

} // namespace engine
