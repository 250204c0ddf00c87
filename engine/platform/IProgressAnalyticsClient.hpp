/*
 * Declares the contract for a progress-analytics backend: Initialize takes the account keys, and
 * four event calls report what happened in the game. The enums keep the fixed vocabulary of those
 * events in one place. The static Name overloads turn them into text and need no client object.
 */
#pragma once

#include <optional>
#include <string>

namespace engine {

/// The game-analytics service: design, progression, resource and ad events.
class IProgressAnalyticsClient {
public:
    enum class ProgressionStatus { Start, Complete, Fail };
    enum class ResourceFlow { Source, Sink };
    enum class AdAction { Clicked, Show, FailedShow, RewardReceived, Request, Loaded };
    enum class AdType { Video, RewardedVideo, Playable, Interstitial, OfferWall, Banner };

    virtual ~IProgressAnalyticsClient() = default;

    /// The two keys are account secrets: a client never logs or stores them.
    virtual void Initialize(const std::string& gameKey, const std::string& secretKey) = 0;
    // An absent value differs from zero: nullopt means the event carries no number, while 0.0 is a
    // number to report.
    virtual void NewDesignEvent(const std::string& eventId, std::optional<double> value = std::nullopt) = 0;
    virtual void NewProgressionEvent(ProgressionStatus status, const std::string& progression01,
                                     std::optional<int> score = std::nullopt) = 0;
    virtual void NewResourceEvent(ResourceFlow flow, const std::string& currency, float amount,
                                  const std::string& itemType, const std::string& itemId) = 0;
    virtual void NewAdEvent(AdAction action, AdType adType, const std::string& adSdkName,
                            const std::string& adPlacement) = 0;

    // The overloads are picked by the argument's enum type, and since the enums are scoped, an
    // integer cannot reach one by accident.
    static const char* Name(ProgressionStatus s);
    static const char* Name(ResourceFlow f);
    static const char* Name(AdAction a);
    static const char* Name(AdType t);
};

} // namespace engine
