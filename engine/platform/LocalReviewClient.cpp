/*
 * Simulates the two-step review flow: a request hands out review information, and a launch takes
 * it back and reports a result. Both answer through tasks posted to the main thread, with the
 * outcome taken from requestError or launchError as they stand when the task runs. After
 * destruction the pending callbacks are dropped.
 */
#include "engine/platform/LocalReviewClient.hpp"

#include "engine/Log.hpp"
#include "engine/platform/MainThread.hpp"

namespace engine {

LocalReviewClient::LocalReviewClient() = default;
LocalReviewClient::~LocalReviewClient() { *alive_ = false; }

void LocalReviewClient::RequestReviewFlow(std::function<void(ReviewErrorCode, std::optional<ReviewInfo>)> done) {
    Log::Info("review: request review information");
    std::weak_ptr<bool> alive = alive_;
    // Taken at the call, so numbers follow the order of requests, and a failing request uses one
    // up too.
    const int n = next_++;
    MainThread::Post([this, alive, n, done = std::move(done)] {
        if (auto a = alive.lock(); !a || !*a) return;
        if (!done) return;
        if (requestError != ReviewErrorCode::NoError) done(requestError, std::nullopt);
        else done(ReviewErrorCode::NoError, ReviewInfo{"local-review-" + std::to_string(n)});
    });
}

void LocalReviewClient::LaunchReviewFlow(const std::optional<ReviewInfo>& info,
                                         std::function<void(ReviewErrorCode)> done) {
    Log::Info(info ? "review: launch review flow" : "review: launch without review information");
    std::weak_ptr<bool> alive = alive_;
    // Copied because info is a reference that may be gone when the task runs. Without information
    // the answer is InvalidRequest, whatever launchError says.
    const bool haveInfo = info.has_value();
    MainThread::Post([this, alive, haveInfo, done = std::move(done)] {
        if (auto a = alive.lock(); !a || !*a) return;
        if (done) done(haveInfo ? launchError : ReviewErrorCode::InvalidRequest);
    });
}

} // namespace engine
