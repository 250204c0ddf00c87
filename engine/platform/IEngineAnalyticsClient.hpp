/*
 * Declares the interface through which the game reports standard events, such as levels,
 * tutorials, the store, ads and items, to the engine's analytics. An event call answers directly
 * with an AnalyticsResult, which Name turns into text; RequestDataUrl is the exception and answers
 * later through one of two callbacks.
 */
#pragma once

#include "engine/Json.hpp"

#include <functional>
#include <string>

namespace engine {

/// The engine's own analytics: standard events that each return a result code.
class IEngineAnalyticsClient {
public:
    // A new enumerator also needs a case in Name, or it is shown as "?".
    enum class AnalyticsResult {
        Ok,
        NotInitialized,
        AnalyticsDisabled,
        TooManyItems,
        SizeLimitReached,
        TooManyRequests,
        InvalidData,
        UnsupportedPlatform,
    };
    // A separate type from AcquisitionType despite the equal enumerators, so the two cannot be
    // swapped in a call.
    enum class StoreType { Soft, Premium };
    enum class AcquisitionType { Soft, Premium };

    // Virtual, so an implementation can be deleted through this interface.
    virtual ~IEngineAnalyticsClient() = default;

    // Default arguments follow the static type of the call, so an override that declares another
    // default for `params` would not change calls made through this interface.
    virtual AnalyticsResult LevelStart(const std::string& levelName, const Json& params = Json::object()) = 0;
    virtual AnalyticsResult LevelComplete(const std::string& levelName, const Json& params = Json::object()) = 0;
    virtual AnalyticsResult LevelFail(const std::string& levelName, const Json& params = Json::object()) = 0;
    virtual AnalyticsResult FirstInteraction(const std::string& actionId, const Json& params = Json::object()) = 0;
    virtual AnalyticsResult TutorialStart(const std::string& tutorialId, const Json& params = Json::object()) = 0;
    // The step index comes before the tutorial id, while the other events with an id or name start
    // with it or with a type.
    virtual AnalyticsResult TutorialStep(int stepIndex, const std::string& tutorialId,
                                         const Json& params = Json::object()) = 0;
    virtual AnalyticsResult StoreOpened(StoreType type, const Json& params = Json::object()) = 0;
    virtual AnalyticsResult GameStart(const Json& params = Json::object()) = 0;
    virtual AnalyticsResult AdStart(bool rewarded, const std::string& network, const std::string& placementId,
                                    const Json& params = Json::object()) = 0;
    // Takes the same arguments as ItemSpent; the choice of method tells gain from spending.
    virtual AnalyticsResult ItemAcquired(AcquisitionType currency, const std::string& transactionContext, float amount,
                                         const std::string& itemId, const Json& params = Json::object()) = 0;
    virtual AnalyticsResult ItemSpent(AcquisitionType currency, const std::string& transactionContext, float amount,
                                      const std::string& itemId, const Json& params = Json::object()) = 0;
    virtual AnalyticsResult CustomEvent(const std::string& name, const Json& params = Json::object()) = 0;
    /// The address of the player's personal-data page, or an error, on the main thread later.
    virtual void RequestDataUrl(std::function<void(const std::string& url)> onSuccess,
                                std::function<void(const std::string& error)> onFailure) = 0;

    static const char* Name(AnalyticsResult r);
};

} // namespace engine
