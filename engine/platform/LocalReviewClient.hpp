#pragma once

#include "engine/platform/IReviewClient.hpp"

#include <memory>

namespace engine {

/// Logs each step and answers a frame later: success, or the set error.
class LocalReviewClient : public IReviewClient {
public:
    LocalReviewClient();
    ~LocalReviewClient() override;

    void RequestReviewFlow(std::function<void(ReviewErrorCode, std::optional<ReviewInfo>)> done) override;
    void LaunchReviewFlow(const std::optional<ReviewInfo>& info, std::function<void(ReviewErrorCode)> done) override;

    ReviewErrorCode requestError = ReviewErrorCode::NoError; ///< what a request answers (tests)
    ReviewErrorCode launchError = ReviewErrorCode::NoError;  ///< what a launch with information answers

private:
    int next_ = 1;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace engine
