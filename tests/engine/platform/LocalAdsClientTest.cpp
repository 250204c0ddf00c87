#include "engine/platform/LocalAdsClient.hpp"

#include "engine/GameClock.hpp"
#include "engine/platform/Clients.hpp"
#include "engine/platform/MainThread.hpp"
#include "tests/support/MainThreadFixture.hpp"

#include <string>
#include <vector>

namespace {

using Ads = engine::IAdsClient;

class LocalAdsClientTest : public testsupport::MainThreadFixture {
protected:
    // A listener that writes "name@frame" for every callback.
    Ads::Listener Recorder() {
        auto note = [this](const std::string& what) {
            calls.push_back(what + "@" + std::to_string(engine::GameClock::frameCount));
        };
        Ads::Listener l;
        l.onLoaded = [note] { note("loaded"); };
        l.onFailedToLoad = [note](const std::string&) { note("failedToLoad"); };
        l.onOpening = [note] { note("opening"); };
        l.onFailedToShow = [note](const std::string&) { note("failedToShow"); };
        l.onUserEarnedReward = [note](const Ads::Reward&) { note("reward"); };
        l.onClosed = [note] { note("closed"); };
        l.onLeavingApplication = [note] { note("leaving"); };
        return l;
    }
    std::vector<std::string> calls;
};

TEST_F(LocalAdsClientTest, RewardedShowRunsItsCallbacksInOrderOnLaterFrames) {
    engine::LocalAdsClient ads({.loadSeconds = 0.5f, .showSeconds = 1.f});
    std::vector<std::string> overlay;
    ads.overlayPresenter = [&](const engine::LocalAdsClient::OverlayState& s) {
        const bool visible = s.visible;
        overlay.push_back(std::string(visible ? "on" : "off") + "@" + std::to_string(engine::GameClock::frameCount));
    };
    bool initDone = false;
    ads.Initialize({}, [&] { initDone = true; });
    EXPECT_FALSE(initDone);
    Frames(1);
    EXPECT_TRUE(initDone && ads.IsInitialized());

    auto ad = ads.Create(Ads::AdFormat::Rewarded, "unit-respawn", Recorder());
    ads.Load(ad);
    EXPECT_FALSE(ads.IsLoaded(ad));
    Frames(10, 0.1f); // frames 2..11; the load answers once 0.5 s have passed
    EXPECT_EQ(calls, (std::vector<std::string>{"loaded@6"}));
    EXPECT_TRUE(ads.IsLoaded(ad));

    engine::GameClock::timeScale = 0.f; // the game pauses while an ad shows; the ad runs on real time
    ads.Show(ad);
    EXPECT_EQ(calls.size(), 1u); // nothing inline
    EXPECT_FALSE(ads.IsLoaded(ad));
    Frames(15, 0.1f); // frames 12..26
    EXPECT_EQ(calls, (std::vector<std::string>{"loaded@6", "opening@12", "reward@21", "closed@22"}));
    EXPECT_EQ(overlay, (std::vector<std::string>{"on@12", "off@22"}));
    EXPECT_FALSE(ads.isShowing());
}

TEST_F(LocalAdsClientTest, FailuresAndEarlyCloseAreReported) {
    engine::LocalAdsClient ads({.loadSeconds = 0.f, .failLoads = true});
    auto ad = ads.Create(Ads::AdFormat::Rewarded, "unit", Recorder());
    ads.Show(ad); // not loaded
    ads.Load(ad);
    Frames(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"failedToShow@1", "failedToLoad@1"}));
    EXPECT_FALSE(ads.IsLoaded(ad));

    calls.clear();
    ads.options().failLoads = false;
    ads.options().closeEarly = true;
    ads.options().showSeconds = 0.f;
    ads.Load(ad);
    Frames(1);
    ads.Show(ad);
    Frames(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"loaded@3", "opening@4", "closed@5"}));
}

TEST_F(LocalAdsClientTest, InterstitialClickThroughAndDestroySilencesHandlers) {
    engine::LocalAdsClient ads({.loadSeconds = 0.f, .showSeconds = 0.f, .clickThrough = true});
    auto ad = ads.Create(Ads::AdFormat::Interstitial, "unit-i", Recorder());
    ads.Load(ad);
    Frames(1);
    ads.Show(ad);
    Frames(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"loaded@1", "opening@2", "leaving@2", "closed@3"}));

    calls.clear();
    ads.Load(ad);
    ads.Destroy(ad);
    Frames(3);
    EXPECT_TRUE(calls.empty());
}

TEST_F(LocalAdsClientTest, RegistryHoldsAStandInAndTakesAReplacement) {
    engine::Clients::Reset();
    engine::IAdsClient& first = engine::Clients::Ads();
    EXPECT_NE(dynamic_cast<engine::LocalAdsClient*>(&first), nullptr);
    auto mine = std::make_unique<engine::LocalAdsClient>(engine::LocalAdsClient::Options{.loadSeconds = 9.f});
    auto* raw = mine.get();
    engine::Clients::SetAds(std::move(mine));
    EXPECT_EQ(&engine::Clients::Ads(), raw);
    engine::Clients::Reset();
    EXPECT_NE(&engine::Clients::Ads(), nullptr);
    engine::Clients::Reset();
}

} // namespace
