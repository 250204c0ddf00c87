/*
 * Drives coroutines from the frame and physics ticks, each entry holding a root coroutine and,
 * through the promises, the chain of inner ones it awaits. A co_await goes through
 * await_transform, which records in the promise what is waited for; Tick later tests only the
 * innermost promise with Ready and resumes it through Step. Stopping merely marks an entry, and
 * Collect frees marked ones once no routine is on the stack. A dead owner counts as a stop.
 */
#include "engine/Routine.hpp"

#include "engine/Component.hpp"
#include "engine/Log.hpp"
#include "engine/GameClock.hpp"

#include <algorithm>
#include <exception>
#include <vector>

namespace engine {

void Routine::promise_type::unhandled_exception() {
    // Rethrowing inside the handler gives the exception a type to log. It ends here, so a routine
    // that awaited the failed one resumes as if it had returned normally.
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Exception(std::string("routine failed: ") + e.what());
    } catch (...) {
        Log::Exception("routine failed with an unknown exception");
    }
    done = true;
}

std::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
    kind = WaitKind::Seconds;
    remaining = w.seconds;
    stampFrame = GameClock::frameCount;
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitRealSeconds w) {
    kind = WaitKind::RealSeconds;
    remaining = w.seconds;
    stampFrame = GameClock::frameCount;
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitPhysicsStep) {
    kind = WaitKind::FixedStep;
    // A wait begun in step 7 stamps 7, so the tick of step 7 passes it over and step 8 resumes it.
    // Outside a step, -1 lets the next physics tick resume it.
    stampStep = GameClock::inFixedStep ? GameClock::fixedStepCount : -1;
    return {};
}
std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    kind = WaitKind::NextFrame;
    stampFrame = GameClock::frameCount;
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
    kind = w.perFixedStep ? WaitKind::UntilFixed : WaitKind::Until;
    if (w.condition) {
        // WaitUntil has no destructor to free its heap-held function, so the function is moved
        // into the promise and its holder deleted here; a WaitUntil must therefore be awaited
        // exactly once.
        condition = std::move(*w.condition);
        delete w.condition;
    } else {
        condition = nullptr;
    }
    stampFrame = GameClock::frameCount;
    return {};
}
std::suspend_always Routine::promise_type::await_transform(Routine&& sub) {
    kind = WaitKind::Child;
    child = sub.Release();
    return {};
}

struct RoutineRunner::Entry {
    std::uint64_t id;
    Ref<Component> owner;
    // Compared but not dereferenced: it still matches the owner after the Ref has gone null.
    const Component* ownerRaw;
    std::string name;
    Routine::Handle root;
    bool stopped = false;
    bool running = false;
};

struct RoutineRunner::Impl {
    std::vector<Entry> entries;
    std::uint64_t nextId = 1;
    int depth = 0;
};

RoutineRunner::RoutineRunner() : impl_(new Impl) {}

RoutineRunner& RoutineRunner::Get() {
    static RoutineRunner runner;
    return runner;
}

namespace {

Routine::Handle Leaf(Routine::Handle h) {
    while (h.promise().kind == WaitKind::Child && h.promise().child) h = h.promise().child;
    return h;
}

// Inner frames go first, since they may refer to locals of the frame that awaits them.
void DestroyChain(Routine::Handle h) {
    if (!h) return;
    if (h.promise().child) DestroyChain(h.promise().child);
    h.destroy();
}

// Resumes the leaf and unwinds finished children into their parents, so a routine that
// awaits another continues in the same tick once the inner one ends.
void Step(Routine::Handle root) {
    // If A awaits B, the first pass runs A up to that await and the second runs B to its first
    // wait. When B later ends, its frame is destroyed, A's child is cleared, and the next pass
    // finds A as the leaf.
    for (;;) {
        Routine::Handle h = root;
        Routine::Handle parent{};
        while (h.promise().kind == WaitKind::Child && h.promise().child) {
            parent = h;
            h = h.promise().child;
        }
        h.promise().kind = WaitKind::None;
        h.resume();
        if (h.promise().kind == WaitKind::Child && h.promise().child && !h.promise().done) {
            continue; // it started a child: run the child up to its first wait
        }
        // A finished root stays allocated, because Resume still reads its done flag; Collect frees
        // it.
        if (!h.promise().done || !parent) return;
        h.destroy();
        parent.promise().child = {};
        // parent resumes now (loop)
    }
}

bool Ready(Routine::promise_type& p, bool fixed) {
    switch (p.kind) {
        case WaitKind::None: return !fixed;
        case WaitKind::NextFrame: return !fixed && p.stampFrame != GameClock::frameCount;
        case WaitKind::Seconds:
            // The frame in which the wait began is not counted. Waiting 0.5 s with dt at 0.2
            // leaves 0.3, 0.1, then -0.1, so the third later frame resumes it; even a zero wait
            // takes one frame.
            if (fixed || p.stampFrame == GameClock::frameCount) return false;
            p.remaining -= GameClock::dt;
            return p.remaining <= 0.f;
        case WaitKind::RealSeconds:
            if (fixed || p.stampFrame == GameClock::frameCount) return false;
            p.remaining -= GameClock::realDt;
            return p.remaining <= 0.f;
        case WaitKind::FixedStep: return fixed && p.stampStep != GameClock::fixedStepCount;
        case WaitKind::Until: return !fixed && p.condition && p.condition();
        case WaitKind::UntilFixed: return fixed && p.condition && p.condition();
        case WaitKind::Child: return false;
    }
    return false;
}

} // namespace

