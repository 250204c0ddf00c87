#pragma once

#include <functional>
#include <vector>

namespace engine {

/// The frame loop. One call to Frame(realDt) runs: input dispatch, the fixed steps that the
/// scaled clock owes (each: PhysicsStep, physics, trigger callbacks, fixed-step routines),
/// Start for new components, Update, frame routines, AfterUpdate, animation, the scene load
/// tick, queued destruction, then drawing.
class Engine {
public:
    using Hook = std::function<void()>;
    using StepHook = std::function<void(float)>;

    static Engine& Get();

    void Frame(float realDt);

    // Subsystems plug in here, so the loop knows nothing of their types.
    void SetInputHook(Hook h) { inputHook_ = std::move(h); }         ///< UI event dispatch
    void SetPhysicsHook(StepHook h) { physicsHook_ = std::move(h); } ///< one physics step of length dt
    void SetAnimationHook(StepHook h) { animationHook_ = std::move(h); }
    void SetRenderHook(Hook h) { renderHook_ = std::move(h); }
    void AddFrameHook(Hook h) { frameHooks_.push_back(std::move(h)); } ///< after AfterUpdate
    void ClearHooks();

    /// Steps run in the last frame (tests).
    int lastFixedSteps() const { return lastFixedSteps_; }
    /// Leftover scaled time not yet consumed by fixed steps.
    double accumulator() const { return accumulator_; }
    void ResetClock();

    bool quitRequested() const { return quit_; }
    void RequestQuit() { quit_ = true; }

private:
    Engine() = default;
    Hook inputHook_, renderHook_;
    StepHook physicsHook_, animationHook_;
    std::vector<Hook> frameHooks_;
    double accumulator_ = 0;
    int lastFixedSteps_ = 0;
    bool quit_ = false;
};

} // namespace engine
