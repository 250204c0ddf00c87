#pragma once

#include "engine/Object.hpp"
#include "engine/Routine.hpp"

#include <string>

namespace engine {

class GameObject;
class Transform;
class Collider2D;

/// Base of every behaviour attached to an object. The engine calls the hooks; a component
/// never calls its own hooks. Order: Awake, OnEnable, Start (before its first Update),
/// then FixedUpdate / Update / LateUpdate each step or frame; OnDisable, OnDestroy at the end.
class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    /// Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerStay2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

    /// Starts a routine owned by this component; it runs at once up to its first wait.
    RoutineId StartCoroutine(Routine routine, std::string name = {});
    /// Starts by name (the name is what StopCoroutine(name) matches).
    RoutineId StartCoroutine(std::string name, Routine routine) { return StartCoroutine(std::move(routine), std::move(name)); }
    void StopCoroutine(const std::string& name);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();
    bool IsCoroutineRunning(const std::string& name) const;

    /// Schedules a call on this component after `seconds` of scaled time (a named routine).
    void Invoke(std::function<void()> fn, float seconds, std::string name = "Invoke");

    // Engine bookkeeping; not for game code.
    struct State {
        bool awoken = false;
        bool started = false;
        bool enableCalled = false;
        bool destroyed = false;
    };
    State& state() { return state_; }
    void Attach(GameObject* owner) { owner_ = owner; }

private:
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    State state_;
};

} // namespace engine
