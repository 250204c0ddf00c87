/*
 * Drives the ad manager against a scripted ad client and checks what reaches the caller, the game
 * clock, the sound, the save and the recorded events. A typical test installs the environment with
 * per-placement options, lets time run so the loads answer, shows an ad, closes it through the
 * client and lets time run again before reading the answers. The waits are part of the contract:
 * loads, countdowns and the answer to a closed rewarded ad take time, so a check made too early
 * sees the previous state. Time scale, sound flag, master volume and save are global, so the
 * fixture resets around each test, and the tests with rows of cases repeat that reset by hand.
 */
#include "services/AdNetworkManager.hpp"

#include "services/ServiceHooks.hpp"
#include "services/StatisticsManager.hpp"

#include "core/audio/AudioManager.hpp"
#include "core/dialogs/PolicyAcceptDialog.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/startup/CoreHooks.hpp"
#include "core/texts/LocalizationManager.hpp"

#include "engine/GameClock.hpp"
#include "engine/platform/Audio.hpp"
#include "engine/ui/Toast.hpp"
#include "tests/core/data/DataTestSupport.hpp"
#include "tests/services/AdsTestSupport.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using engine::Entity;
using AdsId = AdNetworkManager::PlacementId;
using AdsType = AdNetworkManager::PlacementType;
using AdsResult = AdNetworkManager::ShowResult;
using Outcome = adstest::AdsEnv::Outcome;

class AdsManagerFixture : public datatest::DataFixture {
protected:
    // Runs again in the middle of the tests that loop over cases, on the same fixture object,
    // which is why the answers are cleared here and not left to construction.
    void SetUp() override {
        DataFixture::SetUp();
        adstest::StartFromANewPlayer();
        engine::GameClock::timeScale = 1.f;
        AudioManager::isSoundOn = true;
        answers.clear();
    }
    // Undoes the setup from the outside in: the ad environment goes first and the base fixture
    // last. It must leave a state from which SetUp can run again, because looping tests call the
    // pair for each row.
    void TearDown() override {
        ads.Remove();
        CoreHooks::Reset();
        engine::Audio::SetMasterVolume(1.f);
        AudioManager::isSoundOn = true;
        DataFixture::TearDown();
    }
    /// Installs the client and the manager and runs until the initial loads have answered.
    void Start(adstest::AdsEnv::Options o = adstest::AdsEnv::Quick()) {
        // Tests that need a load still on its way call Install directly and choose their own wait,
        // since the 0.3 s below would already have let it answer.
        ads.Install(std::move(o));
        RunFor(0.3f);
    }
    int EventCount(const std::string& name) const {
        int n = 0;
        for (auto& e : StatisticsManager::recorded)
            if (e.name == name) ++n;
        return n;
    }
    /// Shows a rewarded ad and keeps the answers it gets.
    void Show(AdsId id, AdsType type) {
        // The callback appends instead of overwriting, so comparing the whole vector checks the
        // value and also that the caller was answered exactly once.
        ads.manager->ShowRewardedAd([this](AdsResult r) { answers.push_back(r); }, id, type);
    }
    adstest::AdsEnv ads;
    std::vector<AdsResult> answers;
};

// ---- rewarded ----------------------------------------------------------------------------------

TEST_F(AdsManagerFixture, ShowingWithoutAnAdFailsAtOnceAndReloads) {
    auto o = adstest::AdsEnv::Quick();
    o.loadSeconds = 1.f; // no load answers (and raises the event) within the test
    ads.Install(o);      // before the first frame: no placement has an ad yet
    Show(AdsId::AddItem, AdsType::coinsX2);
    // No time has run since the call, so the refusal must come from inside ShowRewardedAd itself.
    EXPECT_EQ(answers, std::vector<AdsResult>{AdsResult::Failed});
    EXPECT_EQ(ads.stateEvents, 1);
    EXPECT_EQ(EventCount("AdRequestEvent"), 1);
    RunFor(0.15f);
    // Loads take 1 s here, so the second event within 0.15 s cannot come from a load answering; it
    // goes with the manager creating the ad again.
    EXPECT_EQ(ads.stateEvents, 2);
    EXPECT_NE(ads.manager->adOf(AdsId::AddItem), 0);
    // The reload must not answer the earlier caller a second time.
    EXPECT_EQ(answers.size(), 1u);
}

