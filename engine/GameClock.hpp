#pragma once

#include <cstdint>

namespace engine {

/// The game clock. Only the frame loop (or a test) moves it; gameplay reads dt and
/// fixedStep, never the wall clock.
class GameClock {
public:
    static inline float timeScale = 1.f;   ///< 0 stops the scaled clock and the fixed steps
    static inline float fixedStep = 0.02f; ///< length of one physics step
    static inline float maxDt = 1.f / 3.f;

    static inline float dt = 0.f;           ///< scaled time of the current frame
    static inline float realDt = 0.f;       ///< real time of the current frame
    static inline double elapsed = 0.0;     ///< scaled time since start
    static inline double realElapsed = 0.0; ///< real time since start
    static inline std::int64_t frameCount = 0;
    static inline std::int64_t fixedStepCount = 0;
    static inline bool inFixedStep = false;

    /// Back to the state of a fresh start (tests).
    static void Reset() {
        timeScale = 1.f;
        fixedStep = 0.02f;
        dt = realDt = 0.f;
        elapsed = realElapsed = 0.0;
        frameCount = fixedStepCount = 0;
        inFixedStep = false;
    }
};

} // namespace engine
