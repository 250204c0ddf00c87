/*
 * Keeps flight requests in order, with the running one at the front until Finish pops it, so each
 * Next is paired with a Finish. With +5 running, adding +3 takes queued_ to -3, and the Next for
 * that +3 brings it back to 0.
 */
#include "core/hud/FlyRequestQueue.hpp"

#include "engine/Assert.hpp"

#include <utility>

bool FlyRequestQueue::Add(FlyRequest request) {
    const int change = request.change;
    requests_.push_back(std::move(request));
    if (active_) {
        queued_ -= change;
        return false;
    }
    active_ = true;
    first_ = true;
    return true;
}

FlyRequest FlyRequestQueue::Next() {
    ORBITRUN_ASSERT(!requests_.empty(), "a flight runs only for a request");
    // A copy: a callback may add requests while this one flies.
    FlyRequest r = requests_.front();
    // The first request started at once and was never held back, so there is nothing to give back
    // for it.
    if (!first_) queued_ += r.change;
    first_ = false;
    return r;
}

bool FlyRequestQueue::Finish() {
    ORBITRUN_ASSERT(!requests_.empty(), "a flight ends only after it began");
    FlyRequest done = std::move(requests_.front());
    requests_.pop_front();
    const bool more = !requests_.empty();
    if (!more) active_ = false;
    if (done.callback) done.callback();
    return more;
}

void FlyRequestQueue::Abort(bool answer) {
    std::deque<FlyRequest> pending;
    // Emptied before the callbacks run, so a request added by one of them meets an idle queue and
    // stays out of this loop.
    pending.swap(requests_);
    active_ = false;
    queued_ = 0;
    if (!answer) return;
    for (auto& r : pending)
        if (r.callback) r.callback();
}
