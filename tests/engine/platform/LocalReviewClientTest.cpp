/*
 * Checks a review flow of two steps: a request yields an error code and, on success, an info
 * object, which the launch then needs. Both answer through callbacks on a later frame, so the
 * optionals stay empty until Frames(1) has run.
 */
#include "engine/platform/LocalReviewClient.hpp"

#include "engine/platform/MainThread.hpp"
#include "tests/support/MainThreadFixture.hpp"

namespace {

using Code = engine::IReviewClient::ReviewErrorCode;

using LocalReviewClientTest = testsupport::MainThreadFixture;

TEST_F(LocalReviewClientTest, RequestThenLaunchAnswerOnLaterFrames) {
    engine::LocalReviewClient c;
    std::optional<Code> reqCode, launchCode;
    std::optional<engine::IReviewClient::ReviewInfo> info;
    c.RequestReviewFlow([&](Code code, std::optional<engine::IReviewClient::ReviewInfo> i) {
        reqCode = code;
        info = i;
    });
    EXPECT_FALSE(reqCode);
    Frames(1);
    EXPECT_EQ(reqCode, Code::NoError);
    ASSERT_TRUE(info);
    c.LaunchReviewFlow(info, [&](Code code) { launchCode = code; });
    EXPECT_FALSE(launchCode);
    Frames(1);
    EXPECT_EQ(launchCode, Code::NoError);
}

TEST_F(LocalReviewClientTest, FailedRequestGivesNoInfoAndLaunchWithoutInfoFails) {
    engine::LocalReviewClient c;
    c.requestError = Code::StoreNotFound;
    std::optional<Code> reqCode, launchCode;
    // Starts as true so that only a callback without info can turn it false.
    bool gotInfo = true;
    c.RequestReviewFlow([&](Code code, std::optional<engine::IReviewClient::ReviewInfo> i) {
        reqCode = code;
        gotInfo = i.has_value();
    });
    // Queued without waiting for the request, so one frame delivers both answers.
    c.LaunchReviewFlow(std::nullopt, [&](Code code) { launchCode = code; });
    Frames(1);
    EXPECT_EQ(reqCode, Code::StoreNotFound);
    EXPECT_FALSE(gotInfo);
    // A callback that never ran reads as NoError and fails the check as well.
    EXPECT_NE(launchCode.value_or(Code::NoError), Code::NoError);
}

} // namespace
