/*
 * Forwards analytics calls unchanged to the engine's current game-analytics client. Initialize and
 * the sends are static and read no member, so they work without a registered object; the lifetime
 * methods only maintain instance. Nothing is queued or checked here: an event sent before
 * Initialize goes straight to the client.
 */
#include "services/ProgressAnalyticsManager.hpp"

#include "core/startup/ManagerRule.hpp"
#include "engine/platform/Clients.hpp"

namespace {

// Looked up on each call instead of cached, so a client replaced in the engine receives the next
// send.
engine::IProgressAnalyticsClient& Channel() { return engine::Clients::ProgressAnalytics(); }

} // namespace

void ProgressAnalyticsManager::OnCreate() { RegisterManagerInstance(this, instance); }

void ProgressAnalyticsManager::OnDestroy() { UnregisterManagerInstance(this, instance); }

void ProgressAnalyticsManager::Initialize(const std::string& gameKey, const std::string& secretKey) {
    Channel().Initialize(gameKey, secretKey);
}

void ProgressAnalyticsManager::NewDesignEvent(const std::string& eventId, std::optional<double> value) {
    Channel().NewDesignEvent(eventId, value);
}

void ProgressAnalyticsManager::NewProgressionEvent(Client::ProgressionStatus status, const std::string& levelName,
                                                   std::optional<int> score) {
    Channel().NewProgressionEvent(status, levelName, score);
}

void ProgressAnalyticsManager::NewResourceEvent(Client::ResourceFlow flow, const std::string& currency, float amount,
                                                const std::string& itemType, const std::string& itemId) {
    Channel().NewResourceEvent(flow, currency, amount, itemType, itemId);
}

void ProgressAnalyticsManager::NewAdEvent(Client::AdAction action, Client::AdType adType, const std::string& adSdkName,
                                          const std::string& placement) {
    Channel().NewAdEvent(action, adType, adSdkName, placement);
}