TEST_F(AdsManagerFixture, AHungLoadIsReplacedAfterAMinuteAndALoadedAdNever) {
    auto o = adstest::AdsEnv::Quick();
    // With ready off, the placement gets an ad id but never counts as ready, which is how a load
    // that hangs looks from outside.
    o.placements["Respawn"] = {.ready = false};
    Start(o);
    // Ids serve as identity: 0 means the placement holds no ad, and a changed id means the ad was
    // replaced.
    const auto hung = ads.manager->adOf(AdsId::Respawn);
    const auto loaded = ads.manager->adOf(AdsId::AddItem);
    ASSERT_NE(hung, 0);
    ASSERT_TRUE(ads.manager->IsAdsReady(AdsId::AddItem));
    EXPECT_FALSE(ads.manager->IsAdsReady(AdsId::Respawn));

    AdvanceSeconds(60);
    ads.manager->CheckCreateAndLoadAdsPlacement(AdsId::Respawn);
    EXPECT_EQ(ads.manager->adOf(AdsId::Respawn), hung); // exactly a minute is not over it
    // At 61 s the same call swaps the hung ad. The AddItem ad is just as old but loaded, so it
    // keeps its id: age alone does not replace an ad.
    AdvanceSeconds(1);
    ads.manager->CheckCreateAndLoadAdsPlacement(AdsId::Respawn);
    ads.manager->CheckCreateAndLoadAdsPlacement(AdsId::AddItem);
    EXPECT_NE(ads.manager->adOf(AdsId::Respawn), hung);
    EXPECT_EQ(ads.manager->adOf(AdsId::AddItem), loaded);
}

TEST_F(AdsManagerFixture, ARewardThenTheCloseAnswersFinishedAfterTheResume) {
    Start();
    // Read inside the callback because the order matters: the game must already be running when
    // the caller is answered, and a look at the clock afterwards could not tell which came first.
    std::optional<float> scaleAtAnswer;
    ads.manager->ShowRewardedAd(
        [&](AdsResult r) {
            answers.push_back(r);
            scaleAtAnswer = engine::GameClock::timeScale;
        },
        AdsId::AddItem, AdsType::coinsX2);
    RunFor(0.6f); // the countdown ends: reward earned, the close button offered
    EXPECT_EQ(engine::GameClock::timeScale, 0.f);
    EXPECT_FALSE(AudioManager::isSoundOn);
    ASSERT_FALSE(ads.overlay.empty());
    EXPECT_TRUE(ads.overlay.back().visible && ads.overlay.back().canClose);
    // Earning the reward is not enough for an answer; the caller hears nothing until the ad is
    // closed.
    EXPECT_TRUE(answers.empty());

    ads.client->Close();
    // The answer is held back for 0.2 s. After 0.15 s the clock runs again but the answer is still
    // due, and the further 0.1 s brings the total to 0.25 s, past the delay.
    RunFor(0.15f);
    EXPECT_TRUE(answers.empty()); // 0.2 s after the resume
    EXPECT_EQ(engine::GameClock::timeScale, 1.f);
    RunFor(0.1f);
    EXPECT_EQ(answers, std::vector<AdsResult>{AdsResult::Finished});
    EXPECT_EQ(scaleAtAnswer, 1.f);
    EXPECT_TRUE(AudioManager::isSoundOn);
    EXPECT_EQ(EventCount("AdShowEvent"), 1);
    EXPECT_EQ(EventCount("AdRewardReceivedEvent"), 1);
    EXPECT_EQ(EventCount("AdFailEvent"), 0);
    // The placement loads its next ad.
    RunFor(0.3f);
    EXPECT_TRUE(ads.manager->IsAdsReady(AdsId::AddItem));
}

