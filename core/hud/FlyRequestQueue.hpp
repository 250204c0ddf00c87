#pragma once

#include "engine/Entity.hpp"
#include "engine/Object.hpp"

#include <cstddef>
#include <deque>
#include <functional>

/// One flight of icons a HUD counter was asked for.
struct FlyRequest {
    int change = 0;
    float delay = 0;
    engine::Ref<engine::Entity> secondObj;
    std::function<void()> callback;
    std::function<void(int flyAmount)> cycleCallback;
    int order = 0;
};

/// The flights a HUD counter owes, one at a time: the running one first, the others waiting
/// behind it. It keeps the owner's `active` flag and its held-back `queuedAmount` (the change
/// of the waiting requests, saved already but not yet shown) up to date; both are the owner's
/// fields and must outlive the queue.
class FlyRequestQueue {
public:
    FlyRequestQueue(bool& active, int& queuedAmount) : active_(active), queued_(queuedAmount) {}
    FlyRequestQueue(const FlyRequestQueue&) = delete;
    FlyRequestQueue& operator=(const FlyRequestQueue&) = delete;

    /// Adds a request. True when nothing was running: the caller starts the flight routine.
    /// Otherwise its change is held back until its turn (the caller refreshes its counter).
    bool Add(FlyRequest request);
    bool Empty() const { return requests_.empty(); }
    /// The request whose turn it is; a waiting one stops being held back now.
    FlyRequest Next();
    /// Ends the front request and calls its callback. False when it was the last: the owner is
    /// idle before the callback, so a request made there starts a flight of its own and the
    /// finished routine must end.
    bool Finish();
    /// The flight routine ended with its object: forgets every request and, when `answer`,
    /// still calls each callback, since every caller waits for one.
    void Abort(bool answer);
    /// Requests waiting behind the running one.
    std::size_t Pending() const { return requests_.empty() ? 0 : requests_.size() - 1; }

private:
    bool& active_;
    int& queued_;
    bool first_ = true;
    std::deque<FlyRequest> requests_;
};
