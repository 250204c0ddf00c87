#pragma once

#include "engine/platform/IAdsClient.hpp"

#include <map>
#include <memory>
#include <string>

namespace engine {

/// The stand-in ads network: a load succeeds (or fails, when set) after a moment of real time;
/// a show opens the overlay, counts down, earns the reward (rewarded) and closes, by itself or
/// when the overlay's close button calls Close. It never touches the network.
class LocalAdsClient : public IAdsClient {
public:
    /// What the player does with a shown ad, or how a load ends.
    enum class Outcome { Finished, ClosedEarly, FailedToLoad, FailedToShow };

    /// The script of one ad-unit id, overriding the client-wide options.
    struct PlacementScript {
        bool ready = true; ///< false: a load never answers
        float loadSeconds = 1.f;
        Outcome outcome = Outcome::Finished;
        float showSeconds = 2.f;
    };

    struct Options {
        float loadSeconds = 1.f;   ///< real seconds until a load answers
        bool failLoads = false;    ///< loads answer onFailedToLoad
        float showSeconds = 2.f;   ///< real seconds from opening to the reward and close
        bool closeEarly = false;   ///< a rewarded ad closes without the reward
        bool failShows = false;    ///< shows answer onFailedToShow
        bool clickThrough = false; ///< an interstitial reports leaving the app before closing
        /// After the countdown the ad waits for Close (the overlay's close button) instead of
        /// closing itself.
        bool waitForClose = false;
        /// The network counts as unreachable (the game's offline paths). The stand-in itself
        /// never uses the network, so it is reachable by default.
        bool offline = false;
        std::map<std::string, PlacementScript> placements{}; ///< by ad-unit id
    };

    /// What the overlay shows; the client tells the presenter at every change.
    struct OverlayState {
        bool visible = false;
        AdFormat format = AdFormat::Rewarded;
        std::string unitId;
        float secondsLeft = 0; ///< countdown from now
        bool canClose = false; ///< the close button is offered
    };

    LocalAdsClient();
    explicit LocalAdsClient(Options options);
    ~LocalAdsClient() override;

    /// Options from the text of a script file: {"loadDelay", "showSeconds", "waitForClose", "offline",
    /// "placements": {unit id: {"ready", "loadDelay", "outcome", "showSeconds"}}} where outcome
    /// is "finished", "closedEarly", "failedToLoad" or "failedToShow". A broken text is a log
    /// line and the defaults; a broken entry is a log line and that entry's defaults.
    static Options ParseScript(const std::string& text, const std::string& fileName, Options defaults);
    /// The script file's options, or `defaults` when there is no such file.
    static Options ReadScriptFile(const std::string& path, Options defaults);

    void Initialize(const Settings& settings, std::function<void()> onComplete) override;
    bool IsInitialized() const override { return initialized_; }
    bool IsNetworkReachable() const override { return !options_.offline; }
    void SetPartnerConsent(bool given) override { partnerConsent_ = given; }
    bool partnerConsent() const { return partnerConsent_; }
    AdHandle Create(AdFormat format, const std::string& unitId, Listener listener) override;
    void Load(AdHandle ad) override;
    bool IsLoaded(AdHandle ad) const override;
    void Show(AdHandle ad) override;
    void Destroy(AdHandle ad) override;

    /// The close button: ends the ad on screen, without the reward while its countdown runs.
    void Close();

    Options& options() { return options_; }
    std::function<void(const OverlayState&)> overlayPresenter;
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
    /// The effective script of a unit: its own entry, else the client-wide options.
    PlacementScript ScriptFor(const std::string& unitId) const;
    /// Runs fn later if the ad (and this client) still exist.
    void Later(AdHandle ad, float seconds, std::function<void(Ad&)> fn);
    void Present(const Ad& ad, bool visible, float secondsLeft, bool canClose);
    void FinishClose(AdHandle ad);

    Options options_;
    bool initialized_ = false;
    bool partnerConsent_ = false;
    std::map<AdHandle, Ad> ads_;
    AdHandle next_ = 1;
    AdHandle showing_ = 0;
    int showGeneration_ = 0; ///< a countdown of an earlier show stays silent
    bool countdownDone_ = false;
    bool closing_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace engine
