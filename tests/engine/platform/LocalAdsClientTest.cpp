/*
 * Drives the local ads client frame by frame and compares the callbacks it makes, and the frames
 * they come on, with exact lists. An ad is created with a listener, loaded, and shown once loaded;
 * the calls themselves only start something, and the callbacks follow on later frames. Options, or
 * a JSON script with one entry per placement, decide how long a step takes and how it ends. The
 * fixture's list of calls is shared by all listeners that Recorder makes, so tests with several
 * rounds clear it in between.
 */
#include "engine/platform/LocalAdsClient.hpp"

#include "engine/Files.hpp"
#include "engine/GameClock.hpp"
#include "engine/platform/Clients.hpp"
#include "engine/platform/MainThread.hpp"
#include "tests/support/MainThreadFixture.hpp"

#include <map>
#include <string>
#include <vector>

namespace {

using Ads = engine::IAdsClient;

class LocalAdsClientTest : public testsupport::MainThreadFixture {
protected:
    // A listener that writes "name@frame" for every callback.
    Ads::Listener Recorder() {
        // Copied into each handler, but every copy appends to the same fixture member, so the
        // order across different callbacks is kept.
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
    // Five frames of 0.1 s, 2 to 6, add up to the 0.5 s, which gives loaded@6.
    Frames(10, 0.1f); // frames 2..11; the load answers once 0.5 s have passed
    EXPECT_EQ(calls, (std::vector<std::string>{"loaded@6"}));
    EXPECT_TRUE(ads.IsLoaded(ad));

    engine::GameClock::timeScale = 0.f; // the game pauses while an ad shows; the ad runs on real time
    ads.Show(ad);
    EXPECT_EQ(calls.size(), 1u); // nothing inline
    // Show uses up the loaded ad at once, even before it opens, so another show needs another
    // load.
    EXPECT_FALSE(ads.IsLoaded(ad));
    Frames(15, 0.1f); // frames 12..26
    // Ten frames of 0.1 s, 12 to 21, fill the one second although the time scale is 0. The reward
    // comes on the tenth, and the close follows one frame later.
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
    // Both failures are reported on the first frame after the calls, in the order of the calls.
    EXPECT_EQ(calls, (std::vector<std::string>{"failedToShow@1", "failedToLoad@1"}));
    EXPECT_FALSE(ads.IsLoaded(ad));

    calls.clear();
    // The options are changed on the living client and apply to the next load and show. Closing
    // early leaves out the reward, as the list below shows.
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
    // Leaving the application comes on the same frame as the opening and before the close. An
    // interstitial earns no reward.
    EXPECT_EQ(calls, (std::vector<std::string>{"loaded@1", "opening@2", "leaving@2", "closed@3"}));

    calls.clear();
    ads.Load(ad);
    // The load has been asked for but not yet answered; destroying the ad has to drop that pending
    // callback.
    ads.Destroy(ad);
    Frames(3);
    EXPECT_TRUE(calls.empty());
}

TEST_F(LocalAdsClientTest, RegistryHoldsAStandInAndTakesAReplacement) {
    engine::Clients::Reset();
    engine::IAdsClient& first = engine::Clients::Ads();
    EXPECT_NE(dynamic_cast<engine::LocalAdsClient*>(&first), nullptr);
    auto mine = std::make_unique<engine::LocalAdsClient>(engine::LocalAdsClient::Options{.loadSeconds = 9.f});
    // Kept because the move hands the ownership to the registry, and the address is needed to
    // recognise the client. It must not be used after the Reset below.
    auto* raw = mine.get();
    engine::Clients::SetAds(std::move(mine));
    EXPECT_EQ(&engine::Clients::Ads(), raw);
    engine::Clients::Reset();
    EXPECT_NE(&engine::Clients::Ads(), nullptr);
    // Leaves the registry reset, so nothing set here reaches a later test.
    engine::Clients::Reset();
}

TEST_F(LocalAdsClientTest, WaitingForCloseTheRewardNeedsTheWholeCountdown) {
    using State = engine::LocalAdsClient::OverlayState;
    struct Case {
        const char* name;
        float closeAfter; // seconds after the show
        bool reward;
    };
    for (const auto& c :
         std::vector<Case>{{"closed during the countdown", 0.3f, false}, {"closed after it", 1.2f, true}}) {
        SCOPED_TRACE(c.name);
        // The list belongs to the fixture, while the client is made anew for each case.
        calls.clear();
        engine::LocalAdsClient ads({.loadSeconds = 0.f, .showSeconds = 1.f, .waitForClose = true});
        std::vector<State> overlay;
        ads.overlayPresenter = [&](const State& s) { overlay.push_back(s); };
        auto ad = ads.Create(Ads::AdFormat::Rewarded, "AddItem", Recorder());
        ads.Load(ad);
        Frames(1);
        ads.Show(ad);
        Frames(2);
        ASSERT_FALSE(overlay.empty());
        EXPECT_TRUE(overlay.back().visible);
        EXPECT_FALSE(overlay.back().canClose);
        EXPECT_FLOAT_EQ(overlay.back().secondsLeft, 1.f);
        // 0.3 s gives 3 frames and 1.2 s gives 12, so the first case closes before the one-second
        // countdown has ended and the second after it.
        Frames(static_cast<int>(c.closeAfter / 0.1f), 0.1f);
        EXPECT_EQ(ads.isShowing(), true); // nothing closes by itself
        ads.Close();
        ads.Close(); // a second press changes nothing
        Frames(2);
        std::vector<std::string> names;
        // Cuts off the frame number, so loaded@1 becomes loaded; the two cases close on different
        // frames and only the order counts here.
        for (auto& x : calls) names.push_back(x.substr(0, x.find('@')));
        EXPECT_EQ(names, c.reward ? (std::vector<std::string>{"loaded", "opening", "reward", "closed"})
                                  : (std::vector<std::string>{"loaded", "opening", "closed"}));
        EXPECT_FALSE(overlay.back().visible);
        EXPECT_FALSE(ads.isShowing());
    }
}

TEST_F(LocalAdsClientTest, TheScriptSetsEachPlacementAndABrokenOneFallsBackToFinishing) {
    const auto o = engine::LocalAdsClient::ParseScript(R"({
        "loadDelay": 0.5, "showSeconds": 3, "waitForClose": true, "offline": false,
        "placements": {
            "Respawn": {"ready": false},
            "AddItem": {"loadDelay": 2, "outcome": "closedEarly"},
            "LevelComplete": {"outcome": "failedToLoad", "showSeconds": "long"},
            "Other": {"outcome": "explodes", "loadDelay": -4},
            "Broken": 7
        }})",
                                                       "ads.json", {});
    EXPECT_FLOAT_EQ(o.loadSeconds, 0.5f);
    EXPECT_FLOAT_EQ(o.showSeconds, 3.f);
    EXPECT_TRUE(o.waitForClose);
    using O = engine::LocalAdsClient::Outcome;
    // Five entries are written but four remain: Broken is a number instead of an object and is
    // dropped, without spoiling the others.
    ASSERT_EQ(o.placements.size(), 4u);
    EXPECT_FALSE(o.placements.at("Respawn").ready);
    EXPECT_FLOAT_EQ(o.placements.at("Respawn").loadSeconds, 0.5f); // the file-wide value
    EXPECT_FLOAT_EQ(o.placements.at("AddItem").loadSeconds, 2.f);
    EXPECT_EQ(o.placements.at("AddItem").outcome, O::ClosedEarly);
    EXPECT_EQ(o.placements.at("LevelComplete").outcome, O::FailedToLoad);
    EXPECT_FLOAT_EQ(o.placements.at("LevelComplete").showSeconds, 3.f); // wrong type: the default
    // An unknown outcome counts as finishing, so a typing error in a script still lets the ad run
    // through.
    EXPECT_EQ(o.placements.at("Other").outcome, O::Finished);
    EXPECT_FLOAT_EQ(o.placements.at("Other").loadSeconds, 0.f); // clamped

