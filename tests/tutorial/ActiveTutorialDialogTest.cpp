/*
 * Opens the hint dialog on a fresh root entity, moves engine time on with RunFor and checks which
 * content shows, when the skip starts to take taps and how often the close callback runs. The kind
 * passed at opening picks both the content and the delay before the skip. Closing goes through the
 * skip handler or the big button's listeners. The last test lets the content's animation run and
 * records its sounds through the play observer of AudioManager.
 */
#include "tests/support/EngineFixture.hpp"

#include "tutorial/ActiveTutorialDialog.hpp"
#include "tutorial/ActiveTutorialPlaySound.hpp"

#include "core/audio/AudioManager.hpp"
#include "core/audio/SoundIds.hpp"

#include "core/dialogs/CommonDialog.hpp"

#include "engine/ui/Button.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ActiveTutorialDialogTest : public testsupport::EngineFixture {
protected:
    ActiveTutorialDialog& Hint() {
        engine::Entity& root = engine::Entity::Create("Root");
        return ActiveTutorialDialog::Create(root);
    }
    // Both conditions count: the big button takes a tap when its object is active and the button
    // is interactable as well.
    static bool BigSkipTakesTaps(ActiveTutorialDialog& d) {
        engine::Entity* big = d.BigSkipBtnObj.get();
        return big->isActive() && big->GetComponent<engine::Button>()->interactable;
    }
};

TEST_F(ActiveTutorialDialogTest, EachKindShowsItsContentAndItsSkipAfterItsDelay) {
    struct Case {
        int type;
        int shown;
        float delay;
    };
    for (Case c : {Case{0, 0, ActiveTutorialDialog::kLoseTriggerSkipDelay},
                   Case{1, 1, ActiveTutorialDialog::kLoseTriggerBorderSkipDelay}}) {
        ActiveTutorialDialog& d = Hint();
        int closed = 0;
        d.OpenActiveTutorialDialog([&closed] { ++closed; }, c.type);
        EXPECT_TRUE(d.dynamicTutorObjList[c.shown]->isActive()) << c.type;
        // There are two contents, so 1 - shown is the index of the other: showing 0 checks that 1
        // is hidden.
        EXPECT_FALSE(d.dynamicTutorObjList[1 - c.shown]->isActive()) << c.type;
        // The two checks stand 0.2 s before and 0.2 s after the delay, so rounding to whole frames
        // cannot decide the result.
        RunFor(c.delay - 0.2f);
        // Before the skip shows, a tap does nothing.
        EXPECT_FALSE(d.SkipBtnObj->isActive());
        EXPECT_FALSE(BigSkipTakesTaps(d));
        RunFor(0.4f);
        EXPECT_TRUE(d.SkipBtnObj->isActive());
        EXPECT_TRUE(BigSkipTakesTaps(d));
        for (auto& fn : d.BigSkipBtnObj->GetComponent<engine::Button>()->onClick) fn();
        EXPECT_EQ(closed, 1);
        EXPECT_FALSE(BigSkipTakesTaps(d));
    }
}

TEST_F(ActiveTutorialDialogTest, TwoFallsInOneTryCallEachCallbackOncePerClose) {
    ActiveTutorialDialog& d = Hint();
    int first = 0, second = 0;
    d.OpenActiveTutorialDialog([&first] { ++first; }, 0);
    RunFor(5.f);
    d.SkipActiveTutorialBtnClickHandler();
    d.SkipActiveTutorialBtnClickHandler();
    EXPECT_EQ(first, 1);
    RunFor(1.f);
    d.OpenActiveTutorialDialog([&second] { ++second; }, 1);
    // The new opening starts a new delay.
    EXPECT_FALSE(d.SkipBtnObj->isActive());
    RunFor(3.7f);
    d.SkipActiveTutorialBtnClickHandler();
    // The second close must run only its own callback, so the count of the first opening stays at
    // 1.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(ActiveTutorialDialogTest, AnUnknownKindShowsNoSkip) {
    ActiveTutorialDialog& d = Hint();
    d.OpenActiveTutorialDialog([] {}, 7);
    RunFor(6.f);
    EXPECT_FALSE(d.SkipBtnObj->isActive());
}

} // namespace

namespace {

TEST_F(ActiveTutorialDialogTest, TheContentsAnimationSoundsTheCrossThenTheCheck) {
    engine::Entity::Create("AudioManager").AddComponent<AudioManager>();
    AudioManager::isSoundOn = true;
    std::vector<std::string> played;
    // The observer holds a reference to the local vector, so it has to be replaced before the test
    // returns.
    AudioManager::SetPlayObserver([&](const AudioManager::PlayRecord& r) { played.push_back(r.soundId); });
    for (int type : {0, 1}) {
        SCOPED_TRACE(type);
        played.clear();
        ActiveTutorialDialog& d = Hint();
        // An empty callback is passed here, so the close at the end of the pass also covers a
        // dialog with nothing to call.
        d.OpenActiveTutorialDialog({}, type);
        RunFor(3.f);
        EXPECT_EQ(played,
                  (std::vector<std::string>{SoundIds::kBtnClickSound, SoundIds::kActiveTutorialDialogCheckDone}));
        auto* sound = d.dynamicTutorObjList[type]->GetComponent<ActiveTutorialPlaySound>();
        ASSERT_NE(sound, nullptr);
        // The methods are now called directly and in the opposite order, so the expected list is
        // reversed too. This ties each method to its own sound.
        played.clear();
        sound->ActiveTutorialAddCheckPlaySound();
        sound->ActiveTutorialAddCrossPlaySound();
        EXPECT_EQ(played,
                  (std::vector<std::string>{SoundIds::kActiveTutorialDialogCheckDone, SoundIds::kBtnClickSound}));
        d.SkipActiveTutorialBtnClickHandler();
        RunFor(1.f);
    }
    AudioManager::SetPlayObserver({});
}

} // namespace
