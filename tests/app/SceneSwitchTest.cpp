/*
 * Drives real scene switches through FadeManager and checks the state they leave behind. The usual
 * path is StartTitle, then FadeToScene, then FinishSwitch, which runs frames until the switching
 * flag drops or ten seconds pass; results are read from SceneManager, the static save data and the
 * fixture's list of loaded scenes. The failure cases put in a throwing hook or scene builder, or
 * keep stopping a routine, and expect the switch to end all the same.
 */
#include "tests/app/StartupFixture.hpp"

#include "core/audio/AudioManager.hpp"
#include "core/startup/ScreenNames.hpp"
#include "services/AdNetworkManager.hpp"

#include "engine/GameClock.hpp"
#include "engine/Log.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Sprites.hpp"

#include <algorithm>
#include <string_view>

#include <stdexcept>

using namespace engine;

namespace {

class SceneSwitch : public testsupport::StartupFixture {};

TEST_F(SceneSwitch, ProgressNeverMovesBackAndStopsAtOne) {
    StartTitle();
    auto* fm = FadeManager::instance;
    fm->curProgress = 0.f;
    // Starts from 0 so that every value is a step forward; the last one must land on exactly 1.
    for (float p : {0.1f, 0.2f, 0.3f, 0.4f, 0.55f, 0.7f, 0.9f, 1.0f}) fm->SetCurrentProgress(p);
    EXPECT_FLOAT_EQ(fm->curProgress, 1.f);
    fm->curProgress = 0.5f;
    // 0.3 lies behind 0.5 and is dropped, while 3 lies ahead and is cut to 1.
    fm->SetCurrentProgress(0.3f);
    EXPECT_FLOAT_EQ(fm->curProgress, 0.5f);
    fm->SetCurrentProgress(3.f);
    EXPECT_FLOAT_EQ(fm->curProgress, 1.f);
}

// The bar glides after the progress, never jumps or runs back, and looks the same whichever
// loading picture was chosen.
TEST_F(SceneSwitch, TheLoadingBarMovesSmoothlyInOneColour) {
    StartTitle();
    auto* fm = FadeManager::instance;
    ASSERT_TRUE(fm->progressbarImgObj);
    engine::Image& bar = *fm->progressbarImgObj;
    FadeManager::FadeToScene("selector");
    float last = bar.fillAmount, biggestStep = 0.f;
    // The flag is asked before each frame, so the loop ends with the switch; 600 frames only bound
    // a switch that hangs.
    for (int i = 0; i < 600 && fm->IsSwitching(); ++i) {
        Frames(1);
        EXPECT_GE(bar.fillAmount, last);
        biggestStep = std::max(biggestStep, bar.fillAmount - last);
        last = bar.fillAmount;
    }
    // A bar that stood still would pass both the no-step-back and the no-jump check, so it must
    // also have got past half.
    EXPECT_GT(last, 0.5f);
    EXPECT_LT(biggestStep, 0.1f) << "the bar jumps";
    for (const auto& name : fm->loadingSpr) {
        EXPECT_FALSE(engine::Sprites::FallsBack(name)) << name;
        // The first picture is the reference: fill and shape of all others must equal it, or the
        // bar's look would depend on the picture chosen.
        EXPECT_EQ(engine::Sprites::Recipe(name).fill, engine::Sprites::Recipe(fm->loadingSpr.front()).fill) << name;
        EXPECT_EQ(engine::Sprites::Recipe(name).shape, engine::Sprites::Recipe(fm->loadingSpr.front()).shape) << name;
    }
}

// The upper bound is exclusive: a count of 3 gives 0 or 1, never 2. With a count of 1 that would
// leave nothing to pick, so 0 is expected there.
TEST_F(SceneSwitch, LoadingPictureNeverTakesTheLastOfSeveral) {
    for (int i = 0; i < 200; ++i) {
        int idx = FadeManager::PickLoadingIndex(3);
        EXPECT_TRUE(idx == 0 || idx == 1);
    }
    EXPECT_EQ(FadeManager::PickLoadingIndex(1), 0);
}

TEST_F(SceneSwitch, MapToLevelRecordsScenesAndWritesTheSaveOnce) {
    StartTitle();
    FadeManager::FadeToScene("selector");
    FinishSwitch();
    ASSERT_EQ(SceneManager::activeSceneName(), "selector");
    FadeManager::FadeToScene("game");
    // No frame has run since FadeToScene, so these fields and the save entry are set within the
    // call itself. The entry names the screen being left until the switch has finished, then the
    // new one.
    EXPECT_EQ(FadeManager::instance->prevSceneId, "selector");
    EXPECT_EQ(FadeManager::instance->sceneId, "game");
    EXPECT_EQ(UserDataManager::UserData["user"]["previusScreen"], "selector");
    FinishSwitch();
    EXPECT_EQ(SceneManager::activeSceneName(), "game");
    EXPECT_EQ(UserDataManager::UserData["user"]["previusScreen"], "game");
    EXPECT_EQ(FadeManager::instance->saveWritesThisSwitch(), 1);
    EXPECT_EQ(loaded.back(), "game");
}

// A screen hook that throws (a damaged save met on the way out) must not lock every later switch.
TEST_F(SceneSwitch, AFailingStepReleasesTheSwitchAndTheNextOneRuns) {
    StartTitle();
    bool thrown = false;
    // The first callback runs when the title is left. It holds a reference to the local flag,
    // which proves that the switch really met the exception.
    FadeManager::RegisterScreenHooks(ScreenNames::kMainScreenTag,
                                     [&] {
                                         thrown = true;
                                         throw std::runtime_error("type must be boolean");
                                     },
                                     {});
    FadeManager::FadeToScene("selector");
    FinishSwitch();
    ASSERT_TRUE(thrown);
    EXPECT_FALSE(FadeManager::instance->IsSwitching()) << "the failed switch let go of its flag";

    // Empty hooks take the throwing one's place, so the same switch can now get through and the
    // reference to the local flag is dropped.
    FadeManager::RegisterScreenHooks(ScreenNames::kMainScreenTag, {}, {});
    FadeManager::FadeToScene("selector");
    FinishSwitch();
    EXPECT_EQ(SceneManager::activeSceneName(), "selector");
    EXPECT_FALSE(FadeManager::instance->IsSwitching());
}

TEST_F(SceneSwitch, ASceneThatFailsToBuildStillEndsTheSwitch) {
    StartTitle();
    // Registers a throwing builder under the selector's own number and name. The scene still
    // counts as the active one afterwards, although its content was never built.
    SceneManager::Register(FadeManager::sceneName.at("selector"), "selector",
                           [] { throw std::runtime_error("bad map data"); });
    FadeManager::FadeToScene("selector");
    FinishSwitch();
    EXPECT_FALSE(FadeManager::instance->IsSwitching());
    EXPECT_EQ(SceneManager::activeSceneName(), "selector");
}

TEST_F(SceneSwitch, ASecondSwitchWhileOneRunsIsIgnored) {
    StartTitle();
    FadeManager::FadeToScene("selector");
    Frames(2);
    FadeManager::FadeToScene("game");
    FinishSwitch();
    EXPECT_EQ(SceneManager::activeSceneName(), "selector");
    // The active name alone would not show a level that was loaded and then left again, so the
    // list of loads is checked too.
    EXPECT_EQ(std::count(loaded.begin(), loaded.end(), "game"), 0);
}

TEST_F(SceneSwitch, CompletesWhileTheClockIsStopped) {
    StartTitle();
    // With the time scale at 0 a fade that counts scaled time would never advance. The scale is
    // static and is put back to 1 at the end.
    GameClock::timeScale = 0.f;
    FadeManager::FadeToScene("game");
    FinishSwitch();
    EXPECT_EQ(SceneManager::activeSceneName(), "game");
    EXPECT_FALSE(FadeManager::instance->IsSwitching());
    GameClock::timeScale = 1.f;
}

TEST_F(SceneSwitch, AStuckSoundFlagGivesUpInsteadOfHanging) {
    StartTitle();
    ASSERT_NE(AudioManager::instance, nullptr);
    int gaveUp = 0;
    // Adds 1 for each log line holding the message. The lambda refers to a local counter, so the
    // listener is removed before the test returns.
    const int listener = Log::AddListener([&gaveUp](Log::Level, std::string_view m) {
        gaveUp += m.find("sound unload did not finish in time") != std::string_view::npos;
    });
    FadeManager::instance->soundFlagTimeout = 0.5f;
    FadeManager::FadeToScene("selector");
    // The audio manager stays, but its unload never reports: the switch waits out its limit,
    // says so, and still finishes.
    const double start = GameClock::realElapsed;
    double waited = 0;
    for (float t = 0; t < 5.f && FadeManager::instance && FadeManager::instance->IsSwitching(); t += 1.f / 60.f) {
        // Stopped again before every frame, because the switch may start the routine on any of
        // them.
        if (AudioManager::instance) AudioManager::instance->StopRoutine("UnloadRoutine");
        Frames(1);
        // Zero means not noted yet, so only the first sighting of the message is timed.
        if (gaveUp && waited == 0) waited = GameClock::realElapsed - start;
    }
    Log::RemoveListener(listener);
    EXPECT_EQ(gaveUp, 1);
    EXPECT_GE(waited, 0.5);
    EXPECT_EQ(SceneManager::activeSceneName(), "selector");
}

// Without the init flag only a return from the level asks for an ad; with it, only a return from
// the map does. The noAds flag turns both off.
TEST_F(SceneSwitch, InterstitialIsAskedOnlyWhereTheRulesSay) {
    struct Case {
        const char* from;
        bool noAds;
        bool init;
        int asked;
    } cases[] = {
        {"game", false, false, 1},    {"selector", false, false, 0}, {"game", false, true, 0},
        {"selector", false, true, 1}, {"main", false, false, 0},     {"levelEditor", false, true, 0},
        {"game", true, false, 0},     {"selector", true, true, 0},
    };
    for (const auto& c : cases) {
        StartTitle();
        auto* ads = AdNetworkManager::inst;
        ASSERT_NE(ads, nullptr);
        // The rows are judged by the difference, so requests made earlier do not count.
        const int before = ads->interstitialRequests();
        UserDataManager::UserData["ads"]["noAds"] = c.noAds;
        UserDataManager::UserData["ads"]["isInitInterstitial"] = c.init;
        // Must follow StartTitle, which writes "main" into this entry and would overwrite the
        // row's value.
        UserDataManager::UserData["user"]["previusScreen"] = c.from;
        FadeManager::FadeToScene("main");
        FinishSwitch();
        EXPECT_EQ(ads->interstitialRequests() - before, c.asked)
            << c.from << " noAds=" << c.noAds << " init=" << c.init;
    }
}

} // namespace