    engine::LocalAdsClient::Options defaults;
    defaults.waitForClose = true;
    // Text that does not parse, or parses to something other than an object, has to give back the
    // defaults passed in. The last text is a valid object whose delay is far beyond the range of a
    // float.
    for (const char* text : {"", "[1, 2]", "{\"placements\": ", "null", "{\"loadDelay\": 1e308}"}) {
        SCOPED_TRACE(text);
        const auto d = engine::LocalAdsClient::ParseScript(text, "ads.json", defaults);
        EXPECT_TRUE(d.placements.empty());
        EXPECT_TRUE(d.waitForClose);
        // Delays are limited to one day, 86400 s, so the huge value does not become infinite.
        EXPECT_LE(d.loadSeconds, 86400.f);
    }
    // No file: the defaults, silently.
    const auto none = engine::LocalAdsClient::ReadScriptFile(engine::Paths::AppDataFile("ads.json"), defaults);
    EXPECT_TRUE(none.waitForClose && none.placements.empty());
}

TEST_F(LocalAdsClientTest, ScriptedPlacementsLoadAndShowAsTheirScriptsSay) {
    engine::LocalAdsClient::Options o;
    o.loadSeconds = 0.f;
    o.showSeconds = 0.f;
    o.placements["never"] = {.ready = false};
    o.placements["fails"] = {.loadSeconds = 0.f, .outcome = engine::LocalAdsClient::Outcome::FailedToLoad};
    o.placements["skips"] = {
        .loadSeconds = 0.f, .outcome = engine::LocalAdsClient::Outcome::ClosedEarly, .showSeconds = 0.f};
    o.placements["broken"] = {.loadSeconds = 0.f, .outcome = engine::LocalAdsClient::Outcome::FailedToShow};
    engine::LocalAdsClient ads(o);
    std::map<std::string, std::vector<std::string>> seen;
    for (const char* unit : {"never", "fails", "skips", "broken", "plain"}) {
        auto note = [&seen, u = std::string(unit)](const std::string& what) { seen[u].push_back(what); };
        // onOpening is left unset here, which is why the expected lists go from loaded straight to
        // the result of the show.
        Ads::Listener l;
        l.onLoaded = [note] { note("loaded"); };
        l.onFailedToLoad = [note](const std::string&) { note("failedToLoad"); };
        l.onFailedToShow = [note](const std::string&) { note("failedToShow"); };
        l.onUserEarnedReward = [note](const Ads::Reward&) { note("reward"); };
        l.onClosed = [note] { note("closed"); };
        auto ad = ads.Create(Ads::AdFormat::Rewarded, unit, l);
        ads.Load(ad);
        Frames(2);
        // Units that did not load are not shown, so their lists end with what the load reported.
        // The failure of broken comes from the show, after a normal load.
        if (ads.IsLoaded(ad) || std::string(unit) == "broken") ads.Show(ad);
        Frames(4);
    }
    EXPECT_TRUE(seen["never"].empty());
    EXPECT_EQ(seen["fails"], std::vector<std::string>{"failedToLoad"});
    EXPECT_EQ(seen["skips"], (std::vector<std::string>{"loaded", "closed"}));
    EXPECT_EQ(seen["broken"], (std::vector<std::string>{"loaded", "failedToShow"}));
    // plain has no entry among the placements, so it follows the general options and finishes with
    // a reward.
    EXPECT_EQ(seen["plain"], (std::vector<std::string>{"loaded", "reward", "closed"}));
}

