#pragma once

#include <cstdint>

namespace engine {

/// The game clock. Only the frame loop (or a test) moves it; gameplay reads deltaTime and
/// fixedDeltaTime, never the wall clock.
class Time {
public:
    static inline float timeScale = 1.f;        ///< 0 stops the scaled clock and the fixed steps
    static inline float fixedDeltaTime = 0.02f; ///< length of one physics step
    static inline float maximumDeltaTime = 1.f / 3.f;

    static inline float deltaTime = 0.f;         ///< scaled time of the current frame
    static inline float unscaledDeltaTime = 0.f; ///< real time of the current frame
    static inline double time = 0.0;             ///< scaled time since start
    static inline double unscaledTime = 0.0;     ///< real time since start
    static inline std::int64_t frameCount = 0;
    static inline std::int64_t fixedStepCount = 0;
    static inline bool inFixedStep = false;

    /// Back to the state of a fresh start (tests).
    static void Reset() {
        timeScale = 1.f;
        fixedDeltaTime = 0.02f;
        deltaTime = unscaledDeltaTime = 0.f;
        time = unscaledTime = 0.0;
        frameCount = fixedStepCount = 0;
        inFixedStep = false;
    }
};

} // namespace engine
