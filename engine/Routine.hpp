#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

namespace engine {

class Component;

/// What a suspended routine waits for.
enum class WaitKind { None, NextFrame, Seconds, RealSeconds, FixedStep, Until, UntilFixed, Child };

struct WaitSeconds {
    float seconds;
    explicit WaitSeconds(float s) : seconds(s) {}
};
struct WaitRealSeconds {
    float seconds;
    explicit WaitRealSeconds(float s) : seconds(s) {}
};
struct WaitPhysicsStep {};
struct NextFrame {};
/// Resumes once the condition holds; tested once per frame (or per physics step with perFixedStep).
///
/// GCC 12 destroys a lambda temporary inside a co_await expression twice. So the condition may
/// capture only trivially destructible values (numbers, raw pointers, Ref-free plain data);
/// anything owning (std::string, shared_ptr, std::function, Ref) must live in a local of the
/// routine, captured by pointer. The same holds for lambdas passed to a routine that is awaited
/// directly. WaitUntil itself is trivially destructible for the same reason.
struct WaitUntil {
    std::function<bool()>* condition = nullptr;
    bool perFixedStep = false;
    template <class F>
    explicit WaitUntil(F&& c, bool fixed = false) : perFixedStep(fixed) {
        static_assert(std::is_trivially_destructible_v<std::decay_t<F>>,
                      "capture only plain values or pointers in a WaitUntil condition (see above)");
        condition = new std::function<bool()>(std::forward<F>(c));
    }
};

/// A resumable routine: a C++20 coroutine that the owning component's runner drives.
/// `co_await WaitSeconds(0.5f);`, `co_await NextFrame{};`, `co_await OtherRoutine();`.
class Routine {
public:
    struct promise_type {
        WaitKind kind = WaitKind::None;
        float remaining = 0.f;
        std::int64_t stampFrame = -1;
        std::int64_t stampStep = -1;
        std::function<bool()> condition;
        std::coroutine_handle<promise_type> child;
        bool done = false;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept {
            done = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception();

        std::suspend_always await_transform(WaitSeconds w);
        std::suspend_always await_transform(WaitRealSeconds w);
        std::suspend_always await_transform(WaitPhysicsStep);
        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(WaitUntil w);
        std::suspend_always await_transform(Routine&& sub);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Destroy(); }

    Handle Release() { return std::exchange(h_, {}); }
    bool Valid() const { return static_cast<bool>(h_); }

private:
    void Destroy() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

/// Identifies one running routine so a caller can stop exactly that one.
struct RoutineId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
};

/// Runs every routine of every component. The frame loop ticks it; components start and stop
/// through their own StartRoutine / StopRoutine.
class RoutineRunner {
public:
    static RoutineRunner& Get();

    RoutineId Start(Component* owner, std::string name, Routine routine);
    /// Stops every routine of that name on that component.
    void StopByName(const Component* owner, const std::string& name);
    void Stop(RoutineId id);
    void StopAllOf(const Component* owner);
    bool IsRunning(const Component* owner, const std::string& name) const;
    bool IsRunning(RoutineId id) const;
    int CountRunning() const;

    /// Resumes the routines whose frame waits are over (called once per frame after Update).
    void TickFrame();
    /// Resumes the routines waiting for a physics step (called after each fixed step).
    void TickFixed();
    /// Drops everything (scene teardown in tests).
    void Clear();

private:
    struct Entry;
    void Tick(bool fixed);
    void Resume(std::size_t index);
    void Collect();
    struct Impl;
    Impl* impl_ = nullptr;
    RoutineRunner();
};

} // namespace engine
