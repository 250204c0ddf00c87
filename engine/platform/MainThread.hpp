#pragma once

#include <cstddef>
#include <functional>

namespace engine {

/// Work handed to the main loop. Every outside client delivers its callbacks through here, so a
/// callback never runs inside the call that caused it. Post and PostDelayed are thread-safe.
class MainThread {
public:
    using Task = std::function<void()>;

    /// Runs `fn` on the main loop `frames` frames later (at least one; never inline).
    static void Post(Task fn, int frames = 1);
    /// Runs `fn` once at least `realSeconds` of unscaled frame time have passed (and a frame at least).
    static void PostDelayed(Task fn, float realSeconds);

    /// Adds the engine frame hook that pumps the queue; safe to call again after Engine::ClearHooks.
    static void Install();
    /// One pump: the tickers, then the work that is due. The frame hook calls it once per frame.
    static void Pump();

    /// Something polled once per pump on the main thread (HTTP transfers, probes). Returns its id.
    static int AddTicker(Task tick);
    static void RemoveTicker(int id);

    /// Drops all pending work (tests); tickers stay.
    static void Reset();
    static std::size_t PendingCount();
    /// True on the thread that installed the pump (or any thread before Install).
    static bool IsMainThread();
};

} // namespace engine
