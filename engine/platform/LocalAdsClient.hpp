#pragma once

#include "engine/platform/IAdsClient.hpp"

#include <map>
#include <memory>

namespace engine {

/// The stand-in ads network: a load succeeds (or fails, when set) after a moment of real time;
/// a show opens, shows the overlay, earns the reward (rewarded) and closes after a delay.
class LocalAdsClient : public IAdsClient {
public:
    struct Options {
        float loadSeconds = 1.f;   ///< real seconds until a load answers
        bool failLoads = false;    ///< loads answer onFailedToLoad
        float showSeconds = 2.f;   ///< real seconds from opening to the reward and close
        bool closeEarly = false;   ///< a rewarded ad closes without the reward
        bool failShows = false;    ///< shows answer onFailedToShow
        bool clickThrough = false; ///< an interstitial reports leaving the app before closing
    };

    LocalAdsClient();
    explicit LocalAdsClient(Options options);
    ~LocalAdsClient() override;

    void Initialize(const Settings& settings, std::function<void()> onComplete) override;
    bool IsInitialized() const override { return initialized_; }
    void SetPartnerConsent(bool given) override { partnerConsent_ = given; }
    bool partnerConsent() const { return partnerConsent_; }
    AdHandle Create(AdFormat format, const std::string& unitId, Listener listener) override;
    void Load(AdHandle ad) override;
    bool IsLoaded(AdHandle ad) const override;
    void Show(AdHandle ad) override;
    void Destroy(AdHandle ad) override;

    Options& options() { return options_; }
    /// Called with true when an ad goes on screen and false when it leaves; the UI draws the
    /// "Ad" overlay from it.
    std::function<void(bool visible, AdFormat format)> overlayPresenter;
    bool isShowing() const { return showing_ != 0; }

private:
    struct Ad {
        AdFormat format;
        std::string unitId;
        Listener listener;
        bool loading = false;
        bool loaded = false;
        int loadGeneration = 0;
    };
    /// Runs fn later if the ad (and this client) still exist.
    void Later(AdHandle ad, float seconds, std::function<void(Ad&)> fn);
    void SetOverlay(bool visible, AdFormat format);

    Options options_;
    bool initialized_ = false;
    bool partnerConsent_ = false;
    std::map<AdHandle, Ad> ads_;
    AdHandle next_ = 1;
    AdHandle showing_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace engine
