#pragma once

#include "engine/Json.hpp"

#include <functional>
#include <string>

namespace engine {

/// The app-analytics client: typed events, the current screen and a data-collection switch.
class IAppAnalyticsClient {
public:
    enum class DependencyStatus {
        Available,
        UnavailableDisabled,
        UnavailableInvalid,
        UnavailableMissing,
        UnavailablePermission,
        UnavailableUpdating,
        UnavailableUpdaterequired,
        UnavailableOther,
    };

    // The client's standard event and parameter names.
    static constexpr const char* kEventLevelUp = "level_up";
    static constexpr const char* kEventLevelEnd = "level_end";
    static constexpr const char* kEventTutorialComplete = "tutorial_complete";
    static constexpr const char* kEventUnlockAchievement = "unlock_achievement";
    static constexpr const char* kParamLevelName = "level_name";
    static constexpr const char* kParamLevel = "level";
    static constexpr const char* kParamAchievementId = "achievement_id";

    virtual ~IAppAnalyticsClient() = default;

    /// Checks (and fixes) what the client needs; answers on the main thread a frame or more later.
    virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
    /// A standard or custom event; `params` is a JSON object of names to strings or numbers.
    virtual void LogEvent(const std::string& name, const Json& params = Json::object()) = 0;
    virtual void SetCurrentScreen(const std::string& screenName, const std::string& screenClass) = 0;
    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;

    static const char* Name(DependencyStatus s);
};

} // namespace engine