TEST_F(AdsManagerFixture, OutcomesOfARewardedShowReachTheCallerOnce) {
    struct Case {
        const char* name;
        Outcome outcome;
        bool closeDuringCountdown;
        AdsResult expected;
        bool noRewardToast;
        int failEvents;
    };
    for (const auto& c : std::vector<Case>{
             {"closed before the reward", Outcome::Finished, true, AdsResult::Closed, true, 0},
             {"scripted to close early", Outcome::ClosedEarly, false, AdsResult::Closed, true, 0},
             {"failed to show", Outcome::FailedToShow, false, AdsResult::Failed, false, 1},
         }) {
        SCOPED_TRACE(c.name);
        // Answers and event counts are compared exactly, so a row must not inherit them from the
        // one before.
        TearDown();
        SetUp();
        Start();
        // Changed after the first load has answered, so the ad on hand can be shown and the
        // scripted outcome takes effect at the show.
        ads.client->options().placements["Respawn"] = {.loadSeconds = 0.1f, .outcome = c.outcome, .showSeconds = 0.5f};
        Show(AdsId::Respawn, AdsType::respawn);
        // The countdown lasts 0.5 s: closing at 0.2 s comes before the reward, while 0.6 s lies
        // past its end.
        RunFor(c.closeDuringCountdown ? 0.2f : 0.6f);
        // Also called for the row whose show failed, where the caller must still get just the one
        // Failed answer.
        ads.client->Close();
        RunFor(0.4f);
        EXPECT_EQ(answers, std::vector<AdsResult>{c.expected});
        // Compares presence with expectation in both directions: an early close must explain the
        // lost reward, and a failed show must not display that text.
        EXPECT_EQ(engine::Toast::CurrentText().find("No reward") != std::string::npos, c.noRewardToast);
        EXPECT_EQ(EventCount("AdFailEvent"), c.failEvents);
        EXPECT_EQ(EventCount("AdRewardReceivedEvent"), 0);
        EXPECT_EQ(engine::GameClock::timeScale, 1.f);
    }
}

TEST_F(AdsManagerFixture, AFailedLoadIsReportedAndNotReloadedUntilAsked) {
    Start();
    // The ad already loaded is not affected and still shows; the setting applies to the next load.
    ads.client->options().placements["AddItem"] = {.loadSeconds = 0.2f, .outcome = Outcome::FailedToLoad};
    Show(AdsId::AddItem, AdsType::coinsX2);
    // Closed with no time run since the show, so the countdown has not ended and the answer is
    // Closed.
    ads.client->Close();
    RunFor(0.5f);
    ASSERT_EQ(answers, std::vector<AdsResult>{AdsResult::Closed});
    // The reload 0.1 s after the close fails; nothing loads it again by itself.
    RunFor(0.5f);
    EXPECT_EQ(ads.manager->adOf(AdsId::AddItem), 0);
    EXPECT_EQ(EventCount("AdFailEvent"), 1);
    RunFor(2.f);
    // Uses adOf because it only reads. Asking IsAdsReady here would itself start a load and hide
    // whether the manager had retried on its own.
    EXPECT_EQ(ads.manager->adOf(AdsId::AddItem), 0);
    // A button asking whether an ad is ready starts a new load.
    EXPECT_FALSE(ads.manager->IsAdsReady(AdsId::AddItem));
    EXPECT_NE(ads.manager->adOf(AdsId::AddItem), 0);
}

