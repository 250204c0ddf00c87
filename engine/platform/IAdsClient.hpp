#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

/// The ads SDK as the game drives it. Every callback arrives on the main thread, a frame or more
/// after the call that caused it.
class IAdsClient {
public:
    enum class AdFormat { Rewarded, Interstitial };

    struct Settings {
        bool childDirected = false;
        std::string maxContentRating = "G";
        std::vector<std::string> testDeviceIds;
        bool partnerConsentGiven = true; ///< consent of the mediation partner network
    };

    struct Reward {
        std::string type;
        double amount = 0;
    };

    /// Handlers of one ad; any may be empty.
    struct Listener {
        std::function<void()> onLoaded;
        std::function<void(const std::string& error)> onFailedToLoad;
        std::function<void()> onOpening;
        std::function<void(const std::string& error)> onFailedToShow; ///< rewarded
        std::function<void(const Reward&)> onUserEarnedReward;        ///< rewarded
        std::function<void()> onClosed;
        std::function<void()> onLeavingApplication; ///< interstitial: the player followed the ad
    };

    using AdHandle = int; ///< 0 is no ad

    virtual ~IAdsClient() = default;

    virtual void Initialize(const Settings& settings, std::function<void()> onComplete) = 0;
    virtual bool IsInitialized() const = 0;
    /// Whether the ads network can be reached now (a client over the internet asks the device).
    virtual bool IsNetworkReachable() const = 0;
    /// Updates the consent of the mediation partner network after initialisation.
    virtual void SetPartnerConsent(bool given) = 0;
    /// A new ad object for an ad-unit id with its handlers; it loads when Load is called.
    virtual AdHandle Create(AdFormat format, const std::string& unitId, Listener listener) = 0;
    virtual void Load(AdHandle ad) = 0;
    virtual bool IsLoaded(AdHandle ad) const = 0;
    /// Shows a loaded ad (a not-loaded one answers onFailedToShow). Showing consumes the load.
    virtual void Show(AdHandle ad) = 0;
    /// Forgets the ad; none of its handlers is called afterwards.
    virtual void Destroy(AdHandle ad) = 0;
};

} // namespace engine
