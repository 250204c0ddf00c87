#pragma once

#include "engine/platform/IAdsClient.hpp"
#include "engine/platform/IAppAnalyticsClient.hpp"
#include "engine/platform/IAppEventsClient.hpp"
#include "engine/platform/IEngineAnalyticsClient.hpp"
#include "engine/platform/IProgressAnalyticsClient.hpp"
#include "engine/platform/INotificationScheduler.hpp"
#include "engine/platform/IRemoteConfigClient.hpp"
#include "engine/platform/IReviewClient.hpp"

#include <memory>

namespace engine {

/// The current outside clients. Each accessor creates the local stand-in on first use; a test
/// (or a build with a real client) sets its own. Setting null restores the stand-in.
class Clients {
public:
    static IAdsClient& Ads();
    static IProgressAnalyticsClient& ProgressAnalytics();
    static IAppAnalyticsClient& AppAnalytics();
    static IAppEventsClient& AppEvents();
    static IEngineAnalyticsClient& EngineAnalytics();
    static IRemoteConfigClient& RemoteConfig();
    static INotificationScheduler& Notifications();
    static IReviewClient& Review();

    static void SetAds(std::unique_ptr<IAdsClient> c);
    static void SetProgressAnalytics(std::unique_ptr<IProgressAnalyticsClient> c);
    static void SetAppAnalytics(std::unique_ptr<IAppAnalyticsClient> c);
    static void SetAppEvents(std::unique_ptr<IAppEventsClient> c);
    static void SetEngineAnalytics(std::unique_ptr<IEngineAnalyticsClient> c);
    static void SetRemoteConfig(std::unique_ptr<IRemoteConfigClient> c);
    static void SetNotifications(std::unique_ptr<INotificationScheduler> c);
    static void SetReview(std::unique_ptr<IReviewClient> c);

    /// Drops every client; the next access makes fresh stand-ins (tests).
    static void Reset();
};

} // namespace engine