TEST_F(LocalAdsClientTest, AHandlerMayDestroyItsOwnAd) {
    engine::LocalAdsClient ads({.loadSeconds = 0.f, .showSeconds = 0.f});
    std::vector<std::string> seen;
    for (const char* when : {"loaded", "reward", "closed"}) {
        const std::string w = when;
        Ads::Listener l;
        // Declared before the handlers and captured by reference, because the handle is known only
        // once Create has returned, while the handlers run later, during Frames.
        Ads::AdHandle ad = 0;
        // A capture on the heap: what a destroyed ad would take with it while its handler runs.
        auto destroy = [&ads, &ad, &seen, w, owner = std::string(64, 'x')](const std::string& what) {
            // Reads the heap capture on each call, so a handler whose storage was already released
            // would be touched here.
            if (owner.empty()) return;
            seen.push_back(what);
            if (what == w) ads.Destroy(ad);
        };
        l.onLoaded = [destroy] { destroy("loaded"); };
        l.onUserEarnedReward = [destroy](const Ads::Reward&) { destroy("reward"); };
        l.onClosed = [destroy] { destroy("closed"); };
        ad = ads.Create(Ads::AdFormat::Rewarded, "AddItem", l);
        ads.Load(ad);
        Frames(2);
        if (ads.IsLoaded(ad)) ads.Show(ad);
        Frames(4);
        EXPECT_FALSE(ads.isShowing()) << w;
    }
    // One, two and three callbacks for the three rounds: destroying the ad in a handler cuts off
    // whatever would have followed, such as the close after the reward.
    EXPECT_EQ(seen, (std::vector<std::string>{"loaded", "loaded", "reward", "loaded", "reward", "closed"}));
}

} // namespace