// Runs the routine up to its first wait before returning. An empty routine gives the zero id; a
// null owner still gets an id, but its routine is dropped without running.
RoutineId RoutineRunner::Start(Component* owner, std::string name, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    Entry e{impl_->nextId++, Ref<Component>(owner), owner, std::move(name), h};
    RoutineId id{e.id};
    impl_->entries.push_back(std::move(e));
    Resume(impl_->entries.size() - 1);
    Collect();
    return id;
}

void RoutineRunner::Resume(std::size_t index) {
    Entry& e = impl_->entries[index];
    if (e.stopped || e.running || !e.owner) return;
    e.running = true;
    // The handle is copied out because Step may start routines, which can reallocate entries and
    // leave e dangling.
    Routine::Handle root = e.root;
    ++impl_->depth;
    Step(root);
    --impl_->depth;
    // entries may have grown: index again
    Entry& after = impl_->entries[index];
    after.running = false;
    if (root.promise().done) after.stopped = true;
}

void RoutineRunner::StopByName(const Component* owner, const std::string& name) {
    for (auto& e : impl_->entries)
        if (e.ownerRaw == owner && e.name == name) e.stopped = true;
    Collect();
}

// A routine that stops itself runs on to its next wait; the Collect after the outermost Resume
// then frees it.
void RoutineRunner::Stop(RoutineId id) {
    for (auto& e : impl_->entries)
        if (e.id == id.value) e.stopped = true;
    Collect();
}

void RoutineRunner::StopAllOf(const Component* owner) {
    for (auto& e : impl_->entries)
        if (e.ownerRaw == owner) e.stopped = true;
    Collect();
}

bool RoutineRunner::IsRunning(const Component* owner, const std::string& name) const {
    for (auto& e : impl_->entries)
        if (e.ownerRaw == owner && e.name == name && !e.stopped && e.owner) return true;
    return false;
}

bool RoutineRunner::IsRunning(RoutineId id) const {
    for (auto& e : impl_->entries)
        if (e.id == id.value) return !e.stopped && static_cast<bool>(e.owner);
    return false;
}

int RoutineRunner::CountRunning() const {
    int n = 0;
    for (auto& e : impl_->entries)
        if (!e.stopped && e.owner) ++n;
    return n;
}

void RoutineRunner::Tick(bool fixed) {
    // Only the entries present at the start of the tick; routines started meanwhile have
    // already run up to their first wait.
    std::size_t count = impl_->entries.size();
    // Indices stay valid through Resume: routines started meanwhile are appended, and Collect
    // erases nothing while one runs.
    for (std::size_t i = 0; i < count; ++i) {
        Entry& e = impl_->entries[i];
        if (e.stopped || e.running) continue;
        if (!e.owner) {
            e.stopped = true;
            continue;
        }
        auto& leaf = Leaf(e.root).promise();
        if (Ready(leaf, fixed)) Resume(i);
    }
    Collect();
}

void RoutineRunner::TickFrame() { Tick(false); }
void RoutineRunner::TickFixed() { Tick(true); }

void RoutineRunner::Collect() {
    if (impl_->depth > 0) return; // never free a frame that may be executing
    auto& v = impl_->entries;
    for (auto& e : v) {
        if (!e.owner) e.stopped = true;
    }
    auto it = std::remove_if(v.begin(), v.end(), [](Entry& e) {
        if (!e.stopped || e.running) return false;
        DestroyChain(e.root);
        e.root = {};
        return true;
    });
    v.erase(it, v.end());
}

void RoutineRunner::Clear() {
    for (auto& e : impl_->entries) e.stopped = true;
    Collect();
}

} // namespace engine
