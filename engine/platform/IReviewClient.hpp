#pragma once

#include <functional>
#include <optional>
#include <string>

namespace engine {

/// The store's in-app review prompt: ask for review information, then launch the flow with it.
/// Both answer on the main thread a frame or more later.
class IReviewClient {
public:
    enum class ReviewErrorCode { NoError, NoActiveActivity, StoreNotFound, InvalidRequest, ErrorUnknown };

    struct ReviewInfo {
        std::string token;
    };

    virtual ~IReviewClient() = default;

    virtual void RequestReviewFlow(std::function<void(ReviewErrorCode, std::optional<ReviewInfo>)> done) = 0;
    /// Without information the flow cannot start and answers an error.
    virtual void LaunchReviewFlow(const std::optional<ReviewInfo>& info, std::function<void(ReviewErrorCode)> done) = 0;
};

} // namespace engine
