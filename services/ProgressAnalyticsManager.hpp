#pragma once

#include "engine/Component.hpp"
#include "engine/platform/IProgressAnalyticsClient.hpp"

#include <optional>
#include <string>

/// The game-analytics session (channel A). Start-up creates its object just before the event
/// gateway and keeps it across scenes. The sends are static so the gateway reaches the current
/// game-analytics client whether or not the object exists; only the gateway calls them.
class ProgressAnalyticsManager : public engine::Component {
public:
    using Client = engine::IProgressAnalyticsClient;

    static inline ProgressAnalyticsManager* instance = nullptr;

    /// Registers as instance (a second object removes itself) and survives scene loads.
    void OnCreate() override;
    void OnDestroy() override;

    /// Starts the session with the account keys (the gateway does it once, at its creation).
    static void Initialize(const std::string& gameKey, const std::string& secretKey);

    static void NewDesignEvent(const std::string& eventId, std::optional<double> value = std::nullopt);
    static void NewProgressionEvent(Client::ProgressionStatus status, const std::string& levelName,
                                    std::optional<int> score = std::nullopt);
    static void NewResourceEvent(Client::ResourceFlow flow, const std::string& currency, float amount,
                                 const std::string& itemType, const std::string& itemId);
    static void NewAdEvent(Client::AdAction action, Client::AdType adType, const std::string& adSdkName,
                           const std::string& placement);
};
