/*
 * Ends a try in a running level by handing the screen a result name, then steps game time to check
 * what follows and when. A win plays its sequence and opens the result dialog. A fail pauses the
 * field and goes to the respawn dialog, to the result dialog when the level has no respawn dialog,
 * or to the rewind when that is armed. Calls to these followers pass through a recorder set on the
 * screen, so a test must choose what to record before it ends the try. Delays are checked by
 * looking shortly before and shortly after the expected moment.
 */
#include "tests/level/support/RecordingHazardPlanet.hpp"
#include "level/screen/GameScreen.hpp"

#include "level/screen/LevelHooks.hpp"
#include "level/screen/TryFollowers.hpp"

#include "core/ui/EnableObject.hpp"
#include "core/ui/FieldTags.hpp"
#include "core/data/TutorialFlags.hpp"
#include "tests/level/support/LevelSceneFixture.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Entity;
using leveltest::LevelSceneFixture;

// The arguments of one StartRewind call. The type is copied into a string, so it can still be read
// after the call has returned; the pointers are compared for identity.
struct RewindCall {
    float delay;
    std::string type;
    Entity* curObj;
    Entity* animObj;
};
// One opening of the respawn dialog. The ending flag is no argument of the call but the screen's
// state at that moment.
struct RespawnCall {
    std::string mode, type;
    Entity* active;
    bool endingFlag;
};

/// The followers a test asks for record what they are handed; the others are the game's.
class RecordingFollowers : public TryFollowers {
public:
    // While a switch is off, the call goes on to the base class and the real follower runs. While
    // it is on, the call is noted and goes no further, so no real rewind or dialog changes the
    // scene under test.
    bool recordRewind = false;
    bool recordRespawn = false;
    bool recordBadge = false;
    // Must be set before a respawn call is recorded, because the recorder reads the ending flag
    // through it.
    GameScreen* screen = nullptr;
    std::vector<RewindCall> rewind;
    std::vector<RespawnCall> respawn;
    int badgeHidden = 0;

    void StartRewind(float delay, const std::string& type, Entity* cur, Entity* anim) override {
        if (recordRewind) rewind.push_back({delay, type, cur, anim});
        else TryFollowers::StartRewind(delay, type, cur, anim);
    }
    void HideSkillBadge() override {
        if (recordBadge) ++badgeHidden;
        else TryFollowers::HideSkillBadge();
    }
    // The flag is sampled inside the call: looking at it after the call could not tell whether it
    // was cleared before the dialog opened or afterwards.
    void OpenRespawnDialog(Entity* dialog, const std::string& mode, const std::string& type, Entity* active) override {
        if (recordRespawn) respawn.push_back({mode, type, active, screen->isGameCompleteActivate});
        else TryFollowers::OpenRespawnDialog(dialog, mode, type, active);
    }
};

class EndOfTry : public LevelSceneFixture {
protected:
    // The level must be started before the screen and the player can be asked for. A failed ASSERT
    // here keeps the test body from running, so the tests may use both without checking.
    void SetUp() override {
        LevelSceneFixture::SetUp();
        Start();
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(Player(), nullptr);
        player = Player();
        // The hit object gets a parent of its own because some results name the parent, not the
        // object, as the fail animation.
        trap = &Entity::Create("TrapCnt", field->bordersCntObj.get());
        curObj = &Entity::Create("Trap", trap);
        followers.screen = screen;
        screen->tryFollowers = &followers;
    }
    // Ends the try as if curObj had caused it. No time passes here, so checks placed right after
    // it see what the screen does within the call itself.
    void End(const std::string& name, bool firstComplete = false) {
        screen->StartGameCompleteEffectOnField(name, curObj, player.get(), firstComplete);
    }
    bool ResultDialogOpen() const { return screen->GameComplete->isActive(); }
    /// Arms the rewind and records what it is started with.
    void ArmRewind() {
        // Both switches are needed: the static one makes the screen choose the rewind, the
        // recorder's keeps the real rewind from running. The player is therefore never actually
        // brought back in these tests.
        SlowMobiusSkillLogic::isRewindSystemActive = true;
        followers.recordRewind = true;
    }
    /// Records what the respawn dialog is opened with.
    void WithRespawnDialog() { followers.recordRespawn = true; }
    /// A level without the respawn dialog, as a tool builds it.
    void WithoutRespawnDialog() { screen->RespawnDlgObj = nullptr; }