TEST_F(AdsManagerFixture, AnAdAskedForWhileAFailedLoadResolvesIsKept) {
    auto o = adstest::AdsEnv::Quick();
    o.placements["AddItem"] = {.loadSeconds = 0.1f, .outcome = Outcome::FailedToLoad};
    ads.Install(o);
    RunFor(0.2f); // the load has failed; its resolution waits 0.2 s
    ASSERT_EQ(ads.manager->adOf(AdsId::AddItem), 0);
    // Puts the placement back on the default options, so the load started by the next question
    // succeeds.
    ads.client->options().placements.erase("AddItem");
    EXPECT_FALSE(ads.manager->IsAdsReady(AdsId::AddItem)); // a button asks: a new ad loads
    const auto fresh = ads.manager->adOf(AdsId::AddItem);
    ASSERT_NE(fresh, 0);
    // Runs past the pending resolution of the old failure. If that step cleared whatever ad the
    // placement holds by then, the new one would be lost, hence the comparison with the id taken
    // before.
    RunFor(0.3f);
    EXPECT_EQ(EventCount("AdFailEvent"), 1);
    EXPECT_EQ(ads.manager->adOf(AdsId::AddItem), fresh);
    EXPECT_TRUE(ads.manager->IsAdsReady(AdsId::AddItem));
}

TEST_F(AdsManagerFixture, AnotherPlacementsBackgroundFailureLeavesARunningAdAlone) {
    auto o = adstest::AdsEnv::Quick();
    // Counted from Install: the respawn ad is shown at 0.25 s and its countdown ends at about 1.25
    // s. AddItem fails at 0.6 s and is resolved 0.2 s later, at about 0.8 s. The checks at 1.05 s
    // therefore fall after the failure but within the show.
    o.showSeconds = 1.f;
    o.placements["AddItem"] = {.loadSeconds = 0.6f, .outcome = Outcome::FailedToLoad};
    ads.Install(o);
    RunFor(0.25f); // Respawn is loaded; AddItem is still loading
    ASSERT_TRUE(ads.manager->IsAdsReady(AdsId::Respawn));
    Show(AdsId::Respawn, AdsType::respawn);
    RunFor(0.8f); // AddItem fails to load, and is resolved, while the respawn ad is on screen
    EXPECT_EQ(EventCount("AdFailEvent"), 1);
    EXPECT_TRUE(ads.client->isShowing());
    EXPECT_EQ(engine::GameClock::timeScale, 0.f);
    EXPECT_FALSE(AudioManager::isSoundOn);
    // The countdown goes on although the time scale is 0, so it cannot depend on scaled game time.
    RunFor(0.3f); // the respawn ad's countdown ends
    ads.client->Close();
    RunFor(0.3f);
    // The other placement's failure must neither answer this caller nor use up its callback.
    EXPECT_EQ(answers, std::vector<AdsResult>{AdsResult::Finished});
    EXPECT_EQ(engine::GameClock::timeScale, 1.f);
}

// ---- pause, sound and music ----------------------------------------------------------------------

