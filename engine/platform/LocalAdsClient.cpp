#include "engine/platform/LocalAdsClient.hpp"

#include "engine/Log.hpp"
#include "engine/platform/MainThread.hpp"

namespace engine {

LocalAdsClient::LocalAdsClient() = default;
LocalAdsClient::LocalAdsClient(Options options) : options_(options) {}

LocalAdsClient::~LocalAdsClient() { *alive_ = false; }

void LocalAdsClient::Later(AdHandle ad, float seconds, std::function<void(Ad&)> fn) {
    std::weak_ptr<bool> alive = alive_;
    auto task = [this, alive, ad, fn = std::move(fn)] {
        auto a = alive.lock();
        if (!a || !*a) return;
        auto it = ads_.find(ad);
        if (it != ads_.end()) fn(it->second);
    };
    if (seconds > 0.f) MainThread::PostDelayed(std::move(task), seconds);
    else MainThread::Post(std::move(task));
}

void LocalAdsClient::SetOverlay(bool visible, AdFormat format) {
    if (overlayPresenter) overlayPresenter(visible, format);
}

void LocalAdsClient::Initialize(const Settings& settings, std::function<void()> onComplete) {
    Log::Info(std::string("ads: initialise (local network") + (settings.childDirected ? ", child-directed" : "") +
              ", rating " + settings.maxContentRating + ")");
    partnerConsent_ = settings.partnerConsentGiven;
    std::weak_ptr<bool> alive = alive_;
    MainThread::Post([this, alive, onComplete = std::move(onComplete)] {
        if (auto a = alive.lock(); !a || !*a) return;
        initialized_ = true;
        if (onComplete) onComplete();
    });
}

IAdsClient::AdHandle LocalAdsClient::Create(AdFormat format, const std::string& unitId, Listener listener) {
    AdHandle h = next_++;
    ads_[h] = Ad{format, unitId, std::move(listener)};
    return h;
}

void LocalAdsClient::Load(AdHandle ad) {
    auto it = ads_.find(ad);
    if (it == ads_.end()) return;
    Ad& a = it->second;
    a.loading = true;
    a.loaded = false;
    const int gen = ++a.loadGeneration;
    Log::Info("ads: load " + a.unitId);
    Later(ad, options_.loadSeconds, [this, gen](Ad& x) {
        if (x.loadGeneration != gen) return; // a newer load replaced this one
        x.loading = false;
        if (options_.failLoads) {
            if (x.listener.onFailedToLoad) x.listener.onFailedToLoad("no fill");
            return;
        }
        x.loaded = true;
        if (x.listener.onLoaded) x.listener.onLoaded();
    });
}

bool LocalAdsClient::IsLoaded(AdHandle ad) const {
    auto it = ads_.find(ad);
    return it != ads_.end() && it->second.loaded;
}

void LocalAdsClient::Show(AdHandle ad) {
    auto it = ads_.find(ad);
    if (it == ads_.end()) return;
    Ad& a = it->second;
    if (!a.loaded || showing_ != 0 || options_.failShows) {
        const std::string why = !a.loaded ? "not loaded" : showing_ ? "another ad is showing" : "show failed";
        Later(ad, 0.f, [why](Ad& x) {
            if (x.listener.onFailedToShow) x.listener.onFailedToShow(why);
        });
        return;
    }
    a.loaded = false;
    showing_ = ad;
    Log::Info("ads: show " + a.unitId);
    Later(ad, 0.f, [this](Ad& x) {
        SetOverlay(true, x.format);
        if (x.listener.onOpening) x.listener.onOpening();
    });
    const bool rewarded = a.format == AdFormat::Rewarded;
    Later(ad, options_.showSeconds, [this, rewarded, ad](Ad& x) {
        if (rewarded && !options_.closeEarly && x.listener.onUserEarnedReward)
            x.listener.onUserEarnedReward(Reward{"reward", 1});
        if (!rewarded && options_.clickThrough && x.listener.onLeavingApplication) x.listener.onLeavingApplication();
        // The close comes a frame after the reward, as a real network reports them apart.
        Later(ad, 0.f, [this, ad](Ad& y) {
            if (showing_ == ad) showing_ = 0;
            SetOverlay(false, y.format);
            if (y.listener.onClosed) y.listener.onClosed();
        });
    });
}

void LocalAdsClient::Destroy(AdHandle ad) {
    if (showing_ == ad) {
        showing_ = 0;
        auto it = ads_.find(ad);
        if (it != ads_.end()) SetOverlay(false, it->second.format);
    }
    ads_.erase(ad);
}

} // namespace engine