    RecordingFollowers followers;
    engine::Ref<Entity> player;
    Entity* trap = nullptr;
    Entity* curObj = nullptr;
    // Short names for the recorder's lists. They are declared after followers so that they bind to
    // lists already built.
    std::vector<RewindCall>& rewind = followers.rewind;
    std::vector<RespawnCall>& respawn = followers.respawn;
};

TEST_F(EndOfTry, PlayersShowGameCompleteOpensTheResultDialogHalfASecondLater) {
    player->GetComponent<PlayerGameLogic>()->ShowGameComplete(ResultNames::kHomePlanet);
    RunFor(0.4f, kStep);
    EXPECT_FALSE(ResultDialogOpen());
    RunFor(0.2f, kStep);
    EXPECT_TRUE(ResultDialogOpen());
}

// The running totals beside the steps count from the end of the try. Each event is caught between
// two looks, for instance the victory animation between 0.55 and 0.65 s and the dialog between
// 3.25 and 3.35 s.
TEST_F(EndOfTry, WinRunsTheVictorySequenceAndOpensTheResultDialogAfter3_3s) {
    // Put in place before the try ends, since the key is expected to be kept as soon as End
    // returns, before a frame has run.
    UserDataManager::UserData["game"]["collectKeysInLevel"] = engine::Json::array({"key_1"});
    End(ResultNames::kHomePlanet, true);
    EXPECT_TRUE(screen->isGameCompleteActivate);
    EXPECT_TRUE(screen->IsFirstComplete);
    EXPECT_TRUE(UserDataManager::IsKeyFound(1, "key_1")) << "a win keeps the try's keys";
    auto victory = [this] { return screen->EffectOverSceneObj->FindChild("VictoryAnim") != nullptr; };
    // The reference is tested first because it turns null once the player is destroyed.
    auto disappearing = [this] { return player && player->GetComponent<PlayerGameLogic>()->isPlayerDisappear; };

    RunFor(0.55f, kStep);
    EXPECT_FALSE(victory());
    RunFor(0.1f, kStep); // 0.65
    EXPECT_TRUE(victory());
    EXPECT_FALSE(screen->UfoAnimCnt->isActive());
    RunFor(0.2f, kStep); // 0.85
    EXPECT_TRUE(screen->UfoAnimCnt->isActive());
    RunFor(0.7f, kStep); // 1.55
    EXPECT_FALSE(disappearing());
    RunFor(0.1f, kStep); // 1.65
    EXPECT_TRUE(disappearing());
    RunFor(1.6f, kStep); // 3.25
    EXPECT_FALSE(ResultDialogOpen());
    RunFor(0.1f, kStep); // 3.35
    EXPECT_TRUE(ResultDialogOpen());
    EXPECT_TRUE(screen->GameSceneUIPanelCnt->isActive()) << "coins and energy above the dialog";
    EXPECT_EQ(Count("end of try: result dialog"), 1);
    EXPECT_TRUE(respawn.empty());
}

TEST_F(EndOfTry, AFailKeepsNoKeys) {
    UserDataManager::UserData["game"]["collectKeysInLevel"] = engine::Json::array({"key_1"});
    End(ResultNames::kLoseTrigger);
    // Gives the fail time to play out, so a key saved late would be noticed too.
    RunFor(1.f, kStep);
    EXPECT_FALSE(UserDataManager::IsKeyFound(1, "key_1"));
}

// One fail result, with the seconds until its dialog opens and whether the player is already
// destroyed after the first frame.
struct FailCase {
    const char* name;
    float delay;
    bool playerGoneAtOnce;
};
// Test names and failure messages show the case by its name.
void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }

class FailDelays : public EndOfTry, public ::testing::WithParamInterface<FailCase> {};

