#pragma once

#include "engine/Component.hpp"
#include "engine/Routine.hpp"
#include "engine/platform/IReviewClient.hpp"

#include <memory>
#include <optional>

/// The store's in-app review prompt in two steps: ask for review information, later launch
/// the flow with it. Lives with its scene.
class ExternalServiceManager : public engine::Component {
public:
    static inline ExternalServiceManager* instance = nullptr;
    /// The review client made at creation; the engine's current one.
    engine::IReviewClient* reviewClient = nullptr;
    /// The information of the last successful request, used and consumed by the next launch.
    std::optional<engine::IReviewClient::ReviewInfo> reviewInfo;

    void OnCreate() override;
    void OnDestroy() override;

    void InitializeStoreReview();
    void InitializeManager() { InitializeStoreReview(); }
    void RequestIapReview();
    void LaunchIapReview();

private:
    engine::Routine RequestReview();
    engine::Routine LaunchReview();
};