TEST_F(AdsManagerFixture, TheAdGivesBackOnlyWhatItTookAndThePlayersOptionsDecide) {
    struct Case {
        const char* name;
        bool soundOn, musicOn;
        float scaleBefore;
    };
    for (const auto& c : std::vector<Case>{{"all on", true, true, 1.f},
                                           {"sound off", false, true, 1.f},
                                           {"music off", true, false, 1.f},
                                           {"slowed game", true, true, 0.5f}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        UserDataManager::isLoaded = true;
        UserDataManager::UserData["options"]["soundOn"] = c.soundOn;
        UserDataManager::UserData["options"]["musicOn"] = c.musicOn;
        engine::Audio::SetMasterVolume(0.8f);
        // Created after the options are written, so that it starts from them: with music off the
        // master volume read below is already 0, while the component keeps its own volume.
        auto& audio = Entity::Create("AudioManager").AddComponent<AudioManager>();
        const float keptMusic = audio.volume;
        const float masterBefore = engine::Audio::MasterVolume();
        // Set before the show, because this is the value the ad has to give back. The 0.5 row
        // would catch a resume that simply wrote 1.
        engine::GameClock::timeScale = c.scaleBefore;
        Start();
        Show(AdsId::AddItem, AdsType::coinsX2);
        RunFor(0.6f);
        EXPECT_EQ(engine::GameClock::timeScale, 0.f);
        EXPECT_FALSE(AudioManager::isSoundOn);
        EXPECT_FLOAT_EQ(engine::Audio::MasterVolume(), 0.f);
        ads.client->Close();
        RunFor(0.4f);
        ASSERT_EQ(answers, std::vector<AdsResult>{AdsResult::Finished});
        EXPECT_FLOAT_EQ(engine::GameClock::timeScale, c.scaleBefore);
        // With the sound option off the flag must be false after the close as well, so the ad may
        // not just switch sound back on.
        EXPECT_EQ(AudioManager::isSoundOn, c.soundOn);
        EXPECT_FLOAT_EQ(engine::Audio::MasterVolume(), masterBefore);
        // Music switched on later plays at the volume kept when it was switched off.
        if (!c.musicOn) {
            EXPECT_FLOAT_EQ(masterBefore, 0.f);
            EXPECT_FLOAT_EQ(audio.volume, keptMusic);
            // Toggles the option from off to on, which must bring back the 0.8 set at the start of
            // the row and not the 0 that the ad found.
            UserDataManager::ChangeMusicState();
            EXPECT_FLOAT_EQ(engine::Audio::MasterVolume(), 0.8f);
        }
        UserDataManager::isLoaded = false;
    }
}

TEST_F(AdsManagerFixture, AFailedBackgroundLoadNeverUnpausesNorTurnsSoundOn) {
    auto o = adstest::AdsEnv::Quick();
    o.placements["AddItem"] = {.loadSeconds = 0.1f, .outcome = Outcome::FailedToLoad};
    o.placements["Respawn"] = {.loadSeconds = 0.1f, .outcome = Outcome::FailedToLoad};
    ads.Install(o);
    // The game is paused by its own pause panel, with the player's sound off.
    engine::GameClock::timeScale = 0.f;
    AudioManager::isSoundOn = false;
    UserDataManager::UserData["options"]["soundOn"] = false;
    RunFor(0.6f);
    // Each load fails at 0.1 s and is resolved 0.2 s later, so 0.6 s covers both placements.
    EXPECT_EQ(EventCount("AdFailEvent"), 2);
    EXPECT_EQ(engine::GameClock::timeScale, 0.f);
    EXPECT_FALSE(AudioManager::isSoundOn);
    // Tells a pause made by an ad from one made by the game: the clock stands still, yet the
    // manager does not claim the pause.
    EXPECT_FALSE(ads.manager->isGamePausedForAd());
}

// ---- interstitial ------------------------------------------------------------------------------

TEST_F(AdsManagerFixture, ASkippedDueInterstitialRaisesTheCounterAndTheNextExitShowsIt) {
    Start();
    UserDataManager::UserData["ads"]["isInitInterstitial"] = false;
    // At a count of 5 an interstitial is due. prevAdsShow makes this exit skip it once: the count
    // goes to 6 and the flag is cleared, so the next call shows the ad and sets the count back to
    // 1.
    UserDataManager::UserData["ads"]["gameSceneInterstitial"] = 5;
    ads.manager->prevAdsShow = true;
    ads.manager->ShowInterstitialAdsPlacement(AdsId::LevelComplete, AdsType::gameCompleteInterstitial);
    EXPECT_FALSE(ads.client->isShowing());
    EXPECT_EQ(UserDataManager::GetInterstitialGameCompleteCount(), 6);
    EXPECT_FALSE(ads.manager->prevAdsShow);

    ads.manager->ShowInterstitialAdsPlacement(AdsId::LevelComplete, AdsType::gameCompleteInterstitial);
    EXPECT_TRUE(ads.client->isShowing());
    EXPECT_EQ(UserDataManager::GetInterstitialGameCompleteCount(), 1);
    Frames(2);
    EXPECT_EQ(engine::GameClock::timeScale, 0.f);
    EXPECT_EQ(EventCount("AdShowEvent"), 1);
    RunFor(0.6f);
    ads.client->Close();
    // Two frames are enough here, unlike the rewarded show, whose caller waits a further 0.2 s
    // after the close.
    Frames(2);
    EXPECT_EQ(engine::GameClock::timeScale, 1.f);
    // Dropped and created again at once.
    EXPECT_NE(ads.manager->adOf(AdsId::LevelComplete), 0);
    RunFor(0.2f);
    EXPECT_TRUE(ads.manager->IsAdsReady(AdsId::LevelComplete));
}

TEST_F(AdsManagerFixture, TheStartPhaseEndsAtItsThresholdEvenWithoutALoadedAd) {
    auto o = adstest::AdsEnv::Quick();
    o.placements["LevelComplete"] = {.ready = false};
    Start(o);
    UserDataManager::UserData["ads"]["isInitInterstitial"] = true;
    UserDataManager::UserData["ads"]["gameSceneInterstitial"] = 7;
    // With a count of 7 the start phase ends although nothing can be shown. The count stays at 7,
    // neither raised as for a skipped ad nor set back as for a shown one.
    ads.manager->ShowInterstitialAdsPlacement(AdsId::LevelComplete, AdsType::gameCompleteInterstitial);
    EXPECT_FALSE(UserDataManager::IsInitInterstitialGameComplete());
    EXPECT_EQ(UserDataManager::GetInterstitialGameCompleteCount(), 7);
    EXPECT_FALSE(ads.client->isShowing());
}

TEST_F(AdsManagerFixture, TheInterstitialPeriodCountsExits) {
    Start();
    UserDataManager::UserData["ads"]["isInitInterstitial"] = false;
    // The count goes 1, 2, 3, 4, 5 over the first four exits, and the fifth finds it at 5 and
    // shows the ad. That puts it back to 1, so the next show falls on exit 10.
    UserDataManager::UserData["ads"]["gameSceneInterstitial"] = 1;
    std::vector<int> shownOnExit;
    for (int exit = 1; exit <= 10; ++exit) {
        ads.manager->ShowInterstitialAdsPlacement(AdsId::LevelComplete, AdsType::gameCompleteInterstitial);
        if (ads.client->isShowing()) {
            shownOnExit.push_back(exit);
            RunFor(0.6f);
            ads.client->Close();
        }
        // Gives the closed ad time to be replaced and loaded, so the period is decided by the
        // count and not by a load in progress.
        RunFor(0.3f);
    }
    EXPECT_EQ(shownOnExit, (std::vector<int>{5, 10}));
}

// ---- consent -----------------------------------------------------------------------------------

TEST_F(AdsManagerFixture, ConsentFollowsThePrivacyPrompt) {
    // The test never passes the acceptance to the ad manager itself; the installed hooks have to
    // carry it from the dialog to the client. TearDown resets the core hooks afterwards.
    ServiceHooks::Install();
    UserDataManager::UserData["user"]["privacyPolicyAccept"] = false;
    Start();
    EXPECT_FALSE(ads.client->partnerConsent());
    auto& dialog = Entity::Create("PolicyAcceptDialog").AddComponent<PolicyAcceptDialog>();
    dialog.AcceptHandler();
    EXPECT_TRUE(ads.client->partnerConsent());

    // A player who accepted before starts with consent given.
    Entity::Destroy(&ads.manager->entity());
    Frames(1);
    ads.Remove();
    Start();
    EXPECT_TRUE(ads.client->partnerConsent());
}

} // namespace
