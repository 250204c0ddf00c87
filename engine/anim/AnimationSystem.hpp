#pragma once

namespace engine {

class Animator;

/// Ticks every enabled animator once per frame, in the order they were enabled.
class AnimationSystem {
public:
    /// Points the engine's animation hook at Tick. Animators call it when enabled.
    static void Install();
    /// One frame: scaled dt for Normal animators, real time for UnscaledTime ones.
    static void Tick(float scaledDt);

    static void Add(Animator& a);
    static void Remove(Animator& a);
    static int count();
};

} // namespace engine