// Without the respawn dialog in the level a fail goes to the result dialog after its delay.
TEST_P(FailDelays, ResultDialogFollowsAfterTheResultsDelay) {
    const FailCase c = GetParam();
    WithoutRespawnDialog();
    End(c.name);
    EXPECT_EQ(Count("result " + std::string(c.name)), 1);
    EXPECT_TRUE(Paused());
    EXPECT_FALSE(screen->GameFieldUnlock);
    // One frame has to run before the reference can show that the player is gone. It comes on top
    // of the times below, so the dialog is looked for one frame later than delay - 0.05 and delay
    // + 0.05.
    Frames(1, kStep);
    EXPECT_EQ(player.get() == nullptr, c.playerGoneAtOnce);
    RunFor(c.delay - 0.05f, kStep);
    EXPECT_FALSE(ResultDialogOpen());
    RunFor(0.1f, kStep);
    EXPECT_TRUE(ResultDialogOpen());
    // Players that were not removed at once get this extra time to leave; by now the reference
    // must be null for both kinds.
    RunFor(1.1f, kStep);
    EXPECT_EQ(player.get(), nullptr) << "the failed player leaves the field";
}

// Every fail reaches the respawn dialog after the same delay.
TEST_P(FailDelays, RespawnDialogFollowsAfterTheResultsDelay) {
    const FailCase c = GetParam();
    WithRespawnDialog();
    End(c.name);
    // For ObstacleNet, with 2.5 s, this means no call at 2.45 s and exactly one at 2.55 s.
    RunFor(c.delay - 0.05f, kStep);
    EXPECT_TRUE(respawn.empty());
    RunFor(0.1f, kStep);
    ASSERT_EQ(respawn.size(), 1u);
    EXPECT_EQ(respawn[0].mode, "adds");
    EXPECT_EQ(respawn[0].type, c.name);
    EXPECT_EQ(respawn[0].active, curObj);
    EXPECT_FALSE(respawn[0].endingFlag) << "the ending flag clears as the dialog opens";
    EXPECT_TRUE(Paused());
    // A further second shows that the result dialog does not open behind the respawn dialog.
    RunFor(1.f, kStep);
    EXPECT_FALSE(ResultDialogOpen());
}

