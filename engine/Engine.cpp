/*
 * Advances the game by one frame: it sets the clock, runs as many fixed steps as the scaled time
 * allows, then makes the per-frame passes and draws last. The accumulator carries unused time from
 * one frame to the next, and subsystems join in through optional hooks.
 */
#include "engine/Engine.hpp"

#include "engine/Input.hpp"
#include "engine/Routine.hpp"
#include "engine/SceneManager.hpp"
#include "engine/GameClock.hpp"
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

    ++GameClock::frameCount;
    GameClock::realDt = realDt;
    GameClock::realElapsed += realDt;
    // The cap applies before scaling: with maxDt 0.1 and timeScale 2, a frame of 0.5 s gives 0.2.
    // A negative scale counts as 0.
    float dt = std::min(realDt, GameClock::maxDt) * std::max(GameClock::timeScale, 0.f);
    GameClock::dt = dt;
    GameClock::elapsed += dt;

    world.RunStarts();

    // The fixed steps follow the scaled clock: with time scale 0 there are none.
    accumulator_ += dt;
    lastFixedSteps_ = 0;
    const float step = GameClock::fixedStep;
    // With a step of 0.02 and 0.05 accumulated, two steps run and 0.01 stays. The small tolerance
    // lets a step run when rounding leaves the sum just short of it.
    while (step > 0 && accumulator_ + 1e-7 >= step && lastFixedSteps_ < 20) {
        accumulator_ -= step;
        ++lastFixedSteps_;
        ++GameClock::fixedStepCount;
        GameClock::inFixedStep = true;
        world.RunPhysicsStep();
        if (physicsHook_) physicsHook_(step);
        routines.TickFixed();
        GameClock::inFixedStep = false;
    }
    if (lastFixedSteps_ == 20) accumulator_ = 0; // far behind: drop the debt rather than spiral

    if (inputHook_) inputHook_();
    // Repeated because the fixed steps and the input hook may have added components, which need
    // their Start before Update.
    world.RunStarts();
    world.RunUpdate();
    routines.TickFrame();
    world.RunAfterUpdate();
    if (animationHook_) animationHook_(dt);
    // A frame hook must not add or clear frame hooks, as that would invalidate this loop.
    for (auto& h : frameHooks_) h();
    world.TickDelayedDestroys(dt);
    world.FlushDestroyed();
    SceneManager::Tick();
    Input::EndFrame();
    if (renderHook_) renderHook_();
}

} // namespace engine
