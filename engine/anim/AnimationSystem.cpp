/*
 * Keeps the list of enabled animators and advances them once per frame. An animator joins through
 * Add, which also points the engine's hook at Tick, and leaves through Remove. Entries are Ref
 * handles tested before use, so one that has gone empty is skipped and swept out by a later pass.
 */
#include "engine/anim/AnimationSystem.hpp"

#include "engine/Engine.hpp"
#include "engine/GameClock.hpp"
#include "engine/anim/Animator.hpp"

#include <algorithm>
#include <vector>

namespace engine {

namespace {
std::vector<Ref<Animator>>& Registry() {
    static std::vector<Ref<Animator>> list;
    return list;
}
} // namespace

void AnimationSystem::Install() {
    Engine::Get().SetAnimationHook([](float dt) { AnimationSystem::Tick(dt); });
}

void AnimationSystem::Tick(float scaledDt) {
    auto& list = Registry();
    list.erase(std::remove_if(list.begin(), list.end(), [](auto& r) { return !r; }), list.end());
    // A hook may enable or disable animators; walk a copy (kept, so a frame allocates nothing).
    static std::vector<Ref<Animator>> kept;
    std::vector<Ref<Animator>> snapshot;
    // Takes the kept buffer instead of walking it directly, so a Tick begun from inside a hook
    // gets a vector of its own and can't overwrite this one.
    snapshot.swap(kept);
    snapshot.assign(list.begin(), list.end());
    // Capped, so a long stall can't push unscaled animators far ahead in one step.
    const float realDt = std::min(GameClock::realDt, GameClock::maxDt);
    for (auto& r : snapshot) {
        Animator* a = r.get();
        if (!a || !a->isEnabledInTree()) continue;
        a->Advance(a->updateMode == Animator::UpdateMode::UnscaledTime ? realDt : scaledDt);
    }
    snapshot.clear();
    kept.swap(snapshot);
}

void AnimationSystem::Add(Animator& a) {
    Install();
    auto& list = Registry();
    for (auto& r : list)
        if (r.get() == &a) return;
    list.emplace_back(&a);
}

void AnimationSystem::Remove(Animator& a) {
    auto& list = Registry();
    list.erase(std::remove_if(list.begin(), list.end(), [&](auto& r) { return !r || r.get() == &a; }), list.end());
}

int AnimationSystem::count() {
    auto& list = Registry();
    return static_cast<int>(std::count_if(list.begin(), list.end(), [](auto& r) { return static_cast<bool>(r); }));
}

} // namespace engine
