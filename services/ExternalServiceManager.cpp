/*
 * Runs the store review as two routines, each of which starts a client call and waits until its
 * callback has filled a shared Answer. RequestReview leaves its result in reviewInfo, and
 * LaunchReview passes that on and clears it, so a request should have finished before a launch.
 */
#include "services/ExternalServiceManager.hpp"

#include "engine/Entity.hpp"
#include "engine/platform/Clients.hpp"

#include <memory>

namespace {

// What an answer of the client leaves for the routine waiting on it.
struct Answer {
    bool done = false;
    engine::IReviewClient::ReviewErrorCode code = engine::IReviewClient::ReviewErrorCode::NoError;
    std::optional<engine::IReviewClient::ReviewInfo> info;
};

} // namespace

void ExternalServiceManager::OnCreate() {
    // A second manager destroys its whole entity and never gets a client.
    if (instance && instance != this) {
        engine::Entity::Destroy(&entity());
        return;
    }
    instance = this;
    InitializeStoreReview();
}

void ExternalServiceManager::OnDestroy() {
    // A destroyed duplicate leaves the registered instance in place.
    if (instance == this) instance = nullptr;
}

void ExternalServiceManager::InitializeStoreReview() { reviewClient = &engine::Clients::Review(); }

void ExternalServiceManager::RequestIapReview() { StartRoutine("RequestReview", RequestReview()); }

void ExternalServiceManager::LaunchIapReview() { StartRoutine("LaunchReview", LaunchReview()); }

engine::Routine ExternalServiceManager::RequestReview() {
    if (!reviewClient) co_return;
    // Shared with the callback, so a late answer still has valid memory if the routine has ended.
    auto answer = std::make_shared<Answer>();
    reviewClient->RequestReviewFlow(
        [answer](engine::IReviewClient::ReviewErrorCode code, std::optional<engine::IReviewClient::ReviewInfo> info) {
            answer->done = true;
            answer->code = code;
            answer->info = std::move(info);
        });
    // The raw pointer stays valid during the wait because the routine's frame holds answer.
    Answer* a = answer.get();
    co_await engine::WaitUntil([a] { return a->done; });
    // An error keeps what an earlier request brought.
    if (a->code == engine::IReviewClient::ReviewErrorCode::NoError) reviewInfo = a->info;
}

engine::Routine ExternalServiceManager::LaunchReview() {
    if (!reviewClient) co_return;
    auto answer = std::make_shared<Answer>();
    reviewClient->LaunchReviewFlow(reviewInfo, [answer](engine::IReviewClient::ReviewErrorCode code) {
        answer->done = true;
        answer->code = code;
    });
    Answer* a = answer.get();
    co_await engine::WaitUntil([a] { return a->done; });
    // Cleared whatever the code was, so another launch needs a new request.
    reviewInfo.reset();
}
