#include "engine/Engine.hpp"

#include "engine/Input.hpp"
#include "engine/Routine.hpp"
#include "engine/SceneManager.hpp"
#include "engine/Time.hpp"
#include "engine/World.hpp"

#include <algorithm>

namespace engine {

Engine& Engine::Get() {
    static Engine e;
    return e;
}

void Engine::ClearHooks() {
    inputHook_ = nullptr;
    renderHook_ = nullptr;
    physicsHook_ = nullptr;
    animationHook_ = nullptr;
    frameHooks_.clear();
}

void Engine::ResetClock() {
    accumulator_ = 0;
    lastFixedSteps_ = 0;
    quit_ = false;
}

void Engine::Frame(float realDt) {
    World& world = World::Get();
    RoutineRunner& routines = RoutineRunner::Get();

    ++Time::frameCount;
    Time::unscaledDeltaTime = realDt;
    Time::unscaledTime += realDt;
    float dt = std::min(realDt, Time::maximumDeltaTime) * std::max(Time::timeScale, 0.f);
    Time::deltaTime = dt;
    Time::time += dt;

    world.RunStarts();

    // The fixed steps follow the scaled clock: with time scale 0 there are none.
    accumulator_ += dt;
    lastFixedSteps_ = 0;
    const float step = Time::fixedDeltaTime;
    while (step > 0 && accumulator_ + 1e-7 >= step && lastFixedSteps_ < 20) {
        accumulator_ -= step;
        ++lastFixedSteps_;
        ++Time::fixedStepCount;
        Time::inFixedStep = true;
        world.RunFixedUpdate();
        if (physicsHook_) physicsHook_(step);
        routines.TickFixed();
        Time::inFixedStep = false;
    }
    if (lastFixedSteps_ == 20) accumulator_ = 0; // far behind: drop the debt rather than spiral

    if (inputHook_) inputHook_();
    world.RunStarts();
    world.RunUpdate();
    routines.TickFrame();
    world.RunLateUpdate();
    if (animationHook_) animationHook_(dt);
    for (auto& h : frameHooks_) h();
    world.TickDelayedDestroys(dt);
    world.FlushDestroyed();
    SceneManager::Tick();
    Input::EndFrame();
    if (renderHook_) renderHook_();
}

} // namespace engine
