/*
 * Drives the manager's review calls against a scripted client that stores each callback instead of
 * answering, so a test decides when and with what the platform replies. The client is installed
 * before a manager is created, because the new manager is expected to hold that same client at
 * once. A test then calls the manager, fires the stored callback, lets a frame run and only
 * afterwards checks what information the manager still keeps.
 */
#include "services/ExternalServiceManager.hpp"

#include "engine/Entity.hpp"
#include "engine/platform/Clients.hpp"
#include "tests/support/MainThreadFixture.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

using Code = engine::IReviewClient::ReviewErrorCode;
using Info = engine::IReviewClient::ReviewInfo;

/// Answers when the test says so, with what the test says.
class ScriptedReviewClient : public engine::IReviewClient {
public:
    void RequestReviewFlow(std::function<void(ReviewErrorCode, std::optional<ReviewInfo>)> done) override {
        requests.push_back(std::move(done));
    }
    void LaunchReviewFlow(const std::optional<ReviewInfo>& info, std::function<void(ReviewErrorCode)> done) override {
        launchedWith.push_back(info);
        launches.push_back(std::move(done));
    }
    std::vector<std::function<void(ReviewErrorCode, std::optional<ReviewInfo>)>> requests;
    std::vector<std::function<void(ReviewErrorCode)>> launches;
    std::vector<std::optional<ReviewInfo>> launchedWith;
};

class ExternalServiceManagerTest : public testsupport::MainThreadFixture {
protected:
    void SetUp() override {
        MainThreadFixture::SetUp();
        auto c = std::make_unique<ScriptedReviewClient>();
        // The raw pointer is taken before the move hands ownership over; the object itself stays
        // where it is, so tests can go on using it until the clients are reset.
        client = c.get();
        engine::Clients::SetReview(std::move(c));
    }
    void TearDown() override {
        MainThreadFixture::TearDown();
        engine::Clients::Reset();
    }
    ExternalServiceManager& Make() {
        return engine::Entity::Create("ExternalServiceManager").AddComponent<ExternalServiceManager>();
    }
    ScriptedReviewClient* client = nullptr;
};

TEST_F(ExternalServiceManagerTest, RequestKeepsInformationOnlyWithoutAnError) {
    auto& m = Make();
    EXPECT_EQ(m.reviewClient, client);
    m.RequestIapReview();
    ASSERT_EQ(client->requests.size(), 1u);
    client->requests[0](Code::NoError, Info{"first"});
    Frames(1);
    ASSERT_TRUE(m.reviewInfo.has_value());
    EXPECT_EQ(m.reviewInfo->token, "first");

    m.RequestIapReview();
    // Requests add up in the client, so the second one sits at index 1. It carries a value along
    // with the error, which shows that the error code decides and not the presence of information.
    client->requests[1](Code::StoreNotFound, Info{"ignored"});
    Frames(1);
    EXPECT_EQ(m.reviewInfo->token, "first"); // an error leaves the information as it was
}

TEST_F(ExternalServiceManagerTest, LaunchUsesTheInformationAndConsumesItWhateverTheOutcome) {
    for (Code outcome : {Code::NoError, Code::ErrorUnknown}) {
        auto& m = Make();
        m.reviewInfo = Info{"info"};
        m.LaunchIapReview();
        ASSERT_FALSE(client->launchedWith.empty());
        ASSERT_TRUE(client->launchedWith.back().has_value());
        EXPECT_EQ(client->launchedWith.back()->token, "info");
        Frames(1);
        EXPECT_TRUE(m.reviewInfo.has_value()); // until the flow finished
        client->launches.back()(outcome);
        Frames(1);
        EXPECT_FALSE(m.reviewInfo.has_value());
        // Removes this round's manager; one left alive would make the next round's a second
        // manager, which removes itself.
        engine::World::Get().Clear();
    }
    // Without information the launch still reaches the client, which decides.
    auto& m = Make();
    m.LaunchIapReview();
    EXPECT_FALSE(client->launchedWith.back().has_value());
}

TEST_F(ExternalServiceManagerTest, SecondManagerRemovesItself) {
    auto& first = Make();
    Make();
    Frames(1);
    EXPECT_EQ(ExternalServiceManager::instance, &first);
    engine::World::Get().Clear();
    EXPECT_EQ(ExternalServiceManager::instance, nullptr);
}

} // namespace