// The names become part of the test names, so they must be unique and hold no spaces or
// punctuation. LooseTrigger and ObstacleNet are the two that take the player away at once.
INSTANTIATE_TEST_SUITE_P(Results, FailDelays,
                         ::testing::Values(FailCase{"LooseTrigger", 0.4f, true}, FailCase{"DragOut", 1.f, false},
                                           FailCase{"ObstacleNet", 2.5f, true}, FailCase{"IcePlanet", 1.5f, false},
                                           FailCase{"BubblePlanet", 1.5f, false}, FailCase{"BombPlanet", 2.f, false},
                                           FailCase{"TrexPlanetCaught", 2.5f, false}, FailCase{"Geyser", 2.5f, false},
                                           FailCase{"ObstacleTulip", 2.f, false},
                                           FailCase{"ObstacleMrGreen", 2.f, false},
                                           FailCase{"ObstacleCrystal", 1.4f, false},
                                           FailCase{"ObstacleLightning", 2.f, false},
                                           FailCase{"SomethingNew", 0.5f, false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(EndOfTry, ArmedRewindTakesTheFailWithItsFailAnimation) {
    ArmRewind();
    WithRespawnDialog();
    Entity& iceAnim = Entity::Create("IceCube", trap);
    auto& ice = leveltest::RecordingHazardPlanet::On(*curObj);
    ice.resultName = ResultNames::kIcePlanet;
    // What this callback returns must arrive as the rewind's animation object; the checks inside
    // it make sure the hazard is given the hit object and the player in that order.
    ice.failEffect = [&](Entity* cur, Entity* p) {
        EXPECT_EQ(cur, curObj);
        EXPECT_EQ(p, player.get());
        return &iceAnim;
    };
    End(ResultNames::kIcePlanet);
    // The call is expected without a frame having run. The rewind receives the 1.5 s as an
    // argument, whereas the respawn dialog is called once the delay is over.
    ASSERT_EQ(rewind.size(), 1u);
    EXPECT_FLOAT_EQ(rewind[0].delay, 1.5f);
    EXPECT_EQ(rewind[0].type, ResultNames::kIcePlanet);
    EXPECT_EQ(rewind[0].curObj, curObj);
    EXPECT_EQ(rewind[0].animObj, &iceAnim);
    EXPECT_TRUE(Paused());
    // Twice the result's delay, long enough for a dialog started by mistake to show up.
    RunFor(3.f, kStep);
    EXPECT_TRUE(respawn.empty());
    EXPECT_FALSE(ResultDialogOpen());
    EXPECT_NE(player.get(), nullptr) << "the rewind brings the player back";
}

struct AnimCase {
    const char* name;
    // A number stands in for the entity because the parameters are made before the fixture has
    // created any.
    int expected; ///< 0 none, 1 curObj, 2 curObj's parent
};
// Test names and failure messages show the case by its name.
void PrintTo(const AnimCase& c, std::ostream* os) { *os << c.name; }
class FailAnimation : public EndOfTry, public ::testing::WithParamInterface<AnimCase> {};

// Here curObj carries no hazard component, so the animation follows from the result name alone.
// TrexPlanetCaught gives 2, which is trap, while DragOut gives 0 and so a null pointer.
TEST_P(FailAnimation, IsNamedForTheRewind) {
    const AnimCase c = GetParam();
    ArmRewind();
    End(c.name);
    ASSERT_EQ(rewind.size(), 1u);
    Entity* expected = c.expected == 0 ? nullptr : c.expected == 1 ? curObj : trap;
    EXPECT_EQ(rewind[0].animObj, expected);
}

INSTANTIATE_TEST_SUITE_P(Results, FailAnimation,
                         ::testing::Values(AnimCase{"ObstacleNet", 1}, AnimCase{"TrexPlanetCaught", 2},
                                           AnimCase{"LooseTrigger", 0}, AnimCase{"DragOut", 0}),
                         [](const auto& param) { return std::string(param.param.name); });

// The same result destroys the player within one frame when no rewind is armed. With it armed the
// entity must survive, disabled, so that it can be shown again.
TEST_F(EndOfTry, ArmedRewindHidesAFallenPlayerInsteadOfDestroyingIt) {
    ArmRewind();
    End(ResultNames::kLoseTrigger);
    Frames(2, kStep);
    ASSERT_NE(player.get(), nullptr);
    auto* e = player->GetComponent<EnableObject>();
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->isEnabled);
}

TEST_F(EndOfTry, AfterTheRewindPlayResumes) {
    ArmRewind();
    followers.recordBadge = true;
    const int& badgeHidden = followers.badgeHidden;
    End(ResultNames::kObstacleCrystal);
    ASSERT_TRUE(Paused());
    screen->isGameCompleteActivate = false; // the rewind's finish clears it
    // The recorded rewind never finishes by itself, so the test plays its end by hand: first the
    // ending flag is cleared, then the callback runs.
    screen->FinishRewindingLogicCallback();
    Frames(1, kStep);
    EXPECT_TRUE(Paused()) << "resumes 0.02 s later";
    RunFor(0.05f, kStep);
    EXPECT_EQ(badgeHidden, 1);
    EXPECT_FALSE(Paused());
    EXPECT_TRUE(screen->GameFieldUnlock);
}

// The player's state and the trigger's name at the moment of the fall, with the hint they should
// lead to.
struct HintCase {
    const char* label;
    bool falling;
    bool flying;
    const char* triggerName;
    int hintType; ///< -1: the respawn dialog instead
};
// Test names and failure messages show the case by its name.
void PrintTo(const HintCase& c, std::ostream* os) { *os << c.label; }
class HintLevels : public EndOfTry, public ::testing::WithParamInterface<HintCase> {};

// Follows the fall through two waits: 0.3 s until the hint opens, then however long the hint stays
// open. The rewind may start when the close callback is called and not earlier.
TEST_P(HintLevels, AFallGetsItsHintAndTheRewindWhenClosed) {
    const HintCase c = GetParam();
    TutorialFlags::isDynamicTutorialActive = true;
    ArmRewind();
    WithRespawnDialog();
    std::vector<int> hints;
    std::function<void()> onClose;
    // Keeps the close callback instead of calling it, which leaves the hint open until the test
    // decides to close it.
    LevelHooks::Get().openHintDialog = [&](std::function<void()> close, int type) {
        hints.push_back(type);
        onClose = std::move(close);
    };
    curObj->SetName(c.triggerName);
    screen->isPlayerFall = c.falling;
    screen->isPlayerMove = c.flying;
    End(ResultNames::kLoseTrigger);
    RunFor(0.25f, kStep);
    EXPECT_TRUE(hints.empty()) << "the hint waits 0.3 s";
    RunFor(0.3f, kStep);
    // At about 0.55 s both the hint's 0.3 s and this result's 0.4 s have passed, so the missing
    // hint and the opened respawn dialog can be judged together.
    if (c.hintType < 0) {
        EXPECT_TRUE(hints.empty());
        EXPECT_EQ(respawn.size(), 1u);
        EXPECT_TRUE(rewind.empty());
        return;
    }
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_EQ(hints[0], c.hintType);
    EXPECT_TRUE(TutorialFlags::isDynamicTutorialStageActive);
    EXPECT_TRUE(rewind.empty()) << "the rewind waits for the hint to close";
    ASSERT_TRUE(onClose);
    onClose();
    ASSERT_EQ(rewind.size(), 1u);
    EXPECT_FLOAT_EQ(rewind[0].delay, 0.4f);
    EXPECT_EQ(rewind[0].curObj, curObj);
    EXPECT_EQ(screen->callbackData.dialogType, c.hintType);
    EXPECT_TRUE(respawn.empty());
}

// The fall flag turns hint 0 into hint 1 at the same trigger. Flying into the lower trigger still
// gives hint 0, but flying into the upper one gives none, even with the rewind armed.
INSTANTIATE_TEST_SUITE_P(Falls, HintLevels,
                         ::testing::Values(HintCase{"standing", false, false, "DownLooseTrigger", 0},
                                           HintCase{"flying_down", false, true, "DownLooseTrigger", 0},
                                           HintCase{"after_border", true, false, "DownLooseTrigger", 1},
                                           HintCase{"flying_up", false, true, "UpLooseTrigger", -1}),
                         [](const auto& param) { return std::string(param.param.label); });

// A level run without the tutorial's hint dialog (a tool's) closes the hint at once.
TEST_F(EndOfTry, WithoutTheHintDialogAHintLevelsFallGoesOnToTheRewind) {
    TutorialFlags::isDynamicTutorialActive = true;
    ArmRewind();
    WithRespawnDialog();
    curObj->SetName("DownLooseTrigger");
    End(ResultNames::kLoseTrigger);
    RunFor(0.25f, kStep);
    EXPECT_TRUE(rewind.empty()) << "the hint's delay still runs";
    RunFor(0.1f, kStep);
    ASSERT_EQ(rewind.size(), 1u);
    EXPECT_EQ(screen->callbackData.dialogType, GameScreen::kHintLoseTrigger);
    EXPECT_TRUE(respawn.empty());
}

// The armed rewind is passed over as well. The crystal's delay is 1.4 s, so the dialog has been
// called by the 1.5 s run here.
TEST_F(EndOfTry, HintLevelsSendEveryOtherResultToTheRespawnDialog) {
    TutorialFlags::isDynamicTutorialActive = true;
    ArmRewind();
    WithRespawnDialog();
    int hints = 0;
    LevelHooks::Get().openHintDialog = [&](std::function<void()>, int) { ++hints; };
    End(ResultNames::kObstacleCrystal);
    RunFor(1.5f, kStep);
    EXPECT_EQ(hints, 0);
    EXPECT_TRUE(rewind.empty());
    EXPECT_EQ(respawn.size(), 1u);
}

TEST_F(EndOfTry, RespawnDialogClosesAnOpenPausePanelWithoutResumingTheField) {
    WithRespawnDialog();
    Pause()->PauseBtnClickHandler();
    RunFor(0.4f, kStep);
    ASSERT_TRUE(Pause()->isPanelOpen);
    End(ResultNames::kLoseTrigger);
    // Passes the 0.4 s delay of this result; the following 0.4 s let the panel finish closing
    // before the pause is checked.
    RunFor(0.5f, kStep);
    ASSERT_EQ(respawn.size(), 1u);
    RunFor(0.4f, kStep);
    EXPECT_FALSE(Pause()->isPanelOpen);
    EXPECT_TRUE(Paused());
}

TEST_F(EndOfTry, ContactsAfterTheEndAreIgnoredAndTheTryEndsOnce) {
    End(ResultNames::kObstacleTulip);
    auto& other = Entity::Create("Late", trap);
    other.SetTag(FieldTags::kObstacleCrystal);
    player->GetComponent<PlayerGameLogic>()->HandleContact(other);
    // The count takes partial text, so a second end under the crystal's name would raise it to 2.
    EXPECT_EQ(Count("result "), 1);
}

} // namespace
