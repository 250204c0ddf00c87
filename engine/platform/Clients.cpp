/*
 * Keeps one client per outside service in a shared registry and hands it out by reference. An
 * accessor fills an empty slot with the local implementation, a setter replaces what the slot
 * holds, and Reset empties them all. Nothing here locks, so calls from several threads need
 * outside ordering.
 */
#include "engine/platform/Clients.hpp"

#include "engine/platform/LocalAdsClient.hpp"
#include "engine/platform/LocalAppAnalyticsClient.hpp"
#include "engine/platform/LocalAppEventsClient.hpp"
#include "engine/platform/LocalEngineAnalyticsClient.hpp"
#include "engine/platform/LocalProgressAnalyticsClient.hpp"
#include "engine/platform/LocalNotificationScheduler.hpp"
#include "engine/platform/LocalRemoteConfigClient.hpp"
#include "engine/platform/LocalReviewClient.hpp"

namespace engine {
namespace {

// A null slot means that no client has been made or set yet.
struct Registry {
    std::unique_ptr<IAdsClient> ads;
    std::unique_ptr<IProgressAnalyticsClient> gameAnalytics;
    std::unique_ptr<IAppAnalyticsClient> appAnalytics;
    std::unique_ptr<IAppEventsClient> appEvents;
    std::unique_ptr<IEngineAnalyticsClient> engineAnalytics;
    std::unique_ptr<IRemoteConfigClient> remoteConfig;
    std::unique_ptr<INotificationScheduler> notifications;
    std::unique_ptr<IReviewClient> review;
};

// Built on the first call, so it is ready even for code that runs during static initialization.
Registry& R() {
    static Registry r;
    return r;
}

template <typename Local, typename I>
I& Get(std::unique_ptr<I>& slot) {
    if (!slot) slot = std::make_unique<Local>();
    return *slot;
}

} // namespace

IAdsClient& Clients::Ads() { return Get<LocalAdsClient>(R().ads); }
IProgressAnalyticsClient& Clients::ProgressAnalytics() { return Get<LocalProgressAnalyticsClient>(R().gameAnalytics); }
IAppAnalyticsClient& Clients::AppAnalytics() { return Get<LocalAppAnalyticsClient>(R().appAnalytics); }
IAppEventsClient& Clients::AppEvents() { return Get<LocalAppEventsClient>(R().appEvents); }
IEngineAnalyticsClient& Clients::EngineAnalytics() { return Get<LocalEngineAnalyticsClient>(R().engineAnalytics); }
IRemoteConfigClient& Clients::RemoteConfig() { return Get<LocalRemoteConfigClient>(R().remoteConfig); }
INotificationScheduler& Clients::Notifications() { return Get<LocalNotificationScheduler>(R().notifications); }
IReviewClient& Clients::Review() { return Get<LocalReviewClient>(R().review); }

// Each setter destroys the client it replaces, so a reference obtained earlier from the matching
// accessor dangles afterwards. Fetch the client again rather than storing the reference.
void Clients::SetAds(std::unique_ptr<IAdsClient> c) { R().ads = std::move(c); }
void Clients::SetProgressAnalytics(std::unique_ptr<IProgressAnalyticsClient> c) { R().gameAnalytics = std::move(c); }
void Clients::SetAppAnalytics(std::unique_ptr<IAppAnalyticsClient> c) { R().appAnalytics = std::move(c); }
void Clients::SetAppEvents(std::unique_ptr<IAppEventsClient> c) { R().appEvents = std::move(c); }
void Clients::SetEngineAnalytics(std::unique_ptr<IEngineAnalyticsClient> c) { R().engineAnalytics = std::move(c); }
void Clients::SetRemoteConfig(std::unique_ptr<IRemoteConfigClient> c) { R().remoteConfig = std::move(c); }
void Clients::SetNotifications(std::unique_ptr<INotificationScheduler> c) { R().notifications = std::move(c); }
void Clients::SetReview(std::unique_ptr<IReviewClient> c) { R().review = std::move(c); }

// Assigning an empty registry destroys the clients at once, which ends the life of references
// already handed out.
void Clients::Reset() { R() = Registry{}; }

} // namespace engine
